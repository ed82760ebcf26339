// The conversion types as the console runs them: the input is written to a
// file and the console's entry point converts it by a type and subcodes
// chosen from the front of the input, with an error file and an output file
// named .txt or .rtf. No run may end in a runtime error or change its input;
// a run that converted writes its output, and its error file exactly when
// it found bad characters (malformed RTF input alone also ends with the
// exit code of bad input, and leaves no report). The file mark editor's two actions undo each
// other.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Console.h"
#include "ConversionTypes.h"
#include "FuzzSupport.h"
#include "Sys.h"
#include "TessaronRtf.h"
#include "VeltranaCmd.h"

using namespace veltrana;
using veltrana::fuzz::FuzzInput;
using veltrana::fuzz::Scratch;
namespace fs = std::filesystem;

namespace {

const Sys& Catalogues() {
  static const Sys settings(false);
  return settings;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Run {
  ExitCode code;
  bool output;
  bool errors;
};

// One console run over the file `in`, the way a user starts it.
Run RunConsole(std::vector<std::string> args, const std::string& err, const std::string& out) {
  std::error_code ec;
  fs::remove(err, ec);
  fs::remove(out, ec);
  SetQuiet(true);
  SetExitCode(kExitSuccess);
  MAIN(args);
  return {CurrentExitCode(), fs::exists(out), fs::exists(err)};
}

// A subcode of the type's n-th subcode list, chosen by the input.
std::string ChosenSubcode(const Subcode& rule, FuzzInput& input) {
  if (!rule.codes) return std::to_string(input.Byte());
  const List<std::string>& codes = Catalogues().*rule.codes;
  return codes[static_cast<int>(input.Choice(static_cast<size_t>(codes.size()))) + 1];
}

// What reading a file leaves of its bytes: a final DOS end-of-file byte is
// dropped, except in a file that starts with a UTF-16 mark.
std::string_view AsRead(std::string_view bytes) {
  const bool utf16Marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (!utf16Marked && bytes.ends_with('\x1A')) bytes.remove_suffix(1);
  return bytes;
}

// The file mark editor adds a UTF-8 or UTF-16LE mark and removes it again:
// the text comes back as it was read. The marked file is read again, so a
// UTF-8 mark's text loses one more end-of-file byte.
void MarkRoundTrips(const std::string& in, const std::string& mark, std::string_view text) {
  text = AsRead(text);
  if (mark == "UTF8") text = AsRead(text);
  const std::string marked = Scratch().File("marked.txt");
  const std::string unmarked = Scratch().File("unmarked.txt");
  const Run add = RunConsole({"/T=UNICODEMARK", "/S1=ADD", "/S2=" + mark, "/I=" + in, "/O=" + marked}, "", marked);
  if (add.code != kExitSuccess) return;
  const Run remove =
      RunConsole({"/T=UNICODEMARK", "/S1=REMOVE", "/S2=" + mark, "/I=" + marked, "/O=" + unmarked}, "", unmarked);
  FUZZ_CHECK(remove.code == kExitSuccess && remove.output);
  FUZZ_CHECK(ReadFile(unmarked) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const auto types = ConversionTypes();
  const ConversionType& type = types[input.Choice(types.size())];
  const uint8_t names = input.Byte();
  std::vector<std::string> args = {std::string("/T=") + type.code};
  for (int n = 0; n < type.RequiredSubcodes(); ++n) {
    args.push_back("/S" + std::to_string(n + 1) + "=" + ChosenSubcode(type.subcodes[static_cast<size_t>(n)], input));
  }
  const std::string in = Scratch().File(names & 1 ? "in.rtf" : "in.txt");
  const std::string err = Scratch().File(names & 2 ? "err.rtf" : "err.txt");
  const std::string out = Scratch().File(names & 4 ? "out.rtf" : "out.txt");
  const std::string_view text = input.Rest();
  WriteFile(in, text);
  args.insert(args.end(), {"/I=" + in, "/E=" + err, "/O=" + out});

  const Run run = RunConsole(args, err, out);
  FUZZ_CHECK(run.code != kExitRuntimeError);
  FUZZ_CHECK(ReadFile(in) == text);
  if (run.code == kExitSuccess || run.code == kExitBadCharacters) FUZZ_CHECK(run.output);
  if (type.lErrGen && run.code == kExitSuccess) FUZZ_CHECK(!run.errors);
  const bool malformedRtf = text.starts_with("{\\rtf1") && !tessaron::ISRTF(text);
  if (type.lErrGen && run.code == kExitBadCharacters) FUZZ_CHECK(run.errors || malformedRtf);
  if (names & 8) MarkRoundTrips(in, Catalogues().aMarkCodes[1 + (names >> 4) % 2], text);
  return 0;
}

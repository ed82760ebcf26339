// The custom conversion: a control file and an input, both from the fuzzed
// bytes, go through CUSTREAD and CUSTCONV in the process. The first two
// bytes give the control file's length, the third its form; the rest is the
// input. In its plain form the control file is written as marked UTF-8 and
// the input is given as marked UTF-8, and the run must give what a plain
// walk over the lines' table gives: every character copied, substituted or
// reported with the file's error mark, by longest match. A file with bad
// lines stops the run with one entry per line; a blank one stops it with
// none. In the raw form the control file's bytes are written as they are,
// in whatever kind they happen to be, and the run must only end cleanly.
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ControlFile.h"
#include "ConversionRun.h"
#include "FuzzSupport.h"
#include "TessaronU8.h"
#include "VeltranaBack.h"

using namespace veltrana;
using veltrana::fuzz::FuzzInput;
using veltrana::fuzz::Outcome;

namespace {

constexpr int kCustomConversion = 11;

// The bytes as standard UTF-8: what does not decode becomes U+FFFD.
std::string AsUtf8(std::string_view bytes) {
  return ARRAY2UNICODE(UNICODE2ARRAY(bytes, FILE_UTF8, false), FILE_UTF8, false);
}

// The characters of a standard UTF-8 text.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

struct Expected {
  std::string output;
  int64_t invalid = 0;
  int64_t untransformable = 0;
};

// The lengths in characters that a candidate may match at: those of the
// table's keys and of the blanks and line breaks, longest first. A quoted
// key may be empty; it stays in the table, but no candidate is empty, so
// the walk tries no length below one and such a key never applies.
std::vector<size_t> CandidateLengths(const ControlFile& control) {
  std::set<size_t, std::greater<>> lengths = {1, 2};
  for (const Key& key : KeysOf(control.table)) {
    const auto* text = std::get_if<std::string>(&key);
    lengths.insert(text ? Characters(*text).size() : 1);
  }
  lengths.erase(0);
  return {lengths.begin(), lengths.end()};
}

// The walk over the input by the control file's table, one candidate at a
// time from the longest down, as the control file's rules describe it;
// lengths that no key has are passed over. A candidate is a view of the
// text, looked up through one key whose text keeps its room: a string made
// for each would allocate for every long one.
Expected PlainWalk(const ControlFile& control, std::string_view text) {
  const std::vector<std::string_view> characters = Characters(text);
  Expected expected;
  const auto report = [&](bool invalid) {
    ++(invalid ? expected.invalid : expected.untransformable);
    expected.output += control.errorMark;
  };
  Key probe = std::string();
  std::string& probeText = std::get<std::string>(probe);
  const std::vector<size_t> lengths = CandidateLengths(control);
  for (size_t at = 0; at < characters.size();) {
    size_t taken = 0;
    for (const size_t count : lengths) {
      if (count > characters.size() - at) continue;
      const std::string_view last = characters[at + count - 1];
      const std::string_view candidate(characters[at].data(),
                                       static_cast<size_t>(last.data() + last.size() - characters[at].data()));
      probeText.assign(candidate);
      if (candidate == "\r\n" || candidate == "\n" || candidate == "\t" || candidate == "\f" || candidate == "\r" ||
          candidate == " ") {
        expected.output += candidate;
      } else if (const CustomRow* row = control.table.find(probe)) {
        if (row->action == CustomAction::kSubstitute) {
          expected.output += row->target;
        } else {
          report(row->action == CustomAction::kInvalid);
        }
      } else {
        continue;
      }
      taken = count;
      break;
    }
    if (taken == 0) {
      const bool control0 = static_cast<uint8_t>(characters[at][0]) <= 31;
      if (control.exclusive || control0) {
        report(true);
      } else {
        expected.output += characters[at];
      }
      taken = 1;
    }
    at += taken;
  }
  return expected;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Outcome RunCustom(const std::string& controlName, std::string_view input) {
  Sys& sys = fuzz::FreshSettings();
  sys.nConvType = kCustomConversion;
  sys.cCustFile = controlName;
  return fuzz::ConvertInProcess(sys, input, fuzz::AsReadFromFile, false);
}

void CheckAgainstPlainWalk(std::string_view controlText, std::string_view inputText, const Outcome& run) {
  const ControlFile control = ReadControlLines(controlText);
  if (IsBlankText(controlText) || !control.badLines.empty()) {
    FUZZ_CHECK(run.stopped && run.output.empty());
    FUZZ_CHECK(run.invalid == static_cast<int64_t>(control.badLines.size()) && run.untransformable == 0);
    return;
  }
  const Expected expected = PlainWalk(control, inputText);
  FUZZ_CHECK(!run.stopped && run.outType == FILE_UTF8);
  FUZZ_CHECK(run.output == expected.output);
  FUZZ_CHECK(run.invalid == expected.invalid && run.untransformable == expected.untransformable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const size_t controlLength = input.Byte() | static_cast<size_t>(input.Byte()) << 8;
  const bool raw = input.Byte() & 1;
  const std::string_view rest = input.Rest();
  const std::string_view controlBytes = rest.substr(0, controlLength);
  const std::string_view inputBytes = rest.substr(controlBytes.size());
  const std::string controlName = fuzz::Scratch().File("control.txt");

  if (raw) {
    WriteFile(controlName, controlBytes);
    const Outcome run = RunCustom(controlName, inputBytes);
    if (run.stopped) FUZZ_CHECK(run.output.empty());
    return 0;
  }
  // A last end-of-file byte would not be read; the text then ends before it.
  std::string controlText = AsUtf8(controlBytes);
  if (controlText.ends_with('\x1A')) controlText.pop_back();
  const std::string inputText = AsUtf8(inputBytes);
  WriteFile(controlName, tessaron::U8BOM() + controlText);
  CheckAgainstPlainWalk(controlText, inputText, RunCustom(controlName, tessaron::U8BOM() + inputText));
  return 0;
}

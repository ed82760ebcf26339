// The text-file layer: type detection, character counts, the conversions
// between a buffer and a code point list and their fast path, the round
// trips that must hold, and the RTF document of an output file, which holds
// the buffer's characters for a Unicode reader and their bytes or fallbacks
// for an ANSI one. The layer never raises the library error.
#include "FuzzSupport.h"
#include "Sys.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "TextFiles.h"

using namespace veltrana;
using veltrana::fuzz::AsWrittenInRtf;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;

namespace {

constexpr int kWrittenTypes[] = {FILE_ANSI, FILE_UTF8, FILE_UTF16LE, FILE_UTF16BE};

const Sys& ConsoleSettings() {
  static const Sys settings(false);
  return settings;
}

// Whether the buffer reads and writes back unchanged in its own type.
bool MustRoundTrip(std::string_view buffer, int type) {
  bool modified = false;
  bool standard = false;
  switch (type) {
    case FILE_ANSI: return true;
    case FILE_UTF8: return tessaron::ISU8(buffer, &modified, &standard) && standard;
    case FILE_UTF16LE: return tessaron::ISUL16(buffer);
    default: return false;
  }
}

// What an ANSI reader takes from a document written of the codes: the
// byte of each code up to 255, and the fallback "?" of each \u (two for a
// code beyond U+FFFF, written as a pair).
std::string AnsiFallbacks(const tessaron::CodePointArray& codes) {
  std::string ansi;
  for (const int32_t code : AsWrittenInRtf(codes)) {
    if (code <= 0xFF) {
      ansi += static_cast<char>(code);
    } else {
      ansi.append(code > 0xFFFF ? 2 : 1, '?');
    }
  }
  return ansi;
}

void CheckBuffer(std::string_view buffer, int type, bool lUni) {
  const tessaron::CodePointArray codes = UNICODE2ARRAY(buffer, type, false);
  // UNICODELEN counts no ASCII output buffer (type 2); it reads like ANSI.
  if (type != FILE_ASCII) FUZZ_CHECK(UNICODELEN(buffer, type) == static_cast<int64_t>(codes.size()));
  for (const int to : kWrittenTypes) {
    int64_t length = -1;
    const std::string converted = ConvertText(buffer, type, to, false, &length);
    // An RTF document's ANSI text is what its reader gives an ANSI target.
    if (type != FILE_RTF || to != FILE_ANSI) FUZZ_CHECK(converted == ARRAY2UNICODE(codes, to, false));
    FUZZ_CHECK(length == UNICODELEN(converted, to));
  }
  if (MustRoundTrip(buffer, type)) FUZZ_CHECK(ARRAY2UNICODE(codes, type, false) == buffer);
  const std::string document =
      ARRAY2UNICODE(codes, FILE_RTF, false, lUni, std::nullopt, std::nullopt, &ConsoleSettings());
  FUZZ_CHECK(UNICODE2ARRAY(document, FILE_RTF, false) == AsWrittenInRtf(codes));
  FUZZ_CHECK(ConvertText(document, FILE_RTF, FILE_ANSI, false) == AnsiFallbacks(codes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const bool lUni = input.Byte() & 1;
  ErrorSink sink;
  std::string buffer(input.Rest());
  int found = 0;
  const int type = UNICODETYPE(buffer, &found);
  FUZZ_CHECK(type == FILE_ANSI || type == FILE_UTF8 || type == FILE_UTF16LE || type == FILE_RTF);
  CheckBuffer(buffer, type, lUni);
  // The same bytes taken as each other type a buffer can have.
  for (const int other : {FILE_ANSI, FILE_ASCII, FILE_UTF8, FILE_UTF16LE, FILE_UTF16BE, FILE_RTF}) {
    if (other != type) CheckBuffer(input.Rest(), other, lUni);
  }
  FUZZ_CHECK(sink.subCodes.empty());
  return 0;
}

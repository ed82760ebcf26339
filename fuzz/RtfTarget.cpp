// The RTF reader and writer: reading into every target format, the validity
// test against what reading without replacement accepts, and the round trip
// of the characters read through a whole written document.
#include <algorithm>

#include "FuzzSupport.h"
#include "TessaronArray.h"
#include "TessaronRtf.h"

using namespace tessaron;
using veltrana::fuzz::AsWrittenInRtf;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;

namespace {

CodePointArray Read(std::string_view document, bool lRepl, const CodePageMap* ansiReading = nullptr) {
  return std::get<CodePointArray>(
      RTFTOUNI(document, UNI_ARRAY, false, nullptr, lRepl, std::nullopt, false, false, ansiReading));
}

void ReadsIntoEveryFormat(std::string_view document, int target, bool lRepl) {
  ErrorSink sink;
  RTFTOUNI(document, target, true, nullptr, lRepl);
  if (lRepl) FUZZ_CHECK(sink.subCodes.empty());
}

// A document that the reader takes without complaint is well formed. (The
// converse need not hold: the test takes \rtf1 at any depth, the reader
// only at depth 1.)
void DocumentsReadWithoutComplaintAreWellFormed(std::string_view document) {
  ErrorSink sink;
  Read(document, false);
  if (std::ranges::find(sink.subCodes, UNIERR_RTF) == sink.subCodes.end()) FUZZ_CHECK(ISRTF(document));
}

// Read and written with the same map for the bytes of an \ansi document
// (or with none), the characters come back.
void CharactersRoundTrip(std::string_view document, const CodePageMap* ansiReading) {
  ErrorSink sink;
  const CodePointArray codes = Read(document, true, ansiReading);
  const std::string written = UNITORTF(codes, UNI_ARRAY, false, nullptr, true, std::nullopt, {}, 0, {}, ansiReading);
  FUZZ_CHECK(ISRTF(written));
  FUZZ_CHECK(Read(written, false, ansiReading) == AsWrittenInRtf(codes));
  FUZZ_CHECK(sink.subCodes.empty());
}

const CodePageMap& FontReading() {
  static const CodePageMap map = ANSIFONTCP(true);
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choices = input.Byte();
  const std::string_view document = input.Rest();
  ReadsIntoEveryFormat(document, UNI_ANSI + (choices & 7), choices & 8);
  DocumentsReadWithoutComplaintAreWellFormed(document);
  CharactersRoundTrip(document, choices & 16 ? &FontReading() : nullptr);
  return 0;
}

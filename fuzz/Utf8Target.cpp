// The UTF-8 codec: the measurement's scan against its rules, the bulk
// decoder against the validating stepper, the lenient walk against its unit-by-unit reading, the
// validity test against what decoding meets, the round trip of standard
// UTF-8 through a code point list, and plain steps that never leave the
// text.
#include "FuzzSupport.h"
#include "TessaronArray.h"
#include "TessaronU8.h"

using namespace tessaron;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;
using veltrana::fuzz::WalksStayInTheText;

namespace {

void MeasurementsAgree(std::string_view text) {
  for (int64_t p = 1; p <= static_cast<int64_t>(text.size()); ++p) {
    const detail::U8Measurement scan = detail::U8ValidatingMeasure(text, p);
    const detail::U8Measurement rules = detail::U8ValidatingRules(text, p);
    FUZZ_CHECK(scan.length == rules.length && scan.code == rules.code && scan.flags == rules.flags &&
               scan.error == rules.error);
  }
}

// The bulk decoder gives what the validating stepper gives step by step,
// with the same errors in the same order.
void DecodersAgree(std::string_view text, bool lRepl) {
  CodePointArray bulk;
  bool invalid = false;
  std::vector<int> bulkErrors;
  {
    ErrorSink sink;
    U8DecodeAppend(text, 1, lRepl, kReplacementChar, bulk, &invalid);
    bulkErrors = sink.subCodes;
  }
  CodePointArray stepped;
  ErrorSink sink;
  for (int64_t p = 1, code = 0; p <= static_cast<int64_t>(text.size());) {
    p = U8INC(text, p, 1, true, lRepl, kReplacementChar, &code);
    stepped.push_back(detail::ClampToElement(code));
  }
  FUZZ_CHECK(bulk == stepped);
  FUZZ_CHECK(bulkErrors == sink.subCodes);
  FUZZ_CHECK(ISU8(text) == !invalid);
}

void LenientWalkAgrees(std::string_view text) {
  CodePointArray walked;
  U8WalkLenient(
      text, [&](std::string_view run) { walked.insert(walked.end(), run.begin(), run.end()); },
      [&](int32_t code) { walked.push_back(code); });
  CodePointArray units;
  for (int64_t p = 1; p <= static_cast<int64_t>(text.size());) {
    const Utf8Unit unit = U8LenientUnit(text, p);
    FUZZ_CHECK(unit.length >= 1);
    units.push_back(unit.code);
    p += unit.length;
  }
  FUZZ_CHECK(walked == units);
}

// The standard beginning of any text (7-bit bytes and standard sequences;
// a six-byte surrogate pair, which the validity flags let pass, is not one)
// reads and writes back unchanged.
void StandardTextRoundTrips(std::string_view text) {
  const std::string_view standard = text.substr(0, StandardPrefixLength(text));
  ErrorSink sink;
  const CodePointArray codes = UNITOARRAY(standard, UNI_UTF8);
  FUZZ_CHECK(sink.subCodes.empty());
  FUZZ_CHECK(UNITOU8(codes, UNI_ARRAY) == standard);
  FUZZ_CHECK(static_cast<int64_t>(codes.size()) == U8LEN(standard));
}

// No plain step leaves the text, from any position and either way; walks
// from the start and back from the end go over it all; the right part is an
// end of the text and a part is a part of it.
void PlainStepsStayInTheText(std::string_view text) {
  ErrorSink sink;  // a surrogate half without its other half raises UNIERR_SURROGATE
  const int64_t end = static_cast<int64_t>(text.size()) + 1;
  for (int64_t p = 0; p <= end; ++p) {
    FUZZ_CHECK(U8INC(text, p, 1) <= end);
    FUZZ_CHECK(U8INC(text, p, -1) >= 0);
  }
  WalksStayInTheText(text, [](std::string_view t, int64_t p, int64_t n) { return U8INC(t, p, n); });
  const int64_t count = static_cast<int64_t>(text.size() % 7) + 1;
  FUZZ_CHECK(text.ends_with(U8RIGHT(text, count)));
  FUZZ_CHECK(text.find(U8SUBSTR(text, -count, count)) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const bool lRepl = input.Byte() & 1;
  const std::string_view text = input.Rest();
  MeasurementsAgree(text);
  DecodersAgree(text, lRepl);
  LenientWalkAgrees(text);
  StandardTextRoundTrips(text);
  PlainStepsStayInTheText(text);
  return 0;
}

// The UTF-16 codecs of both byte orders: the measurement's scan against its
// rules, the bulk decoder against the validating stepper, the plain walk against the plain
// stepper, the byte orders against each other through a swap, and the round
// trip of valid UTF-16 through a code point list.
#include "FuzzSupport.h"
#include "TessaronArray.h"
#include "TessaronU16.h"

using namespace tessaron;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;

namespace {

int64_t Step(ByteOrder order, std::string_view text, int64_t p, bool validate, bool lRepl, int64_t* code) {
  return order == ByteOrder::Little ? UL16INC(text, p, 1, validate, lRepl, kReplacementChar, code)
                                    : UB16INC(text, p, 1, validate, lRepl, kReplacementChar, code);
}

void MeasurementsAgree(ByteOrder order, std::string_view text) {
  for (int64_t p = 1; p <= static_cast<int64_t>(text.size()); ++p) {
    const detail::U16Measurement scan = detail::U16ValidatingMeasure(order, text, p);
    const detail::U16Measurement rules = detail::U16ValidatingRules(order, text, p);
    FUZZ_CHECK(scan.length == rules.length && scan.code == rules.code && scan.error == rules.error);
  }
}

void DecodersAgree(ByteOrder order, std::string_view text, bool lRepl) {
  CodePointArray bulk;
  bool invalid = false;
  std::vector<int> bulkErrors;
  {
    ErrorSink sink;
    U16DecodeAppend(order, text, 1, lRepl, kReplacementChar, bulk, &invalid);
    bulkErrors = sink.subCodes;
  }
  CodePointArray stepped;
  ErrorSink sink;
  for (int64_t p = 1, code = 0; p <= static_cast<int64_t>(text.size());) {
    p = Step(order, text, p, true, lRepl, &code);
    stepped.push_back(detail::ClampToElement(code));
  }
  FUZZ_CHECK(bulk == stepped);
  FUZZ_CHECK(bulkErrors == sink.subCodes);
  FUZZ_CHECK((order == ByteOrder::Little ? ISUL16(text) : ISUB16(text)) == !invalid);
}

template <ByteOrder kOrder>
void PlainWalkAgrees(std::string_view text) {
  CodePointArray walked;
  U16WalkPlain<kOrder>(text, [&](int32_t code) { walked.push_back(code); });
  CodePointArray stepped;
  ErrorSink sink;  // the plain step raises nothing; a raise would show here
  for (int64_t p = 1, code = 0; p <= static_cast<int64_t>(text.size());) {
    const int64_t next = Step(kOrder, text, p, false, false, &code);
    FUZZ_CHECK(next > p);
    // The odd byte at the end is the unit -1 of the walk.
    stepped.push_back(next - p == 1 ? -1 : detail::ClampToElement(code));
    p = next;
  }
  FUZZ_CHECK(walked == stepped);
  FUZZ_CHECK(sink.subCodes.empty());
}

void ByteOrdersAgree(std::string_view text) {
  if (text.size() % 2 != 0) return;
  ErrorSink sink;
  const CodePointArray little = UNITOARRAY(text, UNI_UTF16LE, false, nullptr, true);
  const CodePointArray big = UNITOARRAY(U16SWAP(text), UNI_UTF16BE, false, nullptr, true);
  FUZZ_CHECK(little == big);
  FUZZ_CHECK(U16SWAP(U16SWAP(text)) == text);
}

void ValidTextRoundTrips(std::string_view text) {
  if (!ISUL16(text)) return;
  ErrorSink sink;
  const CodePointArray codes = UNITOARRAY(text, UNI_UTF16LE);
  FUZZ_CHECK(sink.subCodes.empty());
  FUZZ_CHECK(UNITOUL16(codes, UNI_ARRAY) == text);
  FUZZ_CHECK(UNITOUB16(codes, UNI_ARRAY) == U16SWAP(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choices = input.Byte();
  const ByteOrder order = choices & 1 ? ByteOrder::Big : ByteOrder::Little;
  const bool lRepl = choices & 2;
  const std::string_view text = input.Rest();
  MeasurementsAgree(order, text);
  DecodersAgree(order, text, lRepl);
  PlainWalkAgrees<ByteOrder::Little>(text);
  PlainWalkAgrees<ByteOrder::Big>(text);
  ByteOrdersAgree(text);
  ValidTextRoundTrips(text);
  return 0;
}

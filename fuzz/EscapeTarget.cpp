// Backslash escape text: the converter against the validating stepper, the
// validity test against what decoding meets, and the round trip of any code
// point list through escape text. (The plain step measures some malformed
// escapes otherwise than the validating one, so the two counts may differ.)
#include "FuzzSupport.h"
#include "TessaronArray.h"
#include "TessaronEsc.h"

using namespace tessaron;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;
using veltrana::fuzz::WalksStayInTheText;

namespace {

// The validating steps from byte 1, or after a leading mark, which the
// converter into a list leaves out.
CodePointArray Stepped(std::string_view text, bool lRepl) {
  CodePointArray codes;
  for (int64_t p = HasEscMark(text) ? 7 : 1, code = 0; p <= static_cast<int64_t>(text.size());) {
    const int64_t next = ESCINC(text, p, 1, true, lRepl, std::nullopt, &code);
    FUZZ_CHECK(next > p);
    codes.push_back(detail::ClampToElement(code));
    p = next;
  }
  return codes;
}

void ConverterFollowsTheStepper(std::string_view text, bool lRepl) {
  ErrorSink converterSink;
  const CodePointArray converted = std::get<CodePointArray>(ESCTOUNI(text, UNI_ARRAY, false, nullptr, lRepl));
  const std::vector<int> converterErrors = converterSink.subCodes;
  ErrorSink stepperSink;
  FUZZ_CHECK(converted == Stepped(text, lRepl));
  FUZZ_CHECK(converterErrors == stepperSink.subCodes);
  if (!lRepl) FUZZ_CHECK(ISESC(text) == converterErrors.empty());
}

// Whatever the list holds, its escape text is valid and reads back as the
// list, with what is no character replaced by U+FFFD on writing. (Read with
// UNITOARRAY, which keeps a leading U+FEFF; ESCTOUNI into a list drops it.)
void ListRoundTrips(const CodePointArray& codes, bool escapePair) {
  ErrorSink sink;
  const std::string escaped = UNITOESC(codes, UNI_ARRAY, false, nullptr, true, std::nullopt, escapePair);
  FUZZ_CHECK(sink.subCodes.empty());
  FUZZ_CHECK(ISESC(escaped));
  CodePointArray expected;
  for (const int32_t code : codes) expected.push_back(ISUNICHAR(code) ? code : kReplacementChar);
  FUZZ_CHECK(UNITOARRAY(escaped, UNI_ESC) == expected);
  FUZZ_CHECK(sink.subCodes.empty());
}

// A list of arbitrary values, four bytes each, for the writer.
CodePointArray ArbitraryList(std::string_view bytes) {
  CodePointArray codes;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<uint8_t>(bytes[i + k]);
    // Mostly code points, sometimes values beyond them.
    codes.push_back(static_cast<int32_t>(value & 0x80000000u ? value : value % 0x110000));
  }
  return codes;
}

// The character-indexed operations, which step with the plain ESCINC, stay
// inside the text whatever it holds: a walk from its start moves forward at
// every step and ends just past its end, a walk back from there moves back
// at every step and ends before its start, the right part is an end of the
// text, a part is a part of it, and the list of its characters is escape
// text.
void PlainStepsStayInTheText(std::string_view text, int64_t count) {
  ErrorSink sink;
  WalksStayInTheText(text, [](std::string_view t, int64_t p, int64_t n) { return ESCINC(t, p, n); });
  FUZZ_CHECK(text.ends_with(ESCRIGHT(text, count)));
  FUZZ_CHECK(text.find(ESCSUBSTR(text, -count, count)) != std::string_view::npos);
  FUZZ_CHECK(ISESC(ESCCHARLIST(text, true)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choices = input.Byte();
  const std::string_view text = input.Rest();
  ConverterFollowsTheStepper(text, choices & 1);
  ErrorSink sink;
  ListRoundTrips(std::get<CodePointArray>(ESCTOUNI(text, UNI_ARRAY, false, nullptr, true)), choices & 2);
  ListRoundTrips(ArbitraryList(text), choices & 2);
  PlainStepsStayInTheText(text, choices >> 4);
  return 0;
}

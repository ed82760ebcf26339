/*
 * Tests conversion between the Unicode formats and code-point lists. The <fmt>TOUNI converters
 * read one format and write any target. The UNITO<fmt> converters read any source, detected when
 * no type is given, and write one format. ARRAYTOUNI and UNITOARRAY handle lists. kSamples spells
 * one text in each stepped format, so the matrix test covers every pair, with ToUni and UniTo
 * picking the converter by type. The last test runs the fast converters against SteppedReference,
 * a loop over U8INC or UL16INC and the one-character encoders, on random and long mostly valid
 * texts, and compares both the output and the recorded errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RandomPieces.h"
#include "RecordingHandler.h"
#include "TessaronArray.h"
#include "TessaronHtml.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"

namespace tessaron {
namespace {

// std::get throws std::bad_variant_access when the converter returned the other alternative, which
// fails the test.
std::string Text(const UniValue& value) { return std::get<std::string>(value); }
CodePointArray List(const UniValue& value) { return std::get<CodePointArray>(value); }

// One sample in every stepped format: a byte order mark, "A", U+00E9 and U+1F600.
struct Encoded {
  int type;
  std::string mark;
  std::string body;
};
// Every body encodes the same three code points, so any two rows must convert into each other. The
// UTF-16 strings contain zero bytes and need explicit lengths.
const Encoded kSamples[] = {
    {UNI_UTF8, "\xEF\xBB\xBF", "A\xC3\xA9\xF0\x9F\x98\x80"},
    {UNI_UTF16LE, "\xFF\xFE", std::string("A\0\xE9\0\x3D\xD8\x00\xDE", 8)},
    {UNI_UTF16BE, "\xFE\xFF", std::string("\0A\0\xE9\xD8\x3D\xDE\x00", 8)},
    {UNI_ESC, "\\uFEFF", "A\\xE9\\U0001F600"},
};

UniValue ToUni(int source, std::string_view value, int target, bool lAddBOM) {
  switch (source) {
    case UNI_UTF8: return U8TOUNI(value, target, lAddBOM);
    case UNI_UTF16LE: return UL16TOUNI(value, target, lAddBOM);
    case UNI_UTF16BE: return UB16TOUNI(value, target, lAddBOM);
    // Only four types reach this switch, so every other type is taken as escape text.
    default: return ESCTOUNI(value, target, lAddBOM);
  }
}

std::string UniTo(int target, UniSource value, int source, bool lDelBOM) {
  switch (target) {
    case UNI_UTF8: return UNITOU8(value, source, lDelBOM);
    case UNI_UTF16LE: return UNITOUL16(value, source, lDelBOM);
    case UNI_UTF16BE: return UNITOUB16(value, source, lDelBOM);
    default: return UNITOESC(value, source, lDelBOM);
  }
}

TEST(ConversionMatrix, MarksBetweenSteppedFormats) {
  for (const Encoded& from : kSamples) {
    for (const Encoded& to : kSamples) {
      const std::string source = from.mark + from.body;
      SCOPED_TRACE(testing::Message() << "from " << from.type << " to " << to.type);
      // <fmt>TOUNI reads a leading mark as U+FEFF, so it is written as the target's mark.
      EXPECT_EQ(Text(ToUni(from.type, source, to.type, false)), to.mark + to.body);
      EXPECT_EQ(Text(ToUni(from.type, source, to.type, true)), to.mark + to.mark + to.body);
      // UNITO<fmt> leaves the mark out on request only.
      EXPECT_EQ(UniTo(to.type, source, from.type, true), to.body);
      EXPECT_EQ(UniTo(to.type, source, from.type, false), to.mark + to.body);
      // Into a list the mark is always left out.
      EXPECT_EQ(List(ToUni(from.type, source, UNI_ARRAY, false)), (CodePointArray{0x41, 0xE9, 0x1F600}));
    }
  }
}

TEST(ConversionMatrix, Utf8ToUniTargets) {
  // The UTF-8 mark becomes FF FE, followed by 41 00.
  EXPECT_EQ(Text(U8TOUNI("\xEF\xBB\xBF\x41", UNI_UTF16LE)), std::string("\xFF\xFE\x41\x00", 4));
  EXPECT_EQ(Text(U8TOUNI("\xEF\xBB\xBF\x41", UNI_UTF16LE, true)), std::string("\xFF\xFE\xFF\xFE\x41\x00", 6));
  EXPECT_EQ(Text(U8TOUNI("\xC3\xA9", UNI_ANSI)), "\xE9");
  // The fifth argument, lRepl, turns U+0915, which has no byte, into '?'.
  EXPECT_EQ(Text(U8TOUNI("\xE0\xA4\x95", UNI_ANSI, false, nullptr, true)), "?");
  // The last flag writes NUL as the two bytes C0 80 instead of a zero byte.
  EXPECT_EQ(Text(U8TOUNI(std::string(1, '\0'), UNI_UTF8, false, nullptr, false, std::nullopt, false, false, true)),
            "\xC0\x80");
  EXPECT_EQ(Text(U8TOUNI("\xF0\x9F\x98\x80", UNI_ESC)), "\\U0001F600");
  EXPECT_EQ(Text(U8TOUNI("\xF0\x9F\x98\x80", UNI_ESC, false, nullptr, false, std::nullopt, false, true)),
            "\\uD83D\\uDE00");
  const CodePageMap page437 = ANSICODEPAGE(false, 437);
  // Through the 437 writing map, U+00E9 becomes 0x82.
  EXPECT_EQ(Text(U8TOUNI("\xC3\xA9", UNI_ANSI, false, &page437)), "\x82");
}

TEST(ConversionMatrix, AnsiTargetDecodesWithoutReplacement) {
  struct Case {
    std::string value;
    bool lRepl;
    std::string expected;
    std::vector<int> errors;
  };
  // C3 41 is a lead byte without its continuation. For an ANSI target, the error is raised even
  // with lRepl, and the code the stepper leaves behind (0, because nothing was read before) is
  // written.
  const Case kCases[] = {
      // The mark is read as U+FEFF, which has no byte.
      {"\xEF\xBB\xBF\x41", false, std::string("\0A", 2), {UNIERR_UNTRANSLATABLE}},
      {"\xEF\xBB\xBF\x41", true, "?A", {}},
      // Bad input raises whatever lRepl says; the stepper's fallback (the code
      // left as it was, 0 at the start) is written.
      {"\xC3\x41", true, std::string("\0A", 2), {UNIERR_UTF8BYTE}},
  };
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    EXPECT_EQ(Text(U8TOUNI(c.value, UNI_ANSI, false, nullptr, c.lRepl)), c.expected);
    EXPECT_EQ(recorder.SubCodes(), c.errors);
  }
  // Into any other target the same bad byte is replaced.
  RecordingHandler recorder;
  // A UTF-16LE target replaces the bad byte with U+FFFD, written FD FF, without raising.
  EXPECT_EQ(Text(U8TOUNI("\xC3\x41", UNI_UTF16LE, false, nullptr, true)), std::string("\xFD\xFF\x41\x00", 4));
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(ConversionMatrix, UniToUtf8DetectsAndDropsMarks) {
  // With no type, the FF FE mark makes the source UTF-16LE. The third argument drops the mark.
  EXPECT_EQ(UNITOU8(std::string("\xFF\xFE\x41\x00", 4), std::nullopt, true), "A");
  EXPECT_EQ(UNITOU8(std::string("\xFF\xFE\x41\x00", 4)), "\xEF\xBB\xBF\x41");
  EXPECT_EQ(UNITOU8("\x80"), "\xE2\x82\xAC");  // detected as ANSI, read as Windows-1252
  EXPECT_EQ(UNITOU8("\\uFEFFA", UNI_ESC, true), "A");
  // The mark escape is recognised in lowercase hex as well.
  EXPECT_EQ(UNITOU8("\\ufeffA", UNI_ESC, true), "A");
  EXPECT_EQ(UNITOU8("\\uFEFFA", UNI_ESC, false), "\xEF\xBB\xBF\x41");
  const CodePageMap page437 = ANSICODEPAGE(true, 437);
  EXPECT_EQ(UNITOU8("\x82", UNI_ANSI, false, &page437), "\xC3\xA9");
  // Given a list, UNITOUB16 writes U+1F600 as the big-endian surrogates D8 3D DE 00.
  EXPECT_EQ(UNITOUB16(CodePointArray{0x41, 0x1F600}), std::string("\0A\xD8\x3D\xDE\x00", 6));
}

TEST(ConversionMatrix, ArrayToUniChecksElements) {
  struct Case {
    CodePointArray list;
    int target;
    bool lRepl;
    std::optional<int64_t> nRepl;
    std::string expected;
    std::vector<int> errors;
  };
  // clang-format off
  const Case kCases[] = {
      {{0x41, 0xD800}, UNI_UTF8, true, std::nullopt, "\x41\xEF\xBF\xBD", {}},
      {{0x41, 0xD800}, UNI_UTF8, false, std::nullopt, "\x41\xED\xA0\x80", {UNIERR_CODEPOINT}},
      {{0x20AC, 0x0915}, UNI_ANSI, true, std::nullopt, "\x80\x3F", {}},
      {{0x20AC, 0x0915}, UNI_ANSI, true, 300, "\x80\x3F", {}},
      {{0x20AC, 0x0915}, UNI_ANSI, false, 300, std::string("\x80\x00", 2),
       {UNIERR_REPLACEMENT, UNIERR_UNTRANSLATABLE}},
      {{0x41, 0xFFFE}, UNI_UTF16LE, true, 0x2A, std::string("A\0*\0", 4), {}},
      {{0x41}, UNI_UTF8, true, 0xFFFE, "A", {}},  // a bad nRepl falls back silently with lRepl
      {{0x41}, UNI_UTF8, false, 0xFFFE, "A", {UNIERR_REPLACEMENT}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    EXPECT_EQ(Text(ARRAYTOUNI(c.list, c.target, false, nullptr, c.lRepl, c.nRepl)), c.expected);
    EXPECT_EQ(recorder.SubCodes(), c.errors);
  }
  // A list target copies the elements without checks, so -3 passes.
  EXPECT_EQ(List(ARRAYTOUNI({0x41, -3}, UNI_ARRAY)), (CodePointArray{0x41, -3}));
  EXPECT_EQ(Text(ARRAYTOUNI({0x41}, UNI_UTF8, true)), "\xEF\xBB\xBF\x41");
  // The mark flag is ignored for ANSI.
  EXPECT_EQ(Text(ARRAYTOUNI({0x41}, UNI_ANSI, true)), "A");  // ANSI has no mark
}

TEST(ConversionMatrix, UniToArrayReadsEverySource) {
  // FE FF is detected as UTF-16BE. Without lDelBOM, U+FEFF stays as the first element.
  EXPECT_EQ(UNITOARRAY(std::string("\xFE\xFF\x00\x41", 4), std::nullopt, true), (CodePointArray{0x41}));
  EXPECT_EQ(UNITOARRAY(std::string("\xFE\xFF\x00\x41", 4)), (CodePointArray{0xFEFF, 0x41}));
  EXPECT_EQ(UNITOARRAY("\x80\x41", UNI_ANSI), (CodePointArray{0x20AC, 0x41}));
  // A list source is copied unchecked.
  EXPECT_EQ(UNITOARRAY(CodePointArray{0x41, -3}), (CodePointArray{0x41, -3}));
  RecordingHandler recorder;
  // The bad C3 takes the replacement 0x2A given as nRepl, and the following 0x41 is read normally.
  EXPECT_EQ(UNITOARRAY("\xC3\x41", UNI_UTF8, false, nullptr, true, 0x2A), (CodePointArray{0x2A, 0x41}));
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(ConversionMatrix, UnknownTypeRaisesErrorOneTwiceAndGivesNothing) {
  RecordingHandler recorder;
  // Each of the four calls raises UNIERR_FORMATTYPE twice, eight in all, and returns empty.
  // errors[1] is ARRAYTOUNI's second error, and errors[7] is U8TOUNI's. Type 0 counts as unknown
  // too.
  EXPECT_EQ(Text(ARRAYTOUNI({0x41}, 9)), "");
  EXPECT_TRUE(UNITOARRAY("A", 9).empty());
  EXPECT_EQ(UNITOU8("A", 0), "");
  EXPECT_EQ(Text(U8TOUNI("A", 9)), "");
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>(8, UNIERR_FORMATTYPE));
  EXPECT_EQ(recorder.errors[1].description, "ARRAYTOUNI: Invalid Unicode format type");
  EXPECT_EQ(recorder.errors[7].description, "U8TOUNI: Invalid Unicode format type");
}

TEST(ConversionMatrix, ValueOfTheWrongKindCountsAsUnknownType) {
  RecordingHandler recorder;
  // A value of the wrong kind for its type raises once per call, not twice as an unknown type
  // does.
  EXPECT_EQ(UNITOU8("A", UNI_ARRAY), "");
  EXPECT_TRUE(UNITOARRAY(CodePointArray{0x41}, UNI_UTF8).empty());
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>(2, UNIERR_FORMATTYPE));
}

TEST(ConversionMatrix, RtfAndHtmlGoThroughTheirConverters) {
  const std::string withMark = "\xEF\xBB\xBF\x41\xC3\xA9";
  // The UTF-8 mark is left out on the way to RTF, so the result equals the RTF of the text without
  // a mark. The seventh flag is passed to both sides alike.
  EXPECT_EQ(Text(U8TOUNI(withMark, UNI_RTF)), UNITORTF("A\xC3\xA9", UNI_UTF8));
  EXPECT_EQ(Text(U8TOUNI(withMark, UNI_HTML, false, nullptr, false, std::nullopt, true)),
            UNITOHTML("A\xC3\xA9", UNI_UTF8, false, nullptr, false, std::nullopt, true));
  EXPECT_EQ(Text(ARRAYTOUNI({0x41, 0xE9}, UNI_RTF)), UNITORTF("A\xC3\xA9", UNI_UTF8));

  const std::string document = UNITORTF("A\xC3\xA9", UNI_UTF8);
  // With no type, an RTF document is detected and read back to the plain text.
  EXPECT_EQ(UNITOU8(document), "A\xC3\xA9");
  EXPECT_EQ(UNITOARRAY(document), (CodePointArray{0x41, 0xE9}));
  EXPECT_EQ(UNITOESC(document), "A\\xE9");
  const std::string page = UNITOHTML("A\xC3\xA9", UNI_UTF8);
  // An HTML page read by UNITOU8 must give the same text as HTMLTOUNI.
  EXPECT_EQ(UNITOU8(page, UNI_HTML), Text(HTMLTOUNI(page, UNI_UTF8)));
}

// Code points that escape text cannot write (U+FFFF, a lone low surrogate),
// spelled by an RTF document: replaced when replacement is asked for, else
// the library error.
TEST(ConversionMatrix, EscapeTextFromRtfHonoursTheReplacement) {
  for (const std::string document : {"{\\rtf1 A\\u-1?}", "{\\rtf1 A\\u-9216?}"}) {
    RecordingHandler recorder;
    EXPECT_EQ(UNITOESC(document, UNI_RTF, false, nullptr, true), "A\\uFFFD") << document;
    EXPECT_TRUE(recorder.SubCodes().empty()) << document;
    // Only the raising is checked here. The result is not compared.
    UNITOESC(document, UNI_RTF);
    EXPECT_FALSE(recorder.SubCodes().empty()) << document;
  }
}

// Random texts rich in the bytes that matter to the UTF-8 and UTF-16 steps.
std::string RandomBytes(testkit::Random& random, size_t size) {
  // Bytes are drawn uniformly from this pool, repeats allowed, so rare lead and continuation byte
  // patterns turn up often.
  static constexpr uint8_t kBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA4, 0xAF, 0xB0,
                                       0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4,
                                       0xF5, 0xF8, 0xFC, 0xFD, 0xFE, 0xFF, 0xD8, 0xDC, 0x3D, 0x20};
  std::uniform_int_distribution<size_t> pick(0, std::size(kBytes) - 1);
  std::string text(size, '\0');
  for (char& byte : text) byte = static_cast<char>(kBytes[pick(random)]);
  return text;
}

// A long text of characters in the given format, with a few random bytes
// between them, so that slices are cut many times around rare bad input.
std::string MostlyValid(testkit::Random& random, int format, size_t size) {
  // The pool spans one-, two-, three- and four-byte UTF-8 lengths and includes a supplementary
  // code point near the top of the range.
  static constexpr int32_t kCodes[] = {0x41, 0x20, 0xE9, 0x915, 0x94D, 0xFFFD, 0x1F600, 0x10FFFD};
  std::uniform_int_distribution<size_t> pick(0, std::size(kCodes) - 1);
  // A draw below 40 of 0 to 499 adds junk after about 8% of the 64-code chunks.
  std::uniform_int_distribution<int> junk(0, 499);
  CodePointArray codes;
  std::string text;
  while (text.size() < size) {
    codes.assign(64, 0);
    for (int32_t& code : codes) code = kCodes[pick(random)];
    text += Text(ARRAYTOUNI(codes, format));
    if (junk(random) < 40) text += RandomBytes(random, 2);  // two keep UTF-16 in step
  }
  return text;
}

struct Outcome {
  std::string result;
  std::vector<std::pair<int, std::string>> errors;  // subcode and byte position text
};

template <class Convert>
Outcome Record(Convert&& convert) {
  RecordingHandler recorder;
  // convert runs while the recorder is installed, so every error it raises is caught before the
  // recorder goes away.
  Outcome outcome{convert(), {}};
  // The operation text carries the byte position, so fast and plain paths must also agree on where
  // each error was raised.
  for (const LibraryError& error : recorder.errors) outcome.errors.emplace_back(error.subCode, error.operation);
  return outcome;
}

// The plain algorithm: validating steps one at a time, the code of the step
// before carried over, each code (as a list element) through the encoder.
template <class Step, class Write>
std::string SteppedReference(std::string_view text, Step&& step, Write&& write) {
  std::string out;
  // The code starts at 0 and is carried over. A step that fails without setting it writes the
  // previous code again, or 0 at the start.
  int64_t code = 0;
  // Positions start at 1, and each step returns the position after the character it read.
  for (int64_t pos = 1; pos <= static_cast<int64_t>(text.size());) {
    pos = step(pos, &code);
    // The encoders take list elements, so the stepped code is clamped to the int32 range first.
    write(out, std::clamp<int64_t>(code, INT32_MIN, INT32_MAX));
  }
  return out;
}

// Each converter against the plain algorithm with the same stepper and encoder.
void ExpectPlainResults(const std::string& utf8, const std::string& utf16, bool lRepl, std::optional<int64_t> nRepl) {
  SCOPED_TRACE(testing::Message() << "sizes " << utf8.size() << "/" << utf16.size() << " lRepl " << lRepl);
  const auto u8Step = [&](int64_t pos, int64_t* code) { return U8INC(utf8, pos, 1, true, lRepl, nRepl, code); };
  const auto u16Step = [&](int64_t pos, int64_t* code) { return UL16INC(utf16, pos, 1, true, lRepl, nRepl, code); };
  const auto toUtf16 = [](std::string& out, int64_t code) { AppendU16Char(ByteOrder::Little, out, code); };
  const auto toUtf8 = [](std::string& out, int64_t code) { AppendU8Char(out, code); };
  const auto check = [](const Outcome& converted, const Outcome& plain) {
    EXPECT_EQ(converted.result, plain.result);
    EXPECT_EQ(converted.errors, plain.errors);
  };
  // Three fast paths are checked: UTF-8 to UTF-16LE, UTF-8 to UTF-8, and UTF-16LE to UTF-8.
  check(Record([&] { return Text(U8TOUNI(utf8, UNI_UTF16LE, false, nullptr, lRepl, nRepl)); }),
        Record([&] { return SteppedReference(utf8, u8Step, toUtf16); }));
  check(Record([&] { return Text(U8TOUNI(utf8, UNI_UTF8, false, nullptr, lRepl, nRepl)); }),
        Record([&] { return SteppedReference(utf8, u8Step, toUtf8); }));
  check(Record([&] { return UNITOU8(utf16, UNI_UTF16LE, false, nullptr, lRepl, nRepl); }),
        Record([&] { return SteppedReference(utf16, u16Step, toUtf8); }));
}

TEST(ConversionMatrix, FastPathsMatchThePlainSteps) {
  // Random names this seed in every failure message while it lives.
  testkit::Random random(20261214);
  // No replacement, a one-byte replacement, and one that takes four UTF-8 bytes or a surrogate
  // pair in UTF-16.
  const std::optional<int64_t> kReplacements[] = {std::nullopt, 0x2A, 0x1F600};
  for (int i = 0; i < 300; ++i) {
    // Sizes cycle from 1 to 23 bytes. The same bytes are read both as UTF-8 and as UTF-16LE.
    const std::string text = RandomBytes(random, 1 + i % 23);
    for (const bool lRepl : {false, true}) {
      for (const auto& nRepl : kReplacements) ExpectPlainResults(text, text, lRepl, nRepl);
    }
  }
  // Long texts are cut into slices many times.
  const std::string utf8 = MostlyValid(random, UNI_UTF8, 600000);
  const std::string utf16 = MostlyValid(random, UNI_UTF16LE, 600000);
  ExpectPlainResults(utf8, utf16, false, std::nullopt);
  ExpectPlainResults(utf8, utf16, true, 0x2A);
}

}  // namespace
}  // namespace tessaron

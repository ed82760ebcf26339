/*
 * Checks the core text helpers through gtest cases. These cover detecting a text's format and HTML
 * subtype, byte order marks, code point and surrogate classification and arithmetic,
 * well-formedness checks, UNIFIX repair by format, small string and number helpers,
 * replacement-value rules, and the ChunkedText buffer with its drain. Cases that expect an error
 * create a RecordingHandler before the call. They then compare its sub-codes in the order raised,
 * and the description of one of them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "RandomPieces.h"
#include "RecordingHandler.h"
#include "Tessaron.h"
#include "TessaronMemory.h"

namespace tessaron {
namespace {

TEST(UniType, DetectsFormatAndHtmlSubtype) {
  struct Case {
    std::string value;
    int type;
    std::optional<int> subtype;
  };
  // After a UTF-16 mark the five-character tag must be complete. The ten-byte "<HTM" case stays
  // plain UTF-16LE.
  const Case kCases[] = {
      {Hex("EF BB BF") + "<!DOCTYPE html>", UNI_HTML, 2},
      {Hex("EF BB BF") + "<Html>", UNI_HTML, 2},
      {Hex("EF BB BF") + "plain", UNI_UTF8, std::nullopt},
      {Hex("FF FE 3C 00 48 00 54 00 4D 00 4C 00"), UNI_HTML, 3},
      {Hex("FF FE 3C 00 21 00 44 00 4F 00 43 00"), UNI_HTML, 3},
      {Hex("FF FE 3C 00 48 00 54 00 4D 00"), UNI_UTF16LE, std::nullopt},  // too short
      {Hex("FE FF 00 3C 00 68 00 74 00 6D 00 6C"), UNI_HTML, 4},
      {Hex("FE FF 00 41"), UNI_UTF16BE, std::nullopt},
      {"{\\rtf1\\ansi x}", UNI_RTF, std::nullopt},
      {"{\\RTF1 x}", UNI_ANSI, std::nullopt},
      {"\\ufeffA", UNI_ESC, std::nullopt},
      {"\\uFeFf", UNI_ESC, std::nullopt},
      {"\\UFEFF", UNI_ANSI, std::nullopt},
      {"\\uFEF", UNI_ANSI, std::nullopt},
      {"<html><meta charset=\"utf-8\"></html>", UNI_HTML, 2},
      {"<HTML><META CHARSET=\"UTF-8\"></HTML>", UNI_HTML, 2},
      {"<!doctype html><meta content=\"text/html; charset=utf-8\">", UNI_HTML, 2},
      {"<html><meta charset=utf-8></html>", UNI_HTML, 1},
      {Hex("C3 A9"), UNI_ANSI, std::nullopt},
      {"", UNI_ANSI, std::nullopt},
  };
  for (const Case& c : kCases) {
    // Seeding with 99 proves that UNITYPE writes the subtype, clearing it to nullopt when there is
    // none, instead of leaving it alone.
    std::optional<int> subtype = 99;
    EXPECT_EQ(UNITYPE(c.value, &subtype), c.type) << c.value;
    EXPECT_EQ(subtype, c.subtype) << c.value;
  }
  std::optional<int> subtype = 99;
  // A code point list is typed as UNI_ARRAY even when it is empty.
  EXPECT_EQ(UNITYPE(CodePointArray{}, &subtype), UNI_ARRAY);
  EXPECT_EQ(subtype, std::nullopt);
}

// UNIADDBOM does not double a mark that is already there. UNIDELBOM removes a mark only when its
// bytes match the type exactly, so the lower-case escape mark and a UTF-8 mark under UNI_UTF16LE
// both stay. An omitted type or a type of 0 makes UNIDELBOM detect the format itself.
TEST(ByteOrderMark, MarksAddAndDeleteByExactBytes) {
  EXPECT_EQ(UNIBOM(UNI_UTF8), Hex("EF BB BF"));
  EXPECT_EQ(UNIBOM(UNI_UTF16LE), Hex("FF FE"));
  EXPECT_EQ(UNIBOM(UNI_UTF16BE), Hex("FE FF"));
  EXPECT_EQ(UNIBOM(UNI_ESC), "\\uFEFF");
  for (int type : {UNI_ANSI, UNI_ARRAY, UNI_RTF, UNI_HTML}) EXPECT_EQ(UNIBOM(type), "");

  EXPECT_EQ(UNIADDBOM("AB", UNI_UTF16LE), Hex("FF FE") + "AB");
  EXPECT_EQ(UNIADDBOM(Hex("FF FE") + "AB", UNI_UTF16LE), Hex("FF FE") + "AB");
  EXPECT_EQ(UNIADDBOM("AB", UNI_ANSI), "AB");

  EXPECT_EQ(UNIDELBOM("\\ufeffA", UNI_ESC), "\\ufeffA");
  EXPECT_EQ(UNIDELBOM("\\uFEFFA", UNI_ESC), "A");
  EXPECT_EQ(UNIDELBOM(Hex("EF BB BF 41")), "A");  // type detected
  EXPECT_EQ(UNIDELBOM(Hex("EF BB BF 41"), 0), "A");
  EXPECT_EQ(UNIDELBOM(Hex("EF BB BF 41"), UNI_UTF16LE), Hex("EF BB BF 41"));
}

// Unlike UNIDELBOM, UNIADDBOM treats type 0 as invalid. Each unknown type raises UNIERR_FORMATTYPE
// once. UNIBOM then yields an empty mark, and UNIADDBOM returns its input unchanged.
TEST(ByteOrderMark, UnknownTypeRaisesErrorOneAndGivesNoMark) {
  RecordingHandler recorder;
  EXPECT_EQ(UNIBOM(9), "");
  EXPECT_EQ(UNIADDBOM("x", 0), "x");
  ASSERT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_FORMATTYPE, UNIERR_FORMATTYPE}));
  EXPECT_EQ(recorder.errors[0].description, "UNIBOM: Invalid Unicode format type");
}

// Without the second argument, surrogates, non-characters and values outside 0..0x10FFFF are all
// rejected. With true, surrogates pass but non-characters still fail.
TEST(CodePoints, IsUniCharKnowsNonCharactersAndSurrogates) {
  for (int64_t code : {0xFDD0, 0xFDDF, 0xFFFE, 0xFFFF, 0x1FFFE, 0x10FFFF, 0x110000, -1, 0xD800, 0xDFFF}) {
    EXPECT_FALSE(ISUNICHAR(code)) << std::hex << code;
  }
  for (int64_t code : {0xFDE0, 0xFDEF, 0xFDCF, 0xFFFD, 0xFEFF, 0, 0x10FFFD, 0xD7FF, 0xE000}) {
    EXPECT_TRUE(ISUNICHAR(code)) << std::hex << code;
  }
  EXPECT_TRUE(ISUNICHAR(0xD800, true));
  EXPECT_FALSE(ISUNICHAR(0xFFFE, true));

  int nonCharacters = 0;
  // The sweep counts 50 failures. That is the 32 values FDD0..FDEF plus the last two code points
  // of each of the 17 planes: 32 + 34 = 50.
  for (int64_t code = 0; code <= kMaxCodePoint; ++code) nonCharacters += !ISUNICHAR(code, true);
  EXPECT_EQ(nonCharacters, 50);
}

// Each argument that is given must pass its own test. The first must be a high surrogate, the
// second a low one, and the third any surrogate. Omitted arguments test nothing, so ISSURR() is
// true.
TEST(CodePoints, SurrogateTestsAndArithmetic) {
  EXPECT_TRUE(ISSURR(0xD800));
  EXPECT_TRUE(ISSURR(std::nullopt, 0xDC00));
  EXPECT_FALSE(ISSURR(0xDC00));
  EXPECT_TRUE(ISSURR());
  EXPECT_TRUE(ISSURR(std::nullopt, std::nullopt, 0xDFFF));
  EXPECT_FALSE(ISSURR(0xDBFF, 0xDBFF));

  // The pair maps as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00). That is 0x10000 +
  // 0xF400 + 0x200 = 0x1F600.
  EXPECT_EQ(SURRTOUPCODE(0xD83D, 0xDE00), 0x1F600);
  EXPECT_EQ(SURRTOUPCODE(0xD800, 0xDC00), 0x10000);
  EXPECT_EQ(SURRTOUPCODE(0xDBFF, 0xDFFF), 0x10FFFF);
  EXPECT_EQ(UPCODETOSURR(0x1F600), (std::array<int64_t, 2>{0xD83D, 0xDE00}));
  EXPECT_EQ(UPCODETOSURR(0x10FFFF), (std::array<int64_t, 2>{0xDBFF, 0xDFFF}));
}

// Halves given in the wrong order raise UNIERR_SURROGATE and give 0. UPCODETOSURR accepts only
// 0x10000..0x10FFFF, so both 0xFFFF and 0x110000 raise UNIERR_SUPPLEMENTARY and give {0, 0}.
TEST(CodePoints, SurrogateArithmeticErrorsGiveFallbacks) {
  RecordingHandler recorder;
  EXPECT_EQ(SURRTOUPCODE(0xDE00, 0xD83D), 0);
  EXPECT_EQ(UPCODETOSURR(0xFFFF), (std::array<int64_t, 2>{0, 0}));
  EXPECT_EQ(UPCODETOSURR(0x110000), (std::array<int64_t, 2>{0, 0}));
  EXPECT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_SURROGATE, UNIERR_SUPPLEMENTARY, UNIERR_SUPPLEMENTARY}));
  EXPECT_EQ(recorder.errors[1].description, "UPCODETOSURR: Invalid supplemental plane code point");
}

TEST(IsUni, ListsPairSurrogatesWithOnePending) {
  // A high surrogate must be followed directly by a low one. A trailing high half, a leading low
  // half or a non-character fails, while an empty list passes.
  EXPECT_TRUE(ISUNI(CodePointArray{0x41, 0xD83D, 0xDE00, 0x42}, UNI_ARRAY));
  EXPECT_TRUE(ISUNI(CodePointArray{}, UNI_ARRAY));
  EXPECT_FALSE(ISUNI(CodePointArray{0xD83D, 0x42}, UNI_ARRAY));
  EXPECT_FALSE(ISUNI(CodePointArray{0xDE00}, UNI_ARRAY));
  EXPECT_FALSE(ISUNI(CodePointArray{0xD83D}, UNI_ARRAY));
  EXPECT_FALSE(ISUNI(CodePointArray{0xFFFE}, UNI_ARRAY));
  // A list checked under a text format such as UTF-8 is not well formed.
  EXPECT_FALSE(ISUNI(CodePointArray{0x41}, UNI_UTF8));

  RecordingHandler recorder;
  // An unknown type raises UNIERR_FORMATTYPE, and the result is true even for a lone surrogate.
  EXPECT_TRUE(ISUNI(CodePointArray{0xD83D}, 9));
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
}

TEST(SmallTests, AsciiHexAndOctalDigits) {
  // The empty text is not ASCII.
  EXPECT_FALSE(ISASC(""));
  EXPECT_FALSE(ISASC(Hex("61 E9")));
  // With true, the cases pass when the text starts with an ASCII byte and fail when it starts with
  // a high byte.
  EXPECT_TRUE(ISASC(Hex("61 E9"), true));
  EXPECT_FALSE(ISASC(Hex("E9 61"), true));
  EXPECT_FALSE(ISASC(Hex("61 E9"), false));
  // 0x7F and NUL count as ASCII; a single 0x80 after 100 ASCII bytes makes the text fail.
  EXPECT_TRUE(ISASC(std::string(100, 'a') + Hex("7F 00")));
  EXPECT_FALSE(ISASC(std::string(100, 'a') + Hex("80")));

  // Only the first character is tested, so "f1" passes. The neighbours of each range ('/', ':',
  // '@', 'G', 'g') and the empty text fail.
  for (const char* yes : {"0", "9", "A", "F", "a", "f1"}) EXPECT_TRUE(ISHEXDIGIT(yes)) << yes;
  for (const char* no : {"", "G", "g", "/", ":", "@"}) EXPECT_FALSE(ISHEXDIGIT(no)) << no;
  EXPECT_TRUE(ISOCTALDIGIT("7"));
  EXPECT_FALSE(ISOCTALDIGIT("8"));
  EXPECT_FALSE(ISOCTALDIGIT(""));
}

TEST(SmallTests, AsciiPrefixMatchesByteByByteCount) {
  // The fixed seed makes every round repeatable. Lengths run from 0 to 39, and in two of every
  // three rounds one byte gets its high bit set.
  testkit::Random random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 40, 'a');
    if (!text.empty() && round % 3) text[random() % text.size()] = static_cast<char>(0x80 | random());
    size_t expected = 0;
    while (expected < text.size() && static_cast<unsigned char>(text[expected]) < 0x80) ++expected;
    ASSERT_EQ(AsciiPrefixLength(text), expected) << round;
  }
}

// Position 0 is a slot before the first byte, so start 0 with count 3 yields only "ab". A negative
// start counts back from the end, and one that reaches past the start clamps to the first byte, so
// -10 with count 2 gives "ab". A zero or negative count gives nothing.
TEST(SmallTests, NsubstrTakesPositionZero) {
  struct Case {
    std::optional<int64_t> start, count;
    std::string expected;
  };
  // clang-format off
  const Case kCases[] = {
      {0, 3, "ab"},          {2, 3, "bcd"},       {0, std::nullopt, "abcdef"},
      {-2, std::nullopt, "ef"}, {std::nullopt, std::nullopt, "abcdef"}, {-10, 2, "ab"},
      {7, 1, ""},            {6, 5, "f"},         {2, -1, ""},
      {0, 0, ""},            {1, 0, ""},          {-1, 5, "f"},
      // Extreme starts and counts saturate.
      {0, INT64_MIN, ""},    {0, INT64_MAX, "abcdef"}, {INT64_MIN, 2, "ab"},
      {INT64_MIN, INT64_MAX, "abcdef"}, {INT64_MAX, 1, ""},
  };
  // clang-format on
  for (const Case& c : kCases) {
    // 999 in the message marks an omitted start or count.
    EXPECT_EQ(NSUBSTR("abcdef", c.start, c.count), c.expected) << c.start.value_or(999) << "," << c.count.value_or(999);
  }
}

// The cases follow first + step * count <= kMaxPaddedBytes. For example, 2 + 2 * ((limit - 2) / 2)
// fits, while one more repeat does not. A count of INT64_MAX is refused without overflowing, and
// counts of 0 and INT64_MIN fit.
TEST(SmallTests, PaddingStopsAtItsLimit) {
  constexpr int64_t limit = static_cast<int64_t>(detail::kMaxPaddedBytes);
  EXPECT_TRUE(detail::FitsPadding(0, 1, limit));
  EXPECT_FALSE(detail::FitsPadding(0, 1, limit + 1));
  EXPECT_FALSE(detail::FitsPadding(1, 1, limit));
  EXPECT_TRUE(detail::FitsPadding(2, 2, (limit - 2) / 2));
  EXPECT_FALSE(detail::FitsPadding(2, 2, (limit - 2) / 2 + 1));
  EXPECT_FALSE(detail::FitsPadding(10, 4, INT64_MAX));
  EXPECT_TRUE(detail::FitsPadding(10, 4, 0));
  EXPECT_TRUE(detail::FitsPadding(10, 4, INT64_MIN));
}

// The width counts the sign, so -8 at width 5 is "-0010". A smaller width keeps the low digits:
// 511 is octal 777, so width 2 gives "77". INT64_MIN is -2^63 = -8^21, a 1 followed by 21 zeros.
TEST(SmallTests, OctalTexts) {
  struct ToOctal {
    int64_t number;
    std::optional<int64_t> width;
    std::string expected;
  };
  // clang-format off
  const ToOctal kToOctal[] = {
      {8, std::nullopt, "10"}, {-8, std::nullopt, "-10"}, {-8, 5, "-0010"}, {8, 4, "0010"},
      {0, std::nullopt, "0"},  {8, 0, "10"},              {511, 2, "77"},   {INT64_MIN, std::nullopt, "-1000000000000000000000"},
      // A width below 0 leaves no digits; one beyond the padding limit pads nothing.
      {-8, -3, "-"}, {-8, INT64_MIN, "-"}, {8, INT64_MAX, "10"}, {-8, INT64_MAX, "-10"},
  };
  // clang-format on
  for (const ToOctal& c : kToOctal) EXPECT_EQ(NUMTOOCTAL(c.number, c.width), c.expected) << c.number;

  // Reading stops at the first byte that is not an octal digit: "-17x" is -(1 * 8 + 7) = -15. No
  // leading digit gives 0.
  EXPECT_EQ(OCTALTONUM("-17x"), -15);
  EXPECT_EQ(OCTALTONUM("9"), 0);
  EXPECT_EQ(OCTALTONUM(""), 0);
  EXPECT_EQ(OCTALTONUM("777"), 511);
  // Values too large for int64 saturate at INT64_MAX or INT64_MIN instead of wrapping.
  EXPECT_EQ(OCTALTONUM("7777777777777777777777777"), INT64_MAX);
  EXPECT_EQ(OCTALTONUM("-7777777777777777777777777"), INT64_MIN);
  EXPECT_EQ(OCTALTONUM("-1000000000000000000000"), INT64_MIN);
}

// With no value given, the default is 0xFFFD for code points and 63 for bytes. With the second
// argument true, an invalid value (0xFFFE, or 300 for a byte) silently becomes the default. With
// false, the call raises UNIERR_REPLACEMENT, naming the operation, and returns the invalid value
// unchanged.
TEST(Replacement, EntryCheckFallsBackOrRaisesAndKeepsTheGivenValue) {
  RecordingHandler recorder;
  auto noArgs = [] { return std::vector<std::string>{}; };
  const auto kCode = ReplacementKind::CodePoint;
  const auto kByte = ReplacementKind::Byte;
  EXPECT_EQ(ResolveReplacement("OP", false, std::nullopt, kCode, noArgs), 0xFFFD);
  EXPECT_EQ(ResolveReplacement("OP", false, std::nullopt, kByte, noArgs), 63);
  EXPECT_EQ(ResolveReplacement("OP", false, 0x2A, kCode, noArgs), 0x2A);
  EXPECT_EQ(ResolveReplacement("OP", true, 0xFFFE, kCode, noArgs), 0xFFFD);
  EXPECT_EQ(ResolveReplacement("OP", true, 300, kByte, noArgs), 63);
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(ResolveReplacement("OP", false, 0xFFFE, kCode, noArgs), 0xFFFE);
  EXPECT_EQ(ResolveReplacement("OP", false, 300, kByte, noArgs), 300);
  EXPECT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_REPLACEMENT, UNIERR_REPLACEMENT}));
  EXPECT_EQ(recorder.errors[0].description, "OP: Invalid replacement code point");
}

// The replacement is looked at only when the code itself is rejected, so 0x41 passes despite
// 0xFFFE. With the flag true, a surrogate takes the replacement or 0xFFFD, but an invalid
// replacement raises UNIERR_REPLACEMENT and the surrogate comes back. With false, the surrogate
// raises UNIERR_CODEPOINT.
TEST(Replacement, EncoderRuleLooksAtReplacementOnlyForNonCharacters) {
  RecordingHandler recorder;
  auto noArgs = [] { return std::vector<std::string>{}; };
  EXPECT_EQ(EncoderCodePoint("ENC", 0x41, false, 0xFFFE, noArgs), 0x41);
  EXPECT_EQ(EncoderCodePoint("ENC", 0xD800, true, std::nullopt, noArgs), 0xFFFD);
  EXPECT_EQ(EncoderCodePoint("ENC", 0xD800, true, 0xFFFD, noArgs), 0xFFFD);
  EXPECT_EQ(EncoderCodePoint("ENC", 0xD800, true, 0x2A, noArgs), 0x2A);
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(EncoderCodePoint("ENC", 0xD800, true, 0xFFFE, noArgs), 0xD800);
  EXPECT_EQ(EncoderCodePoint("ENC", 0xD800, false, 0x2A, noArgs), 0xD800);
  EXPECT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_REPLACEMENT, UNIERR_CODEPOINT}));
}

// ANSI accepts any bytes. UTF-16 needs an even byte count and rejects a lone low surrogate: 00 DE
// little-endian and DE 00 big-endian are both 0xDE00. A string checked as UNI_ARRAY fails, and RTF
// needs its closing brace.
TEST(IsUni, TextsByFormatType) {
  struct Case {
    std::string text;
    int type;
    bool wellFormed;
  };
  // clang-format off
  const Case kCases[] = {
      {Hex("FF 80"), UNI_ANSI, true},         {Hex("C3 A9"), UNI_UTF8, true},
      {Hex("C3"), UNI_UTF8, false},           {Hex("41 00"), UNI_UTF16LE, true},
      {Hex("41 00 42"), UNI_UTF16LE, false},  {Hex("00 DE"), UNI_UTF16LE, false},
      {Hex("DE 00"), UNI_UTF16BE, false},     {"a", UNI_ARRAY, false},
      {"{\\rtf1 x}", UNI_RTF, true},         {"{\\rtf1 x", UNI_RTF, false},
      {"\\u0041", UNI_ESC, true},
  };
  // clang-format on
  for (const Case& c : kCases) EXPECT_EQ(ISUNI(c.text, c.type), c.wellFormed) << c.text;

  RecordingHandler recorder;
  // Type 0 raises UNIERR_FORMATTYPE and is answered true.
  EXPECT_TRUE(ISUNI("x", 0));
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
  EXPECT_EQ(recorder.errors[0].description, "ISUNI: Invalid Unicode format type");
}

// Mode false joins surrogate pairs and mode true splits supplementary code points into pairs. In
// both modes unpaired halves, non-characters and out-of-range values become the replacement. With
// no mode, surrogates stay as they are. In D83D D83D DE00 the first high half has no partner,
// while the second pairs with DE00.
TEST(UniFix, ListsBySurrogateMode) {
  struct Case {
    CodePointArray list;
    std::optional<bool> mode;
    CodePointArray expected;
  };
  const Case kCases[] = {
      {{0xD83D, 0xDE00}, false, {0x1F600}},
      {{0x1F600}, true, {0xD83D, 0xDE00}},
      {{0xFFFE, 0x41}, std::nullopt, {0xFFFD, 0x41}},
      {{0xD800, 0x41}, std::nullopt, {0xD800, 0x41}},
      {{0x1F600, -1}, std::nullopt, {0x1F600, 0xFFFD}},
      {{0xFFFF, 0x41}, true, {0xFFFD, 0x41}},
      {{0xD83D, 0x41, 0xDE00, 0xD800}, false, {0xFFFD, 0x41, 0xFFFD, 0xFFFD}},
      {{0xD83D, 0xD83D, 0xDE00}, false, {0xFFFD, 0x1F600}},
      {{0xFDD0, 0x1F600}, false, {0xFFFD, 0x1F600}},
  };
  for (const Case& c : kCases) EXPECT_EQ(UNIFIX(c.list, c.mode), c.expected);
  // The third argument sets the replacement.
  EXPECT_EQ(UNIFIX(CodePointArray{0xFFFE}, std::nullopt, 0x2A), CodePointArray{0x2A});
}

TEST(UniFix, InvalidReplacementIsReportedAndUsed) {
  RecordingHandler recorder;
  // The invalid replacement 0xFFFF is reported and still written in place of 0xFFFE.
  EXPECT_EQ(UNIFIX(CodePointArray{0xFFFE, 0x41}, std::nullopt, 0xFFFF), (CodePointArray{0xFFFF, 0x41}));
  ASSERT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_REPLACEMENT});
  EXPECT_EQ(recorder.errors[0].description, "UNIFIX: Invalid replacement code point");
}

TEST(UniFix, TextsGoThroughTheirOwnFormat) {
  RecordingHandler recorder;
  // The decoder raises error 2 at EF and steps one byte; BF and BE are then
  // stray bytes (error 3) that keep the code U+FFFE, all three replaced.
  EXPECT_EQ(UNIFIX(Hex("EF BF BE 41"), UNI_UTF8), Hex("EF BF BD EF BF BD EF BF BD 41"));
  EXPECT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_CODEPOINT, UNIERR_UTF8BYTE, UNIERR_UTF8BYTE}));
  recorder.errors.clear();
  // With no type given, the UTF-8 mark is detected and survives the repair.
  EXPECT_EQ(UNIFIX(Hex("EF BB BF 41")), Hex("EF BB BF 41"));  // the mark stays as U+FEFF
  EXPECT_EQ(UNIFIX("abc"), "abc");
  EXPECT_TRUE(recorder.errors.empty());
  // A string treated as a code point list raises UNIERR_FORMATTYPE and gives an empty result.
  EXPECT_EQ(UNIFIX("abc", UNI_ARRAY), "");
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
}

// Bytes put, appended, looked at and taken back on both sides of the point
// where the chunk went into the text.
TEST(ChunkedText, ReadsAndTakesBackAcrossTheChunkEdge) {
  ChunkedText text(16);
  std::string expected;
  // Every write to the buffer is mirrored in expected, so size, tail checks and the final Take can
  // all be compared with a plain string.
  for (int n = 0; text.Size() < 40000; ++n) {
    const char letter = static_cast<char>('a' + n % 26);
    text.Put(letter, '-');
    text.Append("xyz");
    expected += std::string{letter, '-'} + "xyz";
  }
  text.Append(std::string(10000, 'L'));  // a long piece goes to the text directly
  expected += std::string(10000, 'L');
  EXPECT_EQ(text.Last(), "L");
  text.Put('!');
  expected += '!';
  // The last tail is 10001 'L' bytes, but the text ends in '!', so both sides must say false.
  for (const std::string& tail : {std::string("L!"), std::string(9000, 'L') + "!", std::string(10001, 'L')}) {
    EXPECT_EQ(text.EndsWith(tail), expected.ends_with(tail)) << tail.size();
  }
  text.DropBack(3);  // the chunk holds one byte: two come off the text
  expected.resize(expected.size() - 3);
  EXPECT_EQ(text.Size(), expected.size());
  EXPECT_EQ(text.Last(), "L");
  EXPECT_TRUE(text.EndsWith("LLL"));
  EXPECT_FALSE(text.EndsWith("zLLL"));
  // Take returns everything the buffer holds, including the run that went to the text directly.
  EXPECT_EQ(text.Take(), expected);
}

// A text drained as it grows: the pieces and the rest make the whole text,
// and its end can still be looked at and taken back.
TEST(ChunkedText, DrainedTextArrivesWholeInPieces) {
  std::string drained;
  int pieces = 0;
  // The drain is declared before the text, so it is destroyed after it; only its address is handed
  // to DrainTo.
  const TextDrain drain = [&](std::string_view piece) {
    drained += piece;
    ++pieces;
  };
  ChunkedText text(16);
  text.DrainTo(&drain);
  std::string expected;
  // Runs until about 3 MB have been written. Every 1000th step appends a 5000-byte run.
  for (int n = 0; expected.size() < 3'000'000; ++n) {
    const char letter = static_cast<char>('a' + n % 26);
    text.Put(letter, '-');
    if (n % 1000 == 0) text.Append(std::string(5000, letter));  // long pieces go past the chunk
    expected += std::string{letter, '-'};
    if (n % 1000 == 0) expected += std::string(5000, letter);
    if (n % 200'000 == 100'000) {  // pieces that go straight to the drain
      const std::string piece = std::string(1 << 20, letter) + "<end>";
      text.Append(piece);
      expected += piece;
      // The end of a piece that went straight to the drain must still be readable.
      ASSERT_TRUE(text.EndsWith(letter + std::string("<end>"))) << n;
    }
    // Every 333rd step checks the last three bytes and then takes one byte back, mirroring it in
    // expected.
    if (n % 333 == 0) {
      ASSERT_TRUE(text.EndsWith(expected.substr(expected.size() - 3))) << n;
      text.DropBack(1);
      expected.pop_back();
    }
  }
  EXPECT_EQ(text.Size(), expected.size());
  // The drain was called more than once but did not receive everything, so the drained bytes plus
  // what Take returns must rebuild the whole text.
  EXPECT_GT(pieces, 1);
  EXPECT_LT(drained.size(), expected.size());
  EXPECT_EQ(drained + text.Take(), expected);
}

TEST(ChunkedText, EmptyTextHasNoLastByte) {
  // An empty buffer has no last byte, ends only with the empty text, and takes back nothing.
  ChunkedText text(0);
  EXPECT_EQ(text.Last(), "");
  EXPECT_FALSE(text.EndsWith("a"));
  EXPECT_TRUE(text.EndsWith(""));
  EXPECT_EQ(text.Take(), "");
}

// The version text is compared literally.
TEST(Version, NamesTheLibrary) { EXPECT_EQ(UNIVERSION(), "Tessaron 3.2"); }

}  // namespace
}  // namespace tessaron

/*
 * Checks the escape-text format, where backslash escapes stand for code points. It covers stepping
 * with ESCINC forward and back, validating or plain, and encoding with ESCCHAR and decoding with
 * ESCCODE. It also covers the escape mark, the character-indexed string operations, padding,
 * search, character lists and the ANSI test. Move, Forward and Backward wrap ESCINC so that a case
 * gets the new position together with the code and byte length of the character stepped over. Byte
 * positions start at 1; size + 1 is the end, and 0 is before the first byte.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "PlainWalk.h"
#include "RecordingHandler.h"
#include "TessaronEsc.h"

namespace tessaron {
namespace {

// Holds one ESCINC step's results: the new position plus the code and length it wrote.
struct Step {
  int64_t position;
  int64_t code;
  int64_t length;
};

// One step from `pos`, forward (count 1) or back (count -1).
Step Move(std::string_view text, int64_t pos, int64_t count, bool validate = false, bool lRepl = false) {
  // Seeded with -1 so that a case can see whether ESCINC wrote a value.
  int64_t code = -1;
  int64_t length = -1;
  const int64_t position = ESCINC(text, pos, count, validate, lRepl, std::nullopt, &code, &length);
  return {position, code, length};
}

Step Forward(std::string_view text, int64_t pos, bool validate, bool lRepl = false) {
  return Move(text, pos, 1, validate, lRepl);
}

Step Backward(std::string_view text, int64_t pos) { return Move(text, pos, -1); }

TEST(EscStep, ValidatingGrammar) {
  const struct {
    std::string text;
    int64_t code;
    int64_t length;
    int error;  // 0: none
  } cases[] = {
      {"A", 0x41, 1, 0},
      {"\\n", 10, 2, 0},
      {"\\\"", 34, 2, 0},
      {"\\x41", 0x41, 4, 0},
      {"\\x4G", 4, 3, 0},
      {"\\xG", 0, 2, UNIERR_ESCAPE},
      {"\\u0915", 0x0915, 6, 0},
      {"\\u41", 0x41, 4, 0},
      {"\\uZ", 0, 2, UNIERR_ESCAPE},
      {"\\uD83D\\uDE00", 0x1F600, 12, 0},
      {"\\uD83Dx", 0xD83D, 6, UNIERR_SURROGATE},
      {"\\uD83D\\u0041", 0xD83D, 6, UNIERR_SURROGATE},
      {"\\uDE00", 0xDE00, 6, UNIERR_ESCAPE},
      {"\\uFFFE", 0xFFFE, 6, UNIERR_ESCAPE},
      {"\\U0001F600", 0x1F600, 10, 0},
      {"\\U00110000", 0x110000, 10, UNIERR_ESCAPE},
      {"\\101", 0x41, 4, 0},
      {"\\0", 0, 2, 0},
      {"\\777", 0777, 4, UNIERR_ESCAPE},
      {"\\8", 0x38, 2, 0},
      {"\\", 0, 1, UNIERR_ESCAPE},
      {"\xE9", 0xE9, 1, 0},
  };
  for (const auto& c : cases) {
    RecordingHandler errors;
    const Step step = Forward(c.text, 1, true);
    EXPECT_EQ(step.code, c.code) << c.text;
    EXPECT_EQ(step.length, c.length) << c.text;
    EXPECT_EQ(step.position, 1 + c.length) << c.text;
    if (c.error == 0) {
      EXPECT_TRUE(errors.errors.empty()) << c.text;
    } else {
      ASSERT_EQ(errors.SubCodes(), std::vector<int>{c.error}) << c.text;
      EXPECT_EQ(errors.errors[0].description.substr(0, 7), "ESCINC:");
      // Errors name the byte position of the escape in both decimal and hex.
      EXPECT_EQ(errors.errors[0].operation, "Byte position 1 (0x1)");
    }
  }
}

TEST(EscStep, ReplacementStepsOverTheWholeSequence) {
  const std::string text = "\\uD83D\\u0041";
  bool invalid = false;
  int64_t code = 0;
  const int64_t next = ESCINC(text, 1, 1, true, true, std::nullopt, &code, nullptr, &invalid);
  EXPECT_EQ(code, 0xFFFD);
  EXPECT_EQ(next, 7);
  EXPECT_TRUE(invalid);
  EXPECT_EQ(Forward(text, next, true, true).code, 0x41);
  // A replacement that is no character is refused with lRepl.
  ESCINC("\\xG", 1, 1, true, true, 0xFFFE, &code);
  EXPECT_EQ(code, 0xFFFD);
}

// Without validation nothing raises for these cases: "\xG" gives 0 over two bytes, a value beyond
// 0x10FFFF keeps its code, and an unknown escape such as "\q" gives the letter.
TEST(EscStep, PlainForwardNeverRejects) {
  const struct {
    std::string text;
    int64_t code;
    int64_t length;
  } cases[] = {
      {"\\xG", 0, 2},     {"\\U00110000", 0x110000, 10},
      {"\\777", 0777, 4}, {"\\", '\\', 1},  // a backslash at the end stands for itself
      {"\\q", 'q', 2},
  };
  for (const auto& c : cases) {
    const Step step = Forward(c.text, 1, false);
    EXPECT_EQ(step.code, c.code) << c.text;
    EXPECT_EQ(step.length, c.length) << c.text;
  }
  // A high surrogate without its low half is reported and is a character of
  // its own escape: the bytes after it are characters of their own.
  RecordingHandler errors;
  const Step lone = Forward("\\uD83Dxxxxxx", 1, false);
  EXPECT_EQ(lone.code, 0);
  EXPECT_EQ(lone.length, 6);
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_SURROGATE});
}

// Each case steps back once from the end. A whole pair is one 12-byte step. A low surrogate escape
// not preceded by a high surrogate escape is one 6-byte character with code 0, even when "D83D"
// without a backslash comes before it.
TEST(EscStep, Backward) {
  // clang-format off
  const struct {
    std::string text;
    int64_t code;
    int64_t length;
  } cases[] = {
      {"ab\\u0915", 0x0915, 6},
      {"a\\x41", 0x41, 4},
      {"\\101", 0x41, 4},
      {"\\\\", 92, 2},
      {"\\uD83D\\uDE00", 0x1F600, 12},
      {"\\U0001F600", 0x1F600, 10},
      {"\\nb", 'b', 1},
      // A low surrogate is the second half of a pair only after a high one.
      {"\\uDE00", 0, 6},
      {"abcdef\\uDE00", 0, 6},
      {"\\uDE00\\uDE00", 0, 6},
      {"\\u0041\\uDE00", 0, 6},
      {"xD83D\\uDE00", 0, 6},
  };
  // clang-format on
  for (const auto& c : cases) {
    RecordingHandler errors;  // a lone low surrogate is reported as error 9
    const Step step = Backward(c.text, static_cast<int64_t>(c.text.size()) + 1);
    EXPECT_EQ(step.code, c.code) << c.text;
    EXPECT_EQ(step.length, c.length) << c.text;
  }
  // From position 3 the step back lands on the "\n" escape at byte 1 rather than on 'b'.
  EXPECT_EQ(Backward("\\nb", 3).code, 10);
  EXPECT_EQ(Backward("\\nb", 3).length, 2);
  // Stepping back from byte 2 gives the one-byte character before it.
  const Step fromSecond = Backward("x\\u0041", 2);
  EXPECT_EQ(fromSecond.code, 'x');
  EXPECT_EQ(fromSecond.length, 1);
}

TEST(EscStep, EndsAndCounts) {
  // From position 0 the first step lands on byte 1. Steps that would go beyond either end stop at
  // 0 or at size + 1.
  EXPECT_EQ(ESCINC("ab", 0, 1), 1);
  EXPECT_EQ(ESCINC("ab", 1, -1), 0);
  EXPECT_EQ(ESCINC("ab", 0, -1), 0);
  EXPECT_EQ(ESCINC("ab", 3, 1), 3);
  EXPECT_EQ(ESCINC("a\\u0915b", 0, 3), 8);
  EXPECT_EQ(ESCINC("a\\u0915b", 0, 99), 9);
  EXPECT_EQ(ESCINC("a\\u0915b", 9, -2), 2);
  int64_t code = 0;
  int64_t length = 0;
  // A count of 0 reports the character at the position without moving.
  EXPECT_EQ(ESCINC("a\\u0915b", 2, 0, false, false, std::nullopt, &code, &length), 2);
  EXPECT_EQ(code, 0x0915);
  EXPECT_EQ(length, 6);
  // Stepping past the end: a validating run keeps the last character's code.
  EXPECT_EQ(ESCINC("ab", 0, 5, true, false, std::nullopt, &code, &length), 3);
  EXPECT_EQ(code, 'b');
  EXPECT_EQ(length, 0);
  EXPECT_EQ(ESCINC("ab", 0, 5, false, false, std::nullopt, &code), 3);
  EXPECT_EQ(code, 0);
}

TEST(EscChar, EncodesEachRange) {
  const struct {
    int64_t code;
    bool pair;
    std::string text;
  } cases[] = {
      {10, false, "\\n"},
      {7, false, "\\a"},
      {34, false, "\\\""},
      {39, false, "\\'"},
      {92, false, "\\\\"},
      {'A', false, "A"},
      {0, false, "\\x00"},
      {0x7F, false, "\\x7F"},
      {0xE9, false, "\\xE9"},
      {0x0915, false, "\\u0915"},
      {0x1F600, false, "\\U0001F600"},
      {0x1F600, true, "\\uD83D\\uDE00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ESCCHAR(c.code, false, std::nullopt, c.pair), c.text) << c.code;
  // With the second argument true, a surrogate is written as U+FFFD.
  EXPECT_EQ(ESCCHAR(0xD800, true), "\\uFFFD");
  RecordingHandler errors;
  // Without it, the surrogate is reported and still written. A value beyond 0x10FFFF is reported
  // and gives an empty text.
  EXPECT_EQ(ESCCHAR(0xD800), "\\uD800");
  EXPECT_EQ(ESCCHAR(0x110000), "");
  EXPECT_EQ(errors.SubCodes(), (std::vector<int>{UNIERR_CODEPOINT, UNIERR_CODEPOINT}));
}

TEST(EscChar, RoundTripsThroughTheValidatingStep) {
  for (const int64_t code : {0, 9, 34, 65, 0x7F, 0xFF, 0x100, 0xFFFD, 0x10000, 0x10FFFD}) {
    for (const bool pair : {false, true}) {
      const std::string text = ESCCHAR(code, false, std::nullopt, pair);
      EXPECT_EQ(ESCCODE(text), code) << text;
      EXPECT_EQ(ESCLEN(text), 1) << text;
    }
  }
}

TEST(EscCode, IndexOrBytePosition) {
  const std::string text = "a\\u0915b";
  int64_t length = 0;
  // With the fourth argument false, 2 is a character index: the second character is the escape.
  // With true, 8 is a byte position, the byte where 'b' sits. Index 4 is beyond the three
  // characters and gives code 0 and length 0.
  EXPECT_EQ(ESCCODE(text, 2, false, false, std::nullopt, &length), 0x0915);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(ESCCODE(text, 8, true), 'b');
  EXPECT_EQ(ESCCODE(text, 4, false, false, std::nullopt, &length), 0);
  EXPECT_EQ(length, 0);
}

TEST(EscValidity, WholeTexts) {
  // ISESC is true for the empty text. One bad escape, a lone high surrogate or a trailing
  // backslash makes the whole text fail.
  EXPECT_TRUE(ISESC(""));
  EXPECT_TRUE(ISESC("a\\u0915\\n\\U0001F600\\101"));
  EXPECT_FALSE(ISESC("a\\xG"));
  EXPECT_FALSE(ISESC("\\uD83D"));
  EXPECT_FALSE(ISESC("ab\\"));
}

TEST(EscMark, ComparesTheDigitsInEitherCase) {
  EXPECT_EQ(ESCBOM(), "\\uFEFF");
  EXPECT_EQ(ESCDELBOM("\\ufeffabc"), "abc");
  EXPECT_EQ(ESCDELBOM("\\uFEFFabc"), "abc");
  EXPECT_EQ(ESCDELBOM("\\UFEFFabc"), "\\UFEFFabc");
  EXPECT_EQ(ESCDELBOM("\\uFE"), "\\uFE");
  EXPECT_EQ(ESCADDBOM("abc"), "\\uFEFFabc");
  EXPECT_EQ(ESCADDBOM("\\uFeFfabc"), "\\uFeFfabc");
  EXPECT_EQ(UNIDELBOM("\\ufeffabc", UNI_ESC), "\\ufeffabc");
}

TEST(EscStrings, CharacterIndexedOperations) {
  const std::string text = "a\\u0915b";
  EXPECT_EQ(ESCLEN(text), 3);
  EXPECT_EQ(ESCLEN(""), 0);
  EXPECT_EQ(ESCLEFT(text, 2), "a\\u0915");
  EXPECT_EQ(ESCLEFT(text, 0), "");
  EXPECT_EQ(ESCLEFT(text, 9), text);
  EXPECT_EQ(ESCRIGHT(text, 2), "\\u0915b");
  EXPECT_EQ(ESCRIGHT(text, 9), text);
  EXPECT_EQ(ESCSUBSTR(text, 2, 1), "\\u0915");
  EXPECT_EQ(ESCSUBSTR(text, -2), "\\u0915b");
  EXPECT_EQ(ESCSUBSTR("abc", -5, 2), "a");
  EXPECT_EQ(ESCSUBSTR(text), text);
  EXPECT_EQ(ESCSTUFF(text, 2, 1, "\\n"), "a\\nb");
  EXPECT_EQ(ESCSTUFF(text, 2, 0, "x"), "ax\\u0915b");
  // ESCCHARBYTE gives the byte where a character starts: character 3 ('b') starts at byte 8 and
  // character -2 (the escape) at byte 2. An index beyond either end gives 0.
  EXPECT_EQ(ESCCHARBYTE(text, 3), 8);
  EXPECT_EQ(ESCCHARBYTE(text, 4), 0);
  EXPECT_EQ(ESCCHARBYTE(text, -2), 2);
  EXPECT_EQ(ESCCHARBYTE(text, -4), 0);
}

// Whatever a text holds, the operations that count characters stay inside
// it: a surrogate escape without its other half is one character of its own
// six bytes, read forward or back, and a backslash at the end is one of one.
TEST(EscStrings, EveryOperationStaysInsideTheText) {
  RecordingHandler errors;  // the broken pairs are reported as error 9
  // Each case lists the text, its character count and the bytes of its last character.
  const WalkCase cases[] = {
      {"\\uDE00", 1, "\\uDE00"},
      {"ab\\uDE00", 3, "\\uDE00"},
      {"\\uDE00\\uDE00", 2, "\\uDE00"},
      {"\\uD800", 1, "\\uD800"},
      {"\\uD800ab", 3, "b"},
      {"\\uD800\\uDC00", 1, "\\uD800\\uDC00"},
      {"ab\\", 3, "\\"},
      // Found by the fuzz target: a lone low surrogate, then octal and hex escapes.
      {std::string("\0\0\\uDE00\\777\\\\777\\x4x4\x98G\xE9\xFF", 26), 15, "\xFF"},
  };
  for (const auto& c : cases) {
    const int64_t end = static_cast<int64_t>(c.text.size()) + 1;
    // Stepping one more than the character count from position 0 must land exactly on size + 1.
    EXPECT_EQ(ESCINC(c.text, 0, c.characters + 1), end) << c.text;
    // Read back, a malformed escape may split otherwise, but the walk still
    // ends before the first byte.
    ExpectBackWalkEndsBeforeTheStart(c.text, [](std::string_view t, int64_t p, int64_t n) { return ESCINC(t, p, n); });
    EXPECT_EQ(ESCLEN(c.text), c.characters) << c.text;
    EXPECT_EQ(ESCRIGHT(c.text, 1), c.last) << c.text;
    EXPECT_EQ(ESCSUBSTR(c.text, -1), c.last) << c.text;
    // The last character starts its own byte length before the end.
    EXPECT_EQ(ESCCHARBYTE(c.text, -1), end - static_cast<int64_t>(c.last.size())) << c.text;
    EXPECT_EQ(ESCLEFT(c.text, c.characters - 1) + c.last, c.text) << c.text;
    // With its second argument true, the character list of every broken text passes ISESC.
    EXPECT_TRUE(ISESC(ESCCHARLIST(c.text, true))) << c.text;
  }
}

TEST(EscStrings, Padding) {
  // Widths count characters, so padding to 3 adds two spaces before the six-byte escape. Only the
  // first character of the padding text is used, so "\x2Dz" pads with "\x2D". A shorter width cuts
  // the text instead.
  EXPECT_EQ(ESCPADL("\\u0915", 3), "  \\u0915");
  EXPECT_EQ(ESCPADR("\\u0915", 3, "\\x2Dz"), "\\u0915\\x2D\\x2D");
  EXPECT_EQ(ESCPADC("a", 4, "."), ".a..");
  EXPECT_EQ(ESCPADR("a\\u0915b", 2), "a\\u0915");
  // Beyond the padding limit the text comes back as it is.
  EXPECT_EQ(ESCPADL("\\u0915", INT64_MAX, "\\x2D"), "\\u0915");
  EXPECT_EQ(ESCLEFT("a\\u0915", INT64_MAX), "a\\u0915");
  EXPECT_EQ(ESCSUBSTR("a\\u0915", INT64_MIN), "a\\u0915");
}

TEST(EscStrings, SearchComparesCodePoints) {
  // Matches compare decoded code points, so "\x41" is found at the 'A'. Results are character
  // positions, and 0 means not found.
  EXPECT_EQ(ESCAT("\\u0915", "a\\u0915b"), 2);
  EXPECT_EQ(ESCAT("ab", "xab"), 2);
  EXPECT_EQ(ESCAT("\\x41", "zA"), 2);
  EXPECT_EQ(ESCAT("ba", "ab"), 0);
  EXPECT_EQ(ESCRAT("a", "aXa"), 3);
  // An empty needle is found at the first character going forward and at the last going back.
  EXPECT_EQ(ESCAT("", "ab"), 1);
  EXPECT_EQ(ESCRAT("", "ab"), 2);
  // The third argument picks the nth match; -1 here picks the last one.
  EXPECT_EQ(ESCATNUM("a", "aXa", 2), 3);
  EXPECT_EQ(ESCATNUM("a", "aXa", 3), 0);
  EXPECT_EQ(ESCATNUM("a", "aXa", -1), 3);
  EXPECT_EQ(ESCAT("b", "\\x41"), 0);
}

TEST(EscStrings, CharacterListAndAnsiTest) {
  EXPECT_EQ(ESCCHARLIST("A\\x41\\u0042B"), "AB");
  EXPECT_EQ(ESCCHARLIST("\\U0001F600x\\uD83D\\uDE00", false, std::nullopt, true), "\\uD83D\\uDE00x");
  RecordingHandler errors;
  // An invalid replacement raises UNIERR_REPLACEMENT even when the text needs no replacing.
  ESCCHARLIST("a", false, 0xFFFE);
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_REPLACEMENT});

  // With no map given, the cases accept 0xE9 and U+20AC but reject U+0915.
  EXPECT_TRUE(ESCISANSI("a\\xE9\\u20AC"));
  EXPECT_FALSE(ESCISANSI("a\\u0915"));
  // Under code page 437, U+2552 passes and U+20AC does not.
  const CodePageMap oem = ANSICODEPAGE(false, 437);
  EXPECT_FALSE(ESCISANSI("\\u20AC", &oem));
  EXPECT_TRUE(ESCISANSI("\\u2552", &oem));
}

}  // namespace
}  // namespace tessaron

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "PlainWalk.h"
#include "RandomPieces.h"
#include "RecordingHandler.h"
#include "TessaronAnsi.h"
#include "TessaronArray.h"
#include "TessaronU8.h"

namespace tessaron {
namespace {

struct StepResult {
  int64_t position = 0;
  int64_t code = 0;
  int64_t length = 0;
  bool invalid = false, notMod = false, notStd = false;
};

StepResult Step(std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl = false,
                std::optional<int64_t> nRepl = std::nullopt, int64_t codeBefore = 0) {
  StepResult r;
  r.code = codeBefore;
  r.position = U8INC(text, pos, count, validate, lRepl, nRepl, &r.code, &r.length, &r.invalid, &r.notMod, &r.notStd);
  return r;
}

TEST(U8Inc, ValidatingStepDecodesAndFlagsEachForm) {
  struct Case {
    const char* bytes;
    int64_t length, code;
    bool notMod, notStd;
  };
  const Case kCases[] = {
      {"41", 1, 0x41, false, false},
      {"C3 A9", 2, 0xE9, false, false},
      {"E0 A4 95", 3, 0x915, false, false},
      {"F0 9F 98 80", 4, 0x1F600, false, false},
      {"ED A0 BD ED B8 80", 6, 0x1F600, false, false},
      {"C0 80", 2, 0, false, true},
      {"00", 1, 0, true, false},
      {"C1 81", 2, 0x41, true, true},
      {"E0 80 80", 3, 0, true, true},
      {"F0 80 80 80", 4, 0, true, true},
      {"F8 84 8F BF BD", 5, 0x10FFFD, true, true},
      {"FC 80 84 8F BF BD", 6, 0x10FFFD, true, true},
      {"FE 80 80 84 8F BF BD", 7, 0x10FFFD, true, true},
      {"EF BF BD", 3, 0xFFFD, false, false},
  };
  for (const Case& c : kCases) {
    const StepResult r = Step(Hex(c.bytes), 1, 1, true);
    EXPECT_EQ(r.length, c.length) << c.bytes;
    EXPECT_EQ(r.position, 1 + c.length) << c.bytes;
    EXPECT_EQ(r.code, c.code) << c.bytes;
    EXPECT_FALSE(r.invalid) << c.bytes;
    EXPECT_EQ(r.notMod, c.notMod) << c.bytes;
    EXPECT_EQ(r.notStd, c.notStd) << c.bytes;
  }
}

TEST(U8Inc, ValidatingErrorsRaiseAtTheBadByteAndStepOneByte) {
  struct Case {
    const char* bytes;
    int error;
    int64_t codeAfter;  // the decoded value for error 2, else the code as it was (7)
  };
  const Case kCases[] = {
      {"C2 41", UNIERR_UTF8BYTE, 7},
      {"ED A0 80 41", UNIERR_SURROGATE, 7},
      {"ED B0 80", UNIERR_SURROGATE, 7},
      {"EF BF BE", UNIERR_CODEPOINT, 0xFFFE},
      {"EF B7 90", UNIERR_CODEPOINT, 0xFDD0},
      {"F8 84 8F BF BF", UNIERR_CODEPOINT, 0x10FFFF},
      {"F4 90 80 80", UNIERR_UTF8BYTE, 7},
      {"80", UNIERR_UTF8BYTE, 7},
      {"FF", UNIERR_UTF8BYTE, 7},
      {"E0 A4", UNIERR_UTF8BYTE, 7},
      {"F5 80 80 80", UNIERR_UTF8BYTE, 7},
  };
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    const std::string text = Hex(std::string("78 ") + c.bytes);
    const StepResult r = Step(text, 2, 1, true, false, std::nullopt, 7);
    ASSERT_EQ(recorder.SubCodes(), std::vector<int>{c.error}) << c.bytes;
    EXPECT_EQ(recorder.errors[0].operation, "Byte position 2 (0x2)") << c.bytes;
    EXPECT_EQ(recorder.errors[0].description.substr(0, 7), "U8INC: ") << c.bytes;
    EXPECT_EQ(r.position, 3) << c.bytes;
    EXPECT_EQ(r.length, 1) << c.bytes;
    EXPECT_EQ(r.code, c.codeAfter) << c.bytes;
    EXPECT_TRUE(r.invalid && r.notMod && r.notStd) << c.bytes;
  }
}

TEST(U8Inc, ErrorCarriesDescriptionAndBytePosition) {
  RecordingHandler recorder;
  const std::string text = std::string(254, 'a') + Hex("80");
  U8INC(text, 255, 1, true);
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recorder.errors[0].description, "U8INC: Invalid byte in UTF-8 string");
  EXPECT_EQ(recorder.errors[0].operation, "Byte position 255 (0xFF)");
  EXPECT_EQ(recorder.errors[0].args.size(), 6u);
}

TEST(U8Inc, ReplacementDecodesBadBytesAndSetsAllFlags) {
  RecordingHandler recorder;
  const StepResult first = Step(Hex("C2 41"), 1, 1, true, true);
  EXPECT_EQ(first.code, 0xFFFD);
  EXPECT_EQ(first.position, 2);
  const StepResult both = Step(Hex("C2 41"), 1, 2, true, true);
  EXPECT_EQ(both.code, 0x41);
  EXPECT_EQ(both.position, 3);
  EXPECT_TRUE(both.invalid && both.notMod && both.notStd);
  EXPECT_EQ(Step(Hex("80"), 1, 1, true, true, 0x2A).code, 0x2A);
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(U8Inc, ReplacementIsCheckedOnEntry) {
  RecordingHandler recorder;
  EXPECT_EQ(Step(Hex("80"), 1, 1, true, true, 0xFFFE).code, 0xFFFD);  // default with lRepl
  EXPECT_TRUE(recorder.errors.empty());
  Step("a", 1, 1, false, false, 0xFFFE);
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_REPLACEMENT});
}

TEST(U8Inc, PlainStepsTakeTheAnnouncedLength) {
  struct Case {
    const char* bytes;
    int64_t length, code;
  };
  const Case kCases[] = {
      {"FE 80 80 84 8F BF BD 41", 7, 0x10FFFD},
      {"FC 80 84 8F BF BD 41", 6, 0x10FFFD},
      {"80", 1, 0x80},
      {"FF 41 42 43 44 45 46", 7, 0x420C4146},
      {"ED A0 80 ED B0 80", 6, 0x10000},
      {"C2 41", 2, 0x81},
      {"F5 41", 1, 0xF5},
      // The text ends inside the sequence: the step ends with the text, and
      // the missing bytes count as 0.
      {"E3", 1, 0x3000},
      {"FF", 1, 0},
      {"F0 9F 98", 3, 0x1F600},
  };
  for (const Case& c : kCases) {
    const StepResult r = Step(Hex(c.bytes), 1, 1, false);
    EXPECT_EQ(r.length, c.length) << c.bytes;
    EXPECT_EQ(r.code, c.code) << c.bytes;
  }
}

// Half a surrogate pair is one only with its other half. Where a step would
// have begun (forward) or ended (back) a pair with a half alone, the half is
// a character of its own three bytes, reported as a broken pair with code 0;
// a half where no pair would begin or end is the surrogate it spells.
TEST(U8Inc, PlainHalfWithoutItsOtherHalfIsACharacterOfThreeBytes) {
  struct Case {
    const char* bytes;
    int64_t from, count;
    int64_t position, code;
    bool broken;  // raises error 9
  };
  // clang-format off
  const Case kCases[] = {
      {"ED A0 80 41 42 43",  1,  1, 4, 0,      true},
      {"ED A0 80 ED A0 80",  1,  1, 4, 0,      true},
      {"ED A0 80",           1,  1, 4, 0,      true},
      {"ED B0 80",           4, -1, 1, 0,      true},
      {"61 ED B0 80",        5, -1, 2, 0,      true},
      {"ED B0 80 ED B0 80",  7, -1, 4, 0,      true},
      {"ED B0 80 41",        1,  1, 4, 0xDC00, false},
      {"41 ED A0 80",        5, -1, 2, 0xD800, false},
  };
  // clang-format on
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    const StepResult r = Step(Hex(c.bytes), c.from, c.count, false);
    EXPECT_EQ(r.position, c.position) << c.bytes;
    EXPECT_EQ(r.length, 3) << c.bytes;
    EXPECT_EQ(r.code, c.code) << c.bytes;
    EXPECT_EQ(recorder.SubCodes(), c.broken ? std::vector<int>{UNIERR_SURROGATE} : std::vector<int>{}) << c.bytes;
    if (c.broken) {
      EXPECT_EQ(recorder.errors[0].description, "SURRTOUPCODE: Invalid surrogate code point");
    }
  }
}

TEST(U8Inc, BoundariesAndBackwardSteps) {
  const std::string text = Hex("61 C3 A9 ED A0 BD ED B8 80 E0 A4 95");  // 12 bytes
  EXPECT_EQ(Step(text, 0, 1, false).position, 1);
  EXPECT_EQ(Step(text, 0, 1, false).code, 0);
  EXPECT_EQ(Step(text, 0, 1, true).code, 0);
  EXPECT_EQ(Step(text, 1, -1, false).position, 0);
  const StepResult atStart = Step(text, 0, -1, false);
  EXPECT_EQ(atStart.position, 0);
  EXPECT_EQ(atStart.length, 0);
  const StepResult atEnd = Step(text, 13, 1, true);
  EXPECT_EQ(atEnd.position, 13);
  EXPECT_EQ(atEnd.length, 0);
  EXPECT_EQ(Step(text, 14, -1, false).length, 0);

  const StepResult back1 = Step(text, 13, -1, true);  // validation is ignored going back
  EXPECT_EQ(back1.position, 10);
  EXPECT_EQ(back1.code, 0x915);
  EXPECT_FALSE(back1.invalid);
  const StepResult back2 = Step(text, 13, -2, false);
  EXPECT_EQ(back2.position, 4);
  EXPECT_EQ(back2.length, 6);
  EXPECT_EQ(back2.code, 0x1F600);
  EXPECT_EQ(Step(text, 13, -9, false).position, 0);
  EXPECT_EQ(Step(text, 0, 99, false).position, 13);
  EXPECT_EQ(Step(text, 0, 99, false).length, 0);

  const StepResult measured = Step(text, 2, 0, true);
  EXPECT_EQ(measured.position, 2);
  EXPECT_EQ(measured.length, 2);
  EXPECT_EQ(measured.code, 0xE9);
}

TEST(U8Char, EncodesByteCountsAndModifiedNul) {
  struct Case {
    int64_t code;
    bool lRepl;
    std::optional<int64_t> nRepl;
    bool modified;
    int64_t byteCount;
    const char* bytes;
  };
  const Case kCases[] = {
      {0x00, false, std::nullopt, true, 0, "C0 80"},
      {0x00, false, std::nullopt, false, 0, "00"},
      {0x41, false, std::nullopt, false, 2, "C1 81"},
      {0x41, false, std::nullopt, false, -1, "C1 81"},
      {0x41, false, std::nullopt, false, 1, "41"},
      {0xE9, false, std::nullopt, false, 1, "C3 A9"},  // never below the minimal length
      {0x20AC, false, std::nullopt, false, 0, "E2 82 AC"},
      {0x10FFFD, false, std::nullopt, false, 7, "FE 80 80 84 8F BF BD"},
      {0x10FFFD, false, std::nullopt, false, 9, "FE 80 80 84 8F BF BD"},
      {0x41, false, std::nullopt, false, -100, "FE 80 80 80 80 81 81"},
      {0x1F600, false, std::nullopt, false, 0, "F0 9F 98 80"},
      {0xD800, true, std::nullopt, false, 0, "EF BF BD"},
      {0xD800, true, 0xFFFD, false, 0, "EF BF BD"},
      {0xFFFE, true, 0x2A, false, 0, "2A"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(U8CHAR(c.code, c.lRepl, c.nRepl, c.modified, c.byteCount), Hex(c.bytes)) << c.bytes;
  }
}

TEST(U8Char, NonCharactersRaiseAndGoOn) {
  RecordingHandler recorder;
  EXPECT_EQ(U8CHAR(0xD800), Hex("ED A0 80"));
  EXPECT_EQ(U8CHAR(0xD800, true, 0xFFFE), Hex("ED A0 80"));
  EXPECT_EQ(U8CHAR(0x110000), "");
  EXPECT_EQ(U8CHAR(-5), "");
  EXPECT_EQ(recorder.SubCodes(),
            (std::vector<int>{UNIERR_CODEPOINT, UNIERR_REPLACEMENT, UNIERR_CODEPOINT, UNIERR_CODEPOINT}));
  EXPECT_EQ(recorder.errors[0].description, "U8CHAR: Invalid Unicode code point");
  EXPECT_EQ(recorder.errors[0].operation, "");
}

TEST(IsU8, ValidityAndFlags) {
  struct Case {
    const char* bytes;
    bool valid, modified, standard;
  };
  const Case kCases[] = {
      {"", true, true, true},
      {"C0 80", true, true, false},
      {"41 00 42", true, false, true},
      {"C3", false, false, false},
      {"41 42 43 44 45 46 47 48 49 4A C3 A9", true, true, true},
      {"41 42 43 44 45 46 47 00 49 4A C3 A9", true, false, true},
      {"ED A0 BD ED B8 80", true, true, true},
      {"E0 80 80", true, false, false},
      {"EF BF BE", false, false, false},
  };
  for (const Case& c : kCases) {
    bool modified = false, standard = false;
    EXPECT_EQ(ISU8(Hex(c.bytes), &modified, &standard), c.valid) << c.bytes;
    EXPECT_EQ(modified, c.modified) << c.bytes;
    EXPECT_EQ(standard, c.standard) << c.bytes;
  }
}

TEST(U8Bom, AddAndDelete) {
  EXPECT_EQ(U8BOM(), Hex("EF BB BF"));
  EXPECT_EQ(U8ADDBOM("a"), Hex("EF BB BF 61"));
  EXPECT_EQ(U8ADDBOM(Hex("EF BB BF 61")), Hex("EF BB BF 61"));
  EXPECT_EQ(U8DELBOM(Hex("EF BB BF 61")), "a");
  EXPECT_EQ(U8DELBOM(Hex("EF BB 61")), Hex("EF BB 61"));
}

TEST(U8Strings, LengthsAndSubstrings) {
  const std::string text = Hex("61 C3 A9 20 62");
  EXPECT_EQ(U8LEN(Hex("C3 A9 41")), 2);
  EXPECT_EQ(U8LEN(""), 0);
  EXPECT_EQ(U8LEN(Hex("E3")), 1);
  EXPECT_EQ(U8LEFT(text, 2), Hex("61 C3 A9"));
  EXPECT_EQ(U8LEFT(text, 0), "");
  EXPECT_EQ(U8LEFT(text, 9), text);
  EXPECT_EQ(U8LEFT(Hex("61 E3"), 5), Hex("61 E3"));
  EXPECT_EQ(U8RIGHT(text, 2), Hex("20 62"));
  EXPECT_EQ(U8RIGHT(text, 9), text);
  EXPECT_EQ(U8RIGHT(text, -1), "");
  EXPECT_EQ(U8SUBSTR(text, 2, 2), Hex("C3 A9 20"));
  EXPECT_EQ(U8SUBSTR(text, -2), Hex("20 62"));
  EXPECT_EQ(U8SUBSTR(text, 0, 2), Hex("61 C3 A9"));
  EXPECT_EQ(U8SUBSTR(text), text);
  EXPECT_EQ(U8SUBSTR(text, 3, 2, true), Hex("A9 20"));
  EXPECT_EQ(U8SUBSTR(text, -2, std::nullopt, true), Hex("20 62"));
  EXPECT_EQ(U8SUBSTR("abc", -5, 2), "a");
  EXPECT_EQ(U8SUBSTR("abc", 9), "");
}

TEST(U8Strings, StuffReplacesCharacters) {
  const std::string text = Hex("61 C3 A9 62");
  EXPECT_EQ(U8STUFF(text, 2, 1, "XY"), "aXYb");
  EXPECT_EQ(U8STUFF(text, 0, 0, "X"), "X" + text);
  EXPECT_EQ(U8STUFF(text, 3, 5), Hex("61 C3 A9"));
  EXPECT_EQ(U8STUFF(text, 5, 0, "!"), text + "!");
  EXPECT_EQ(U8STUFF(text, 4, 1, "-", true), Hex("61 C3 A9 2D"));
}

TEST(U8Strings, SearchesMatchAtCharacterStarts) {
  const std::string text = Hex("61 C3 A9 62 C3 A9");
  EXPECT_EQ(U8AT(Hex("C3 A9"), text), 2);
  EXPECT_EQ(U8RAT(Hex("C3 A9"), text), 4);
  EXPECT_EQ(U8ATNUM(Hex("C3 A9"), text, 2), 4);
  EXPECT_EQ(U8ATNUM(Hex("C3 A9"), text, 3), 0);
  EXPECT_EQ(U8AT(Hex("A9"), text), 0);  // never inside a character
  EXPECT_EQ(U8AT("aa", "aaa"), 1);
  EXPECT_EQ(U8RAT("aa", "aaa"), 2);
  EXPECT_EQ(U8AT("", "aaa"), 0);
  EXPECT_EQ(U8AT("aaaa", "aaa"), 0);
  EXPECT_EQ(U8ATNUM("a", "aaa", -1), 0);
}

TEST(U8Strings, Padding) {
  EXPECT_EQ(U8PADL(Hex("61 C3 A9"), 4), Hex("20 20 61 C3 A9"));
  EXPECT_EQ(U8PADC("a", 4), " a  ");
  EXPECT_EQ(U8PADR("abc", 2), "ab");
  EXPECT_EQ(U8PADL("abc", 2), "ab");
  EXPECT_EQ(U8PADR("a", 3, Hex("C3 A9 2D")), Hex("61 C3 A9 C3 A9"));
  EXPECT_EQ(U8PADR("a", 3, "-"), "a--");
  EXPECT_EQ(U8PADR("a", 3, ""), "a  ");
}

// Counts at the ends of the integer range saturate; a pad width beyond the
// padding limit gives the text back as it is.
TEST(U8Strings, ExtremeCountsSaturate) {
  const std::string text = Hex("61 C3 A9 62");
  const struct {
    std::string got;
    std::string expected;
  } cases[] = {
      {U8LEFT(text, INT64_MAX), text},
      {U8RIGHT(text, INT64_MAX), text},
      {U8SUBSTR(text, INT64_MIN), text},
      {U8SUBSTR(text, INT64_MIN, INT64_MAX), text},
      {U8SUBSTR(text, 2, INT64_MIN), ""},
      {U8PADL(text, INT64_MAX), text},
      {U8PADR(text, 1'000'000'000'000'000'000, "-"), text},
      {U8PADC(text, INT64_MAX, Hex("C3 A9")), text},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;
  EXPECT_EQ(U8CHARBYTE(text, INT64_MIN), 0);
  EXPECT_EQ(U8CHARBYTE(text, INT64_MAX), 0);
}

// Whatever a text holds, no plain step leaves it, and the operations that
// count characters stay inside it: a surrogate half without its other half
// is one character of its own three bytes, read forward or back, and a
// sequence the text ends inside of ends with it. (Read back, a cut sequence
// is a byte at a time.)
TEST(U8Strings, EveryStepStaysInsideTheText) {
  RecordingHandler errors;  // the broken pairs are reported as error 9
  const WalkCase cases[] = {
      {Hex("ED B0 80"), 1, Hex("ED B0 80")},
      {Hex("61 ED B0 80"), 2, Hex("ED B0 80")},
      {Hex("61 ED B0 80 62"), 3, Hex("62")},
      {Hex("ED B0 80 ED B0 80"), 2, Hex("ED B0 80")},
      {Hex("ED A0 80"), 1, Hex("ED A0 80")},
      {Hex("ED A0 80 61"), 2, Hex("61")},
      {Hex("61 ED A0 80 62"), 3, Hex("62")},
      {Hex("ED A0 80 ED A0 80"), 2, Hex("ED A0 80")},
      {Hex("ED B0 80 ED A0 80"), 2, Hex("ED A0 80")},
      {Hex("ED A0 80 ED B0 80"), 1, Hex("ED A0 80 ED B0 80")},
      {Hex("61 ED A0 BD ED B8 80 62"), 3, Hex("62")},
      {Hex("61 FC 80 84 8F BF BD"), 2, Hex("FC 80 84 8F BF BD")},
      {Hex("E3"), 1, Hex("E3")},
      {Hex("FF"), 1, Hex("FF")},
      {Hex("61 E0 A4"), 2, Hex("A4")},
      {Hex("F0 9F 98"), 1, Hex("98")},
      {Hex("61 FE 80 80"), 2, Hex("80")},
  };
  for (const auto& c : cases) {
    const std::string& text = c.text;
    const std::string& last = c.last;
    const int64_t end = static_cast<int64_t>(text.size()) + 1;
    for (int64_t p = 0; p <= end; ++p) {
      EXPECT_LE(U8INC(text, p, 1), end) << ToHex(text) << " from " << p;
      EXPECT_GE(U8INC(text, p, -1), 0) << ToHex(text) << " from " << p;
    }
    EXPECT_EQ(U8INC(text, 0, c.characters + 1), end) << ToHex(text);
    ExpectBackWalkEndsBeforeTheStart(text, [](std::string_view t, int64_t p, int64_t n) { return U8INC(t, p, n); });
    EXPECT_EQ(U8LEN(text), c.characters) << ToHex(text);
    EXPECT_EQ(U8LEFT(text, c.characters), text) << ToHex(text);
    EXPECT_EQ(U8RIGHT(text, 1), last) << ToHex(text);
    EXPECT_EQ(U8SUBSTR(text, -1), last) << ToHex(text);
    EXPECT_EQ(U8CHARBYTE(text, -1), end - static_cast<int64_t>(last.size())) << ToHex(text);
  }
}

TEST(U8Strings, CharacterBytesListsAndCodes) {
  const std::string text = Hex("61 C3 A9 62");
  const std::pair<int64_t, int64_t> kCharByte[] = {{0, 0}, {3, 4}, {4, 0}, {-1, 4}, {-2, 2}, {-3, 1}, {-4, 0}, {-5, 0}};
  for (const auto& [n, expected] : kCharByte) EXPECT_EQ(U8CHARBYTE(text, n), expected) << n;

  EXPECT_EQ(U8CHARLIST("abcab"), "abc");
  EXPECT_EQ(U8CHARLIST(Hex("61 C3 A9 61")), Hex("61 C3 A9"));

  const std::string abc = Hex("61 C3 A9");
  int64_t length = -1;
  EXPECT_EQ(U8CODE(abc, 2, false, false, std::nullopt, &length), 0xE9);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(U8CODE(abc, 3, false, false, std::nullopt, &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(U8CODE(abc), 0x61);

  RecordingHandler recorder;
  EXPECT_EQ(U8CODE(abc, 3, true, false, std::nullopt, &length), 0);
  EXPECT_EQ(length, 1);
  ASSERT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_UTF8BYTE});
  EXPECT_EQ(recorder.errors[0].operation, "Byte position 3 (0x3)");
}

TEST(U8IsAnsi, EveryCharacterNeedsAByteInThePage) {
  EXPECT_TRUE(U8ISANSI(""));
  EXPECT_TRUE(U8ISANSI(Hex("61 C3 A9 C2 81")));
  EXPECT_TRUE(U8ISANSI(Hex("E2 82 AC")));  // U+20AC is 0x80 in Windows-1252
  EXPECT_FALSE(U8ISANSI(Hex("61 E0 A4 95")));
  EXPECT_FALSE(U8ISANSI(Hex("E0 A4 95"), nullptr, true));
  const CodePageMap cyrillic = ANSICODEPAGE(false, 1251);
  EXPECT_TRUE(U8ISANSI(Hex("D0 96"), &cyrillic));  // U+0416
  EXPECT_FALSE(U8ISANSI(Hex("D0 96")));

  RecordingHandler recorder;
  EXPECT_TRUE(U8ISANSI("a", nullptr, true, 300));
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_TRUE(U8ISANSI("a", nullptr, false, 300));
  EXPECT_TRUE(U8ISANSI(Hex("61 80 62")));  // the stray byte raises and keeps the code U+0061
  EXPECT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_REPLACEMENT, UNIERR_UTF8BYTE}));
}

// Calls `agrees(text)` for every lead byte followed by up to three bytes
// drawn from the range edges, cut to each size from 1 to 4; returns the
// first text it disagrees on, as hexadecimal bytes, or nothing.
template <class Agrees>
std::optional<std::string> FirstDisagreement(Agrees&& agrees) {
  const uint8_t kTails[] = {0x00, 0x41, 0x7F, 0x80, 0x83, 0x84, 0x8F, 0x90, 0x9F,
                            0xA0, 0xAF, 0xB0, 0xBD, 0xBE, 0xBF, 0xC0, 0xED, 0xFF};
  for (int lead = 0; lead < 256; ++lead) {
    for (uint8_t b2 : kTails) {
      for (uint8_t b3 : kTails) {
        for (uint8_t b4 : kTails) {
          const std::string bytes{static_cast<char>(lead), static_cast<char>(b2), static_cast<char>(b3),
                                  static_cast<char>(b4)};
          for (size_t size = 1; size <= 4; ++size) {
            if (!agrees(bytes.substr(0, size))) return ToHex(bytes.substr(0, size));
          }
        }
      }
    }
  }
  return std::nullopt;
}

// The fast path must measure exactly as the rule table.
TEST(U8Fast, ValidatingMeasureAgreesWithTheRuleTable) {
  EXPECT_EQ(FirstDisagreement([](const std::string& text) {
              const auto scan = detail::U8ValidatingMeasure(text, 1);
              const auto rules = detail::U8ValidatingRules(text, 1);
              const bool codeCounts = !rules.error || rules.error == UNIERR_CODEPOINT;
              return scan.length == rules.length && scan.error == rules.error && scan.flags == rules.flags &&
                     (!codeCounts || scan.code == rules.code);
            }),
            std::nullopt);
}

// What the standard decoder takes, the rule table decodes alike without a
// flag, and every flagless character of two to four bytes that the rules
// find, the standard decoder takes. A non-character decodes over the whole
// sequence that the plain step measures.
TEST(U8Fast, StandardDecoderAgreesWithTheRuleTable) {
  EXPECT_EQ(FirstDisagreement([](const std::string& text) {
              const Utf8Unit fast = DecodeStandardUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
              const auto rules = detail::U8ValidatingRules(text, 1);
              if (static_cast<uint8_t>(text[0]) < 0x80) return fast.length == 0;
              if (fast.length == 0) return !(rules.error == 0 && rules.flags == 0 && rules.length <= 4);
              if (ISUNICHAR(fast.code)) {
                return rules.error == 0 && rules.flags == 0 && fast.length == rules.length && fast.code == rules.code;
              }
              return rules.error == UNIERR_CODEPOINT && fast.code == rules.code &&
                     fast.length == Step(text, 1, 0, false).length;
            }),
            std::nullopt);
}

std::string RandomUtf8ish(testkit::Random& random) {
  // clang-format off
  static const char* const kPieces[] = {"a", "\x00", "\xC3\xA9", "\xE0\xA4\x95", "\xF0\x9F\x98\x80",
                                        "\xED\xA0\xBD\xED\xB8\x80", "\xC0\x80", "\xC1\x81", "\x80",
                                        "\xFF", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xF8\x84\x8F\xBF\xBD",
                                        "\xC2", "\xE0\xA4", "\xFE\x80\x80\x80\x84\x8F\xBF\xBD"};
  // clang-format on
  std::string text;
  const size_t pieces = random() % 12;
  for (size_t i = 0; i < pieces; ++i) {
    const char* piece = kPieces[random() % std::size(kPieces)];
    text += piece[0] ? std::string(piece) : std::string(1, '\0');
  }
  return text;
}

// The bulk decoder must give exactly what looping the stepper gives,
// errors included.
TEST(U8Fast, BulkDecodeAgreesWithSteppingLoop) {
  testkit::Random random(11);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUtf8ish(random);
    const bool lRepl = round % 2;
    RecordingHandler looped;
    CodePointArray expected;
    int64_t code = 0;
    for (int64_t p = 1; p <= static_cast<int64_t>(text.size());) {
      p = U8INC(text, p, 1, true, lRepl, 0x2A, &code);
      expected.push_back(static_cast<int32_t>(code));
    }
    const std::vector<int> loopErrors = looped.SubCodes();
    looped.errors.clear();
    CodePointArray bulk{-9};
    U8DecodeAppend(text, 1, lRepl, 0x2A, bulk);
    expected.insert(expected.begin(), -9);
    ASSERT_EQ(bulk, expected) << round;
    ASSERT_EQ(looped.SubCodes(), loopErrors) << round;
  }
}

// The plain measurement must give what a plain step of 0 gives at every
// position, before, inside and past the text: truncated and stray bytes,
// surrogate pairs and their halves (a first half without its second raises
// the same error), the long forms.
TEST(U8Fast, PlainMeasureAgreesWithThePlainStep) {
  testkit::Random random(17);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUtf8ish(random);
    for (int64_t p = -1; p <= static_cast<int64_t>(text.size()) + 2; ++p) {
      RecordingHandler stepped;
      int64_t code = 0;
      int64_t length = 0;
      U8INC(text, p, 0, false, false, std::nullopt, &code, &length);
      const std::vector<int> stepErrors = stepped.SubCodes();
      stepped.errors.clear();
      int64_t measured = -7;
      ASSERT_EQ(U8PlainMeasure(text, p, measured), length) << round << " " << p;
      ASSERT_EQ(measured, code) << round << " " << p;
      ASSERT_EQ(stepped.SubCodes(), stepErrors) << round << " " << p;
    }
  }
}

// ISU8 skips ASCII runs eight bytes at a time; it must agree with
// validating steps that stop at the first bad sequence.
TEST(U8Fast, IsU8AgreesWithValidatingSteps) {
  testkit::Random random(13);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUtf8ish(random) + std::string(random() % 12, 'a') + RandomUtf8ish(random);
    bool invalid = false, notMod = false, notStd = false;
    bool anyNotMod = false, anyNotStd = false;
    for (int64_t p = 1; p <= static_cast<int64_t>(text.size()) && !invalid;) {
      p = U8INC(text, p, 1, true, true, std::nullopt, nullptr, nullptr, &invalid, &notMod, &notStd);
      anyNotMod |= notMod;
      anyNotStd |= notStd;
    }
    bool modified = false, standard = false;
    ASSERT_EQ(ISU8(text), !invalid) << round;
    ASSERT_EQ(ISU8(text, &modified, &standard), !invalid) << round;
    ASSERT_EQ(modified, !anyNotMod) << round;
    ASSERT_EQ(standard, !anyNotStd) << round;
  }
}

// A standard beginning is one that reading and writing it back as UTF-8,
// with replacement, leaves byte for byte as it is; where it stops, the
// rest starts with something the reading changes.
TEST(U8Fast, StandardPrefixIsWrittenBackUnchanged) {
  testkit::Random random(19);
  for (int round = 0; round < 3000; ++round) {
    // Long 7-bit runs and the edges of the Indic blocks between the pieces.
    std::string text(1, 'a');
    text += RandomUtf8ish(random);
    text += round % 2 ? "0123456789" : "\xE0\xBF\xBF\xE0\xA0\x80";
    text += RandomUtf8ish(random);
    const std::size_t standard = StandardPrefixLength(text);
    const std::string_view prefix = std::string_view(text).substr(0, standard);
    ASSERT_EQ(UNITOU8(prefix, UNI_UTF8, true, nullptr, true), prefix) << round;
    if (standard < text.size()) {
      ASSERT_NE(UNITOU8(text, UNI_UTF8, true, nullptr, true), text) << round;
    }
  }
}

// The whole-block check must stop where the walk one character at a time
// stops: texts of several blocks, mostly Indic and 7-bit, with a fault or a
// character from U+F000 on dropped at every offset near a block's edge, and
// sequences cut at the text's end.
TEST(U8Fast, StandardPrefixAgreesWithTheWalkByCharacter) {
  // clang-format off
  static const char* const kTroubles[] = {"\x80", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xEF\xBB\xBF",
                                          "\xEF\xBF\xBE", "\xEF\xB7\x90", "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80",
                                          "\xE0\xA4", "\xC3", "\xFF", "\xEE\x80\x80", "\xDF\xBF"};
  // clang-format on
  testkit::Random random(23);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t length = 64 + random() % 200;
    while (text.size() < length) text += random() % 3 ? "\xE0\xA4\x95" : (random() % 2 ? "ab" : "\xC3\xA9");
    const size_t at = round % 2 ? 64 * (1 + random() % 3) - random() % 4 : random() % text.size();
    text.insert(std::min(at, text.size()), kTroubles[random() % std::size(kTroubles)]);
    if (round % 5 == 0) text.resize(text.size() - random() % 3);
    ASSERT_EQ(StandardPrefixLength(text), detail::StandardPrefixLengthByteByByte(text)) << round;
  }
}

// The vector count must give the byte-by-byte count on texts of every
// length around the 32-byte pieces and the 255 pieces a lane can count,
// starting at every alignment.
TEST(U8Fast, CharacterCountAgreesWithTheCountByteByByte) {
  static const char* const kPieces[] = {"a",    "\xC3\xA9", "\xE0\xA4\x95", "\xF0\x9F\x98\x80",
                                        "\x80", "\xBF",     "\xC0",         "\xFF"};
  testkit::Random random(29);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t length = round % 4 == 0 ? 255 * 32 + random() % 200 : random() % 300;
    while (text.size() < length) text += kPieces[random() % std::size(kPieces)];
    const std::string_view view = std::string_view(text).substr(std::min<size_t>(round % 32, text.size()));
    ASSERT_EQ(StandardCharacterCount(view), detail::StandardCharacterCountByteByByte(view)) << round;
  }
}

// The lenient walk decodes standard sequences directly; unit by unit it
// must give what the lenient unit gives stepped from byte 1.
TEST(U8Fast, LenientWalkAgreesWithTheLenientUnit) {
  testkit::Random random(17);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUtf8ish(random) + std::string(random() % 10, 'a') + RandomUtf8ish(random);
    CodePointArray expected;
    for (int64_t p = 1; p <= static_cast<int64_t>(text.size());) {
      const Utf8Unit unit = U8LenientUnit(text, p);
      ASSERT_GT(unit.length, 0);
      expected.push_back(unit.code);
      p += unit.length;
    }
    CodePointArray walked;
    U8WalkLenient(
        text, [&](std::string_view run) { walked.insert(walked.end(), run.begin(), run.end()); },
        [&](int32_t code) { walked.push_back(code); });
    ASSERT_EQ(walked, expected) << round;
  }
}

TEST(U8Lenient, UnitsOfMalformedAndIrregularSequences) {
  struct Case {
    const char* bytes;
    int32_t code;
    int length;
  };
  // clang-format off
  const Case kCases[] = {
      {"41", 0x41, 1},
      {"00", 0, 1},
      {"E0 A4 95", 0x915, 3},
      {"ED A0 BD ED B8 80", 0x1F600, 6},  // a six-byte pair
      {"EF BF BE", 0xFFFE, 3},            // a non-character decodes
      {"C1 81", 0x41, 2},                 // over-long
      {"F8 84 8F BF BD", 0x10FFFD, 5},    // five-byte form
      {"FC BF 80 80 80 80", kUndecodableUnit, 6},     // beyond U+10FFFF
      {"ED A0 80 41", kUndecodableUnit, 3},           // half a pair
      {"ED B0 80", kUndecodableUnit, 3},
      {"C3 41", kUndecodableUnit, 1},                 // the letter is read again
      {"80", kUndecodableUnit, 1},
      {"E3", kUndecodableUnit, 1},
  };
  // clang-format on
  for (const Case& c : kCases) {
    const Utf8Unit unit = U8LenientUnit(Hex(c.bytes), 1);
    EXPECT_EQ(unit.code, c.code) << c.bytes;
    EXPECT_EQ(unit.length, c.length) << c.bytes;
  }
}

// Code points at every boundary of the direct path, in a text long enough to
// cross the writer's chunk edge: the bytes of U8CHAR with replacement.
TEST(U8Fast, WriterAgreesWithTheEncoder) {
  // clang-format off
  const CodePointArray cases = {0,      0x41,   0x7F,   0x80,    0x7FF,    0x800,    0x915,    0xD7FF, 0xD800,
                                0xDFFF, 0xE000, 0xFDD0, 0xFFFD,  0xFFFE,   0xFFFF,   0x10000,  0x1F600,
                                0x10FFFD, 0x10FFFF, 0x110000, -1, INT32_MIN, INT32_MAX};
  // clang-format on
  Utf8Writer writer(0);
  std::string expected;
  for (int round = 0; round < 2000; ++round) {
    for (const int32_t code : cases) {
      writer.Put(code);
      expected += U8CHAR(code, true);
    }
    writer.PutAscii("ab\n");
    expected += "ab\n";
  }
  EXPECT_EQ(writer.Size(), expected.size());
  EXPECT_EQ(writer.Take(), expected);
}

TEST(U8Fast, BulkDecodeStartsAtTheGivenByte) {
  CodePointArray list;
  bool invalid = true;
  U8DecodeAppend(Hex("EF BB BF 41 C3 A9"), 4, false, 0xFFFD, list, &invalid);
  EXPECT_EQ(list, (CodePointArray{0x41, 0xE9}));
  EXPECT_FALSE(invalid);
  U8DecodeAppend(Hex("80"), 1, true, 0xFFFD, list, &invalid);
  EXPECT_EQ(list.back(), 0xFFFD);
  EXPECT_TRUE(invalid);
}

TEST(U8Fast, BulkEncodeAgreesWithTheEncoder) {
  const CodePointArray list = {0x41, 0, 0xE9, 0x915, 0x1F600, 0xD800, 0xFFFE, 0x110000, -1, 0x7F};
  for (bool lRepl : {false, true}) {
    for (bool modified : {false, true}) {
      RecordingHandler recorder;
      std::string expected = "pre";
      for (int32_t code : list) expected += U8CHAR(code, lRepl, std::nullopt, modified);
      const std::vector<int> encoderErrors = recorder.SubCodes();
      recorder.errors.clear();
      std::string bulk = "pre";
      U8EncodeAppend(list, lRepl, std::nullopt, modified, bulk);
      EXPECT_EQ(bulk, expected);
      EXPECT_EQ(recorder.SubCodes(), encoderErrors);
    }
  }
}

TEST(U8Fast, BulkEncodeKeepsOnlyWrittenBytesWhenTheHandlerThrows) {
  std::string out = "pre";
  EXPECT_THROW(U8EncodeAppend(CodePointArray{0x41, 0xD800, 0x42}, false, std::nullopt, false, out), LibraryException);
  EXPECT_EQ(out, "preA");
}

}  // namespace
}  // namespace tessaron

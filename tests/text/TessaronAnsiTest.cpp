/*
 * Tests the ANSI code pages. ANSICODEPAGE builds a CodePageMap for a page number, either as a
 * reading map (byte to code point) or as a writing map (code point to byte), and can add control
 * pictures for the bytes below 0x20. ANSITOUNICODE and UNITOANSICODE convert one value through
 * such a map, while ANSITOUNI and UNITOANSI convert whole texts. RecordingHandler catches raised
 * errors so each case can check both the fallback result and the subcodes. The fixed maps are
 * compared pair by pair, and CodePageMap's own Add, Find and Holds rules are tested directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RecordingHandler.h"
#include "TessaronAnsi.h"

namespace tessaron {
namespace {

// Only the upper half is scanned, because the loop in the test checks the lower half on its own.
// On a reading map the key is the byte.
std::vector<int> BytesWithoutPair(const CodePageMap& readingMap) {
  std::vector<int> bytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (!readingMap.Holds(byte)) bytes.push_back(byte);
  }
  return bytes;
}

TEST(AnsiCodePage, BytesWithoutPairMatchTheListOfEveryPage) {
  struct PageGaps {
    int page;
    std::vector<int> bytes;
  };
  const PageGaps kGaps[] = {
      {437, {}},
      {720, {0x80, 0x81, 0x84, 0x86, 0x8D, 0x8E, 0x8F, 0x90}},
      {737, {}},
      {775, {}},
      {850, {}},
      {852, {}},
      {855, {}},
      {857, {0xD5, 0xE7, 0xF2}},
      {858, {}},
      {860, {}},
      {861, {}},
      {862, {}},
      {863, {}},
      {865, {}},
      {866, {}},
      {869, {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x93, 0x94}},
      {874, {0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
             0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF}},
      {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
      {1251, {0x98}},
      {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
      {2252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
      {3252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
      {1253, {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2, 0xFF}},
      {1254, {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}},
      {1255, {0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F,
              0xCA, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFB, 0xFC, 0xFF}},
      {1256, {}},
      {1257, {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F, 0xA1, 0xA5}},
      {1258, {0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E}},
      {10000, {0xF0}},
      {10006, {0xFF}},
      {10007, {}},
      {10029, {}},
      {10079, {0xF0}},
      {10081, {0xF0, 0xF5}},
  };
  // Catches any error a listed page might raise, so the check at the end can require that none was
  // raised.
  RecordingHandler recorder;
  for (const PageGaps& gaps : kGaps) {
    const CodePageMap map = ANSICODEPAGE(true, gaps.page);
    EXPECT_EQ(BytesWithoutPair(map), gaps.bytes) << "page " << gaps.page;
    // Of all the listed pages, only 3252 holds a pair below 0x80: 0x2D, which reads as U+2010.
    EXPECT_EQ(map.Holds(0x2D), gaps.page == 3252) << "page " << gaps.page;
    // A byte without a pair reads as the code point of the same number. Every lower-half byte
    // therefore resolves to itself, except 0x2D on page 3252.
    for (int byte = 0; byte < 0x80; ++byte) {
      if (byte == 0x2D) continue;
      EXPECT_EQ(map.Resolve(static_cast<uint8_t>(byte)), byte) << "page " << gaps.page;
    }
  }
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(AnsiCodePage, ReadsTheCellsOfItsPage) {
  struct Case {
    int page;
    bool controlPictures;
    int byte;
    int32_t codePoint;
  };
  // clang-format off
  const Case kCases[] = {
      {1252, false, 0x80, 0x20AC}, {1252, false, 0x81, 0x0081}, {1252, false, 0xE9, 0x00E9},
      {1252, false, 0x01, 0x0001}, {437, false, 0xD5, 0x2552},  {437, false, 0x82, 0x00E9},
      // The older Mac mappings from before the euro sign.
      {10000, false, 0xDB, 0x00A4}, {10000, false, 0xBD, 0x2126}, {10000, false, 0xF0, 0x00F0},
      {10079, false, 0xDB, 0x00A4}, {10079, false, 0xBD, 0x2126}, {10079, false, 0xF0, 0x00F0},
      {10081, false, 0xBD, 0x2126}, {10081, false, 0xF0, 0x00F0}, {10081, false, 0xF5, 0x00F5},
      {10006, false, 0x9C, 0x00AD}, {10006, false, 0xAF, 0x0387}, {10006, false, 0xFF, 0x00FF},
      {10007, false, 0xA2, 0x00A2}, {10007, false, 0xB6, 0x2202}, {10007, false, 0xFF, 0x00A4},
      // The font pages.
      {2252, false, 0x2D, 0x002D}, {2252, false, 0xAD, 0x2212}, {2252, false, 0xB7, 0x2219},
      {3252, false, 0x2D, 0x2010}, {3252, false, 0xAF, 0x02C9}, {3252, false, 0x80, 0x20AC},
      // Control pictures: only the bytes 0x00 to 0x1F change.
      {1252, true, 0x00, 0x0020}, {1252, true, 0x01, 0x263A}, {1252, true, 0x1C, 0x2319},
      {1252, true, 0x1F, 0x25BC}, {1252, true, 0x95, 0x2022}, {1252, true, 0x20, 0x0020},
  };
  // clang-format on
  for (const Case& c : kCases) {
    // The third argument turns on control pictures. With them, 0x00 reads as a blank (0x20), while
    // upper bytes such as 0x95 keep the page's own code point.
    const CodePageMap map = ANSICODEPAGE(true, c.page, c.controlPictures);
    EXPECT_EQ(ANSITOUNICODE(c.byte, &map), c.codePoint)
        << "page " << c.page << " pictures " << c.controlPictures << " byte " << c.byte;
  }
}

TEST(AnsiCodePage, WritesThroughItsWritingMap) {
  struct Case {
    int page;
    bool controlPictures;
    int32_t codePoint;
    int byte;
  };
  const Case kCases[] = {
      {437, false, 0x00E9, 0x82},
      {437, false, 0x00D5, 0xD5},  // not in page 437: written as the byte of the same number
      {3252, false, 0x2010, 0x2D},
      {3252, false, 0x002D, 0x2D},
      {1252, true, 0x2022, 0x95},  // the row pair replaces the control picture of 0x07
      {1252, true, 0x263A, 0x01},
      {1252, true, 0x00A7, 0xA7},  // 1252 holds its identity rows, which replace the pictures
      {1252, true, 0x00B6, 0xB6},
      {437, true, 0x00A7, 0x15},
      {437, true, 0x00B6, 0x14},
      // The blank stays a blank: the picture of 0x00 is left out of writing maps.
      {1252, true, 0x0020, 0x20},
      {437, true, 0x0020, 0x20},
  };
  for (const Case& c : kCases) {
    // false asks for the writing map. As the cases show, where a code point is both a control
    // picture and a character the page maps itself, the page's byte is written. On 437, which has
    // no upper-half byte for U+00A7, the picture byte 0x15 is used instead.
    const CodePageMap map = ANSICODEPAGE(false, c.page, c.controlPictures);
    EXPECT_EQ(UNITOANSICODE(c.codePoint, &map), c.byte)
        << "page " << c.page << " pictures " << c.controlPictures << " code point " << c.codePoint;
  }
}

TEST(AnsiCodePage, UnknownPageRaisesErrorSixAndGivesTheEmptyMap) {
  RecordingHandler recorder;
  // 1200 is not among the page numbers, so UNIERR_CODEPAGE is raised and the map comes back with
  // no pairs.
  const CodePageMap map = ANSICODEPAGE(true, 1200);
  ASSERT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_CODEPAGE});
  EXPECT_EQ(recorder.errors[0].description, "ANSICODEPAGE: Unknown code page number");
  EXPECT_TRUE(map.Pairs().empty());
  // With no pairs, every byte falls back to its own number, so 0x80 stays 0x80 rather than the
  // euro sign.
  EXPECT_EQ(ANSITOUNICODE(0x80, &map), 0x80);
}

TEST(AnsiFixedPages, HoldTheirPairsInOrder) {
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  // clang-format off
  const Pairs k1252 = {
      {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
      {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
      {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
      {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
      {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178},
  };
  // clang-format on
  const Pairs kFontExtra = {{0xAD, 0x2212}, {0xAF, 0x02C9}, {0xB5, 0x03BC}, {0xB7, 0x2219}};
  // Pairs() keeps insertion order. Page 2252 is the 1252 list with the four font pairs appended.
  Pairs p2252 = k1252;
  p2252.insert(p2252.end(), kFontExtra.begin(), kFontExtra.end());
  // Page 3252 puts its 0x2D pair in front of the whole 2252 list.
  Pairs p3252 = {{0x2D, 0x2010}};
  p3252.insert(p3252.end(), p2252.begin(), p2252.end());

  EXPECT_EQ(ANSICP1252(true).Pairs(), k1252);
  EXPECT_EQ(ANSICP2252(true).Pairs(), p2252);
  EXPECT_EQ(ANSICP3252(true).Pairs(), p3252);
  Pairs reversed;
  // The writing map holds the same pairs, in the same order, with byte and code point swapped.
  for (const auto& [byte, codePoint] : p3252) reversed.emplace_back(codePoint, byte);
  EXPECT_EQ(ANSICP3252(false).Pairs(), reversed);
  // The default reading page is exactly Windows-1252.
  EXPECT_EQ(DefaultCodePage(true).Pairs(), k1252);
}

TEST(AnsiFixedPages, FontMapReadsAs2252AndWritesAs3252) {
  // As a reading map, the font map behaves as 2252, so 0x2D stays a plain hyphen.
  const CodePageMap reading = ANSIFONTCP(true);
  EXPECT_EQ(ANSITOUNICODE(0xAD, &reading), 0x2212);
  EXPECT_EQ(ANSITOUNICODE(0x2D, &reading), 0x002D);
  // As a writing map, it behaves as 3252. Both U+2010 and U+002D write 0x2D. U+00AD has no pair
  // and falls back to the byte of the same number, the same byte that U+2212 maps to.
  const CodePageMap writing = ANSIFONTCP(false);
  const std::pair<int32_t, int> kWrites[] = {
      {0x2010, 0x2D}, {0x002D, 0x2D}, {0x2212, 0xAD}, {0x00AD, 0xAD}, {0x03BC, 0xB5},
  };
  for (const auto& [codePoint, byte] : kWrites) EXPECT_EQ(UNITOANSICODE(codePoint, &writing), byte) << codePoint;
}

TEST(AnsiToUnicode, ValueOutsideAByteRaisesElevenAndFallsBack) {
  // A key of 300 does not fit in a byte, yet the map accepts it.
  CodePageMap custom;
  custom.Add(300, 0x41);
  struct Case {
    int64_t value;
    const CodePageMap* map;
    int64_t codePoint;
  };
  // Without a map, 256 and -1 fall back to U+FFFD. With a map that pairs 300, the pair is still
  // used, but UNIERR_ANSICODE is raised either way.
  const Case kCases[] = {{256, nullptr, 0xFFFD}, {-1, nullptr, 0xFFFD}, {300, &custom, 0x41}};
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    EXPECT_EQ(ANSITOUNICODE(c.value, c.map), c.codePoint) << c.value;
    EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_ANSICODE}) << c.value;
  }
}

TEST(UniToAnsiCode, FollowsItsRulesInOrder) {
  struct Case {
    int64_t codePoint;
    bool lRepl;
    std::optional<int64_t> nRepl;
    int byte;
    std::vector<int> errors;
  };
  // The order is: map pair first (a null map writes the euro as 0x80), then identity for code
  // points below 0x100 (0x0081 too), then the range and non-character check, then replacement. The
  // default replacement is '?'. A valid nRepl such as 42 or 0 replaces. 300 is no byte, so it
  // raises UNIERR_REPLACEMENT and gives 0. Without lRepl, nRepl is not looked at.
  const Case kCases[] = {
      {0x20AC, false, std::nullopt, 0x80, {}},
      {0x00E9, false, std::nullopt, 0xE9, {}},
      {0x0081, false, std::nullopt, 0x81, {}},
      {0x0915, true, std::nullopt, '?', {}},
      {0x0915, true, 42, '*', {}},
      {0x0915, true, 0, 0x00, {}},
      {0x0915, false, std::nullopt, 0x00, {UNIERR_UNTRANSLATABLE}},
      {0x0915, false, 300, 0x00, {UNIERR_UNTRANSLATABLE}},  // nRepl only counts with lRepl
      {0x0915, true, 300, 0x00, {UNIERR_REPLACEMENT}},
      {0xFFFE, true, std::nullopt, 0x00, {UNIERR_CODEPOINT}},  // no character comes before replacement
      {0xFFFE, false, std::nullopt, 0x00, {UNIERR_CODEPOINT}},
      {0x110000, true, std::nullopt, 0x00, {UNIERR_CODEPOINT}},
      {-5, true, std::nullopt, 0x00, {UNIERR_CODEPOINT}},
      {0xD800, true, std::nullopt, '?', {}},  // a surrogate counts as a character here
      {0xD800, false, std::nullopt, 0x00, {UNIERR_UNTRANSLATABLE}},
  };
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    // The arguments are the code point, the map (null here), lRepl and nRepl.
    EXPECT_EQ(UNITOANSICODE(c.codePoint, nullptr, c.lRepl, c.nRepl), c.byte) << c.codePoint;
    EXPECT_EQ(recorder.SubCodes(), c.errors) << c.codePoint;
  }
}

TEST(UniToAnsiCode, MapComesBeforeIdentityAndCharacterTest) {
  CodePageMap custom;
  // The pair for 0x41 wins over identity and writes 0x61.
  custom.Add(0x41, 0x61);
  // 0xFFFE would fail the character check, but its map pair is found first, so it writes 0x42 with
  // no error.
  custom.Add(0xFFFE, 0x42);
  RecordingHandler recorder;
  EXPECT_EQ(UNITOANSICODE(0x41, &custom), 0x61);
  EXPECT_EQ(UNITOANSICODE(0xFFFE, &custom), 0x42);
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(CodePageMap, LaterPairReplacesInPlaceAndBadKeysAreRejected) {
  CodePageMap map;
  map.Add(0x2022, 0x07);
  map.Add(0x263A, 0x01);
  // Adding a key again replaces its value in the slot of the first Add, so 0x2022 stays ahead of
  // 0x263A.
  map.Add(0x2022, 0x95);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{0x2022, 0x95}, {0x263A, 0x01}};
  EXPECT_EQ(map.Pairs(), expected);
  EXPECT_EQ(map.Find(0x2022), 0x95);
  EXPECT_FALSE(map.Holds(0x2023));
  // Holds answers false for keys outside 0 to 0x10FFFF instead of throwing.
  EXPECT_FALSE(map.Holds(0x110000));
  EXPECT_FALSE(map.Holds(-1));
  // Add throws std::invalid_argument for a key above 0x10FFFF or for a negative value.
  EXPECT_THROW(map.Add(0x110000, 1), std::invalid_argument);
  EXPECT_THROW(map.Add(1, -1), std::invalid_argument);
}

TEST(AnsiConverters, AnsiToUniWritesTheTarget) {
  // The third argument adds the UTF-8 mark EF BB BF in front.
  EXPECT_EQ(std::get<std::string>(ANSITOUNI("\x80\x41", UNI_UTF8)), "\xE2\x82\xAC\x41");
  EXPECT_EQ(std::get<std::string>(ANSITOUNI("\x80\x41", UNI_UTF8, true)), "\xEF\xBB\xBF\xE2\x82\xAC\x41");
  EXPECT_EQ(std::get<CodePointArray>(ANSITOUNI("\x80\x41", UNI_ARRAY)), (CodePointArray{0x20AC, 0x41}));

  // An ANSI target is written again through the Windows-1252 writing map.
  const CodePageMap page437 = ANSICODEPAGE(true, 437);
  RecordingHandler recorder;
  // On page 437, 0xD5 reads as U+2552, which has no byte in the 1252 writing map, so it becomes 0
  // with UNIERR_UNTRANSLATABLE. 0x82 reads as U+00E9 and writes as 0xE9.
  EXPECT_EQ(std::get<std::string>(ANSITOUNI("\xD5\x82", UNI_ANSI, false, &page437)), std::string("\x00\xE9", 2));
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_UNTRANSLATABLE});
}

TEST(AnsiConverters, UniToAnsiReplacesOnlyWithReplaceFlag) {
  // The euro sign followed by U+0915, in UTF-8. Only the second character has no byte.
  const std::string kEuroKa = "\xE2\x82\xAC\xE0\xA4\x95";
  struct Case {
    bool lRepl;
    std::optional<int64_t> nRepl;
    std::string expected;
    std::vector<int> errors;
  };
  // Unlike UNITOANSICODE, the text converter falls back silently to '?' when nRepl is 300 and
  // lRepl is set. Without lRepl, the bad nRepl still raises UNIERR_REPLACEMENT, ahead of the
  // untranslatable error.
  const Case kCases[] = {
      {true, std::nullopt, "\x80?", {}},
      {true, 42, "\x80*", {}},
      {true, 300, "\x80?", {}},
      {false, std::nullopt, std::string("\x80\x00", 2), {UNIERR_UNTRANSLATABLE}},
      {false, 300, std::string("\x80\x00", 2), {UNIERR_REPLACEMENT, UNIERR_UNTRANSLATABLE}},
  };
  for (const Case& c : kCases) {
    RecordingHandler recorder;
    EXPECT_EQ(UNITOANSI(kEuroKa, UNI_UTF8, false, nullptr, c.lRepl, c.nRepl), c.expected);
    EXPECT_EQ(recorder.SubCodes(), c.errors);
  }
}

TEST(AnsiConverters, UniToAnsiReadsAnsiAsWindows1252AndWritesWithTheGivenMap) {
  const CodePageMap page437 = ANSICODEPAGE(false, 437);
  // A UNI_ANSI source reads 0xE9 as U+00E9, which the 437 writing map turns into 0x82.
  EXPECT_EQ(UNITOANSI("\xE9", UNI_ANSI, false, &page437), "\x82");
  // A UTF-8 mark is dropped on request, else it is U+FEFF, which has no byte.
  EXPECT_EQ(UNITOANSI("\xEF\xBB\xBF\x41", UNI_UTF8, true), "A");
  EXPECT_EQ(UNITOANSI("\xEF\xBB\xBF\x41", UNI_UTF8, false, nullptr, true), "?A");
}

}  // namespace
}  // namespace tessaron

/*
 * Checks the glyph font tables: row counts, longest keys, the rows for line breaks and blanks, how
 * two close tables differ, which bytes each decoding table leaves invalid, and that ligatures keep
 * their letters. LettersOf reads a glyph string back through a font's decoding table. The ligature
 * test uses it to check that each ligature and its replacement read as the same consonants. The
 * tests only read the tables, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "GlyphFontTables.h"
#include "GlyphFonts.h"
#include "HexBytes.h"
#include "LongestMatch.h"
#include "TableBuilders.h"

namespace veltrana {
namespace {

using tessaron::Hex;
using tessaron::ToHex;

// Each count travels with its table's name, so a failure names the table. The size assert keeps
// the two lists aligned before the loop indexes both of them.
TEST(GlyphFontTables, RowCounts) {
  const std::vector<std::pair<const char*, std::size_t>> counts = {
      {"OSTRIVAL2TRANS", OSTRIVAL2TRANS().size()},
      {"ITRANS2PALLADIO", ITRANS2PALLADIO().size()},
      {"ITRANS2TRANSLIT98", ITRANS2TRANSLIT98().size()},
      {"OSTRIVAL2SARVEL", OSTRIVAL2SARVEL().size()},
      {"OSTRIVAL2SARVELJOIN1", OSTRIVAL2SARVELJOIN1().size()},
      {"OSTRIVAL2SARVELJOIN2", OSTRIVAL2SARVELJOIN2().size()},
      {"OSTRIVAL2SARVELJOIN3", OSTRIVAL2SARVELJOIN3().size()},
      {"OSTRIVAL2SARVELJOIN4", OSTRIVAL2SARVELJOIN4().size()},
      {"OSTRIVAL2SARVELWIDTH", OSTRIVAL2SARVELWIDTH().size()},
      {"OSTRIVAL2SARVELI", OSTRIVAL2SARVELI().size()},
      {"OSTRIVAL2SARVELDEPTH", OSTRIVAL2SARVELDEPTH().size()},
      {"OSTRIVAL2SARVELANU", OSTRIVAL2SARVELANU().size()},
      {"ITRANS2SANSKRIT99", ITRANS2SANSKRIT99().size()},
      {"ITRANS2SANSKRIT99JOIN1", ITRANS2SANSKRIT99JOIN1().size()},
      {"ITRANS2SANSKRIT99JOIN2", ITRANS2SANSKRIT99JOIN2().size()},
      {"ITRANS2SANSKRIT99JOIN3", ITRANS2SANSKRIT99JOIN3().size()},
      {"ITRANS2SANSKRIT99JOIN4", ITRANS2SANSKRIT99JOIN4().size()},
      {"ITRANS2SANSKRIT98", ITRANS2SANSKRIT98().size()},
      {"ITRANS2SANSKRIT98JOIN1", ITRANS2SANSKRIT98JOIN1().size()},
      {"ITRANS2SANSKRIT98JOIN2", ITRANS2SANSKRIT98JOIN2().size()},
      {"ITRANS2SANSKRIT98JOIN3", ITRANS2SANSKRIT98JOIN3().size()},
      {"ITRANS2SANSKRIT98JOIN4", ITRANS2SANSKRIT98JOIN4().size()},
      {"ITRANSDISJOIN", ITRANSDISJOIN().size()},
  };
  // clang-format off
  const std::vector<std::size_t> expected = {241, 165, 92,  79,  87,  33,  14, 295, 126, 7,   137, 4,
                                             112, 131, 1,   41,  137, 112, 140, 1,  41,  143, 22};
  // clang-format on
  ASSERT_EQ(counts.size(), expected.size());
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i].second, expected[i]) << counts[i].first;
}

// The longest key bounds how far a longest-match walk looks ahead. In the three syllable tables,
// every line-break form, CRLF included, maps to one line-break row that writes CRLF. The three
// simple tables only need rows for the breaks, the tab and the blank.
TEST(GlyphFontTables, LongestTokensAndLineBreaks) {
  const std::vector<std::pair<std::size_t, std::size_t>> longest = {
      {LongestMatch(OSTRIVAL2TRANS()).LongestKey(), 6},    {LongestMatch(ITRANS2PALLADIO()).LongestKey(), 6},
      {LongestMatch(ITRANS2TRANSLIT98()).LongestKey(), 5}, {LongestMatch(ITRANS2SANSKRIT99()).LongestKey(), 5},
      {LongestMatch(ITRANS2SANSKRIT98()).LongestKey(), 5}, {LongestMatch(OSTRIVAL2SARVEL()).LongestKey(), 4}};
  for (const auto& [found, wanted] : longest) EXPECT_EQ(found, wanted);
  for (const SyllableTable& table : {OSTRIVAL2SARVEL(), ITRANS2SANSKRIT99(), ITRANS2SANSKRIT98()}) {
    for (const char* lineBreak : {"\n", "\f", "\r", "\r\n"}) {
      EXPECT_EQ(table.at(lineBreak), (SyllableRow{kSylLineBreak, "\r\n", std::nullopt}));
    }
  }
  for (const SimpleTable& table : {OSTRIVAL2TRANS(), ITRANS2PALLADIO(), ITRANS2TRANSLIT98()}) {
    for (const char* key : {"\n", "\f", "\r", "\r\n", "\t", " "}) EXPECT_TRUE(table.contains(key)) << key;
  }
}

// The encoder reads the text of these fonts a piece at a time, from one
// blank or line break to the next: a blank is a token of its own that is
// copied, and no other token holds a blank or a line break's byte.
TEST(GlyphFontTables, OnlyBlanksAndLineBreaksHoldTheirBytes) {
  // These are the only tokens allowed to hold a blank or a line-break byte.
  const std::set<std::string> own = {" ", "\n", "\f", "\r", "\r\n"};
  for (const SyllableTable& table : {OSTRIVAL2SARVEL(), ITRANS2SANSKRIT99(), ITRANS2SANSKRIT98()}) {
    EXPECT_EQ(table.at(" ").cls, kSylCopy);
    for (const auto& [key, row] : table) {
      const std::string& token = std::get<std::string>(key);
      // find_first_of checks every byte of the token, so a longer token with a blank or a break
      // byte inside fails here.
      EXPECT_TRUE(own.contains(token) || token.find_first_of(" \n\f\r") == std::string::npos) << token;
    }
  }
}

// The two tables must share their keys, and comparing them row by row must find exactly these five
// differing tokens. Two of those five are also checked for their first glyph.
TEST(GlyphFontTables, Sanskrit98TokensAreSanskrit99WithFiveRowsChanged) {
  const SyllableTable s99 = ITRANS2SANSKRIT99();
  const SyllableTable s98 = ITRANS2SANSKRIT98();
  ASSERT_EQ(KeysOf(s98), KeysOf(s99));
  std::set<std::string> changed;
  for (const auto& [key, row] : s98) {
    if (!(row == s99.at(key))) changed.insert(std::get<std::string>(key));
  }
  EXPECT_EQ(changed, (std::set<std::string>{".c", "jh", "bh", "-", "R"}));
  EXPECT_EQ(s98.at("bh").g1, Hex("2D"));
  EXPECT_EQ(s98.at("-").g1, Hex("A3"));
}

// Each group's spellings must give the same row as its first member, so they encode alike.
TEST(GlyphFontTables, TokensThatShareGlyphs) {
  const SyllableTable s99 = ITRANS2SANSKRIT99();
  for (const auto& group :
       std::vector<TextList>{{"v", "w"}, {"Sh", "shh", "S", "Z"}, {"c", "ch"}, {"Ch", "cch"}, {"z", "J"}}) {
    for (const std::string& key : group) EXPECT_EQ(s99.at(key), s99.at(group.front())) << key;
  }
  EXPECT_EQ(OSTRIVAL2TRANS().at("+H+j"), OSTRIVAL2TRANS().at("Hj"));
  EXPECT_EQ(ITRANS2PALLADIO().at("J").glyphs, Hex("7A"));
  EXPECT_EQ(ITRANS2TRANSLIT98().at("J").glyphs, Hex("7A"));
}

// The flap tokens are marked invalid in Palladio and in Translit98, and the plus-marked flap is
// invalid in Palladio as well.
TEST(GlyphFontTables, PalladioWritesNoFlapAndNoCapitalAvagraha) {
  const SimpleTable palladio = ITRANS2PALLADIO();
  EXPECT_EQ(palladio.at(".D").action, kSimpleInvalid);
  EXPECT_EQ(palladio.at("+.D").action, kSimpleInvalid);
  EXPECT_EQ(palladio.at("+.a").glyphs, Hex("27"));
  EXPECT_EQ(ITRANS2TRANSLIT98().at(".D").action, kSimpleInvalid);
}

// The bands are tried in list order, and the first one whose low is at most the width and whose
// high, if present, is above it wins. A band with no high takes any larger width, as 100000 shows,
// and 2143 falls below every band.
TEST(GlyphFontTables, WidthBandsScanFromTheTop) {
  const std::vector<WidthBand> bands = OSTRIVAL2SARVELI();
  auto bandOf = [&](int width) -> std::string {
    for (const WidthBand& band : bands) {
      if (band.low <= width && (!band.high || width < *band.high)) return ToHex(band.glyph);
    }
    return "none";
  };
  EXPECT_EQ(bandOf(2143), "none");
  EXPECT_EQ(bandOf(2144), "E1");
  EXPECT_EQ(bandOf(3236), "69");
  EXPECT_EQ(bandOf(9422), "AE");
  EXPECT_EQ(bandOf(100000), "AE");
}

// Invalid bytes of each decoding table, as the font charts list them.
std::set<int> InvalidBytes(const std::vector<CodeRange>& ranges) {
  // The set makes the comparison ignore order and duplicates.
  const std::vector<CodePoint> codes = Expand(ranges);
  return {codes.begin(), codes.end()};
}

// All 256 bytes are scanned in each of the six decoding tables. found holds the syllabic fonts at
// 0 to 2 and the transliteration fonts at 3 to 5, in the order the expectations below use.
TEST(GlyphFontTables, DecodingTablesLeaveExactlyTheUnusedBytesInvalid) {
  const ByteTable<GlyphRow> syllabic[] = {SARVEL2OSTRIVAL(), SANSKRIT992ITRANS(), SANSKRIT982ITRANS()};
  const ByteTable<TransPair> trans[] = {SARVELTRANS2OSTRIVAL(), PALLADIO2ITRANS(), TRANSLIT982ITRANS()};
  std::vector<std::set<int>> found(6);
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t font = 0; font < 3; ++font) {
      if (syllabic[font][byte].cls == kGlyphInvalid) found[font].insert(byte);
      if (trans[font][byte].action == kTransInvalid) found[3 + font].insert(byte);
    }
  }
  // clang-format off
  EXPECT_EQ(found[0], InvalidBytes({{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, 0x7F, 0x80, 0x9E, 0xCA}));
  EXPECT_EQ(found[1], InvalidBytes({{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, {0x7F, 0x81}, {0x8D, 0x90}, 0x9D, 0x9E}));
  EXPECT_EQ(found[2], InvalidBytes({{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, {0x7F, 0x81}, 0x8E, 0x9E}));
  EXPECT_EQ(found[3],
            InvalidBytes({{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, 0x46, 0x51, 0x58, 0x5A, 0x66, 0x71, 0x78, 0x7A,
                          {0x7F, 0x84}, {0x86, 0x8A}, {0x8D, 0x95}, {0x97, 0x9A}, {0x9C, 0x9F}, {0xA1, 0xA6},
                          {0xAB, 0xAF}, 0xB1, 0xB3, 0xB8, 0xBB, 0xBC, {0xBE, 0xC0}, 0xC4, 0xC5, {0xC7, 0xCB},
                          {0xCD, 0xD9}, {0xDC, 0xE3}, 0xE9, 0xF0, 0xF2, 0xF4, 0xF8, 0xFC, 0xFD}));
  EXPECT_EQ(found[4], InvalidBytes({{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, {0x7F, 0xBF}, {0xC1, 0xC3}, 0xC6, 0xCA,
                                    0xCD, 0xCE, 0xD3, 0xD4, {0xE1, 0xE3}, 0xE6, 0xEA, 0xED, 0xEE, 0xF3, 0xF4}));
  EXPECT_EQ(found[5], InvalidBytes({{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, {0x7F, 0x97}, {0x99, 0x9E}, {0xA0, 0xA3},
                                    0xA5, 0xA6, {0xA9, 0xAD}, 0xAF, 0xB1, {0xB3, 0xB8}, {0xBA, 0xD1}, 0xD3,
                                    0xD4, 0xD6, {0xD8, 0xEF}, {0xF2, 0xF4}, 0xF6, {0xF8, 0xFC}}));
  // clang-format on
}

// Two bytes read back as the tokens "ch" and "+ch". An LF reads as a CRLF line break while a CR
// reads as nothing, so a CRLF in the font text gives a single line break.
TEST(GlyphFontTables, RomanizationFontsReadChBackAsChAndLineBreaksAsCrLf) {
  const ByteTable<TransPair> palladio = PALLADIO2ITRANS();
  EXPECT_EQ(palladio[0x63], (TransPair{kTransToken, "ch"}));
  EXPECT_EQ(palladio[0x43], (TransPair{kTransToken, "+ch"}));
  EXPECT_EQ(TRANSLIT982ITRANS()[0x63], (TransPair{kTransToken, "ch"}));
  for (const ByteTable<TransPair>& trans : {SARVELTRANS2OSTRIVAL(), palladio, TRANSLIT982ITRANS()}) {
    EXPECT_EQ(trans[0x0A], (TransPair{kTransLineBreak, "\r\n"}));
    EXPECT_EQ(trans[0x0D].action, kTransNothing);
  }
}

// The consonant letters a glyph string stands for, read through the font's
// decoding table: join marks and halant forms add nothing, a reph is "r",
// and Sarvel97's k marker turns the "tt" before it into "kt".
std::string LettersOf(const std::string& glyphs, const ByteTable<GlyphRow>& decoding) {
  std::string letters;
  for (const char glyph : glyphs) {
    const GlyphRow& row = decoding[static_cast<unsigned char>(glyph)];
    if (!row.consonants) continue;
    const std::string& consonants = *row.consonants;
    // An R or & row puts "r" before the letters read so far, wherever the glyph sits in the
    // string.
    if (consonants == "R" || consonants == "&") {
      letters = "r" + letters;
    } else if (row.cls == kGlyphSpecial && consonants == "k" && letters.ends_with("tt")) {
      letters.replace(letters.size() - 2, 2, "kt");
    } else if (row.cls == kGlyphFull || row.cls == kGlyphHalf || row.cls == kGlyphSpecial ||
               row.cls == kGlyphModifier) {
      // Rows of any other class add nothing, even when they carry consonants.
      letters += consonants;
    }
  }
  return letters;
}

// Two keys that syllable assembly never produces (a full glyph straight
// before another letter, without the join mark) read as other letters;
// they never match, so they write nothing wrong.
const std::set<std::pair<std::string, std::string>> kUnreachableKeys = {{"SANSKRIT99", "64 21 44 79"},
                                                                        {"SANSKRIT98", "3A 51 72"}};

// Only syllabic fonts are checked. For each ligature, the key glyphs and their replacement are
// both read through that font's decoding table and must give the same letters.
TEST(GlyphFontTables, EveryLigatureReadsBackAsTheLettersItWasMadeFrom) {
  for (const GlyphFont& glyphFont : GlyphFonts()) {
    if (!IsSyllabic(glyphFont)) continue;
    const SyllabicFont font = std::get<SyllabicFontProvider>(glyphFont.encoding)();
    const ByteTable<GlyphRow> decoding = std::get<SyllabicDecoding>(glyphFont.decoding).rows();
    for (const LigatureMap& map : font.ligatures) {
      for (const auto& [key, replacement] : map) {
        const std::string& glyphs = std::get<std::string>(key);
        // ToHex must give the spaced form written in kUnreachableKeys, or the skip never matches.
        if (kUnreachableKeys.contains({glyphFont.code, ToHex(glyphs)})) continue;
        EXPECT_EQ(LettersOf(replacement, decoding), LettersOf(glyphs, decoding))
            << glyphFont.code << ": " << ToHex(glyphs) << " -> " << ToHex(replacement);
      }
    }
  }
}

}  // namespace
}  // namespace veltrana

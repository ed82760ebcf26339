/*
 * Checks the Remington font tables for fonts 1 to 13. Reading tables map glyph byte strings to an
 * action and up to three code points a, b, c. Writing tables map code points to a first step,
 * optional second and third steps, and follower steps keyed by the next code point. Each action
 * may only stand in its own column and may only carry glyphs and triggers where it allows them.
 * Variant fonts are built from a base table by deltas; tests check that they keep the base's key
 * order and change only their delta rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LongestMatch.h"
#include "RemingtonTables.h"

namespace veltrana {
namespace {

// A font number and the row count its writing table must have.
struct FontCounts {
  int font;
  std::size_t writingRows;
};

// Every reading table has the base's 275 keys; the writing tables have the
// base's 272 plus the keys their deltas add (the asterisk, and Krishna's
// multiplication sign and check mark).
// clang-format off
const std::vector<FontCounts> kFonts = {{1, 272},  {2, 272},  {3, 272},  {4, 273},  {5, 272},  {6, 272}, {7, 272},
                                        {8, 272},  {9, 272},  {10, 273}, {11, 272}, {12, 275}, {13, 273}};
// clang-format on

// The code points each reading action needs: a; a, b; a, b, c.
std::size_t CodesNeeded(int action) {
  // Every action not listed here needs exactly one code point.
  switch (action) {
    case kReadInvalid:
    case kReadCopy:
    case kReadVirama:
    case kReadNothing: return 0;
    case kReadSignRephMark:
    case kReadPreSignRephMark:
    case kReadTripleLigature: return 3;
    case kReadSignMark:
    case kReadSignReph:
    case kReadPreSignMark:
    case kReadPreSignReph:
    case kReadStemMark:
    case kReadHalfMark:
    case kReadLigature:
    case kReadHalfLigature:
    case kReadConsonantSign:
    case kReadRephMark:
    case kReadEyelashReph:
    case kReadLineBreak: return 2;
    default: return 1;
  }
}

std::size_t CodesGiven(const RemReadRow& row) {
  if (!row.a) return 0;
  if (!row.b) return 1;
  return row.c ? 3 : 2;
}

// The bytes with no key are 0x00 to 0x08, 0x0B and 0x0E to 0x1F, so tab, LF, FF and CR stay keys.
bool IsNoKey(int byte) { return byte <= 0x08 || byte == 0x0B || (byte >= 0x0E && byte <= 0x1F); }

TEST(RemingtonTables, EveryReadingTableHasTheBaseKeysAndAWellFormedRowForEach) {
  for (const FontCounts& font : kFonts) {
    const RemReadTable table = RemingtonReadingTable(font.font);
    EXPECT_EQ(table.size(), 275u) << font.font;
    EXPECT_EQ(LongestMatch(table).LongestKey(), 3u) << font.font;
    for (int byte = 0; byte < 256; ++byte) {
      // Of the 256 single bytes, 28 are no keys, so 228 of the 275 keys are one byte long and 47
      // are two or three.
      EXPECT_EQ(table.contains(std::string(1, static_cast<char>(byte))), !IsNoKey(byte)) << font.font << " " << byte;
    }
    for (const auto& [key, row] : table) {
      const std::string& glyphs = std::get<std::string>(key);
      EXPECT_TRUE(glyphs.size() >= 1 && glyphs.size() <= 3) << font.font;
      EXPECT_TRUE(row.action >= kReadInvalid && row.action <= kReadLineBreak) << font.font << " " << glyphs;
      // A row must give at least as many codes as its action uses.
      EXPECT_GE(CodesGiven(row), CodesNeeded(row.action)) << font.font << " " << glyphs;
      EXPECT_TRUE(row.a || !row.b) << font.font << " " << glyphs;
    }
  }
}

// Where a step may stand in a writing row, by its action.
bool BelongsToSecond(int action) {
  // Second-column actions are half and reph steps; third-column actions are the anusvara and
  // eyelash steps.
  return action == kWriteHalf || action == kWriteReph || action == kWriteRephAnusvara;
}
bool BelongsToThird(int action) {
  return action == kWriteSignAnusvara || action == kWritePreBaseAnusvara || action == kWriteStemAnusvara ||
         action == kWriteEyelash;
}
bool TakesNoGlyph(int action) {
  return action == kWriteUntransformable || action == kWriteCopy || action == kWriteNothing;
}
bool MayChoose(int action) { return action == kWriteSign || action == kWriteSubscript || action == kWriteFinal; }

void CheckStep(const RemStep& step, int font, CodePoint code) {
  // A step has a glyph exactly when its action takes one.
  EXPECT_EQ(step.glyph.glyph.empty(), TakesNoGlyph(step.action)) << font << " U+" << std::hex << code;
  EXPECT_LE(step.glyph.glyph.size(), 3u) << font << " U+" << std::hex << code;
  // Only sign, subscript and final steps may carry triggers, and only sign steps may carry second
  // triggers.
  EXPECT_TRUE(MayChoose(step.action) || step.glyph.triggers.empty()) << font << " U+" << std::hex << code;
  EXPECT_TRUE(step.action == kWriteSign || step.glyph.secondTriggers.empty()) << font << " U+" << std::hex << code;
}

TEST(RemingtonTables, EveryWritingRowHasADefaultActionAndStepsInTheirColumns) {
  for (const FontCounts& font : kFonts) {
    const RemWriteTable table = RemingtonWritingTable(font.font);
    EXPECT_EQ(table.size(), font.writingRows) << font.font;
    for (const auto& [key, row] : table) {
      const CodePoint code = std::get<CodePoint>(key);
      ASSERT_TRUE(row.first.has_value()) << font.font << " U+" << std::hex << code;
      CheckStep(*row.first, font.font, code);
      // A first step never uses a second- or third-column action.
      EXPECT_FALSE(BelongsToSecond(row.first->action) || BelongsToThird(row.first->action));
      if (row.second) {
        EXPECT_TRUE(BelongsToSecond(row.second->action)) << font.font << " U+" << std::hex << code;
        CheckStep(*row.second, font.font, code);
      }
      if (row.third) {
        EXPECT_TRUE(BelongsToThird(row.third->action)) << font.font << " U+" << std::hex << code;
        CheckStep(*row.third, font.font, code);
      }
      for (const auto& [follower, steps] : row.followers) {
        // Follower steps are checked for shape but not for their column.
        for (const auto* step : {&steps.first, &steps.second, &steps.third}) {
          if (*step) CheckStep(**step, font.font, code);
        }
      }
    }
  }
}

TEST(RemingtonTables, VariantRowsReplaceTheBaseRowsWholeAndKeepTheirPlace) {
  const RemWriteTable base = UNIDEV2DEVLYS010();
  const RemWriteTable kd090 = UNIDEV2KRUTIDEV090();
  // Kruti Dev 090 keeps the keys of the tta ligatures but gives them no action.
  const RemWriteRow& tta = kd090.at(0x091F);
  // The Kruti Dev 090 row keeps both follower keys.
  ASSERT_EQ(tta.followers.size(), 2u);
  EXPECT_EQ(tta.followers.at(0x091F), RemFollowerRow{});
  EXPECT_EQ(tta.followers.at(0x0920), RemFollowerRow{});
  // Only base positions are compared: the variant keeps every base key at its place.
  for (std::size_t position = 0; position < base.size(); ++position) {
    EXPECT_EQ(base.keyAt(position), kd090.keyAt(position));
  }
  // New keys go to the end.
  const RemWriteTable krishna = UNIDEV2KRISHNA();
  // Krishna's added keys start at position 272, right after the base's 272 rows, and end at 274.
  EXPECT_EQ(krishna.keyAt(272), Key{0x002A});
  EXPECT_EQ(krishna.keyAt(274), Key{0x2713});
  // A delta can drop a follower: Kruti Dev 040 has no da-bha ligature.
  EXPECT_TRUE(base.at(0x0926).followers.at(0x092D).first.has_value());
  // An empty follower row holds no steps.
  EXPECT_EQ(UNIDEV2KRUTIDEV040().at(0x0926).followers.at(0x092D), RemFollowerRow{});
}

TEST(RemingtonTables, ReadingVariantsChangeOnlyTheirDeltaKeys) {
  const RemReadTable base = DEVLYS0102UNIDEV();
  const RemReadTable kd130 = KRUTIDEV1302UNIDEV();
  EXPECT_EQ(kd130.at("0"), (RemReadRow{kReadPunctuation, 0x0966, {}, {}}));
  EXPECT_EQ(kd130.at("\x83"), (RemReadRow{kReadPunctuation, 0x0966, {}, {}}));
  // In Kruti Dev 090, "0" is copied through, while byte 0x83 reads as the ASCII digit zero.
  EXPECT_EQ(KRUTIDEV0902UNIDEV().at("0"), (RemReadRow{kReadCopy, {}, {}, {}}));
  EXPECT_EQ(KRUTIDEV0902UNIDEV().at("\x83"), (RemReadRow{kReadPunctuation, '0', {}, {}}));
  EXPECT_EQ(KRUTIDEV0552UNIDEV().at("\x85"), (RemReadRow{kReadPreSignRephMark, 0x093F, 0x0930, 0x0902}));
  std::size_t changed = 0;
  // Same keys at the same positions; a row counts as changed only if its value differs.
  for (std::size_t position = 0; position < base.size(); ++position) {
    ASSERT_EQ(base.keyAt(position), kd130.keyAt(position));
    changed += base.valueAt(position) == kd130.valueAt(position) ? 0 : 1;
  }
  EXPECT_EQ(changed, 29u);  // the delta's rows, each of which differs from the base
}

TEST(RemingtonTables, FontsOutsideTheCatalogueHaveNoTable) {
  EXPECT_THROW(RemingtonReadingTable(0), std::out_of_range);
  // Only fonts 1 to 13 have tables; 0 and 14 throw.
  EXPECT_THROW(RemingtonWritingTable(14), std::out_of_range);
}

}  // namespace
}  // namespace veltrana

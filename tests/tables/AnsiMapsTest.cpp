/*
 * Checks the byte-to-code-point reading map and the code-point-to-byte writing map against the
 * Tessaron code pages and against each other. PairsOf flattens a CodeMap in its stored order so
 * that the order itself can be compared. Sorted gives the code point order that the writing map
 * must keep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "AnsiMaps.h"
#include "TessaronAnsi.h"

namespace veltrana {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

Pairs PairsOf(const CodeMap& map) {
  Pairs pairs;
  for (std::size_t i = 0; i < map.size(); ++i) {
    pairs.emplace_back(std::get<CodePoint>(map.keyAt(i)), map.valueAt(i));
  }
  return pairs;
}

Pairs Sorted(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(AnsiMaps, ReadingMapHoldsTheFontPage2252ReadingPairsInItsOrder) {
  EXPECT_EQ(ANSI2UNICHARS().size(), 31u);
  EXPECT_EQ(PairsOf(ANSI2UNICHARS()), tessaron::ANSICP2252(true).Pairs());
}

TEST(AnsiMaps, WritingMapHoldsTheFontPage3252WritingPairsInCodePointOrder) {
  const Pairs writing = PairsOf(UNI2ANSICHARS());
  EXPECT_EQ(writing.size(), 32u);
  EXPECT_EQ(writing, Sorted(writing));
  EXPECT_EQ(writing, Sorted(tessaron::ANSICP3252(false).Pairs()));
}

// Swapping each of the 31 reading pairs and adding the one extra pair must give the 32 writing
// rows exactly.
TEST(AnsiMaps, WritingMapIsTheReadingMapInvertedPlusTheHyphen) {
  Pairs inverted = {{0x2010, 0x2D}};
  for (const auto& [byte, code] : PairsOf(ANSI2UNICHARS())) inverted.emplace_back(code, byte);
  EXPECT_EQ(PairsOf(UNI2ANSICHARS()), Sorted(inverted));
}

TEST(AnsiMaps, ProgramRowsReplaceTheLatin1MeaningOfTheirBytes) {
  const CodeMap reading = ANSI2UNICHARS();
  for (const auto& [byte, code] : Pairs{{0xAD, 0x2212}, {0xAF, 0x02C9}, {0xB5, 0x03BC}, {0xB7, 0x2219}}) {
    ASSERT_NE(reading.find(byte), nullptr) << byte;
    EXPECT_EQ(*reading.find(byte), code);
  }
  for (const CodePoint undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x2D}) EXPECT_FALSE(reading.contains(undefined));
}

// Changing a map returned by one call must leave the next call's map unchanged.
TEST(AnsiMaps, EveryCallBuildsAFreshMap) {
  CodeMap first = UNI2ANSICHARS();
  first.set(0x0915, 0x3F);
  EXPECT_FALSE(UNI2ANSICHARS().contains(0x0915));
}

}  // namespace
}  // namespace veltrana

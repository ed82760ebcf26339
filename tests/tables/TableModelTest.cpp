#include <gtest/gtest.h>

#include "TableModel.h"
#include "TablePrinter.h"
#include "VeltranaTable.h"

namespace veltrana {
namespace {

TEST(TableModel, EachProviderCallBuildsAnIndependentTable) {
  Table first = UNIDEV2SCHEME();
  const Table second = UNIDEV2SCHEME();
  ASSERT_EQ(first, second);

  const Row original = second.at(0x0915);
  first.set(0x0915, Row{kSchemeUntransformable});
  first.set(0x0041, Row{kSchemeCopy});
  EXPECT_EQ(second.at(0x0915), original);
  EXPECT_FALSE(second.contains(0x0041));
  EXPECT_EQ(second, UNIDEV2SCHEME());
}

TEST(TableModel, RepeatedKeyKeepsFirstPlaceWithLastRow) {
  const Table table = {{"k", Row{1}}, {"g", Row{2}}, {"k", Row{3, "x"}}, {"c", Row{4}}};
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(KeysOf(table), (std::vector<Key>{"k", "g", "c"}));
  EXPECT_EQ(table.at("k"), (Row{3, "x"}));
}

TEST(TableModel, TextKeysAreExactBytesAndNeverEqualIntegerKeys) {
  const Table table = {{65, Row{1}}, {"A", Row{2}}, {"65", Row{3}}, {"a", Row{4}}};
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.at(65), Row{1});
  EXPECT_EQ(table.at("A"), Row{2});
  EXPECT_EQ(table.at("a"), Row{4});
}

TEST(TableModel, AbsentKeyIsFoundAsNothingAndReadingItIsAnError) {
  const Table table = {{"k", Row{1}}};
  EXPECT_EQ(table.find("g"), nullptr);
  EXPECT_FALSE(table.contains("K"));
  EXPECT_THROW(table.at("g"), std::out_of_range);
}

TEST(TableModel, DeltaReplacesWholeRowsInPlaceAndAppendsNewKeys) {
  const Map baseFollowers = {{0x200C, ValueList{7, ":"}}, {0x200D, ValueList{7, ";"}}};
  const Table base = {{0x0915, Row{5, "k"}}, {0x094D, Row{7, nil, baseFollowers}}, {0x0930, Row{5, "r"}}};
  const Map deltaFollowers = {{0x0930, ValueList{6, "#"}}};
  const Table delta = {{0x0916, Row{5, "kh"}}, {0x094D, Row{7, "=", deltaFollowers}}};

  const Table variant = WithDelta(base, delta);

  EXPECT_EQ(KeysOf(variant), (std::vector<Key>{0x0915, 0x094D, 0x0930, 0x0916}));
  const Row& replaced = variant.at(0x094D);
  EXPECT_EQ(replaced[1], Value("="));
  EXPECT_EQ(replaced[2].AsMap(), deltaFollowers);
  EXPECT_FALSE(replaced[2].AsMap().contains(0x200C));
  EXPECT_EQ(base.at(0x094D)[2].AsMap(), baseFollowers);
}

TEST(TableModel, RangesExpandInOrder) {
  EXPECT_EQ(Expand({9, {0x30, 0x32}, 0x0966}), (std::vector<CodePoint>{9, 0x30, 0x31, 0x32, 0x0966}));
  EXPECT_TRUE(InRanges(0x31, {9, {0x30, 0x32}}));
  EXPECT_FALSE(InRanges(0x33, {9, {0x30, 0x32}}));
}

}  // namespace
}  // namespace veltrana

/*
 * Checks the table model and the builders. Keyed tables take text or code-point keys and keep
 * insertion order. A repeated key keeps its first position but takes the last row. WithDelta makes
 * a new table from a base: it replaces whole rows in place, appends new keys, drops the listed
 * keys and leaves the base untouched. Expand and InRanges read lists of single codes and inclusive
 * pairs, and the Add helpers append groups of keys in literal order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KeySchemeTables.h"
#include "TableBuilders.h"
#include "TableModel.h"
#include "TablePrinter.h"

namespace veltrana {
namespace {

// A row of a family whose rows carry a nested map, as UNIDEV2SCHEME's do.
struct NestedRow {
  int action = 0;
  std::optional<std::string> token = {};
  std::optional<OrderedMap<CodePoint, std::string>> followers = {};

  // The defaulted equality lets EXPECT_EQ compare whole rows, including the nested maps.
  bool operator==(const NestedRow&) const = default;
};
using NestedTable = KeyedMap<NestedRow>;

TEST(TableModel, EachProviderCallBuildsAnIndependentTable) {
  // Two calls must return equal tables that do not share state; changing one leaves the other
  // equal to a fresh call.
  SchemeTable first = UNIDEV2SCHEME();
  const SchemeTable second = UNIDEV2SCHEME();
  ASSERT_EQ(first, second);

  const SchemeRow original = second.at(0x0915);
  first.set(0x0915, SchemeRow{});
  first.set(0x0041, SchemeRow{});
  EXPECT_EQ(second.at(0x0915), original);
  EXPECT_FALSE(second.contains(0x0041));
  EXPECT_EQ(second, UNIDEV2SCHEME());
}

TEST(TableModel, RepeatedKeyKeepsFirstPlaceWithLastRow) {
  // "k" is given twice, so the table holds 3 keys in the order k, g, c, and "k" takes the
  // kKeyModifier row.
  const KeyTable table = {{"k", {kKeyCopy}}, {"g", {kKeyVowel}}, {"k", {kKeyModifier, 0x0902}}, {"c", {kKeySign}}};
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(KeysOf(table), (std::vector<Key>{"k", "g", "c"}));
  EXPECT_EQ(table.at("k"), (KeyRow{kKeyModifier, 0x0902}));
}

TEST(TableModel, TextKeysAreExactBytesAndNeverEqualIntegerKeys) {
  // The integer 65, the text "A" and the text "65" are three distinct keys, and text keys are
  // case-sensitive, so four keys remain.
  const KeyTable table = {{65, {kKeyCopy}}, {"A", {kKeyVowel}}, {"65", {kKeyModifier}}, {"a", {kKeyConsonant}}};
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.at(65).action, kKeyCopy);
  EXPECT_EQ(table.at("A").action, kKeyVowel);
  EXPECT_EQ(table.at("a").action, kKeyConsonant);
}

TEST(TableModel, AbsentKeyIsFoundAsNothingAndReadingItIsAnError) {
  const KeyTable table = {{"k", {kKeyCopy}}};
  EXPECT_EQ(table.find("g"), nullptr);
  EXPECT_FALSE(table.contains("K"));
  // at throws out_of_range, while find and contains report an absent key without throwing.
  EXPECT_THROW(table.at("g"), std::out_of_range);
}

TEST(TableModel, DeltaReplacesWholeRowsInPlaceAndAppendsNewKeys) {
  const OrderedMap<CodePoint, std::string> baseFollowers = {{0x200C, ":"}, {0x200D, ";"}};
  const NestedTable base = {{0x0915, {5, "k"}}, {0x094D, {7, std::nullopt, baseFollowers}}, {0x0930, {5, "r"}}};
  const OrderedMap<CodePoint, std::string> deltaFollowers = {{0x0930, "#"}};
  const NestedTable delta = {{0x0916, {5, "kh"}}, {0x094D, {7, "=", deltaFollowers}}};

  // 0x094D keeps its place with the delta's row, and 0x0916 is appended last; the followers maps
  // are not merged, so 0x200C is gone.
  const NestedTable variant = WithDelta(base, delta);

  EXPECT_EQ(KeysOf(variant), (std::vector<Key>{0x0915, 0x094D, 0x0930, 0x0916}));
  const NestedRow& replaced = variant.at(0x094D);
  EXPECT_EQ(replaced.token, "=");
  EXPECT_EQ(replaced.followers, deltaFollowers);
  EXPECT_FALSE(replaced.followers->contains(0x200C));
  EXPECT_EQ(base.at(0x094D).followers, baseFollowers);
}

TEST(TableModel, DeltaRemovesKeysAndTheOthersKeepTheirOrder) {
  const KeyTable base = {{"a", {kKeyVowel, 0x0905}},
                         {"k", {kKeyConsonant, 0x0915}},
                         {"kh", {kKeyConsonant, 0x0916}},
                         {"g", {kKeyConsonant, 0x0917}}};
  const KeyTable delta = {{"g", {kKeySign, 0x0917}}, {"x", {kKeySign, 0x0078}}};

  // Removing "k" and "a" leaves kh and g, g takes the delta row in place, and "x" is appended.
  const KeyTable variant = WithDelta(base, delta, {"k", "a"});

  EXPECT_EQ(KeysOf(variant), (std::vector<Key>{"kh", "g", "x"}));
  EXPECT_EQ(variant.at("g"), (KeyRow{kKeySign, 0x0917}));
  EXPECT_FALSE(variant.contains("k"));
  EXPECT_EQ(variant.find("a"), nullptr);
  // The positions of the remaining keys are found again after the removal.
  EXPECT_EQ(variant.at("kh"), (KeyRow{kKeyConsonant, 0x0916}));
  EXPECT_EQ(base.size(), 4u);
  // Removing a key that is not present throws out_of_range.
  EXPECT_THROW(WithDelta(base, delta, {"q"}), std::out_of_range);
}

TEST(TableModel, RangesExpandInOrder) {
  // A pair is an inclusive range, so {0x30, 0x32} gives three codes, placed in the order of the
  // list.
  EXPECT_EQ(Expand({9, {0x30, 0x32}, 0x0966}), (std::vector<CodePoint>{9, 0x30, 0x31, 0x32, 0x0966}));
  EXPECT_TRUE(InRanges(0x31, {9, {0x30, 0x32}}));
  EXPECT_FALSE(InRanges(0x33, {9, {0x30, 0x32}}));
}

TEST(TableBuilders, GroupsOfKeysKeepTheLiteralsOrder) {
  KeyTable table;
  AddKeys(table, {"\t", " "}, KeyRow{kKeyCopy});
  AddAscending(table, 0x0966, {"0", "1", "2"}, [](CodePoint code) { return KeyRow{kKeySign, code}; });
  AddLineBreaks(table, KeyRow{kKeyLineBreak, 0x0D, 0x0A});
  AddRows(table, KeyedRows<KeyRow>{{"k", {kKeyConsonant, 0x0915}}, {" ", {kKeyIgnore}}});

  // AddLineBreaks adds "\n", "\f", "\r" and "\r\n" with one shared row, and AddAscending gives "2"
  // the code 0x0966 + 2 = 0x0968; re-adding " " through AddRows keeps its second place but
  // replaces its row.
  EXPECT_EQ(KeysOf(table), (std::vector<Key>{"\t", " ", "0", "1", "2", "\n", "\f", "\r", "\r\n", "k"}));
  EXPECT_EQ(table.at(" "), (KeyRow{kKeyIgnore}));
  EXPECT_EQ(table.at("2"), (KeyRow{kKeySign, 0x0968}));
  EXPECT_EQ(table.at("\r\n"), (KeyRow{kKeyLineBreak, 0x0D, 0x0A}));
}

}  // namespace
}  // namespace veltrana

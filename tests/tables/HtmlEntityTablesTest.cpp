/*
 * Checks the HTML entity tables: rows of one code point from ENTITYCODECHARS, rows of a code-point
 * pair from ENTITYCODECHARS2, and the small ENTITYCODECHARSLOW map. Tests pin the row and name
 * counts, require every name to be distinct and alphanumeric, and require rows in strictly
 * ascending key order. They also check which name of a row comes first, using two linear-scan
 * NamesOf helpers that look a row up by its code or pair.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "HtmlEntityTables.h"

namespace veltrana {
namespace {

TEST(HtmlEntityTables, HoldEveryHtml5NameOnce) {
  const std::vector<EntityCharRow> chars = ENTITYCODECHARS();
  const std::vector<EntityPairRow> pairs = ENTITYCODECHARS2();
  std::set<std::string> names;
  size_t charNames = 0;
  size_t pairNames = 0;
  for (const EntityCharRow& row : chars) {
    // A row of one code carries between one and six names.
    EXPECT_TRUE(row.names.size() >= 1 && row.names.size() <= 6) << row.code;
    charNames += row.names.size();
    names.insert(row.names.begin(), row.names.end());
  }
  for (const EntityPairRow& row : pairs) {
    EXPECT_FALSE(row.names.empty()) << row.first;
    pairNames += row.names.size();
    names.insert(row.names.begin(), row.names.end());
  }
  EXPECT_EQ(chars.size(), 1446u);
  EXPECT_EQ(charNames, 2032u);
  EXPECT_EQ(pairs.size(), 65u);
  EXPECT_EQ(pairNames, 93u);
  // 2032 single-row names plus 93 pair-row names is 2125, so a set of that size shows that no name
  // repeats within or across the two tables.
  EXPECT_EQ(names.size(), 2125u) << "names must be distinct";
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    for (const char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
  }
}

TEST(HtmlEntityTables, RowsAscend) {
  const std::vector<EntityCharRow> chars = ENTITYCODECHARS();
  // Strict less-than also rules out two rows for the same code.
  for (size_t i = 1; i < chars.size(); ++i) EXPECT_LT(chars[i - 1].code, chars[i].code) << i;
  const std::vector<EntityPairRow> pairs = ENTITYCODECHARS2();
  for (size_t i = 1; i < pairs.size(); ++i) {
    // std::tie compares the pairs by first code, then by second.
    EXPECT_LT(std::tie(pairs[i - 1].first, pairs[i - 1].second), std::tie(pairs[i].first, pairs[i].second)) << i;
  }
}

// The names of a code point's row; empty when it has none.
std::vector<std::string> NamesOf(CodePoint code) {
  for (const EntityCharRow& row : ENTITYCODECHARS()) {
    if (row.code == code) return row.names;
  }
  return {};
}

std::vector<std::string> NamesOf(CodePoint first, CodePoint second) {
  for (const EntityPairRow& row : ENTITYCODECHARS2()) {
    if (row.first == first && row.second == second) return row.names;
  }
  return {};
}

TEST(HtmlEntityTables, TheWrittenNameComesFirst) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(NamesOf(0x0026), (Names{"amp", "AMP"}));
  EXPECT_EQ(NamesOf(0x00A8), (Names{"Dot", "die", "DoubleDot", "uml"}));
  EXPECT_EQ(NamesOf(0x00B7).front(), "middot");
  EXPECT_EQ(NamesOf(0x21A6).front(), "mapsto");  // "mapto" is no HTML5 name
  EXPECT_EQ(NamesOf(0x0009), Names{"Tab"});
  EXPECT_EQ(NamesOf(0x000A), Names{"NewLine"});
  // A row never has zero names, so an empty list here can only mean that 0x000D has no row at all.
  EXPECT_EQ(NamesOf(0x000D), Names{});
  EXPECT_EQ(NamesOf('f', 'j'), Names{"fjlig"});
  EXPECT_EQ(NamesOf(0x226A, 0x0338), (Names{"nLtv", "NotLessLess"}));
  EXPECT_EQ(NamesOf(0x226A, 0x20D2), Names{"nLt"});
  EXPECT_EQ(NamesOf(0x2242, 0x0338), (Names{"nesim", "NotEqualTilde"}));
}

TEST(HtmlEntityTables, LowNamesAreTheFourOfPlainText) {
  const KeyedMap<std::string> low = ENTITYCODECHARSLOW();
  ASSERT_EQ(low.size(), 4u);
  const std::vector<std::pair<CodePoint, std::string>> expected = {{34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}};
  size_t i = 0;
  // The map is walked in key order, so the four entries must come out as 34, 38, 60, 62.
  for (const auto& [code, name] : low) {
    EXPECT_EQ(code, Key(expected[i].first));
    EXPECT_EQ(name, expected[i].second);
    // This ties each low name to its code's row: it must be the first name listed there.
    EXPECT_EQ(NamesOf(expected[i].first).front(), name) << "the low names are the first names of their rows";
    ++i;
  }
}

}  // namespace
}  // namespace veltrana

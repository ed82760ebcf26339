/*
 * Checks the sort table, which maps code points to rows. Each row is in one of three classes, line
 * break, ignored or weighted, and only weighted rows carry a weight. The tests count the rows per
 * class and find exactly which weights from 33 to 233 are unused. They check that rows are listed
 * by class and then by rising weight, and that weights are shared only by Latin case pairs and by
 * the pair at weight 37. Spot checks cover the relative order of letters, digits and signs, and
 * the characters that are ignored or unknown.
 */
#include "SortOrderTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace veltrana {
namespace {

// The codes of each weight.
std::map<int, std::vector<CodePoint>> CodesByWeight(const SortTable& table) {
  // Uses only weighted rows; codes are kept in table order within each weight, and std::map keeps
  // the weights in ascending order.
  std::map<int, std::vector<CodePoint>> byWeight;
  for (const auto& [key, row] : table) {
    if (row.weight) byWeight[*row.weight].push_back(std::get<CodePoint>(key));
  }
  return byWeight;
}

// Gives nullopt both for an absent code and for a row without a weight.
std::optional<int> WeightOf(const SortTable& table, CodePoint code) {
  const SortRow* row = table.find(code);
  return row && row->weight ? std::optional<int>(*row->weight) : std::nullopt;
}

TEST(SortOrderTable, HoldsItsRowsByClassWithTheAddedLetters) {
  const SortTable table = SORTUNIASCCHARS();
  // The avagraha and the twelve e and o letters of the romanizations come
  // on top of 316 weighted characters.
  constexpr size_t kAdded = 13;
  std::map<int, size_t> byClass;
  for (const auto& [key, row] : table) {
    ++byClass[row.sortClass];
    EXPECT_EQ(row.weight.has_value(), row.sortClass == kSortWeighted) << std::get<CodePoint>(key);
  }
  // 483 rows in all: 3 line breaks, 151 ignored rows and 329 weighted rows.
  EXPECT_EQ(table.size(), 470 + kAdded);
  EXPECT_EQ(byClass[kSortLineBreak], 3u);
  EXPECT_EQ(byClass[kSortIgnored], 151u);
  EXPECT_EQ(byClass[kSortWeighted], 316 + kAdded);

  // Of the 201 weights from 33 to 233, five bands of 9, 6, 6, 9 and 6 must be unused; that leaves
  // 201 - 36 = 165 weights in use, the count checked below.
  std::set<int> unused;
  for (int weight = 33; weight <= 233; ++weight) unused.insert(weight);
  for (const auto& [weight, codes] : CodesByWeight(table)) unused.erase(weight);
  std::set<int> expected;
  for (auto [first, last] : {std::pair{119, 127}, {154, 159}, {170, 175}, {183, 191}, {218, 223}}) {
    for (int weight = first; weight <= last; ++weight) expected.insert(weight);
  }
  EXPECT_EQ(unused, expected);
  EXPECT_EQ(CodesByWeight(table).size(), 165u);
}

TEST(SortOrderTable, ListsBreaksIgnoredThenRisingWeights) {
  const SortTable table = SORTUNIASCCHARS();
  int previousClass = kSortLineBreak;
  int previousWeight = 0;
  for (const auto& [key, row] : table) {
    // The ranks 0, 1 and 2 give the required class order without relying on the numeric values of
    // the class constants.
    const int rank = row.sortClass == kSortLineBreak ? 0 : row.sortClass == kSortIgnored ? 1 : 2;
    const int previousRank = previousClass == kSortLineBreak ? 0 : previousClass == kSortIgnored ? 1 : 2;
    EXPECT_GE(rank, previousRank) << std::get<CodePoint>(key);
    if (row.weight) {
      // The check allows equal weights, because case pairs and other letters share a weight.
      EXPECT_GE(*row.weight, previousWeight) << std::get<CodePoint>(key);
      previousWeight = *row.weight;
    }
    previousClass = row.sortClass;
  }
}

TEST(SortOrderTable, GivesEachDevanagariWeightOneCodeAndEachLatinWeightBothCases) {
  for (const auto& [weight, codes] : CodesByWeight(SORTUNIASCCHARS())) {
    // Weights 192 to 217 are the 26 Latin letters, with weight 192 + n holding 'A' + n and 'a' +
    // n; other codes such as 0x0100 may share that weight.
    if (weight >= 192 && weight <= 217) {
      const std::set<CodePoint> letters(codes.begin(), codes.end());
      EXPECT_TRUE(letters.count('A' + weight - 192) && letters.count('a' + weight - 192)) << weight;
    } else if (weight == 37) {
      EXPECT_EQ(codes, (std::vector<CodePoint>{0x0950, 0xA8FD}));
    } else {
      EXPECT_EQ(codes.size(), 1u) << weight;
    }
  }
}

TEST(SortOrderTable, OrdersTheCharactersOfItsScripts) {
  const SortTable table = SORTUNIASCCHARS();
  // A missing or unweighted code gives -1.
  const auto weight = [&](CodePoint code) { return WeightOf(table, code).value_or(-1); };
  EXPECT_LT(weight(0x094D), weight(0x093E)) << "virama before the sign aa";
  EXPECT_EQ(weight(0x0100), 192);
  EXPECT_EQ(weight(0x0061), 192);
  EXPECT_EQ(weight(0x0041), 192);
  EXPECT_EQ(weight(0x015B), weight(0x0073));
  EXPECT_EQ(weight(0x0958), weight(0x0915) + 1) << "a nukta form right after its letter";
  for (CodePoint digit = '0'; digit <= '9'; ++digit) EXPECT_GT(weight(digit), weight('z'));
  for (CodePoint digit = 0x0966; digit <= 0x096F; ++digit) EXPECT_LT(weight(digit), weight('A'));
  // The avagraha between the letters a and aa.
  EXPECT_GT(weight(0x093D), weight(0x0905));
  EXPECT_LT(weight(0x093D), weight(0x0906));
  for (CodePoint e : {0x00CA, 0x00EA, 0x0112, 0x0113, 0x0206, 0x0207}) EXPECT_EQ(weight(e), weight('e')) << e;
  for (CodePoint o : {0x00D4, 0x00F4, 0x014C, 0x014D, 0x020E, 0x020F}) EXPECT_EQ(weight(o), weight('o')) << o;
}

TEST(SortOrderTable, IgnoresPunctuationAndKnowsNothingOutsideItsScripts) {
  const SortTable table = SORTUNIASCCHARS();
  for (CodePoint ignored : {0x0964, 0x0020, 0x002C, 0x0021, 0x0304, 0x200D}) {
    ASSERT_NE(table.find(ignored), nullptr) << ignored;
    // An ignored row must equal SortRow{kSortIgnored} exactly, so it carries no weight.
    EXPECT_EQ(*table.find(ignored), SortRow{kSortIgnored}) << ignored;
  }
  // Codes outside the table's scripts have no row at all.
  for (CodePoint invalid : {0x0B95, 0x00E4, 0x0000, 0x1E35}) EXPECT_EQ(table.find(invalid), nullptr) << invalid;
}

}  // namespace
}  // namespace veltrana

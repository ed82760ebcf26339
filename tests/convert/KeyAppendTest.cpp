/*
 * Checks that KEYAPPEND appends a piece to a target text in place, and that it puts the rule's
 * separator between them only when the target's last byte and the piece's first byte form one of
 * the rule's pairs. Each rule is a SeparatorRule built from a separator and a pair list, here
 * OSTRIVALDISJOIN() or OstrivalSeparatorRule(). One overload takes the piece by pointer and
 * empties it once it has been appended.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KeyAppend.h"
#include "KeySchemeTables.h"

namespace veltrana {
namespace {

// The cases cover pairs that the expected output splits (k h, a i, T h, H j), pairs that stay
// joined, an empty target or piece, and a target that already ends in the separator, where "a\\" +
// "i" gains no second one.
TEST(KeyAppend, OstrivalSeparatorGoesOnlyBetweenPairsThatWouldReadAsOneKey) {
  const SeparatorRule ostrival("\\", OSTRIVALDISJOIN());
  struct Case {
    std::string target;
    std::string piece;
    std::string expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"k", "h", "k\\h"},   {"a", "i", "a\\i"},   {"xk", "ha", "xk\\ha"}, {"T", "h", "T\\h"},
      {"k", "a", "ka"},     {"t", "H", "tH"},     {"kS", "A", "kSA"},      {"", "h", "h"},
      {"k", "", "k"},       {"", "", ""},         {"H", "j", "H\\j"},      {"a\\", "i", "a\\i"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case works on a copy because KEYAPPEND changes its target.
    std::string target = c.target;
    KEYAPPEND(target, c.piece, ostrival);
    EXPECT_EQ(target, c.expected) << c.target << " + " << c.piece;
  }
}

// OstrivalSeparatorRule() is expected to act like the rule built from OSTRIVALDISJOIN(): every
// listed pair gets the separator, while "k" + "a" does not.
TEST(KeyAppend, OstrivalRuleAlsoSeparatesThePairsOfLongerSignKeys) {
  const SeparatorRule ostrival = OstrivalSeparatorRule();
  const std::vector<std::pair<std::string, std::string>> joined = {
      {"M", "M"}, {".", "."}, {"R", "s"}, {"k", "h"}, {"a", "i"}};
  for (const auto& [target, piece] : joined) {
    std::string text = target;
    KEYAPPEND(text, piece, ostrival);
    EXPECT_EQ(text, target + "\\" + piece);
  }
  std::string text = "k";
  KEYAPPEND(text, "a", ostrival);
  EXPECT_EQ(text, "ka");
}

// An empty separator behaves like the default rule, so "k" + "h" stays "kh" even though "kh" is a
// pair under OSTRIVALDISJOIN().
TEST(KeyAppend, WithoutSeparatorPiecesAreAppendedAsTheyAre) {
  for (const SeparatorRule& rule : {SeparatorRule(), SeparatorRule("", OSTRIVALDISJOIN())}) {
    std::string target = "k";
    KEYAPPEND(target, "h", rule);
    EXPECT_EQ(target, "kh");
  }
}

// Only "kh" has two bytes, so the one-, three- and zero-byte entries never act. Tracing "k" + "x"
// + "k" + "h": only the last step meets a pair, which gives "kxk\\h".
TEST(KeyAppend, OnlyTwoByteTextsArePairs) {
  const SeparatorRule rule("\\", {"k", "khx", "", "kh"});
  std::string target = "k";
  KEYAPPEND(target, "x", rule);
  KEYAPPEND(target, "k", rule);
  KEYAPPEND(target, "h", rule);
  EXPECT_EQ(target, "kxk\\h");
}

// The pointer form: "a" + "ia" separates the pair "ai", and the pending string is left empty
// afterwards.
TEST(KeyAppend, PendingTextIsEmptiedOnceAppended) {
  const SeparatorRule ostrival("\\", OSTRIVALDISJOIN());
  std::string output = "a";
  std::string pending = "ia";
  KEYAPPEND(output, &pending, ostrival);
  EXPECT_EQ(output, "a\\ia");
  EXPECT_TRUE(pending.empty());
}

}  // namespace
}  // namespace veltrana

#include "HashTranslation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrana {
namespace {

RewriteMap Map(std::initializer_list<std::pair<std::string, std::optional<std::string>>> entries) {
  RewriteMap map;
  for (const auto& [key, value] : entries) map.set(key, value);
  return map;
}

// Texts that hash translation hands back as they stand.
TEST(HashTran, LongestKeyWinsAndUnmatchedBytesStay) {
  const RewriteMap map = Map({{"a", "1"}, {"ab", "2"}, {"xyzvw", "5"}, {"bc", "3"}});
  EXPECT_EQ(HASHTRAN("abc", map), "2c");
  // The longest key has five bytes; a two-byte key still matches at the end.
  EXPECT_EQ(HASHTRAN("zzbc", map), "zz3");
  EXPECT_EQ(HASHTRAN("xyzvwa", map), "51");
}

TEST(HashTran, BlankTextOrEmptyMapComesBackUnchanged) {
  const RewriteMap map = Map({{" ", "_"}, {"\r", "R"}, {"\n", "N"}, {"a", "b"}});
  EXPECT_EQ(HASHTRAN(" \r\n \n", map), " \r\n \n");
  EXPECT_EQ(HASHTRAN(" a\n", map), "_bN");
  EXPECT_EQ(HASHTRAN("abc", RewriteMap{}), "abc");
  EXPECT_EQ(HASHTRAN("", map), "");
}

TEST(HashTran, KeysOfSeveralCharactersMatchWholeUtf8Characters) {
  // KA NUKTA -> QA, NA NUKTA -> NNNA.
  const RewriteMap map = Map({{"\u0915\u093C", "\u0958"}, {"\u0928\u093C", "\u0929"}});
  EXPECT_EQ(HASHTRAN("\u0915\u093C\u0915\u0928\u093C", map), "\u0958\u0915\u0929");
}

// A console run whose error report is UTF-8, so that its entries can be read.
class HashTranReport : public testing::Test {
 protected:
  HashTranReport() : sys(false) {
    sys.nErrType = 3;
    sys.bErrMark = [this](const std::string& mark) { routineMarks.push_back(mark); };
  }

  Sys sys;
  std::vector<std::string> routineMarks;
};

TEST_F(HashTranReport, ExUniTranslatesLineByLineAndEndsEveryLineWithLf) {
  const RewriteMap map = Map({{"a", "A"}, {"b", "B"}, {"\r", "\r"}, {" ", " "}});
  EXPECT_EQ(HASHTRANEXUNI(sys, "ab\nba", map, false), "AB\nBA\n");
  EXPECT_EQ(HASHTRANEXUNI(sys, "ab\r\nba\n", map, false), "AB\r\nBA\n");
  // Blank lines at the end are not taken; blank lines between are.
  EXPECT_EQ(HASHTRANEXUNI(sys, "a\n\nb\n \t\r\n\n", map, false), "A\n\nB\n");
  EXPECT_EQ(HASHTRANEXUNI(sys, " \r\n", map, false), " \r\n");
  EXPECT_EQ(sys.nInv + sys.nUnt, 0);
}

TEST_F(HashTranReport, ExUniTwoCharacterKeyConsumesBoth) {
  // Tamil KA with superscript two reads as KHA; the superscript alone is no key.
  const RewriteMap map = Map({{"\u0B95\u00B2", "\u0916"}, {"\u0B95", "\u0915"}});
  EXPECT_EQ(HASHTRANEXUNI(sys, "\u0B95\u00B2\u0B95", map, false), "\u0916\u0915\n");
  EXPECT_EQ(sys.nInv, 0);
}

TEST_F(HashTranReport, ExUniReportsAgainstTheLineAndMarksTheResult) {
  const RewriteMap map = Map({{"a", "A"}, {"\u0915", "k"}, {"xy", std::nullopt}});
  const std::string result = HASHTRANEXUNI(sys, "a\na\n\u0915\u0915%xya\n", map, false);
  // The invalid % and the untransformable xy each leave the mark in place.
  EXPECT_EQ(result, "A\nA\nkk??A\n");
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 1);
  const std::string& report = sys.cErrBuff;
  const auto first = report.find("Line 3: \u0915\u0915%xya");
  ASSERT_NE(first, std::string::npos) << report;
  EXPECT_NE(report.find("Position 3:", first), std::string::npos) << report;
  EXPECT_NE(report.find("Position 4:", first), std::string::npos) << report;
  // The routine's own callback is back in place and saw nothing.
  EXPECT_TRUE(routineMarks.empty());
  sys.bErrMark("?");
  EXPECT_EQ(routineMarks.size(), 1u);
}

TEST_F(HashTranReport, ExUniCopyFlagCopiesWhatItCannotTranslate) {
  const RewriteMap map = Map({{"a", "A"}, {"xy", std::nullopt}});
  EXPECT_EQ(HASHTRANEXUNI(sys, "a%xy\u0915a", map, true), "A%xy\u0915A\n");
  EXPECT_EQ(sys.nInv + sys.nUnt, 0);
}

TEST_F(HashTranReport, ExUniWritesValuesLongerThanTheirKeysWholeAroundMarks) {
  // Values of every length around the short-copy size, from one-byte keys,
  // with marks between them; the plain HASHTRAN gives the same values.
  const std::string fifteen(15, 'f');
  const std::string sixteen(16, 's');
  const std::string long40(40, 'L');
  const RewriteMap map =
      Map({{"a", fifteen}, {"b", sixteen}, {"c", long40}, {"\u0915", "\u0995\u09CD\u09B7"}, {"d", ""}});
  const std::string line = "abc%\u0915dcba%\u0915";
  const std::string expected = fifteen + sixteen + long40 + "?" + "\u0995\u09CD\u09B7" + long40 +
                               sixteen + fifteen + "?" + "\u0995\u09CD\u09B7";
  EXPECT_EQ(HASHTRANEXUNI(sys, line + "\n" + line, map, false), expected + "\n" + expected + "\n");
  EXPECT_EQ(sys.nInv, 4);
  const std::string whole = "abcd\u0915cba";
  EXPECT_EQ(HASHTRANEXUNI(sys, whole, map, false), HASHTRAN(whole, map) + "\n");
}

TEST_F(HashTranReport, ExUniStrayContinuationByteIsOneCharacter) {
  const RewriteMap map = Map({{"a", "A"}});
  EXPECT_EQ(HASHTRANEXUNI(sys, "a\x80\x80" "a", map, true), "A\x80\x80" "A\n");
  EXPECT_EQ(HASHTRANEXUNI(sys, "a\x80\x80" "a", map, false), "A??A\n");
  EXPECT_EQ(sys.nInv, 2);
}

TEST_F(HashTranReport, ExByteCountsLinesAtMatchedBreaks) {
  const RewriteMap map = Map({{"a", "A"}, {"\r", "\r"}, {"\n", "\n"}, {"\f", "\f"}, {"q", std::nullopt}});
  // CR LF is one break, FF another: the bad byte stands in line 3.
  const std::string result = HASHTRANEXBYTE(sys, "a\r\na\fa%q", map, false);
  EXPECT_EQ(result, "A\r\nA\fA??");
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 1);
  EXPECT_NE(sys.cErrBuff.find("Line 3: a%q"), std::string::npos) << sys.cErrBuff;
  // Bytes 7 and 8 of the text, the second and third of their line.
  EXPECT_NE(sys.cErrBuff.find("Position 2:  Character \xE2\x80\x9C%"), std::string::npos) << sys.cErrBuff;
  EXPECT_NE(sys.cErrBuff.find("Position 3:  Character \xE2\x80\x9Cq"), std::string::npos) << sys.cErrBuff;
  EXPECT_EQ(HASHTRANEXBYTE(sys, "a%q", map, true), "A%q");
}

}  // namespace
}  // namespace veltrana

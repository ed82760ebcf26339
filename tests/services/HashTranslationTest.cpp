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

// Records what a translation reports, and hands back "?" as the mark.
class RecordingReporter : public BadCharacterReporter {
 public:
  struct Entry {
    std::string character;
    int64_t line;
    int64_t lineStart;
    int64_t position;
    bool invalid;
    std::string lineText;
    bool operator==(const Entry&) const = default;
  };

  std::string_view Report(const BadCharacter& bad) override {
    entries.push_back({std::string(std::get<std::string_view>(bad.character)), bad.line, bad.lineStart, bad.position,
                       bad.invalid, std::string(bad.lineText)});
    return "?";
  }

  std::vector<Entry> entries;
};

class HashTranReport : public testing::Test {
 protected:
  RecordingReporter reporter;
};

TEST_F(HashTranReport, ExUniTranslatesLineByLineAndEndsEveryLineWithLf) {
  const RewriteMap map = Map({{"a", "A"}, {"b", "B"}, {"\r", "\r"}, {" ", " "}});
  EXPECT_EQ(HASHTRANEXUNI("ab\nba", map, false, reporter), "AB\nBA\n");
  EXPECT_EQ(HASHTRANEXUNI("ab\r\nba\n", map, false, reporter), "AB\r\nBA\n");
  // Blank lines at the end are not taken; blank lines between are.
  EXPECT_EQ(HASHTRANEXUNI("a\n\nb\n \t\r\n\n", map, false, reporter), "A\n\nB\n");
  EXPECT_EQ(HASHTRANEXUNI(" \r\n", map, false, reporter), " \r\n");
  EXPECT_TRUE(reporter.entries.empty());
}

TEST_F(HashTranReport, ExUniTwoCharacterKeyConsumesBoth) {
  // Tamil KA with superscript two reads as KHA; the superscript alone is no key.
  const RewriteMap map = Map({{"\u0B95\u00B2", "\u0916"}, {"\u0B95", "\u0915"}});
  EXPECT_EQ(HASHTRANEXUNI("\u0B95\u00B2\u0B95", map, false, reporter), "\u0916\u0915\n");
  EXPECT_TRUE(reporter.entries.empty());
}

TEST_F(HashTranReport, ExUniReportsAgainstTheLineAndMarksTheResult) {
  const RewriteMap map = Map({{"a", "A"}, {"\u0915", "k"}, {"xy", std::nullopt}});
  const std::string result = HASHTRANEXUNI("a\na\n\u0915\u0915%xya\n", map, false, reporter);
  // The invalid % and the untransformable xy each leave the mark in place,
  // reported at their characters' places in their own line.
  EXPECT_EQ(result, "A\nA\nkk??A\n");
  const std::string line = "\u0915\u0915%xya";
  EXPECT_EQ(reporter.entries,
            (std::vector<RecordingReporter::Entry>{{"%", 3, 1, 3, true, line}, {"xy", 3, 1, 4, false, line}}));
}

TEST_F(HashTranReport, ExUniCopyFlagCopiesWhatItCannotTranslate) {
  const RewriteMap map = Map({{"a", "A"}, {"xy", std::nullopt}});
  EXPECT_EQ(HASHTRANEXUNI("a%xy\u0915a", map, true, reporter), "A%xy\u0915A\n");
  EXPECT_TRUE(reporter.entries.empty());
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
  const std::string expected =
      fifteen + sixteen + long40 + "?" + "\u0995\u09CD\u09B7" + long40 + sixteen + fifteen + "?" + "\u0995\u09CD\u09B7";
  EXPECT_EQ(HASHTRANEXUNI(line + "\n" + line, map, false, reporter), expected + "\n" + expected + "\n");
  EXPECT_EQ(reporter.entries.size(), 4u);
  const std::string whole = "abcd\u0915cba";
  EXPECT_EQ(HASHTRANEXUNI(whole, map, false, reporter), HASHTRAN(whole, map) + "\n");
}

TEST_F(HashTranReport, ExUniStrayContinuationByteIsOneCharacter) {
  const RewriteMap map = Map({{"a", "A"}});
  EXPECT_EQ(HASHTRANEXUNI("a\x80\x80"
                          "a",
                          map, true, reporter),
            "A\x80\x80"
            "A\n");
  EXPECT_EQ(HASHTRANEXUNI("a\x80\x80"
                          "a",
                          map, false, reporter),
            "A??A\n");
  EXPECT_EQ(reporter.entries, (std::vector<RecordingReporter::Entry>{{"\x80", 1, 1, 2, true,
                                                                      "a\x80\x80"
                                                                      "a"},
                                                                     {"\x80", 1, 1, 3, true,
                                                                      "a\x80\x80"
                                                                      "a"}}));
}

TEST_F(HashTranReport, ExByteCountsLinesAtMatchedBreaks) {
  const RewriteMap map = Map({{"a", "A"}, {"\r", "\r"}, {"\n", "\n"}, {"\f", "\f"}, {"q", std::nullopt}});
  // CR LF is one break, FF another: the bad bytes 7 and 8 stand in line 3,
  // which starts at byte 6; they are reported against the whole text.
  const std::string result = HASHTRANEXBYTE("a\r\na\fa%q", map, false, reporter);
  EXPECT_EQ(result, "A\r\nA\fA??");
  EXPECT_EQ(reporter.entries,
            (std::vector<RecordingReporter::Entry>{{"%", 3, 6, 7, true, ""}, {"q", 3, 6, 8, false, ""}}));
  EXPECT_EQ(HASHTRANEXBYTE("a%q", map, true, reporter), "A%q");
  EXPECT_EQ(reporter.entries.size(), 2u);
}

}  // namespace
}  // namespace veltrana

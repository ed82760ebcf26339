/*
 * Tests the Unicode query, which turns a file's bytes into a report. The report covers how the
 * file is marked, whether its contents decode, how wide its characters are, and a table of
 * character counts by block. The fixture sets up a Sys as the console driver would, with a fixed
 * report clock so the start line never changes. Query repeats the front end's detection of input
 * type, byte length and character count before calling UNICODEQUERY. The tests compare whole
 * reports in ANSI and RTF form, the form chosen from the output name, the sentences and input font
 * for each encoding, the table rows and their sum, number grouping, and the file line.
 */
#include "UnicodeQuery.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ErrorReport.h"
#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

using tessaron::Repeat;

// A console Sys set up as the driver leaves it for a query of a file.
class UnicodeQueryTest : public ::testing::Test {
 protected:
  // The Ansi font entry is what the RTF report's font table and size come from: Arial at 10 points
  // becomes \fs20, since RTF sizes are in half-points.
  UnicodeQueryTest() : sys(false) {
    sys.nConvType = 18;
    CONVTYPELABEL(sys);
    sys.hFonts.set("Ansi", Font{"Arial", 10});
    sys.cInFile = "in.txt";
    sys.lInFile = true;
    sys.lOutFile = true;
    sys.cOutFile = "report.txt";
    // The clock is replaced so the start line is fixed. As in std::tm, tm_year counts from 1900
    // and tm_mon from 0. The old clock is saved so the destructor can put it back for later tests.
    previousClock = SetReportClock([] {
      std::tm t{};
      t.tm_year = 122, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 10, t.tm_min = 4, t.tm_sec = 5;
      return t;
    });
    // Cleared after setup, so each test sees only the status calls of its queries.
    ClearStatusCalls();
  }
  ~UnicodeQueryTest() override { SetReportClock(previousClock); }

  // Reads the file's bytes as the front end does, then queries them.
  void Query(const std::string& fileBytes) {
    sys.cInBuff = fileBytes;
    int found = 0;
    // UNICODETYPE returns the detected form and a second result through found, which is kept in
    // nInTypeF. nInLenC, the character count, is the number the table's rows must add up to.
    sys.nInType = UNICODETYPE(sys.cInBuff, &found);
    sys.nInTypeF = found;
    sys.nInLen = static_cast<int64_t>(sys.cInBuff.size());
    sys.nInLenC = UNICODELEN(sys.cInBuff, sys.nInType);
    UNICODEQUERY(sys);
  }

  bool Reports(const std::string& text) const { return sys.cOutBuff.find(text) != std::string::npos; }

  Sys sys;
  ReportClock previousClock;
};

TEST_F(UnicodeQueryTest, AnsiReportOfAnAsciiFile) {
  // Six characters: one space (1/6, shown 17%), CR and LF as two newline characters (33%), and a,
  // b and c as three Basic Latin (50%).
  Query("ab c\r\n");

  const std::string rule = Repeat("-", 50) + "\r\n";
  EXPECT_EQ(sys.cOutBuff, "Veltrana -- Unicode query\r\nQuery started 5 March 2022 10:04:05\r\n" + rule +
                              "File in.txt\r\nThis file is unmarked (does not have a byte order mark).\r\n" + rule +
                              "The text contains only 7-bit characters, which may be an ASCII romanization.\r\n" +
                              rule +
                              "Chars   Pct  Character block\r\n\r\n"
                              "    1   17%  Spaces\r\n"
                              "    2   33%  Newline characters\r\n"
                              "    3   50%  Basic Latin (7-bit ASCII)\r\n"
                              "\r\n"
                              "    6  100%  Total characters\r\n" +
                              Repeat("=", 50) + "\r\n");
  EXPECT_EQ(sys.nOutType, FILE_ANSI);
  EXPECT_EQ(sys.cInFont, "Ansi");
  EXPECT_EQ(sys.cOutFont, "Ansi");
  EXPECT_FALSE(sys.lOutUni);
  // The query sends a single status call, its completion.
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStatEnd, "Unicode query completed"}}));
}

TEST_F(UnicodeQueryTest, RtfReportOfAShortFile) {
  sys.cOutFile = "Report.RTF";
  Query("ab");

  const std::string rule = Repeat("\\u9472?", 50) + "\\par\r\n";
  EXPECT_EQ(sys.cOutBuff,
            "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n\\uc1\\pard\r\n"
            "\\f0\\fs20 Veltrana \\u8212? Unicode query\\par\r\n"
            "Query started 5 March 2022 10:04:05\\par\r\n" +
                rule + "File in.txt\\par\r\nThis file is unmarked (does not have a byte order mark).\\par\r\n" + rule +
                "The text contains only 7-bit characters, which may be an ASCII romanization.\\par\r\n" + rule +
                "\\pard\\tqr\\tx791\\tqr\\tx1458\\tx1625\r\n"
                "\\tab Chars\\tab Pct\\tab Character block\\par\r\n"
                "\\par\r\n"
                "\\tab 2\\tab 100%\\tab Basic Latin (7-bit ASCII)\\par\r\n"
                "\\par\r\n"
                "\\tab 2\\tab 100%\\tab Total characters\\par\r\n"
                "\\pard" +
                Repeat("\\u9552?", 50) + "\\par\r\n}");
  EXPECT_EQ(sys.nOutType, FILE_RTF);
}

// Without an output file the report is rich text where the front end shows
// rich text (the window), plain text where it prints it (the console).
TEST_F(UnicodeQueryTest, ReportFormFollowsTheOutputFileName) {
  struct Case {
    bool outFile;
    std::string name;
    int outType;
    bool plain = false;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {true, "report.txt", FILE_ANSI},
      {true, "Report.RTF", FILE_RTF},
      {true, "report.rtf.txt", FILE_ANSI},
      {true, "report", FILE_ANSI},
      {false, "", FILE_RTF},
      {false, "", FILE_ANSI, true},
      {true, "Report.RTF", FILE_RTF, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The cases show that only the last extension counts, in either case: report.rtf.txt gives
    // ANSI and Report.RTF gives RTF. With no output file the report is RTF unless lOutPlain is
    // set. lOutPlain has no effect when the file name asks for RTF.
    sys.lOutFile = c.outFile;
    sys.cOutFile = c.name;
    sys.lOutPlain = c.plain;
    Query("a");
    EXPECT_EQ(sys.nOutType, c.outType) << c.name;
    // An RTF report is recognised by its opening group, so the text must agree with nOutType.
    EXPECT_EQ(sys.cOutBuff.starts_with("{\\rtf1"), c.outType == FILE_RTF) << c.name;
  }
}

TEST_F(UnicodeQueryTest, SentencesRowsAndFontByInput) {
  // A three-byte UTF-8 Devanagari letter. In the first case it makes 3 of 4 characters, 75%, with
  // the space as the fourth.
  const std::string ka = "\xE0\xA4\x95";
  struct Case {
    std::string name;
    std::string fileBytes;
    std::vector<std::string> reported;
    std::string font;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"unmarked UTF-8 Devanagari", ka + " " + ka + ka,
       {"This file is unmarked (does not have a byte order mark).\r\n"
        "File contents are in UTF-8 format, which Veltrana recognizes.\r\n",
        "The text contains Unicode characters which are not 8-bit characters.", "    3   75%  Devanagari\r\n"},
       "UDev"},
      {"more Latin than Devanagari", ka + "abc", {"    3   75%  Basic Latin (7-bit ASCII)\r\n"}, "Ansi"},
      {"equal counts: the earlier block", "\xE0\xA6\x95" + ka, {"Bengali"}, "UDev"},
      {"marked UTF-8 with a bad byte", "\xEF\xBB\xBF" "a\xFF" "b",
       {"This file is marked as a UTF-8 file (8-bit Unicode).\r\n"
        "The file contents are not in valid UTF-8 format and may not be interpreted correctly.\r\n",
        "    1   33%  Errors\r\n"},
       "Ansi"},
      {"marked UTF-16LE", std::string("\xFF\xFE\x15\x09", 4),
       {"The file contents are in valid UTF-16LE format.\r\n"}, "UDev"},
      {"marked UTF-16BE", std::string("\xFE\xFF\x09\x15", 4),
       {"This file is marked as a UTF-16BE file (16-bit Unicode, big endian type).\r\n"
        "The file contents are in valid UTF-16BE format.\r\n"},
       "UDev"},
      {"RTF with unbalanced braces", "{\\rtf1 abc",
       {"The file contents are not in valid RTF format and may not be interpreted correctly.\r\n"}, "Ansi"},
      {"well-formed RTF", "{\\rtf1 \\u2325?}", {"The file contents are in valid RTF format.\r\n"}, "UDev"},
      {"Latin-1 letters in UTF-8", "caf\xC3\xA9",
       {"The text contains only 8-bit characters, which may be ANSI or non-Unicode font text.",
        "    1   25%  Latin-1 Supplement (8-bit ANSI upper half)\r\n"},
       "Ansi"},
      {"ANSI byte above 127", "caf\xE9", {"only 8-bit characters", "    1   25%  Latin-1 Supplement"}, "Ansi"},
      {"controls", std::string("a\x01\t\f", 4), {"Miscellaneous control characters\r\n", "Tabs\r\n",
                                                  "    1   25%  Newline characters"}, "Ansi"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Query(c.fileBytes);
    for (const std::string& text : c.reported)
      EXPECT_TRUE(Reports(text)) << c.name << ": " << text << "\n" << sys.cOutBuff;
    EXPECT_EQ(sys.cInFont, c.font) << c.name;
  }
}

// The rows of the text form's table, the total's last, by label and count.
std::vector<std::pair<std::string, int64_t>> TableRows(const std::string& report) {
  // A row has a right-aligned count that may hold thousands commas, a percent that may be <1, two
  // spaces and the label. The \r is matched because getline splits only at LF. Header and rule
  // lines start with no count and are skipped.
  static const std::regex kRow(R"( *([0-9,]+) +(<1|[0-9]+)%  (.+)\r)");
  std::vector<std::pair<std::string, int64_t>> rows;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, kRow)) continue;
    std::string digits = match[1];
    // Commas are removed so stoll reads 1,234 as 1234.
    std::erase(digits, ',');
    rows.emplace_back(match[3], std::stoll(digits));
  }
  return rows;
}

// Whether the contents are valid is a matter of their encoding: a character
// that belongs to no block, a non-character or one beyond U+FFFF is well
// encoded all the same. What does not decode counts once as an error, and
// the rows add up to the total.
TEST_F(UnicodeQueryTest, ValidityDependsOnTheEncodingAlone) {
  const std::string utf8Mark = "\xEF\xBB\xBF";
  const std::string le = "\xFF\xFE";
  const std::string be = "\xFE\xFF";
  const std::string wider = "The text contains Unicode characters which are not 8-bit characters.";
  struct Case {
    std::string name;
    std::string fileBytes;
    std::vector<std::string> sentences;
    std::vector<std::pair<std::string, int64_t>> rows;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"UTF-8, U+2FE0 between two blocks", utf8Mark + "a\xE2\xBF\xA0",
       {"The file contents are in valid UTF-8 format.", wider},
       {{"Basic Latin (7-bit ASCII)", 1}, {"No block", 1}, {"Total characters", 2}}},
      {"unmarked UTF-8, U+2FE0", "\xE2\xBF\xA0" "a",
       {"File contents are in UTF-8 format, which Veltrana recognizes.", wider},
       {{"Basic Latin (7-bit ASCII)", 1}, {"No block", 1}, {"Total characters", 2}}},
      {"UTF-16LE, U+2FE0", le + std::string("\xE0\x2F", 2),
       {"The file contents are in valid UTF-16LE format.", wider}, {{"No block", 1}, {"Total characters", 1}}},
      {"UTF-16BE, U+2FE0", be + std::string("\x00" "a\x2F\xE0", 4),
       {"The file contents are in valid UTF-16BE format.", wider},
       {{"Basic Latin (7-bit ASCII)", 1}, {"No block", 1}, {"Total characters", 2}}},
      {"UTF-8, the non-characters U+FDD0 and U+FFFE", utf8Mark + "\xEF\xB7\x90\xEF\xBF\xBE",
       {"The file contents are in valid UTF-8 format."},
       {{"Arabic Presentation Forms-A", 1}, {"Specials", 1}, {"Total characters", 2}}},
      {"UTF-16LE, the non-character U+FFFF", le + "\xFF\xFF",
       {"The file contents are in valid UTF-16LE format."}, {{"Specials", 1}, {"Total characters", 1}}},
      {"UTF-8 beyond U+FFFF: U+1FC00, the non-character U+1FFFE, U+10FFFF",
       utf8Mark + "\xF0\x9F\xB0\x80\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF",
       {"The file contents are in valid UTF-8 format.", wider},
       {{"Supplementary Private Use Area-B", 1}, {"No block", 2}, {"Total characters", 3}}},
      {"UTF-16LE beyond U+FFFF: U+E0080 between two blocks, U+1D11E", le + "\x40\xDB\x80\xDC\x34\xD8\x1E\xDD",
       {"The file contents are in valid UTF-16LE format."},
       {{"Musical Symbols", 1}, {"No block", 1}, {"Total characters", 2}}},
      {"UTF-16BE, the non-character U+10FFFF", be + "\xDB\xFF\xDF\xFF",
       {"The file contents are in valid UTF-16BE format."},
       {{"Supplementary Private Use Area-B", 1}, {"Total characters", 1}}},
      {"RTF, U+2FE0 and the non-character U+FFFE", "{\\rtf1 a\\u12256?\\u-2?}",
       {"The file contents are in valid RTF format.", wider},
       {{"Basic Latin (7-bit ASCII)", 1}, {"Specials", 1}, {"No block", 1}, {"Total characters", 3}}},
      {"ANSI, a byte without a character in the code page", "caf\x81",
       {"This file is unmarked (does not have a byte order mark).\r\n" + std::string(50, '-'),
        "The text contains only 8-bit characters, which may be ANSI or non-Unicode font text."},
       {{"Basic Latin (7-bit ASCII)", 3}, {"Latin-1 Supplement (8-bit ANSI upper half)", 1},
        {"Total characters", 4}}},
      {"UTF-8, a bad byte and half a surrogate pair", utf8Mark + "a\xFF\xED\xA0\x80",
       {"The file contents are not in valid UTF-8 format and may not be interpreted correctly."},
       {{"Errors", 2}, {"Basic Latin (7-bit ASCII)", 1}, {"Total characters", 3}}},
      {"UTF-16LE, a lone low surrogate and an odd last byte", le + std::string("\x00\xDC" "a\x00" "A", 5),
       {"The file contents are not in valid UTF-16LE format and may not be interpreted correctly."},
       {{"Errors", 2}, {"Basic Latin (7-bit ASCII)", 1}, {"Total characters", 3}}},
      {"RTF, a high surrogate without its low half", "{\\rtf1 \\u-10179?a}",
       {"The file contents are not in valid RTF format and may not be interpreted correctly."},
       {{"Errors", 1}, {"Total characters", 1}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the bad-byte case, marked UTF-8 holds a, the byte FF and a three-byte encoded surrogate
    // half. FF counts as one error and the three bytes as one more, which gives Errors 2, Basic
    // Latin 1 and a total of 3.
    Query(c.fileBytes);
    for (const std::string& sentence : c.sentences) EXPECT_TRUE(Reports(sentence)) << sentence << "\n" << sys.cOutBuff;
    const auto rows = TableRows(sys.cOutBuff);
    EXPECT_EQ(rows, c.rows) << sys.cOutBuff;
    int64_t sum = 0;
    // Every row but the last (the total) is summed. The i + 1 bound also avoids unsigned
    // wrap-around when no row matched. Errors rows are included, so nInLenC counts each
    // undecodable piece as one character.
    for (size_t i = 0; i + 1 < rows.size(); ++i) sum += rows[i].second;
    EXPECT_EQ(sum, sys.nInLenC) << sys.cOutBuff;
  }
}

TEST_F(UnicodeQueryTest, LargeCountsAreGroupedAndSmallSharesShownAsBelowOne) {
  // Of 100000 characters, the 1234 spaces are 1.234% and show as 1%, while the 3 tabs are 0.003%
  // and show as <1%. The count column widens to fit 100,000, which is why the expected rows start
  // with spaces.
  Query(std::string(1234, ' ') + std::string(3, '\t') + std::string(100000 - 1237, 'x'));
  EXPECT_TRUE(Reports("  Chars   Pct  Character block\r\n"));
  EXPECT_TRUE(Reports("  1,234    1%  Spaces\r\n"));
  EXPECT_TRUE(Reports("      3   <1%  Tabs\r\n"));
  EXPECT_TRUE(Reports("100,000  100%  Total characters\r\n"));
}

TEST_F(UnicodeQueryTest, TextFromTheWindowHasNoFilePart) {
  // Input typed in the window: the report says Text input instead of naming a file. With no output
  // file the report is RTF, hence the \par.
  sys.lInFile = false;
  sys.lOutFile = false;
  Query("a");
  EXPECT_TRUE(Reports("\\par\r\nText input\\par\r\n" + Repeat("\\u9472?", 50)));
  EXPECT_FALSE(Reports("File "));
}

TEST_F(UnicodeQueryTest, FileNameIsEscapedInTheRtfReportAndConvertedInTheAnsiReport) {
  // The name mixes RTF special characters with a two-byte UTF-8 character.
  sys.cInFile = "/tmp/{a}\\b caf\xC3\xA9.txt";
  sys.cOutFile = "q.rtf";
  Query("a");
  // In RTF, braces and backslash are preceded by a backslash, and the UTF-8 character becomes the
  // ANSI byte E9, written \'E9. The ANSI report writes that byte itself.
  EXPECT_TRUE(Reports("File /tmp/\\{a\\}\\\\b caf\\'E9.txt\\par\r\n"));
  sys.cOutFile = "q.txt";
  Query("a");
  EXPECT_TRUE(Reports("File /tmp/{a}\\b caf\xE9.txt\r\n"));
}

TEST_F(UnicodeQueryTest, RunsAsConversionType18) {
  // Goes through CONVERTPROC, which must route conversion type 18, set in the constructor, to the
  // query. nInType is not set, so the query runs with the value the Sys already holds.
  sys.cInBuff = "a";
  sys.nInLen = sys.nInLenC = 1;
  CONVERTPROC(sys);
  EXPECT_TRUE(Reports("Basic Latin (7-bit ASCII)"));
}

}  // namespace
}  // namespace veltrana

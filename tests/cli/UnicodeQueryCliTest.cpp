// Whole runs of the Unicode query, and of error reports in the form that
// the error file's name chooses, with file names that are UTF-8 bytes.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TessaronRtf.h"

namespace veltrana::testing_cli {
namespace {

// Opens every query's status output and, after "Veltrana -- ", heads the report itself, so the
// cases below build both from it.
const std::string kQuery = "Unicode query";
// The label of the UNIANSICONV task, used by the last two cases, where an error report's form
// depends on the error file's name and not on the query.
const std::string kAnsiLabel = "Convert file between Unicode and ANSI formats";
const std::string kCafe = "caf\xC3\xA9.txt";  // a UTF-8 file name
// Six characters, a, b, blank, c, CR and LF, which give the first case's table: 1 blank is 17%
// (1/6), 2 newline characters are 33% and 3 Basic Latin letters are 50%.
const std::string kAsciiInput = "ab c\r\n";
// After the UTF-8 mark come 11 characters: 7 letters, a blank, one Devanagari letter at position
// 9, CR and LF. This gives 9%, 18%, 64% and 9% in the tables, and one untransformable character,
// written as "?", in the ANSI conversion.
const std::string kUnicodeInput = "\xEF\xBB\xBFnamaste \xE0\xA4\x95\r\n";
// The section rule of a report written to a file ends in CR LF, while the printed report in the
// test below ends its rule lines in a bare LF.
const std::string kDashes = std::string(50, '-') + "\r\n";

// An empty `output` stands for a run without /O, so the "Output file ... written" line is left out
// and only the three query lines remain.
std::string QueryLines(const std::string& input, const std::string& output = {}) {
  std::vector<std::string> lines = {kQuery, "Input file " + input + " read", kQuery + " completed"};
  if (!output.empty()) lines.push_back("Output file " + output + " written");
  return ConsoleLines(lines);
}

// The run converts kUnicodeInput to ANSI, so the count is always 11 characters with 1
// untransformable. Only the error report's name varies, and out.txt is always written after it.
std::string ToAnsiLines(const std::string& input, const std::string& report) {
  return ConsoleLines({kAnsiLabel + " - ANSI", "Input file " + input + " read", "Converting text to array",
                       kAnsiLabel + ": in progress", kAnsiLabel + " completed",
                       "Input file " + input + ":\nOut of 11 characters, 1 was untransformable.",
                       "Error  file " + report + " written", "Output file out.txt written"});
}

// Each case gives the arguments, the exit code, the console text and the input files. `after`
// holds whole files, while `timed` holds a file's opening and pieces of its text, because a query
// report contains text after "Query started " that a case cannot fix in advance.
const std::vector<RunCase> kCases = {
    {.name = "a query to a text file is an ANSI report",
     .args = {"/T=UNICODEQUERY", "/I=in.txt", "/O=report.txt"},
     .exitCode = 0,
     .out = QueryLines("in.txt", "report.txt"),
     .fixtures = {{"in.txt", kAsciiInput}},
     .timed = {{"report.txt",
                "Veltrana -- Unicode query\r\nQuery started ",
                {"\r\n" + kDashes + "File in.txt\r\nThis file is unmarked (does not have a byte order mark).\r\n" +
                 kDashes + "The text contains only 7-bit characters, which may be an ASCII romanization.\r\n" +
                 kDashes +
                 "Chars   Pct  Character block\r\n\r\n    1   17%  Spaces\r\n    2   33%  Newline characters\r\n"
                 "    3   50%  Basic Latin (7-bit ASCII)\r\n\r\n    6  100%  Total characters\r\n" +
                 std::string(50, '=') + "\r\n"}}}},
    {.name = "a query of a UTF-8 file name shows the name in ANSI",
     .args = {"/T=UNICODEQUERY", "/I=" + kCafe, "/O=report.txt"},
     .exitCode = 0,
     .out = QueryLines(kCafe, "report.txt"),
     .fixtures = {{kCafe, kUnicodeInput}},
     .timed = {{"report.txt",
                "Veltrana -- Unicode query\r\n",
                {"File caf\xE9.txt\r\nThis file is marked as a UTF-8 file (8-bit Unicode).\r\n"
                 "The file contents are in valid UTF-8 format.\r\n",
                 "    1    9%  Devanagari\r\n"}}}},
    {.name = "a query to an RTF file holds the report's text in an RTF document",
     .args = {"/T=UNICODEQUERY", "/I=" + kCafe, "/O=Report.RTF"},
     .exitCode = 0,
     .out = QueryLines(kCafe, "Report.RTF"),
     .fixtures = {{kCafe, kUnicodeInput}},
     .timed = {{"Report.RTF",
                "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n",
                {"Veltrana \\u8212? Unicode query\\par\r\n", "File caf\\'E9.txt\\par\r\n", "Total characters"}}}},
    {.name = "a query of a marked file with a bad byte",
     .args = {"/T=UNICODEQUERY", "/I=in.txt", "/O=report.txt"},
     .exitCode = 0,
     .out = QueryLines("in.txt", "report.txt"),
     .fixtures = {{"in.txt",
                   "\xEF\xBB\xBF"
                   "a\xFF"
                   "b"}},
     .timed = {{"report.txt",
                "Veltrana -- Unicode query\r\n",
                {"The file contents are not in valid UTF-8 format and may not be interpreted correctly.\r\n",
                 "    1   33%  Errors\r\n"}}}},
    {.name = "a query writes no error report and prints its report without /O",
     .args = {"/T=UNICODEQUERY", "/I=in.txt", "/E=err.txt"},
     .exitCode = 0,
     .out = QueryLines("in.txt") + "Veltrana -- Unicode query\nQuery started ",
     .outIsPrefix = true,
     .fixtures = {{"in.txt", kAsciiInput}}},
    {.name = "a query of an RTF file without its last brace says so in its own words",
     .args = {"/T=UNICODEQUERY", "/I=in.rtf", "/O=report.txt"},
     .exitCode = 0,
     .out = QueryLines("in.rtf", "report.txt"),
     .fixtures = {{"in.rtf", "{\\rtf1 ab c\\par"}},
     .timed = {{"report.txt",
                "Veltrana -- Unicode query\r\n",
                {"File in.rtf\r\nThis file is marked as an RTF file (Rich Text Format document).\r\n"
                 "The file contents are not in valid RTF format and may not be interpreted correctly.\r\n"}}}},
    {.name = "an error file named .RTF gets an RTF report with the file name escaped",
     .args = {"/T=UNIANSICONV", "/S=ANSI", "/I=" + kCafe, "/E=err.RTF", "/O=out.txt"},
     .exitCode = 3,
     .out = ToAnsiLines(kCafe, "err.RTF"),
     .fixtures = {{kCafe, kUnicodeInput}},
     .after = {{"out.txt", "namaste ?\r\n"}},
     .timed = {{"err.RTF",
                "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 ",
                {"Errors in input file caf\\'E9.txt\\par\r\n",
                 "Position 9:  Character \\u8220?\\f1\\fs24 \\u2325?\\f0\\fs24\\u8221? (U+0915) is "
                 "untransformable.\\par"}}}},
    {.name = "an error file named .txt gets a UTF-8 report with the file name as it is",
     .args = {"/T=UNIANSICONV", "/S=ANSI", "/I=" + kCafe, "/E=err.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ToAnsiLines(kCafe, "err.txt"),
     .fixtures = {{kCafe, kUnicodeInput}},
     .after = {{"out.txt", "namaste ?\r\n"}},
     .timed = {{"err.txt",
                "Veltrana \xE2\x80\x94 " + kAnsiLabel + " - ANSI\r\nErrors in input file " + kCafe + "\r\n",
                {"Line 1: namaste \xE0\xA4\x95\r\n", "\r\n9  \xE0\xA4\x95  0915\r\n"}}}},
};

// Without /O the report is printed on standard output as plain text, with
// the console's line breaks and a file name in UTF-8 as given; quiet, the
// report alone.
TEST(QueryWithoutOutputFile, PrintsThePlainReport) {
  // This is the tail of the printed report. It differs from the file form in its bare LF line ends
  // and in showing kCafe as the UTF-8 bytes it was given. The percentages come from 11 characters,
  // for example 7/11 rounded to 64%.
  const std::string report =
      std::string(50, '-') + "\nFile " + kCafe +
      "\nThis file is marked as a UTF-8 file (8-bit Unicode).\n"
      "The file contents are in valid UTF-8 format.\n" +
      std::string(50, '-') + "\nThe text contains Unicode characters which are not 8-bit characters.\n" +
      std::string(50, '-') +
      "\nChars   Pct  Character block\n\n    1    9%  Spaces\n    2   18%  Newline characters\n"
      "    7   64%  Basic Latin (7-bit ASCII)\n    1    9%  Devanagari\n\n   11  100%  Total characters\n" +
      std::string(50, '=') + "\n";
  // With /Q the status lines are dropped, so standard output starts directly with the report
  // heading.
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    std::vector<std::string> args = {"/T=UNICODEQUERY", "/I=" + kCafe};
    if (quiet) args.push_back("/Q");
    const ScratchRun run = RunInScratch("query", args, {{kCafe, kUnicodeInput}});
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.err, "");
    const std::string status = quiet ? "" : QueryLines(kCafe);
    // Only a prefix is compared because the start time follows "Query started "; the rest is
    // checked in full by the suffix test below.
    EXPECT_TRUE(run.result.out.starts_with(status + "Veltrana -- Unicode query\nQuery started ")) << run.result.out;
    EXPECT_TRUE(run.result.out.ends_with(report)) << run.result.out;
    // The scratch holds exactly the input after the run, so no report file and no error file (none
    // was named) were created.
    EXPECT_EQ(run.files, (Files{{kCafe, kUnicodeInput}}));
  }
}

// The lines of a report's table, from its heading to its total, each with
// its runs of blanks, tabs and no-break spaces as one blank; empty lines
// are left out.
std::vector<std::string> TableLines(const std::string& utf8) {
  std::vector<std::string> lines;
  std::istringstream text(utf8);
  for (std::string line; std::getline(text, line);) {
    std::string words;
    // Tabs, CRs and UTF-8 no-break spaces become blanks; the stream then splits on whitespace and
    // rejoins with single blanks, so "    1   17%  Spaces\r" becomes "1 17% Spaces".
    std::istringstream parts(std::regex_replace(line, std::regex("\\t|\\r|\xC2\xA0"), " "));
    for (std::string word; parts >> word;) words += (words.empty() ? "" : " ") + word;
    // Reaching the heading discards everything gathered before it, so only the table remains, with
    // the heading as its first row.
    if (words.starts_with("Chars ")) lines.clear();
    if (!words.empty()) lines.push_back(words);
    // The function returns at the total row; a text without one yields an empty vector, so two
    // such texts would still compare equal.
    if (words.ends_with(" Total characters")) return lines;
  }
  return {};
}

std::string RtfText(const std::string& rtf) {
  // std::get throws if RTFTOUNI returns another alternative than a string, which fails the calling
  // test instead of comparing wrong text.
  return std::get<std::string>(tessaron::RTFTOUNI(rtf, tessaron::UNI_UTF8, false, nullptr, true));
}

// A macro giving the fixtures' directory, to which file names below are appended after a slash.
const std::string kFixtures = VELTRANA_CLI_FIXTURES;

// The report of the query's fixture in the form that the output's name
// chooses.
std::string FixtureReport(const std::string& output) {
  const std::string input = ReadFile(kFixtures + "/query-input.txt");
  // The output's extension chooses the form, as in the cases above with report.txt and Report.RTF;
  // the same fixture goes in as in.txt for both forms.
  ScratchRun run = RunInScratch("query-forms", {"/T=UNICODEQUERY", "/I=in.txt", "/O=" + output}, {{"in.txt", input}});
  // EXPECT rather than ASSERT, so a failed run still returns whatever run.files holds under the
  // output's name.
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  return run.files[output];
}

// The RTF report holds every row of the table on a line of its own, as the
// text report does, in our reader and in an outside one (see the fixtures'
// notes): a table's rows would run together in a reader of the text.
TEST(QueryRtfReport, ReadsRowByRowAsTheTextReport) {
  const std::vector<std::string> rows = TableLines(FixtureReport("report.txt"));
  // The nine rows are the heading, seven block rows and the total. The fixture has 36 characters,
  // so 2 blanks give 2/36, rounded to 6%.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[1], "2 6% Spaces");
  EXPECT_EQ(rows[8], "36 100% Total characters");
  // Read back to UTF-8 by RtfText, the RTF report must give exactly the same rows as the text
  // report.
  EXPECT_EQ(TableLines(RtfText(FixtureReport("report.rtf"))), rows);

  // Both stored fixtures must yield the same rows as this run: one as another reader's plain text
  // of an RTF report, the other as that RTF itself read by RtfText.
  EXPECT_EQ(TableLines(ReadFile(kFixtures + "/query-report.pandoc.txt")), rows);
  EXPECT_EQ(TableLines(RtfText(ReadFile(kFixtures + "/query-report.rtf"))), rows);
}

class QueryRun : public testing::TestWithParam<RunCase> {};

TEST_P(QueryRun, WritesTheReport) { ExpectRun(GetParam()); }

// Each element of kCases becomes one instance of WritesTheReport, named by CaseName from that
// case.
INSTANTIATE_TEST_SUITE_P(Cases, QueryRun, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrana::testing_cli

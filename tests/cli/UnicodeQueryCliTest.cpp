// Whole runs of the Unicode query, and of error reports in the form that
// the error file's name chooses, with file names that are UTF-8 bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

struct Case {
  std::string name;
  std::vector<std::string> args;
  Files fixtures;
  int exitCode;
  std::vector<std::string> lines;  // the status lines, each printed after a line break
  std::string written = {};        // the one file the run writes (none when empty) ...
  std::string writtenStart = {};   // ... by its beginning
  std::vector<std::string> writtenParts = {};  // ... and texts it holds
};

const std::string kQuery = "Unicode query";
const std::string kAnsiLabel = "Convert file between Unicode and ANSI formats";
const std::string kCafe = "caf\xC3\xA9.txt";  // a UTF-8 file name
const std::string kAsciiInput = "ab c\r\n";
const std::string kUnicodeInput = "\xEF\xBB\xBFnamaste \xE0\xA4\x95\r\n";
const std::string kDashes = std::string(50, '-') + "\r\n";

std::vector<std::string> QueryLines(const std::string& input, const std::string& output = {}) {
  std::vector<std::string> lines = {kQuery, "Input file " + input + " read", kQuery + " completed"};
  if (!output.empty()) lines.push_back("Output file " + output + " written");
  return lines;
}

std::vector<std::string> ToAnsiLines(const std::string& input, const std::string& report) {
  return {kAnsiLabel + " - ANSI", "Input file " + input + " read", "Converting text to array",
          kAnsiLabel + ": in progress", kAnsiLabel + " completed",
          "Input file " + input + ":\nOut of 11 characters, 1 was untransformable.",
          "Error  file " + report + " written"};
}

const std::vector<Case> kCases = {
    {"a query to a text file is an ANSI report",
     {"/T=UNICODEQUERY", "/I=in.txt", "/O=report.txt"},
     {{"in.txt", kAsciiInput}},
     0,
     QueryLines("in.txt", "report.txt"),
     "report.txt",
     "Veltrana -- Unicode query\r\nQuery started ",
     {"\r\n" + kDashes + "File in.txt\r\nThis file is unmarked (does not have a byte order mark).\r\n" + kDashes +
      "The text contains only 7-bit characters, which may be an ASCII romanization.\r\n" + kDashes +
      "Chars   Pct  Character block\r\n\r\n    1   17%  Spaces\r\n    2   33%  Newline characters\r\n"
      "    3   50%  Basic Latin (7-bit ASCII)\r\n\r\n    6  100%  Total characters\r\n" +
      std::string(50, '=') + "\r\n"}},
    {"a query of a UTF-8 file name shows the name in ANSI",
     {"/T=UNICODEQUERY", "/I=" + kCafe, "/O=report.txt"},
     {{kCafe, kUnicodeInput}},
     0,
     QueryLines(kCafe, "report.txt"),
     "report.txt",
     "Veltrana -- Unicode query\r\n",
     {"File caf\xE9.txt\r\nThis file is marked as a UTF-8 file (8-bit Unicode).\r\n"
      "The file contents are in valid UTF-8 format.\r\n",
      "    1    9%  Devanagari\r\n"}},
    {"a query to an RTF file holds the report's text in an RTF document",
     {"/T=UNICODEQUERY", "/I=" + kCafe, "/O=Report.RTF"},
     {{kCafe, kUnicodeInput}},
     0,
     QueryLines(kCafe, "Report.RTF"),
     "Report.RTF",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n",
     {"Veltrana \\u8212? Unicode query\\par\r\n", "File caf\\'E9.txt\\par\r\n", "Total characters"}},
    {"a query of a marked file with a bad byte",
     {"/T=UNICODEQUERY", "/I=in.txt", "/O=report.txt"},
     {{"in.txt", "\xEF\xBB\xBF" "a\xFF" "b"}},
     0,
     QueryLines("in.txt", "report.txt"),
     "report.txt",
     "Veltrana -- Unicode query\r\n",
     {"The file contents are not in valid UTF-8 format and may not be interpreted correctly.\r\n",
      "    1   33%  Errors\r\n"}},
    {"a query writes no error report and drops its output without /O",
     {"/T=UNICODEQUERY", "/I=in.txt", "/E=err.txt"},
     {{"in.txt", kAsciiInput}},
     0,
     QueryLines("in.txt")},
    {"an error file named .RTF gets an RTF report with the file name escaped",
     {"/T=UNIANSICONV", "/S=ANSI", "/I=" + kCafe, "/E=err.RTF"},
     {{kCafe, kUnicodeInput}},
     3,
     ToAnsiLines(kCafe, "err.RTF"),
     "err.RTF",
     "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 ",
     {"Errors in input file caf\\'E9.txt\\par\r\n",
      "Position 9:  Character \\u8220?\\f1\\fs24 \\u2325?\\f0\\fs24\\u8221? (U+0915) is untransformable.\\par"}},
    {"an error file named .txt gets a UTF-8 report with the file name as it is",
     {"/T=UNIANSICONV", "/S=ANSI", "/I=" + kCafe, "/E=err.txt"},
     {{kCafe, kUnicodeInput}},
     3,
     ToAnsiLines(kCafe, "err.txt"),
     "err.txt",
     "Veltrana \xE2\x80\x94 " + kAnsiLabel + " - ANSI\r\nErrors in input file " + kCafe + "\r\n",
     {"Line 1: namaste \xE0\xA4\x95\r\n", "\r\n9  \xE0\xA4\x95  0915\r\n"}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class QueryRun : public testing::TestWithParam<Case> {};

TEST_P(QueryRun, WritesTheReport) {
  const Case& c = GetParam();
  ScratchRun run = RunInScratch("query", c.args, c.fixtures);

  EXPECT_EQ(run.result.exitCode, c.exitCode);
  EXPECT_EQ(run.result.out, ConsoleLines(c.lines));
  EXPECT_EQ(run.result.err, "");
  if (!c.written.empty()) ExpectAndTake(run.files, c.written, c.writtenStart, c.writtenParts);
  EXPECT_EQ(run.files, c.fixtures);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Cases, QueryRun, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrana::testing_cli

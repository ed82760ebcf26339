// Whole runs of type 1, a key scheme, ISCII or a Unicode script to Unicode
// Devanagari: the subcodes that choose the scheme and the copy flag, the
// output file, the exit code and the error report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kLabel = "Roman/Indic/Asian script to Unicode Devanagari";
const std::string kUtf16Mark = Hex("FF FE");

// The status lines of a run that reads in.txt (ANSI, or UTF-8 that the
// front end turns into ANSI first) and writes out.txt.
std::vector<std::string> RunLines(const std::string& sub, bool fromUtf8, const std::vector<std::string>& written) {
  std::vector<std::string> lines = {kLabel + " - " + sub, "Input file in.txt read"};
  if (fromUtf8) lines.insert(lines.end(), {"Converting text to array", "Converting array to text"});
  lines.insert(lines.end(), {kLabel + ": in progress", kLabel + " completed"});
  lines.insert(lines.end(), written.begin(), written.end());
  lines.push_back("Output file out.txt written");
  return lines;
}

const std::vector<RunCase> kCases = {
    {.name = "ostrival keeps the word-final virama",
     .args = {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Ostrival - No copy", false, {})),
     .fixtures = {{"in.txt", "nAmaste\r\nkam "}},
     .after = {{"out.txt",
                kUtf16Mark + Hex("28 09 3E 09 2E 09 38 09 4D 09 24 09 47 09 0D 00 0A 00 15 09 2E 09 4D 09 20 00")}}},
    {.name = "ostrival hindi drops the word-final virama",
     .args = {"/T=KEY2UNIDEV", "/S=OSTRIVALHINDI", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Ostrival Hindi - No copy", false, {})),
     .fixtures = {{"in.txt", "kam "}},
     .after = {{"out.txt", kUtf16Mark + Hex("15 09 2E 09 20 00")}}},
    {.name = "iscii decodes the nukta form and the line break",
     .args = {"/T=KEY2UNIDEV", "/S=ISCII", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("ISCII - No copy", false, {})),
     .fixtures = {{"in.txt", Hex("B3 E9 0D 0A A4")}},
     .after = {{"out.txt", kUtf16Mark + Hex("58 09 0D 00 0A 00 05 09")}}},
    {.name = "a bad key is reported and marked",
     .args = {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines(
         RunLines("Ostrival - No copy", false,
                  {"Input file in.txt:\nOut of 7 characters, 1 was invalid.", "Error  file err.txt written"})),
     .fixtures = {{"in.txt", "ka\r\ni%u"}},
     // the mark takes the vowel sign
     .after = {{"out.txt", kUtf16Mark + Hex("15 09 0D 00 0A 00 07 09 3F 00 41 09")}},
     .timed = {{"err.txt", "Veltrana ", {"Line 2: i%u\r\nPosition 2:  Character \"%\" (0x25) is invalid."}}}},
    {.name = "with the copy flag a bad ANSI byte is copied as its character",
     .args = {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=COPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Ostrival - Copy", false, {})),
     .fixtures = {{"in.txt", Hex("6B 61 93")}},
     .after = {{"out.txt", kUtf16Mark + Hex("15 09 1C 20")}}},
    {.name = "a UTF-8 quotation mark comes back through the ANSI input",
     .args = {"/T=KEY2UNIDEV", "/S=WX", "/S2=COPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("WX - Copy", true, {})),
     .fixtures = {{"in.txt", Hex("EF BB BF 6B E2 80 9C")}},
     .after = {{"out.txt", kUtf16Mark + Hex("15 09 1C 20")}}},
};

class KeyToUnicodeRun : public testing::TestWithParam<RunCase> {};

TEST_P(KeyToUnicodeRun, ConvertsFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, KeyToUnicodeRun, testing::ValuesIn(kCases), CaseName);

// A script scheme reads Unicode text and writes UTF-8 with its mark.
TEST(KeyToUnicodeScript, BengaliBecomesDevanagari) {
  ScratchRun run = RunInScratch("key2unidev-script",
                                {"/T=KEY2UNIDEV", "/S=BENGALI", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
                                {{"in.txt", Hex("EF BB BF E0 A6 95 E0 A6 AE 0D 0A")}});
  EXPECT_EQ(run.result.exitCode, 0) << run.result.out;
  EXPECT_EQ(run.files["out.txt"], Hex("EF BB BF E0 A4 95 E0 A4 AE 0D 0A"));
}

// An output of megabytes goes to its file while it is made: the file holds
// the whole text behind its mark, the marks of bad characters included,
// whether it is written in pieces or an RTF document is written whole; an
// output file that cannot be written stops the run after the error file,
// and leaves nothing behind.
TEST(KeyToUnicodeLargeOutput, ReachesItsFileWhole) {
  std::string input;
  std::string expected = kUtf16Mark;
  for (int n = 0; n < 300000; ++n) {
    input += n == 299990 ? "ka% \r\n" : "ka \r\n";
    expected += Hex(n == 299990 ? "15 09 3F 00 20 00 0D 00 0A 00" : "15 09 20 00 0D 00 0A 00");
  }
  const std::vector<std::string> args = {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/E=err.txt"};
  ScratchRun run = RunInScratch("key2unidev-large", {args[0], args[1], args[2], args[3], args[4], "/O=out.txt"},
                                {{"in.txt", input}});
  EXPECT_EQ(run.result.exitCode, 3) << run.result.out;
  EXPECT_EQ(run.files["out.txt"].size(), expected.size());
  EXPECT_TRUE(run.files["out.txt"] == expected);
  EXPECT_NE(run.files["err.txt"].find("Line 299991: ka% "), std::string::npos);

  run = RunInScratch("key2unidev-large-rtf", {args[0], args[1], args[2], args[3], "/O=out.rtf"}, {{"in.txt", input}});
  EXPECT_EQ(run.result.exitCode, 3) << run.result.out;
  EXPECT_TRUE(run.files["out.rtf"].starts_with("{\\rtf1"));
  EXPECT_NE(run.files["out.rtf"].rfind("\\u2325?"), std::string::npos);
  EXPECT_GT(run.files["out.rtf"].size(), input.size());

  run = RunInScratch("key2unidev-large-nowhere", {args[0], args[1], args[2], args[3], args[4], "/O=no/out.txt"},
                     {{"in.txt", input}});
  EXPECT_EQ(run.result.exitCode, 2);
  EXPECT_NE(run.result.err.find("Cannot write output file no/out.txt: No such file or directory."), std::string::npos)
      << run.result.err;
  EXPECT_EQ(run.files.count("err.txt"), 1u);
  run.files.erase("err.txt");
  run.files.erase("in.txt");
  EXPECT_TRUE(run.files.empty());
}

}  // namespace
}  // namespace veltrana::testing_cli

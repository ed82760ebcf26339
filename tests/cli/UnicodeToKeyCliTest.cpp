// Whole runs of type 2, Unicode Devanagari to a key scheme: the subcodes
// that choose the scheme and the copy flag, the output file, the exit code,
// the error report, and a Unicode script written as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kLabel = "Unicode Devanagari to Roman/Indic/Asian script";

// The status lines of a run that reads a UTF-8 in.txt and writes out.txt.
std::vector<std::string> RunLines(const std::string& sub, const std::vector<std::string>& written) {
  // clang-format off
  std::vector<std::string> lines = {kLabel + " - " + sub,      "Input file in.txt read",
                                    "Converting text to array", "Converting array to text",
                                    "Converting text to array", kLabel + ": in progress",
                                    kLabel + " completed"};
  // clang-format on
  lines.insert(lines.end(), written.begin(), written.end());
  lines.push_back("Output file out.txt written");
  return lines;
}

// U+0915 U+094D U+0937 U+093E CR LF U+0905 U+0907, UTF-8 with mark.
const std::string kTwoLines = Hex("EF BB BF E0 A4 95 E0 A5 8D E0 A4 B7 E0 A4 BE 0D 0A E0 A4 85 E0 A4 87");
// U+0915 U+00E9 U+0916, UTF-8 with mark.
const std::string kWithAcute = Hex("EF BB BF E0 A4 95 C3 A9 E0 A4 96");

// U+0930 U+093E U+092E, a blank, U+4E2D, a comma, a blank, U+0915 U+0943
// U+0937 U+094D U+0923, UTF-8 with mark.
const std::string kMarksBetweenWords =
    Hex("EF BB BF E0 A4 B0 E0 A4 BE E0 A4 AE 20 E4 B8 AD 2C 20 E0 A4 95 E0 A5 83 E0 A4 B7 E0 A5 8D E0 A4 A3");

const std::vector<RunCase> kCases = {
    {.name = "ostrival writes ASCII key text",
     .args = {"/T=UNIDEV2KEY", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Ostrival - No copy", {})),
     .fixtures = {{"in.txt", kTwoLines}},
     .after = {{"out.txt", "kSA\r\na\\i"}}},
    {.name = "iscii writes ISCII bytes",
     .args = {"/T=UNIDEV2KEY", "/S=ISCII", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("ISCII - No copy", {})),
     .fixtures = {{"in.txt", kTwoLines}},
     .after = {{"out.txt", Hex("B3 E8 D6 DA 0D 0A A4 A6")}}},
    {.name = "a bad character is reported and marked",
     .args = {"/T=UNIDEV2KEY", "/S=WX", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines(RunLines("WX - No copy", {"Input file in.txt:\nOut of 3 characters, 1 was untransformable."})),
     .fixtures = {{"in.txt", kWithAcute}},
     .after = {{"out.txt", "k?K"}}},
    {.name = "with the copy flag a bad character that ASCII cannot hold is still reported and marked",
     .args = {"/T=UNIDEV2KEY", "/S=OSTRIVALHINDI", "/S2=COPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines(
         RunLines("Ostrival Hindi - Copy", {"Input file in.txt:\nOut of 3 characters, 1 was untransformable."})),
     .fixtures = {{"in.txt", kWithAcute}},
     .after = {{"out.txt", "ka?kha"}}},
    {.name = "marks stand where their characters stood, between the words",
     .args = {"/T=UNIDEV2KEY", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines(
         RunLines("Ostrival - No copy", {"Input file in.txt:\nOut of 12 characters, 2 were untransformable."})),
     .fixtures = {{"in.txt", kMarksBetweenWords}},
     .after = {{"out.txt", "rAma ?? kqSNa"}}},
    {.name = "with the copy flag ISCII reports and marks Latin-1 characters, whose bytes are its own",
     .args = {"/T=UNIDEV2KEY", "/S=ISCII", "/S2=COPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines(RunLines("ISCII - Copy", {"Input file in.txt:\nOut of 7 characters, 3 were invalid."})),
     .fixtures = {{"in.txt", Hex("EF BB BF E0 A4 95 20 C3 A9 20 C2 B3 20 C2 A2")}},
     .after = {{"out.txt", Hex("B3 20 3F 20 3F 20 3F")}}},
};

class UnicodeToKeyRun : public testing::TestWithParam<RunCase> {};

TEST_P(UnicodeToKeyRun, ConvertsFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, UnicodeToKeyRun, testing::ValuesIn(kCases), CaseName);

// A script scheme writes UTF-8 with its mark; a bad character is reported
// with exit code 3 and leaves "?".
TEST(UnicodeToKeyScript, DevanagariBecomesBengali) {
  ScratchRun run = RunInScratch("unidev2key-script",
                                {"/T=UNIDEV2KEY", "/S=BENGALI", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
                                {{"in.txt", Hex("EF BB BF E0 A4 95 E0 A4 AE 20 78 0D 0A")}});
  EXPECT_EQ(run.result.exitCode, 3) << run.result.out;
  EXPECT_EQ(run.files["out.txt"], Hex("EF BB BF E0 A6 95 E0 A6 AE 20 3F 0D 0A"));
}

}  // namespace
}  // namespace veltrana::testing_cli

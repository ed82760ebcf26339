// Whole runs of the entity coder: both directions from files of each kind,
// the subcodes that choose numbers and names, and the output file byte for
// byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kLabel = "Convert between Unicode and HTML entity codes";

// The status lines of a run that reads in.txt and writes out.txt. An input
// that is not UTF-16LE is first converted to it; the way back reads it as a
// list and writes the list as text.
std::vector<std::string> RunLines(const std::string& sub, bool converted, bool fromEntities) {
  std::vector<std::string> lines = {kLabel + " - " + sub, "Input file in.txt read"};
  if (converted) lines.insert(lines.end(), {"Converting text to array", "Converting array to text"});
  if (fromEntities) lines.push_back("Converting text to array");
  lines.push_back(kLabel + ": in progress");
  if (fromEntities) lines.push_back("Converting array to text");
  lines.insert(lines.end(), {kLabel + " completed", "Output file out.txt written"});
  return lines;
}

const std::vector<RunCase> kCases = {
    // U+0915 " & fj" CR LF, UTF-8 without mark.
    {.name = "to hexadecimal references and names from UTF-8",
     .args = {"/T=ENTITYCODE", "/S1=TOENTITY", "/S2=HEXADECIMAL", "/S3=CHAR", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("To entity codes - Hex - Char", true, false)),
     .fixtures = {{"in.txt", Hex("E0 A4 95 20 26 20 66 6A 0D 0A")}},
     .after = {{"out.txt", "&#x0915; &amp; &fjlig;\r&NewLine;"}}},
    // U+0915 "<" U+1F600 TAB, UTF-16LE with mark.
    {.name = "to decimal references without names from UTF-16LE",
     .args = {"/T=ENTITYCODE", "/S1=TOENTITY", "/S2=DECIMAL", "/S3=NOCHAR", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("To entity codes - Dec - No char", false, false)),
     .fixtures = {{"in.txt", Hex("FF FE 15 09 3C 00 3D D8 00 DE 09 00")}},
     .after = {{"out.txt", "&#2325;&lt;&#128512;\t"}}},
    // U+0915 "&amp;&#x100000041;&mapsto;&#0;" in UTF-8 with mark.
    {.name = "from references in Unicode text",
     .args = {"/T=ENTITYCODE", "/S1=FROMENTITY", "/S2=HEXADECIMAL", "/S3=CHAR", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("From entity codes", true, true)),
     .fixtures = {{"in.txt", Hex("EF BB BF E0 A4 95") + "&amp;&#x100000041;&mapsto;&#0;"}},
     .after = {{"out.txt", Hex("FF FE 15 09 26 00 FD FF A6 21 FD FF")}}},
    // U+00E9 as the ANSI byte E9, then two references to it.
    {.name = "from references in ANSI text",
     .args = {"/T=ENTITYCODE", "/S1=FROMENTITY", "/S2=DECIMAL", "/S3=NOCHAR", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("From entity codes", true, true)),
     .fixtures = {{"in.txt", "\xE9&eacute;&#233 &ampx;"}},
     .after = {{"out.txt", Hex("FF FE E9 00 E9 00 E9 00") + Hex("20 00 26 00 61 00 6D 00 70 00 78 00 3B 00")}}},
};

class EntityCodingRun : public testing::TestWithParam<RunCase> {};

TEST_P(EntityCodingRun, CodesFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, EntityCodingRun, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrana::testing_cli

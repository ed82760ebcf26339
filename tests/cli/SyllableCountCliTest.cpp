// Whole runs of the syllable count: the subcodes that choose where counts
// go and whether the input is copied, the output file, the exit code and the
// error report of characters that are no Devanagari text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kLabel = "Count syllables in Unicode Devanagari text";

// The status lines of a run that reads in.txt and writes out.txt: a UTF-8
// input is first converted to UTF-16LE; `written` are the lines between the
// count and the output file.
std::vector<std::string> RunLines(const std::string& sub, bool utf8Input, const std::vector<std::string>& written) {
  std::vector<std::string> lines = {kLabel + " - " + sub, "Input file in.txt read"};
  if (utf8Input) lines.insert(lines.end(), {"Converting text to array", "Converting array to text"});
  lines.insert(lines.end(), {"Converting text to array", kLabel + ": in progress", "Converting array to text",
                             kLabel + " completed"});
  lines.insert(lines.end(), written.begin(), written.end());
  lines.push_back("Output file out.txt written");
  return lines;
}

// An ASCII text as UTF-16LE.
std::string Wide(const std::string& ascii) {
  std::string wide;
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

// Two half-verses in UTF-8 with mark: U+0915 U+0964 CR LF U+0916 U+0917 U+0965.
const std::string kVerse = Hex("EF BB BF E0 A4 95 E0 A5 A4 0D 0A E0 A4 96 E0 A4 97 E0 A5 A5");
const std::string kMark = Hex("FF FE");

const std::vector<RunCase> kCases = {
    {.name = "counts between dandas copying the input",
     .args = {"/T=SYLCOUNT", "/S1=DANDAS", "/S2=COPY", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Count between dandas - Copy", true, {})),
     .fixtures = {{"in.txt", kVerse}},
     .after = {{"out.txt", kMark + Hex("15 09") + Wide(" (1 syllables)") + Hex("64 09 0D 00 0A 00 16 09 17 09") +
                               Wide(" (2 syllables) (verse 3 syllables) ") + Hex("65 09") +
                               Wide(" (total 3 syllables) ")}}},
    // U+0915 U+0916 U+0967 U+0917 as UTF-16LE with mark.
    {.name = "counts between numerals without copying",
     .args = {"/T=SYLCOUNT", "/S1=NUMERALS", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Count between numerals - No copy", false, {})),
     .fixtures = {{"in.txt", Hex("FF FE 15 09 16 09 67 09 17 09")}},
     .after = {{"out.txt", kMark + Wide(" (2 syllables)  (total 3 syllables) ")}}},
    // U+0915 CR LF "ab" U+0916, unmarked UTF-8.
    {.name = "reports Latin letters as invalid and ends with code 3",
     .args = {"/T=SYLCOUNT", "/S1=LINEBREAKS", "/S2=NOCOPY", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines(
         RunLines("Count between line breaks - No copy", true,
                  {"Input file in.txt:\nOut of 6 characters, 2 were invalid.", "Error  file err.txt written"})),
     .fixtures = {{"in.txt", Hex("E0 A4 95 0D 0A 61 62 E0 A4 96")}},
     .after = {{"out.txt", kMark + Wide(" (1 syllables) \r\n (total 2 syllables) ")}},
     .timed = {{"err.txt",
                "Veltrana \xE2\x80\x94 " + kLabel + " - Count between line breaks - No copy\r\n",
                {"Line 2: ab\xE0\xA4\x96\r\nPosition 1:  Character \xE2\x80\x9C"
                 "a\xE2\x80\x9D (U+0061) is invalid.",
                 "Position 2:  Character \xE2\x80\x9C"
                 "b\xE2\x80\x9D (U+0062) is invalid."}}}},
    // U+091C U+093C U+094D U+092F U+093E U+0926 U+093E CR LF
    // U+0916 U+093C U+094D U+0935 U+093E U+092C, unmarked UTF-8.
    {.name = "a virama after a consonant and its nukta takes back the consonant's count",
     .args = {"/T=SYLCOUNT", "/S1=LINEBREAKS", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines(RunLines("Count between line breaks - No copy", true, {})),
     .fixtures = {{"in.txt", Hex("E0 A4 9C E0 A4 BC E0 A5 8D E0 A4 AF E0 A4 BE E0 A4 A6 E0 A4 BE 0D 0A "
                                 "E0 A4 96 E0 A4 BC E0 A5 8D E0 A4 B5 E0 A4 BE E0 A4 AC")}},
     .after = {{"out.txt", kMark + Wide(" (2 syllables) \r\n (total 4 syllables) ")}}},
};

class SyllableCountRun : public testing::TestWithParam<RunCase> {};

TEST_P(SyllableCountRun, CountsFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, SyllableCountRun, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrana::testing_cli

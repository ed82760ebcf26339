// Whole runs of the line sort: the fixture of Devanagari and Roman lines and
// its sorted result, characters the sort order lacks, and the columns the
// console refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kLabel = "Sort Unicode Devanagari and Roman lines";
const std::string kFixtures = VELTRANA_CLI_FIXTURES;

// A UTF-8 text as UTF-16LE.
std::string Utf16(const std::string& utf8) {
  std::string wide;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A4, 0x03 shifted by six and joined with 0x24 gives 0xE4.
    uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t n = 1; n < length; ++n) code = code << 6 | (static_cast<unsigned char>(utf8[i + n]) & 0x3F);
    // Each 16-bit unit is written low byte first.
    const auto put = [&](uint32_t unit) { wide += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)}; };
    // Codes above 0xFFFF become a surrogate pair. 0x1F600 less 0x10000 is 0xF600, which gives
    // 0xD83D and then 0xDE00.
    if (code > 0xFFFF) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
    i += length;
  }
  return wide;
}

// The UTF-16LE byte order mark that every sorted output file starts with.
const std::string kMark = Hex("FF FE");

// The status lines of a run on the UTF-8 file in.txt, which the console first
// brings into UTF-16LE.
std::vector<std::string> Started(const std::string& columns) {
  // These lines appear alone when the run is refused, because the column check stops it before the
  // "in progress" line.
  return {kLabel + " - " + columns, "Input file in.txt read", "Converting text to array", "Converting array to text"};
}

// Reported lines, such as the invalid-character count, come after "completed" and before the
// output status.
std::vector<std::string> Sorted(const std::string& columns, const std::vector<std::string>& reported) {
  std::vector<std::string> lines = Started(columns);
  lines.insert(lines.end(), {kLabel + ": in progress", kLabel + " completed"});
  lines.insert(lines.end(), reported.begin(), reported.end());
  lines.push_back("Output file out.txt written");
  return lines;
}

std::vector<RunCase> Cases() {
  // The fixtures are read when the cases are built, which happens at instantiation.
  const std::string lines = ReadFile(kFixtures + "/lines.txt");
  const std::string sorted = ReadFile(kFixtures + "/lines-sorted.txt");
  // Output lines end in CR LF even when the input used LF or had no final break. In the refused
  // cases, out.txt stays unchanged because no case lists it in after.
  return {
      {.name = "sorts Devanagari and Roman lines",
       .args = {"/T=SORTUNIASC", "/S1=1", "/S2=0", "/I=in.txt", "/O=out.txt"},
       .exitCode = 0,
       .out = ConsoleLines(Sorted("Begin column 1 - End column 0", {})),
       .fixtures = {{"in.txt", lines}},
       .after = {{"out.txt", kMark + Utf16(sorted)}}},
      // "b" U+00E4 LF "a": the error file is not written for this type.
      {.name = "keeps a character the sort order lacks and ends with code 3",
       .args = {"/T=SORTUNIASC", "/S1=1", "/S2=0", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
       .exitCode = 3,
       .out = ConsoleLines(
           Sorted("Begin column 1 - End column 0", {"Input file in.txt:\nOut of 4 characters, 1 was invalid."})),
       .fixtures = {{"in.txt", "b\xC3\xA4\na"}},
       .after = {{"out.txt", kMark + Utf16("a\r\nb\xC3\xA4\r\n")}}},
      {.name = "refuses an end column below the begin column",
       .args = {"/T=SORTUNIASC", "/S1=5", "/S2=3", "/I=in.txt", "/O=out.txt"},
       .exitCode = 2,
       .out = StopAfter(Started("Begin column 5 - End column 3"),
                        "Ending column of sort key must be 0 (end of line) or not below the starting column."),
       .fixtures = {{"in.txt", "b\na\n"}, {"out.txt", "old output"}}},
      {.name = "refuses a negative column",
       .args = {"/T=SORTUNIASC", "/S1=-2", "/S2=0", "/I=in.txt", "/O=out.txt", "/Q"},
       .exitCode = 2,
       .out = "",
       .fixtures = {{"in.txt", "b\na\n"}}},
  };
}

class LineSortingRun : public testing::TestWithParam<RunCase> {};

TEST_P(LineSortingRun, SortsFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, LineSortingRun, testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace veltrana::testing_cli

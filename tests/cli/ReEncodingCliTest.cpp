// Whole runs of the re-encoding and file-mark types: the status texts, the
// exit code, the output file with its mark or as an RTF document, and the
// error report in the form its file name chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kUtf8Label = "Convert between Unicode and unmarked UTF-8";
const std::string kAnsiLabel = "Convert file between Unicode and ANSI formats";
const std::string kMarkLabel = "Add or remove Unicode file mark";
const std::string kToArray = "Converting text to array";
const std::string kToText = "Converting array to text";

// Two lines of UTF-16LE with a mark: "a" U+0915 CR LF "b" U+0916.
const std::string kTwoLines = Hex("FF FE 61 00 15 09 0D 00 0A 00 62 00 16 09");
const std::string kAnsiRtfHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
    "{\\*\\generator Veltrana 6.4;}\\viewkind4\\uc1\\pard\\f0\\fs24 ";

const std::vector<RunCase> kCases = {
    {.name = "unicode to unmarked UTF-8 writes the bytes without mark",
     .args = {"/T=UNIUTF8", "/S=FROMUNICODE", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines({kUtf8Label + " - Unicode to unmarked UTF-8", "Input file in.txt read", kToArray, kToText,
                          kUtf8Label + ": in progress", kToArray, kToText, kUtf8Label + " completed",
                          "Output file out.txt written"}),
     .fixtures = {{"in.txt", Hex("EF BB BF C3 A9 20 E0 A4 95 0D 0A")}},
     .after = {{"out.txt", Hex("C3 A9 20 E0 A4 95 0D 0A")}}},
    {.name = "unicode to unmarked UTF-8 counts the bytes of a UTF-8 file that do not decode",
     .args = {"/T=UNIUTF8", "/S=FROMUNICODE", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines({kUtf8Label + " - Unicode to unmarked UTF-8", "Input file in.txt read", kToArray, kToText,
                          kUtf8Label + ": in progress", kToArray, kToText, kUtf8Label + " completed",
                          "Input file in.txt:\nOut of 7 characters, 3 were invalid.", "Output file out.txt written"}),
     .fixtures = {{"in.txt", Hex("EF BB BF 61 FF 62 0D 0A E0 A4")}},
     .after = {{"out.txt", Hex("61 EF BF BD 62 0D 0A EF BF BD EF BF BD")}}},
    {.name = "unicode to unmarked UTF-8 counts the lone surrogates of a UTF-16 file",
     .args = {"/T=UNIUTF8", "/S=FROMUNICODE", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines({kUtf8Label + " - Unicode to unmarked UTF-8", "Input file in.txt read",
                          kUtf8Label + ": in progress", kToArray, kToText, kUtf8Label + " completed",
                          "Input file in.txt:\nOut of 3 characters, 1 was invalid.", "Output file out.txt written"}),
     .fixtures = {{"in.txt", Hex("FE FF 00 61 DC 00 00 62")}},
     .after = {{"out.txt", Hex("61 EF BF BD 62")}}},
    {.name = "ANSI to 8-bit unicode writes UTF-8 with mark and no report",
     .args = {"/T=UNIANSICONV", "/S=8BIT", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines({kAnsiLabel + " - 8-bit Unicode", "Input file in.txt read", kToArray, kToText,
                          kAnsiLabel + " completed", "Output file out.txt written"}),
     .fixtures = {{"in.txt", Hex("63 61 66 E9 20 80")}},
     .after = {{"out.txt", Hex("EF BB BF 63 61 66 C3 A9 20 E2 82 AC")}}},
    {.name = "UTF-16 to 8-bit unicode reports the lone surrogates",
     .args = {"/T=UNIANSICONV", "/S=8BIT", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines({kAnsiLabel + " - 8-bit Unicode", "Input file in.txt read", kToArray, kToText,
                          kAnsiLabel + " completed", "Input file in.txt:\nOut of 4 characters, 1 was invalid.",
                          "Error  file err.txt written", "Output file out.txt written"}),
     .fixtures = {{"in.txt", Hex("FF FE 61 00 0D 00 0A 00 00 D8")}},
     .after = {{"out.txt", Hex("EF BB BF 61 0D 0A EF BF BD")}},
     .timed = {{"err.txt",
                "Veltrana \xE2\x80\x94 " + kAnsiLabel + " - 8-bit Unicode\r\nErrors in input file in.txt\r\n",
                {"Line 2: \xEF\xBF\xBD\r\nPosition 1:  Character \xE2\x80\x9C\xEF\xBF\xBD\xE2\x80\x9D (U+D800) is "
                 "invalid."}}}},
    {.name = "unicode to ANSI reports in UTF-8 for a text report",
     .args = {"/T=UNIANSICONV", "/S=ANSI", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines({kAnsiLabel + " - ANSI", "Input file in.txt read", kToArray, kAnsiLabel + ": in progress",
                          kAnsiLabel + " completed", "Input file in.txt:\nOut of 6 characters, 2 were untransformable.",
                          "Error  file err.txt written", "Output file out.txt written"}),
     .fixtures = {{"in.txt", kTwoLines}},
     .after = {{"out.txt", "a?\r\nb?"}},
     .timed = {{"err.txt",
                "Veltrana \xE2\x80\x94 " + kAnsiLabel + " - ANSI\r\nErrors in input file in.txt\r\n",
                {"Line 2: b\xE0\xA4\x96\r\nPosition 2:  Character \xE2\x80\x9C\xE0\xA4\x96\xE2\x80\x9D (U+0916) is "
                 "untransformable."}}}},
    {.name = "unicode to ANSI reports in RTF and writes an RTF document",
     .args = {"/T=UNIANSICONV", "/S=ANSI", "/I=in.txt", "/E=err.rtf", "/O=out.rtf"},
     .exitCode = 3,
     .out = ConsoleLines({kAnsiLabel + " - ANSI", "Input file in.txt read", kToArray, kAnsiLabel + ": in progress",
                          kAnsiLabel + " completed", "Input file in.txt:\nOut of 6 characters, 2 were untransformable.",
                          "Error  file err.rtf written", "Output file out.rtf written"}),
     .fixtures = {{"in.txt", kTwoLines}},
     .after = {{"out.rtf", kAnsiRtfHeader + "a?\\par\r\nb?}"}},
     .timed = {{"err.rtf", "{\\rtf1{\\fonttbl", {"Line 2: "}}}},
    {.name = "adding a UTF-16LE mark keeps the bytes",
     .args = {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF16LE", "/I=in.txt", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines({kMarkLabel + " - Add - UTF-16LE", "Input file in.txt read", kMarkLabel + " completed",
                          "Output file out.txt written"}),
     .fixtures = {{"in.txt", "text"}},
     .after = {{"out.txt", Hex("FF FE") + "text"}}},
    {.name = "adding a mark to a marked file stops",
     .args = {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF8", "/I=in.txt", "/O=out.txt"},
     .exitCode = 2,
     .out = StopAfter({kMarkLabel + " - Add - UTF-8", "Input file in.txt read"},
                      "in.txt is already marked as a Unicode file."),
     .fixtures = {{"in.txt", Hex("EF BB BF") + "text"}}},
    {.name = "removing from an RTF file stops",
     .args = {"/T=UNICODEMARK", "/S1=REMOVE", "/S2=UTF8", "/I=in.RTF", "/O=out.txt"},
     .exitCode = 2,
     .out = StopAfter({kMarkLabel + " - Remove", "Input file in.RTF read"}, "in.RTF is not marked as a Unicode file."),
     .fixtures = {{"in.RTF", "{\\rtf1 x}"}}},
    {.name = "a marked output named .rtf is an RTF document of its text",
     .args = {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF8", "/I=in.txt", "/O=out.rtf"},
     .exitCode = 0,
     .out = ConsoleLines({kMarkLabel + " - Add - UTF-8", "Input file in.txt read", kMarkLabel + " completed",
                          "Output file out.rtf written"}),
     .fixtures = {{"in.txt", "{a}"}},
     .after = {{"out.rtf",
                "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset1 Sanskrit 2003;}}\r\n"
                "{\\*\\generator Veltrana 6.4;}\\viewkind4\\uc1\\pard\\f0\\fs24 \\{a\\}}"}}},
};

class ReEncodingRun : public testing::TestWithParam<RunCase> {};

TEST_P(ReEncodingRun, ConvertsFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ReEncodingRun, testing::ValuesIn(kCases), CaseName);

// Unmarked UTF-8 to Unicode reads the bytes of a UTF-8 or ANSI file as they
// stand, with or without a mark; a UTF-16 file gives the bytes of its ANSI
// text, which mends text that was read as ANSI once too often.
TEST(UnmarkedUtf8ToUnicode, ReadsTheBytesOfTheFile) {
  struct Case {
    std::string name;
    std::string input;
    std::string output;  // UTF-16LE without its mark
    std::string invalid;  // the summary of bad bytes, if any
  };
  const std::string rama = "\u0930\u093E\u092E \u00E9\r\n";
  const std::string ramaUtf16 = Hex("30 09 3E 09 2E 09 20 00 E9 00 0D 00 0A 00");
  const std::vector<Case> cases = {
      {"unmarked UTF-8", rama, ramaUtf16, ""},
      {"marked UTF-8", Hex("EF BB BF") + rama, ramaUtf16, ""},
      {"one character", Hex("C3 A9"), Hex("E9 00"), ""},
      {"UTF-8 of UTF-8 is decoded once", Hex("C3 83 C2 A9"), Hex("C3 00 A9 00"), ""},
      {"marked UTF-8 with a bad byte", Hex("EF BB BF 61 FF 62"), Hex("61 00 FD FF 62 00"),
       "Input file in.txt:\nOut of 3 characters, 1 was invalid."},
      {"UTF-16 read as ANSI once too often", Hex("FF FE C3 00 A9 00"), Hex("E9 00"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = {kUtf8Label + " - Unmarked UTF-8 to Unicode", "Input file in.txt read", kToArray,
                                      kToText, kUtf8Label + ": in progress", kUtf8Label + " completed"};
    if (!c.invalid.empty()) lines.push_back(c.invalid);
    lines.push_back("Output file out.txt written");
    ExpectRun({.name = c.name,
               .args = {"/T=UNIUTF8", "/S=TOUNICODE", "/I=in.txt", "/O=out.txt"},
               .exitCode = c.invalid.empty() ? 0 : 3,
               .out = ConsoleLines(lines),
               .fixtures = {{"in.txt", c.input}},
               .after = {{"out.txt", Hex("FF FE") + c.output}}});
  }
}

// Adding a mark puts it before the bytes of an unmarked file; removing one
// takes it away and changes nothing else: the text keeps its encoding and
// byte order. A file that has the mark (or is RTF) takes no other, and one
// without a mark has none to lose.
TEST(UnicodeMark, ChangesNothingButTheMark) {
  struct Form {
    std::string name;
    std::string input;
    bool marked;          // has a mark, or is RTF: nothing to add
    std::string removed;  // the output of REMOVE; empty: it stops
  };
  const std::vector<Form> forms = {
      {"ANSI", "t\xE9xt", false, ""},
      {"unmarked UTF-8", Hex("C3 A9"), false, ""},
      {"UTF-8", Hex("EF BB BF C3 A9"), true, Hex("C3 A9")},
      {"UTF-16LE", Hex("FF FE 1C 20 48 00"), true, Hex("1C 20 48 00")},
      {"UTF-16BE", Hex("FE FF 20 1C 00 48"), true, Hex("20 1C 00 48")},
      {"RTF", "{\\rtf1 x}", true, ""},
  };
  const std::vector<std::pair<std::string, std::string>> marks = {
      {"UTF8", Hex("EF BB BF")}, {"UTF16LE", Hex("FF FE")}, {"UTF16BE", Hex("FE FF")}};
  const std::vector<std::string> markCaptions = {"UTF-8", "UTF-16LE", "UTF-16BE"};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    for (size_t n = 0; n < marks.size(); ++n) {
      const std::vector<std::string> lines = {kMarkLabel + " - Add - " + markCaptions[n], "Input file in.txt read"};
      RunCase add = {.name = "add",
                     .args = {"/T=UNICODEMARK", "/S1=ADD", "/S2=" + marks[n].first, "/I=in.txt", "/O=out.txt"},
                     .exitCode = 2,
                     .out = StopAfter(lines, "in.txt is already marked as a Unicode file."),
                     .fixtures = {{"in.txt", form.input}}};
      if (!form.marked) {
        add.exitCode = 0;
        add.out = ConsoleLines({lines[0], lines[1], kMarkLabel + " completed", "Output file out.txt written"});
        add.after = {{"out.txt", marks[n].second + form.input}};
      }
      ExpectRun(add);
    }
    const std::vector<std::string> lines = {kMarkLabel + " - Remove", "Input file in.txt read"};
    RunCase remove = {.name = "remove",
                      .args = {"/T=UNICODEMARK", "/S1=REMOVE", "/S2=UTF8", "/I=in.txt", "/O=out.txt"},
                      .exitCode = 2,
                      .out = StopAfter(lines, "in.txt is not marked as a Unicode file."),
                      .fixtures = {{"in.txt", form.input}}};
    if (!form.removed.empty()) {
      remove.exitCode = 0;
      remove.out = ConsoleLines({lines[0], lines[1], kMarkLabel + " completed", "Output file out.txt written"});
      remove.after = {{"out.txt", form.removed}};
    }
    ExpectRun(remove);
  }
}

}  // namespace
}  // namespace veltrana::testing_cli

// Whole runs of the re-encoding and file-mark types: the status texts, the
// exit code, the output file with its mark or as an RTF document, and the
// error report in the form its file name chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;
using tessaron::Repeat;

// Each run's first status text is one of these labels joined by " - " to the subtype, and the
// later texts add ": in progress" or " completed" to the same label.
const std::string kUtf8Label = "Convert between Unicode and unmarked UTF-8";
const std::string kAnsiLabel = "Convert file between Unicode and ANSI formats";
const std::string kMarkLabel = "Add or remove Unicode file mark";

// Two lines of UTF-16LE with a mark: "a" U+0915 CR LF "b" U+0916.
const std::string kTwoLines = Hex("FF FE 61 00 15 09 0D 00 0A 00 62 00 16 09");
// This is the start of an RTF output of ANSI text, up to its first character. The case that writes
// out.rtf expects "a?\\par\r\nb?}" after it: each CR LF of the input becomes \par and CR LF, each
// character without an ANSI form becomes "?", and one brace closes the document.
const std::string kAnsiRtfHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
    "{\\*\\generator Veltrana 6.4;}\\viewkind4\\uc1\\pard\\f0\\fs24 ";

// Each case is one whole run. The exit code is 0 for a clean run, 3 where characters were counted
// as invalid or untransformable (the files are still written), and 2 where the run stops after
// printing its reason. In the counts, a CR LF is two characters: "a" U+0915 CR LF "b" U+0916 is 6,
// and its 2 Devanagari characters are the untransformable ones.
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

// Each instance of this fixture takes one RunCase from kCases as its parameter.
class ReEncodingRun : public testing::TestWithParam<RunCase> {};

TEST_P(ReEncodingRun, ConvertsFileToFile) { ExpectRun(GetParam()); }

// CaseName is the name generator, so each instance is named from its own case.
INSTANTIATE_TEST_SUITE_P(Cases, ReEncodingRun, testing::ValuesIn(kCases), CaseName);

// Unmarked UTF-8 to Unicode reads the bytes of a UTF-8 or ANSI file as they
// stand, with or without a mark; a UTF-16 file gives the bytes of its ANSI
// text, which mends text that was read as ANSI once too often.
TEST(UnmarkedUtf8ToUnicode, ReadsTheBytesOfTheFile) {
  // One input for the TOUNICODE subtype: the bytes read, the UTF-16LE expected after the mark, and
  // the console line that counts bad bytes, if there are any.
  struct Case {
    std::string name;
    std::string input;
    std::string output;   // UTF-16LE without its mark
    std::string invalid;  // the summary of bad bytes, if any
  };
  // The same Devanagari-and-é line is held as UTF-8 and, in ramaUtf16, as UTF-16LE. Both the
  // marked and the unmarked UTF-8 inputs must yield the same ramaUtf16.
  const std::string rama = "\u0930\u093E\u092E \u00E9\r\n";
  const std::string ramaUtf16 = Hex("30 09 3E 09 2E 09 20 00 E9 00 0D 00 0A 00");
  // C3 83 C2 A9 decodes once to U+00C3 U+00A9 and no further. The last input is a UTF-16 file
  // whose text is C3 A9, and read as UTF-8 that gives é (E9 00). In the bad-byte input, 61 FF 62
  // is 3 characters, and FF becomes U+FFFD (FD FF).
  const std::vector<Case> cases = {
      {"unmarked UTF-8", rama, ramaUtf16, ""},
      {"marked UTF-8", Hex("EF BB BF") + rama, ramaUtf16, ""},
      {"one character", Hex("C3 A9"), Hex("E9 00"), ""},
      {"UTF-8 of UTF-8 is decoded once", Hex("C3 83 C2 A9"), Hex("C3 00 A9 00"), ""},
      {"marked UTF-8 with a bad byte", Hex("EF BB BF 61 FF 62"), Hex("61 00 FD FF 62 00"),
       "Input file in.txt:\nOut of 3 characters, 1 was invalid."},
      {"UTF-16 read as ANSI once too often", Hex("FF FE C3 00 A9 00"), Hex("E9 00"), ""},
  };
  // The console lines are built anew for each case, so the count line goes in only where that case
  // has one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = {kUtf8Label + " - Unmarked UTF-8 to Unicode",
                                      "Input file in.txt read",
                                      kToArray,
                                      kToText,
                                      kUtf8Label + ": in progress",
                                      kUtf8Label + " completed"};
    // The count line comes after the completion text and before the output line, and its presence
    // is what turns the expected exit code to 3.
    if (!c.invalid.empty()) lines.push_back(c.invalid);
    lines.push_back("Output file out.txt written");
    // The output always begins with the UTF-16LE mark FF FE, whatever mark the input had.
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
  // ANSI and unmarked UTF-8 have no mark, so any mark can be added and REMOVE stops. The three
  // marked forms lose only their mark bytes. RTF counts as marked but has no mark to lose, so both
  // ADD and REMOVE stop on it.
  const std::vector<Form> forms = {
      {"ANSI", "t\xE9xt", false, ""},
      {"unmarked UTF-8", Hex("C3 A9"), false, ""},
      {"UTF-8", Hex("EF BB BF C3 A9"), true, Hex("C3 A9")},
      {"UTF-16LE", Hex("FF FE 1C 20 48 00"), true, Hex("1C 20 48 00")},
      {"UTF-16BE", Hex("FE FF 20 1C 00 48"), true, Hex("20 1C 00 48")},
      {"RTF", "{\\rtf1 x}", true, ""},
  };
  // A mark that ADD can put: its /S2 code, the bytes placed before the text, and the caption that
  // ends the first status line.
  struct Mark {
    std::string code;
    std::string bytes;
    std::string caption;
  };
  const std::vector<Mark> marks = {{"UTF8", Hex("EF BB BF"), "UTF-8"},
                                   {"UTF16LE", Hex("FF FE"), "UTF-16LE"},
                                   {"UTF16BE", Hex("FE FF"), "UTF-16BE"}};
  // Every form is tried with all three marks, so a marked file refuses even a mark of another
  // encoding; adding UTF-8 to a UTF-16LE file stops as well.
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    for (const Mark& mark : marks) {
      const std::vector<std::string> lines = {kMarkLabel + " - Add - " + mark.caption, "Input file in.txt read"};
      // The case starts out as the refusal: exit code 2, the two opening lines, then the stop
      // text. An unmarked form overrides this below.
      RunCase add = {.name = "add",
                     .args = {"/T=UNICODEMARK", "/S1=ADD", "/S2=" + mark.code, "/I=in.txt", "/O=out.txt"},
                     .exitCode = 2,
                     .out = StopAfter(lines, "in.txt is already marked as a Unicode file."),
                     .fixtures = {{"in.txt", form.input}}};
      if (!form.marked) {
        add.exitCode = 0;
        add.out = ConsoleLines({lines[0], lines[1], kMarkLabel + " completed", "Output file out.txt written"});
        // The mark bytes go straight before the unchanged input. For ANSI that is FF FE followed
        // by 74 E9 78 74, with no re-encoding of the text.
        add.after = {{"out.txt", mark.bytes + form.input}};
      }
      ExpectRun(add);
    }
    // REMOVE always passes /S2=UTF8, and its first line has no mark caption. A UTF-16 file still
    // loses its own FF FE or FE FF, so the subtype does not choose what is removed.
    const std::vector<std::string> lines = {kMarkLabel + " - Remove", "Input file in.txt read"};
    RunCase remove = {.name = "remove",
                      .args = {"/T=UNICODEMARK", "/S1=REMOVE", "/S2=UTF8", "/I=in.txt", "/O=out.txt"},
                      .exitCode = 2,
                      .out = StopAfter(lines, "in.txt is not marked as a Unicode file."),
                      .fixtures = {{"in.txt", form.input}}};
    // An empty removed string means the run must stop, which covers the two unmarked forms and
    // RTF.
    if (!form.removed.empty()) {
      remove.exitCode = 0;
      remove.out = ConsoleLines({lines[0], lines[1], kMarkLabel + " completed", "Output file out.txt written"});
      remove.after = {{"out.txt", form.removed}};
    }
    ExpectRun(remove);
  }
}

// A report with the time of its run left out: what follows "Conversion
// started " up to the end of its line.
std::string WithoutStamp(const std::string& report) {
  const std::string started = "Conversion started ";
  // Only the first "Conversion started " is masked. A report without one is returned unchanged.
  const size_t from = report.find(started);
  if (from == std::string::npos) return report;
  const size_t stamp = from + started.size();
  // The stamp ends at whichever comes first, the RTF \par or CR LF, so one function serves both
  // report forms. An absent one is npos, the largest size_t, so min picks the one found.
  const size_t end = std::min(report.find("\\par", stamp), report.find("\r\n", stamp));
  // The prefix and the line end are kept; only the text between them becomes "(time)".
  return report.substr(0, stamp) + "(time)" + report.substr(end);
}

// The error report of a UTF-8 file that holds a byte that decodes to
// nothing, half a surrogate pair and a sequence cut off by the end of the
// file: each entry names what the file holds there, the byte ("0xFF") or
// the value the half spells (U+D800), where it named U+0000 for all; the
// positions and counts are those of the units as before. Every way of the
// type that reads UTF-8 as it stands, in the text form and the RTF form of
// the report, whole files compared.
TEST(UndecodableUtf8, EntriesNameWhatTheFileHolds) {
  // After the UTF-8 mark come "ab", FF, "c", CR LF, ED A0 80 (the surrogate D800), "x", and E0 A4
  // cut off by the end of the file. The count is a b FF c (4) plus CR LF (2) plus D800 x E0 A4
  // (4), which is 10 characters with 4 invalid.
  const std::string input = Hex("EF BB BF 61 62 FF 63 0D 0A ED A0 80 78 E0 A4");
  // U+FFFD in UTF-8. Every undecodable unit is printed as it in lines, tables and text outputs.
  const std::string replacement = "\xEF\xBF\xBD";
  const std::string rule = Repeat("\xE2\x94\x80", 80) + "\r\n";
  const std::string line2 = "Line 2: " + replacement + "x" + replacement + replacement + "\r\n";
  // The table under each line-2 entry gives the column, the character and its code. The surrogate
  // shows as D800, the lone bytes as 0xE0 and 0xA4, and x as its hex value 78.
  const std::string rows2 =
      "1  " + replacement + "  D800\r\n2  x  78\r\n3  " + replacement + "  0xE0\r\n4  " + replacement + "  0xA4\r\n";
  // One entry heading. Its column counts units within the line, so the surrogate is column 1 and
  // the cut-off bytes are columns 3 and 4.
  const auto position = [&](int column, const std::string& code) {
    return "Position " + std::to_string(column) + ":  Character \xE2\x80\x9C" + replacement + "\xE2\x80\x9D (" + code +
           ") is invalid.\r\n";
  };
  const std::string textEntries = "Line 1: ab" + replacement + "c\r\n" + position(3, "0xFF") +
                                  "1  a  61\r\n2  b  62\r\n3  " + replacement + "  0xFF\r\n4  c  63\r\n" + rule +
                                  line2 + position(1, "U+D800") + rows2 + rule + line2 + position(3, "0xE0") + rows2 +
                                  rule + line2 + position(4, "0xA4") + rows2 + rule;
  // The text reports differ only in the subtype of their first line. Each has the header, the
  // masked start line, the rule, the entries, the count of 4 out of 10, and a closing rule of
  // another character.
  const auto textReport = [&](const std::string& subtype) {
    return "Veltrana \xE2\x80\x94 " + kAnsiLabel + " - " + subtype +
           "\r\nErrors in input file in.txt\r\nConversion started (time)\r\n" + rule + textEntries +
           "Out of 10 characters, 4 were invalid.\r\n" + Repeat("\xE2\x95\x90", 80) + "\r\n";
  };

  const std::string rtfRule = Repeat("\\u9472?", 80) + "\\par\r\n";
  const std::string rtfLine2 = "Line 2: \\f1\\fs24 \\u-3?x\\u-3?\\u-3?\\f0\\fs24\\par\r\n";
  // Unlike the text form, the table is an RTF row of four cells, centred by \qc and opened right
  // after the heading.
  const auto rtfPosition = [&](int column, const std::string& code) {
    return "Position " + std::to_string(column) + ":  Character \\u8220?\\f1\\fs24 \\u-3?\\f0\\fs24\\u8221? (" + code +
           ") is invalid.\\par\\qc\r\n\\trowd\\cellx800\\cellx1600\\cellx2400\\cellx3200\r\n\\intbl ";
  };
  // In the RTF table a plain character's code has four hex digits (0078), where the text table
  // gives two (78).
  const auto cell = [](int column, const std::string& character, const std::string& code) {
    return std::to_string(column) + "\\par\\f1\\fs24 " + character + "\\f0\\fs24\\par " + code + "\\cell ";
  };
  // Closes the row, returns to left alignment and default paragraph settings, then draws the rule.
  const std::string rowEnd = "\\row\\ql\r\n\\pard\r\n" + rtfRule;
  const std::string rtfRows2 =
      cell(1, "\\u-3?", "D800") + cell(2, "x", "0078") + cell(3, "\\u-3?", "0xE0") + cell(4, "\\u-3?", "0xA4") + rowEnd;
  // This report is compared byte for byte after WithoutStamp. Only the err.rtf case uses it, since
  // the error file's name alone picks the RTF form.
  const std::string rtfReport =
      "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset1 Sanskrit 2003;}}\r\n"
      "\\uc1\\pard\r\n\\f0\\fs24 Veltrana \\u8212? " +
      kAnsiLabel + " - 16-bit Unicode\\par\r\nErrors in input file in.txt\\par\r\nConversion started (time)\\par\r\n" +
      rtfRule + "Line 1: \\f1\\fs24 ab\\u-3?c\\f0\\fs24\\par\r\n" + rtfPosition(3, "0xFF") + cell(1, "a", "0061") +
      cell(2, "b", "0062") + cell(3, "\\u-3?", "0xFF") + cell(4, "c", "0063") + rowEnd + rtfLine2 +
      rtfPosition(1, "U+D800") + rtfRows2 + rtfLine2 + rtfPosition(3, "0xE0") + rtfRows2 + rtfLine2 +
      rtfPosition(4, "0xA4") + rtfRows2 + "Out of 10 characters, 4 were invalid.\\par\r\n" + Repeat("\\u9552?", 80) +
      "\\par\r\n}";

  // The output keeps one replacement per invalid unit: the surrogate sequence becomes one U+FFFD
  // and the cut-off E0 A4 becomes two.
  const std::string utf8Output = "ab" + replacement + "c\r\n" + replacement + "x" + replacement + replacement;
  // The same text as UTF-16LE with its mark; FD FF is U+FFFD.
  const std::string utf16Output = Hex("FF FE 61 00 62 00 FD FF 63 00 0D 00 0A 00 FD FF 78 00 FD FF FD FF");
  struct Case {
    std::string subcode;
    std::string errorFile;
    std::string output;
    std::string report;
  };
  // ANSI writes "?" for each replacement and adds no mark, 8BIT writes UTF-8 with its mark, and
  // 16BIT runs twice, once per report form, with the same output both times.
  const Case cases[] = {
      {"ANSI", "err.txt", "ab?c\r\n?x??", textReport("ANSI")},
      {"8BIT", "err.txt", Hex("EF BB BF") + utf8Output, textReport("8-bit Unicode")},
      {"16BIT", "err.txt", utf16Output, textReport("16-bit Unicode")},
      {"16BIT", "err.rtf", utf16Output, rtfReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subcode + " " + c.errorFile);
    // The run is made with /Q, and only the exit code and the files are checked.
    ScratchRun run = RunInScratch(
        "undecodable", {"/T=UNIANSICONV", "/S=" + c.subcode, "/I=in.txt", "/E=" + c.errorFile, "/O=out.txt", "/Q"},
        {{"in.txt", input}});
    // 3 means bad input was found, though every file was still written.
    EXPECT_EQ(run.result.exitCode, 3);
    // The report is compared with its stamp masked, since the time differs on every run.
    EXPECT_EQ(WithoutStamp(run.files[c.errorFile]), c.report);
    // With the report taken out, exactly the untouched input and the output must remain, and no
    // temporary or other file.
    run.files.erase(c.errorFile);
    EXPECT_EQ(run.files, (Files{{"in.txt", input}, {"out.txt", c.output}}));
  }
}

}  // namespace
}  // namespace veltrana::testing_cli

#include "ErrorReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "TessaronU16.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;
using tessaron::Repeat;

const std::string kDashRule = Repeat("-", 80) + "\r\n";
const std::string kLightRuleU8 = Repeat("\xE2\x94\x80", 80) + "\r\n";
const std::string kLightRuleRtf = Repeat("\\u9472?", 80) + "\\par\r\n";

// A console Sys with known fonts and a fixed clock.
class ErrorReportTest : public ::testing::Test {
 protected:
  ErrorReportTest() : sys(false) {
    sys.hFonts.set("Ansi", Font{"Arial", 10});
    sys.hFonts.set("UDev", Font{"Mangal", 14});
    sys.cSubType = "Unicode Devanagari to Roman/Indic/Asian script - Ostrival - No copy";
    sys.cInFile = "in.txt";
    sys.lInFile = true;
    previousClock = SetReportClock([] {
      std::tm t{};
      t.tm_year = 122, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 10, t.tm_min = 4, t.tm_sec = 5;
      return t;
    });
  }
  ~ErrorReportTest() override { SetReportClock(previousClock); }

  Sys sys;
  ReportClock previousClock;
};

TEST_F(ErrorReportTest, AnsiEntryListsTheLineAndAWindowAroundTheByte) {
  sys.cInBuff =
      "abcd\xE9"
      "fghi\r\nnext";
  sys.nInType = 1;
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\xE9"), 1, 1, 5, true);

  EXPECT_EQ(sys.cErrBuff,
            "Line 1: abcd\xE9"
            "fghi\r\n"
            "Position 5:  Character \"\xE9\" (0xE9) is invalid.\r\n"
            "2  b  62\r\n3  c  63\r\n4  d  64\r\n5  \xE9  E9\r\n6  f  66\r\n7  g  67\r\n8  h  68\r\n9  i  69\r\n" +
                kDashRule);
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 0);
}

TEST_F(ErrorReportTest, LineEntryHasNoPositionAndListsTheWholeLine) {
  const std::string control = "x\r\n\"ab\r\n";
  sys.lCustRead = true;
  ERRORCHAR(sys, control, 1, std::nullopt, 2, 4, 0, true, "Quote error");

  EXPECT_EQ(sys.cErrBuff,
            "Line 2: \"ab\r\nis invalid: Quote error.\r\n1  \"  22\r\n2  a  61\r\n3  b  62\r\n" + kDashRule);
  EXPECT_TRUE(sys.lErrCust);
}

TEST_F(ErrorReportTest, Utf8EntryWidensCodesWhenTheLineHoldsASupplementaryCharacter) {
  sys.nErrType = 3;
  // a, KA, U+1F600, b as UTF-8; the bad character is KA at character index 2.
  sys.cInBuff =
      "a\xE0\xA4\x95\xF0\x9F\x98\x80"
      "b";
  sys.nInType = 3;
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\xE0\xA4\x95"), 1, 1, 2, false);

  EXPECT_EQ(sys.cErrBuff,
            "Line 1: a\xE0\xA4\x95\xF0\x9F\x98\x80"
            "b\r\n"
            "Position 2:  Character \xE2\x80\x9C\xE0\xA4\x95\xE2\x80\x9D (U+000915) is untransformable.\r\n"
            "1  a  61\r\n2  \xE0\xA4\x95  0915\r\n3  \xF0\x9F\x98\x80  0001F600\r\n4  b  62\r\n" +
                kLightRuleU8);
  EXPECT_EQ(sys.nUnt, 1);
}

TEST_F(ErrorReportTest, Utf16EntryAddressesCharactersAndStopsAtTheLineEnd) {
  sys.nErrType = 3;
  // Line 1 "é\r\n", line 2 "xKAy" in UTF-16LE; the line starts at character 4.
  const std::string text = std::string("\xE9\x00\r\x00\n\x00x\x00\x15\x09y\x00\n\x00", 14);
  ERRORCHAR(sys, text, 5, std::string_view("\x15\x09", 2), 2, 4, 5, true);

  EXPECT_EQ(sys.cErrBuff,
            "Line 2: x\xE0\xA4\x95y\r\n"
            "Position 2:  Character \xE2\x80\x9C\xE0\xA4\x95\xE2\x80\x9D (U+0915) is invalid.\r\n"
            "1  x  78\r\n2  \xE0\xA4\x95  0915\r\n3  y  79\r\n" +
                kLightRuleU8);
}

TEST_F(ErrorReportTest, CodeThatIsNoCharacterIsShownAsReplacementWithItsOwnCode) {
  const CodePointArray codes = {0x61, 0xD800, 0x62};
  struct Case {
    int errType;
    std::string shown;
  };
  for (const Case& c : {Case{3, "\xE2\x80\x9C\xEF\xBF\xBD\xE2\x80\x9D"}, Case{1, "\"?\""}}) {
    sys.cErrBuff.clear();
    sys.nErrType = c.errType;
    ERRORCHAR(sys, codes, std::nullopt, int64_t{0xD800}, 1, 1, 2, true);
    EXPECT_NE(sys.cErrBuff.find("Character " + c.shown + " (U+D800) is invalid."), std::string::npos) << sys.cErrBuff;
  }
}

TEST_F(ErrorReportTest, AnsiFormWritesCharactersThroughTheProgramsMap) {
  // U+2212 has the byte 0xAD in the program's map; U+0915 has none.
  const CodePointArray codes = {0x2212, 0x0915};
  ERRORCHAR(sys, codes, std::nullopt, int64_t{0x0915}, 1, 1, 2, false);
  EXPECT_EQ(sys.cErrBuff.substr(0, sys.cErrBuff.find("\r\n")), "Line 1: \xAD?");
}

TEST_F(ErrorReportTest, RtfEntryUsesTheInputFontAndATableOfTheWindow) {
  sys.nErrType = 9;
  sys.cInFont = "UDev";
  const CodePointArray codes = {0x61, 0x0915, 0x62};
  ERRORCHAR(sys, codes, std::nullopt, int64_t{0x0915}, 3, 1, 2, false);

  // Cell width ((200 + 4 * 150) / 12) * 10 = 666.67 twips.
  EXPECT_EQ(sys.cErrBuff,
            "Line 3: \\f1\\fs28 a\\u2325?b\\f0\\fs20\\par\r\n"
            "Position 2:  Character \\u8220?\\f1\\fs28 \\u2325?\\f0\\fs20\\u8221? (U+0915) is untransformable."
            "\\par\\qc\r\n"
            "\\trowd\\cellx666\\cellx1333\\cellx2000\r\n"
            "\\intbl 1\\par\\f1\\fs28 a\\f0\\fs20\\par 0061\\cell "
            "2\\par\\f1\\fs28 \\u2325?\\f0\\fs20\\par 0915\\cell "
            "3\\par\\f1\\fs28 b\\f0\\fs20\\par 0062\\cell "
            "\\row\\ql\r\n\\pard\r\n" +
                kLightRuleRtf);
}

// Without readers for its entries the report still counts every bad
// character, and makes no entry.
TEST_F(ErrorReportTest, UnreadReportCountsWithoutEntries) {
  sys.cInBuff = "ab";
  sys.nInType = 1;
  sys.lErrEntries = false;
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("a"), 1, 1, 1, true);
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("b"), 1, 1, 2, false);
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 1);
  EXPECT_TRUE(sys.cErrBuff.empty());
}

TEST_F(ErrorReportTest, RtfWindowIsWiderThanTheTextWindow) {
  struct Case {
    int errType;
    std::vector<std::string> listed;
    std::vector<std::string> notListed;
  };
  const std::vector<Case> cases = {
      {1, {"\n12  a", "\n19  a"}, {"\n11  a", "\n20  a"}},
      {9, {"\\intbl 5\\par", "\\cell 26\\par"}, {"\\cell 4\\par", "\\cell 27\\par"}},
  };
  sys.cInBuff = std::string(30, 'a');
  for (const Case& c : cases) {
    sys.cErrBuff.clear();
    sys.nErrType = c.errType;
    ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("a"), 1, 1, 15, true);
    for (const std::string& cell : c.listed) EXPECT_NE(sys.cErrBuff.find(cell), std::string::npos) << cell;
    for (const std::string& cell : c.notListed) EXPECT_EQ(sys.cErrBuff.find(cell), std::string::npos) << cell;
  }
}

TEST_F(ErrorReportTest, SummarySentenceNamesTheCountsThatAreNotZero) {
  struct Case {
    int inv;
    int unt;
    std::string sentence;
  };
  const std::vector<Case> cases = {
      {1, 2, "Out of 1,234 characters, 1 was invalid, and 2 were untransformable."},
      {0, 2, "Out of 1,234 characters, 2 were untransformable."},
      {3, 0, "Out of 1,234 characters, 3 were invalid."},
      {0, 1, "Out of 1,234 characters, 1 was untransformable."},
  };
  sys.nInLenC = 1234;
  for (const Case& c : cases) {
    sys.cErrBuff = "entries";
    sys.nInv = c.inv;
    sys.nUnt = c.unt;
    EXPECT_EQ(ERRORFINISH(sys), "Input file in.txt:\r\n" + c.sentence);
  }
}

// Inputs past 2 GiB: characters and bad characters are counted past 2^31
// and 2^32, and the summary and the "other errors" line write those counts.
TEST_F(ErrorReportTest, CountsPastTwoToTheThirtyOneReachTheSummary) {
  sys.cInBuff = "ab";
  sys.nInType = 1;
  sys.nInv = INT32_MAX;
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("b"), 1, 1, 2, true);
  EXPECT_EQ(sys.nInv, int64_t{1} << 31);

  sys.nInLenC = 5'000'000'000;
  sys.nInv = 3'000'000'000;
  sys.nUnt = 4'294'967'297;
  sys.nOth = 2'147'483'648;
  sys.cErrBuff = "entries";
  EXPECT_EQ(ERRORFINISH(sys),
            "Input file in.txt:\r\nOut of 5,000,000,000 characters, 3,000,000,000 were invalid, "
            "and 4,294,967,297 were untransformable.");
  EXPECT_NE(sys.cErrBuff.find("entries2,147,483,648 other errors"), std::string::npos);
}

TEST_F(ErrorReportTest, ControlFileSummaryCountsLines) {
  sys.lCustRead = true;
  sys.cCustFile = "rules.txt";
  sys.nCustLines = 1000;
  sys.nInv = 1;
  sys.cErrBuff = "entries";
  EXPECT_EQ(ERRORFINISH(sys), "Custom conversion control file rules.txt:\r\nOut of 1,000 lines, 1 was invalid.");
  EXPECT_EQ(sys.cErrBuff, "Veltrana -- " + sys.cSubType +
                              "\r\nErrors in custom conversion control file rules.txt\r\n"
                              "Scan started 5 March 2022 10:04:05\r\n" +
                              kDashRule + "entriesOut of 1,000 lines, 1 was invalid.\r\n" + Repeat("=", 80) + "\r\n");
}

TEST_F(ErrorReportTest, NothingCountedLeavesTheReportAlone) {
  sys.cErrBuff = "kept";
  EXPECT_EQ(ERRORFINISH(sys), "");
  EXPECT_EQ(sys.cErrBuff, "kept");
}

TEST_F(ErrorReportTest, AnsiReportFrameAroundTheEntries) {
  sys.cInBuff = "a\x01";
  sys.nInLenC = 2;
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\x01"), 1, 1, 2, true);
  const std::string entry = sys.cErrBuff;
  ERRORFINISH(sys);
  EXPECT_EQ(sys.cErrBuff, "Veltrana -- " + sys.cSubType +
                              "\r\nErrors in input file in.txt\r\nConversion started 5 March 2022 10:04:05\r\n" +
                              kDashRule + entry + "Out of 2 characters, 1 was invalid.\r\n" + Repeat("=", 80) + "\r\n");
}

TEST_F(ErrorReportTest, RtfReportFrameEscapesTheFileName) {
  sys.nErrType = 9;
  sys.cInFont = "UDev";
  sys.lInFile = false;
  sys.cInFile = "/tmp/{a}\\caf\xC3\xA9.txt";
  sys.nInLenC = 5;
  sys.nInv = 1;
  sys.cErrBuff = "E";
  ERRORFINISH(sys);
  EXPECT_EQ(sys.cErrBuff,
            "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fswiss\\fcharset1 Mangal;}}\r\n"
            "\\uc1\\pard\r\n\\f0\\fs20 Veltrana \\u8212? " +
                sys.cSubType +
                "\\par\r\n"
                "Errors in /tmp/\\{a\\}\\\\caf\\'E9.txt\\par\r\n"
                "Conversion started 5 March 2022 10:04:05\\par\r\n" +
                kLightRuleRtf + "E" + "Out of 5 characters, 1 was invalid.\\par\r\n" + Repeat("\\u9552?", 80) +
                "\\par\r\n}");
}

TEST_F(ErrorReportTest, FileNamesAreReadAsUtf8ElseAsAnsi) {
  struct Case {
    ReportForm form;
    std::string name;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {ReportForm::kAnsi, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
      {ReportForm::kAnsi, "\xE0\xA4\x95.txt", "?.txt"},
      {ReportForm::kAnsi, "caf\xE9 \x80", "caf\xE9 \x80"},
      {ReportForm::kUtf8, "caf\xC3\xA9", "caf\xC3\xA9"},
      {ReportForm::kUtf8, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {ReportForm::kRtf, "\xE0\xA4\x95", "\\u2325?"},
      {ReportForm::kRtf, "caf\xE9 \x80", "caf\\'E9 \\u8364?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportWriter(c.form).Name(c.name), c.shown) << c.name;
  }
}

TEST_F(ErrorReportTest, PastTheSizeCapCharactersAreCounted) {
  sys.cInBuff = "\x01";
  sys.nInLenC = 1;
  sys.cErrBuff = std::string(kErrorReportCap, 'x');
  ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\x01"), 1, 1, 1, true);
  ASSERT_GT(sys.cErrBuff.size(), kErrorReportCap);  // at the cap an entry is still made
  const std::string full = sys.cErrBuff;
  for (int i = 0; i < 3; ++i) ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\x01"), 1, 1, 1, false);

  EXPECT_EQ(sys.cErrBuff, full);
  EXPECT_EQ(sys.nOth, 3);
  EXPECT_EQ(sys.nUnt, 3);
  ERRORFINISH(sys);
  EXPECT_NE(sys.cErrBuff.find(kDashRule + "3 other errors\r\n" + kDashRule), std::string::npos);
}

// Many lines of a UTF-8 input, one bad character each, reported through the
// run's cursor: every entry must show its own line, reported in order, out
// of order and in a second run with a cursor of its own.
TEST_F(ErrorReportTest, LinesOfALongUtf8InputAreFoundInAnyOrder) {
  constexpr int kLines = 4000;
  const std::string line = "\xE0\xA4\x95" + std::string(60, 'a');  // 61 characters
  std::string text;
  for (int i = 0; i < kLines; ++i) text += line + "\r\n";
  sys.cInBuff = text;
  sys.nInType = 3;
  sys.nErrType = 3;
  auto cursor = std::make_unique<ErrorCursor>();
  auto report = [&](int n, int64_t lineStart) {
    sys.cErrBuff.clear();
    ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\xE0\xA4\x95"), n, lineStart, lineStart, true, {},
              cursor.get());
    return sys.cErrBuff.substr(0, sys.cErrBuff.find("\r\n"));
  };
  const std::string expected = ": " + line;
  for (int n = 1; n <= kLines; ++n) ASSERT_EQ(report(n, (n - 1) * 63 + 1), "Line " + std::to_string(n) + expected);
  EXPECT_EQ(report(2, 64), "Line 2" + expected);

  // A new run over a text of the same size whose first line has two
  // characters more: line 2 now starts at character 66.
  sys.cInBuff = "bcd" + text.substr(3);
  sys.nInv = sys.nUnt = 0;
  cursor = std::make_unique<ErrorCursor>();
  EXPECT_EQ(report(2, 66), "Line 2" + expected);
}

// Lines longer than the report's room, of codes that share the writer's
// remembered slots (U+0915 and U+0A15, 256 apart), codes that are no
// characters, a supplementary one and the characters RTF escapes: in every
// form the line is written as the writer writes each of its characters, and
// the position and window at its far end are those of the character.
TEST_F(ErrorReportTest, LongLinesAreWrittenCharacterForCharacterInEveryForm) {
  const CodePointArray cycle = {0x0915, 0x0A15, 'a', 0xD800, 0x1F600, '\\', '{', 0xE9, 0x0916, 0x0A16, 0x110000, -5};
  constexpr int64_t kLength = 300000;
  CodePointArray codes;
  for (int64_t i = 0; i < kLength; ++i) codes.push_back(cycle[static_cast<size_t>(i) % cycle.size()]);
  codes.push_back('\n');
  codes.push_back('z');
  sys.cInFont = "UDev";
  for (const ReportForm form : {ReportForm::kAnsi, ReportForm::kUtf8, ReportForm::kRtf}) {
    SCOPED_TRACE(static_cast<int>(form));
    sys.nErrType = static_cast<int>(form);
    sys.cErrBuff.clear();
    sys.cErrBuff.shrink_to_fit();
    ERRORCHAR(sys, ErrorText{std::cref(codes)}, std::nullopt, int64_t{0x0A16}, 7, 1, kLength - 2, false);

    const ReportWriter writer(form);
    std::string line;
    for (int64_t i = 0; i < kLength; ++i) writer.AppendChar(line, codes[static_cast<size_t>(i)]);
    const std::string head = form == ReportForm::kRtf ? "Line 7: \\f1\\fs28 " : "Line 7: ";
    ASSERT_EQ(sys.cErrBuff.substr(0, head.size() + line.size()), head + line);
    const std::string position = "Position " + std::to_string(kLength - 2) + ":  Character ";
    EXPECT_EQ(sys.cErrBuff.find(position, head.size() + line.size()),
              head.size() + line.size() + (form == ReportForm::kRtf ? 14 : 2));
    // The window ends with the line's last character: -5, shown as "?" or
    // U+FFFD with its own code.
    const std::string last =
        std::to_string(kLength) + (form == ReportForm::kRtf ? "\\par\\f1\\fs28 " : "  ") + writer.Char(-5);
    EXPECT_NE(sys.cErrBuff.find(last), std::string::npos);
    EXPECT_EQ(sys.cErrBuff.find(std::to_string(kLength + 1) + (form == ReportForm::kRtf ? "\\par" : "  ")),
              std::string::npos);
  }
}

// A line whose characters would take the report past its cap: in every
// form its entry lists them up to the cap, never a part of one, and then an
// ellipsis and the number of the others; the entry goes on as any other,
// the report stays well-formed and the characters after it are counted.
TEST_F(ErrorReportTest, LineLongerThanTheCapIsCutWhereTheReportWouldPassIt) {
  constexpr int64_t kPairs = 2100000;  // "a" and KA, more characters than the cap has bytes
  std::string text;
  for (int64_t i = 0; i < kPairs; ++i) text += "a\xE0\xA4\x95";
  text += "\r\nz";
  sys.cInBuff = text;
  sys.nInType = 3;
  sys.nInLenC = 2 * kPairs + 3;
  sys.cInFont = "UDev";
  for (const ReportForm form : {ReportForm::kAnsi, ReportForm::kUtf8, ReportForm::kRtf}) {
    SCOPED_TRACE(static_cast<int>(form));
    sys.nErrType = static_cast<int>(form);
    sys.nInv = sys.nUnt = sys.nOth = 0;
    // One byte ahead of the entry puts the cap inside a KA of the UTF-8 and
    // RTF forms.
    sys.cErrBuff = "x";
    ErrorCursor cursor;
    for (int64_t position : {2, 4, 6}) {
      ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("\xE0\xA4\x95"), 1, 1, position, true, {}, &cursor);
    }
    EXPECT_EQ(sys.nInv, 3);
    EXPECT_EQ(sys.nOth, 2);
    EXPECT_LT(sys.cErrBuff.size(), kErrorReportCap + 4096);

    const ReportWriter writer(form);
    const std::string head = form == ReportForm::kRtf ? "xLine 1: \\f1\\fs28 " : "xLine 1: ";
    std::string line;
    int64_t written = 0;
    for (; head.size() + line.size() + writer.Char(written % 2 ? 0x0915 : 'a').size() <= kErrorReportCap; ++written) {
      writer.AppendChar(line, written % 2 ? 0x0915 : 'a');
    }
    const std::string ellipsis = form == ReportForm::kAnsi ? "..." : writer.Char(0x2026);
    const std::string cut = (form == ReportForm::kRtf ? "\\f0\\fs20" : "") + ellipsis + " " +
                            GroupedNumber(2 * kPairs - written) + " other characters" +
                            (form == ReportForm::kRtf ? "\\par" : "") + "\r\nPosition 2:  Character ";
    ASSERT_EQ(sys.cErrBuff.substr(0, head.size() + line.size()), head + line);
    EXPECT_EQ(sys.cErrBuff.substr(head.size() + line.size(), cut.size()), cut);

    ERRORFINISH(sys);
    EXPECT_NE(sys.cErrBuff.find("2 other errors"), std::string::npos);
    if (form == ReportForm::kUtf8) {
      EXPECT_TRUE(tessaron::ISU8(sys.cErrBuff));
    }
    if (form == ReportForm::kRtf) {
      EXPECT_EQ(std::count(sys.cErrBuff.begin(), sys.cErrBuff.end(), '{'),
                std::count(sys.cErrBuff.begin(), sys.cErrBuff.end(), '}'));
      EXPECT_EQ(sys.cErrBuff.back(), '}');
    }
  }
}

// Every character of two lines reported in turn, in texts of each kind and
// in every form, with the report empty and with it close to its cap: the
// entries that copy their line from the entry before, and find the
// characters around theirs, through the run's cursor are those written
// afresh without one.
TEST_F(ErrorReportTest, EntriesOnOneLineCopyItAsWrittenForEach) {
  std::string utf8;
  for (int i = 0; i < 150; ++i) utf8 += i % 3 ? "a\xE0\xA4\x95" : "\\\xF0\x9F\x98\x80";
  utf8 += "\r\n" + utf8.substr(0, 13 * 30) + "\xC3\xA9z";
  const CodePointArray list = UNICODE2ARRAY(utf8, 3, false);
  // The same lines in UTF-16LE, the second ending with a lone high surrogate.
  const std::string utf16 = ARRAY2UNICODE(list, 5, false) + std::string("\x00\xD8\x62\x00", 4);
  const CodePointArray wide = UNICODE2ARRAY(utf16, 5, false);
  const std::string latin = "ab\xE9{" + std::string(400, 'c') + "\n" + std::string(500, 'd') + "\x01";
  CodePointArray bytes;
  for (const unsigned char byte : latin) bytes.push_back(byte);
  struct Case {
    ErrorText text;
    int type;
    const CodePointArray& units;  // what a position addresses
  };
  const Case cases[] = {
      {ErrorText{std::cref(list)}, 3, list},          {ErrorText{std::string_view(utf8)}, 3, list},
      {ErrorText{LenientUtf8{utf8}}, 3, list},        {ErrorText{std::string_view(utf16)}, 5, wide},
      {ErrorText{std::string_view(latin)}, 1, bytes},
  };
  // The report filled to where its last entry cuts the line in one place or
  // another, and to where it does not.
  std::vector<size_t> closeToTheCap;
  for (size_t k = 0; k < 16; ++k) closeToTheCap.push_back(kErrorReportCap - 20000 + k * 331);
  sys.cInFont = "UDev";
  for (const ReportForm form : {ReportForm::kAnsi, ReportForm::kUtf8, ReportForm::kRtf}) {
    sys.nErrType = static_cast<int>(form);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(form)) + " " + std::to_string(c.type));
      const auto reportAll = [&](size_t before, ErrorCursor* cursor) {
        sys.cErrBuff = std::string(before, 'x');
        int64_t line = 1;
        int64_t lineStart = 1;
        for (size_t k = 0; k < c.units.size(); ++k) {
          const auto position = static_cast<int64_t>(k) + 1;
          if (c.units[k] == '\n') {
            ++line;
            lineStart = position + 1;
          } else if (c.units[k] != '\r') {
            ERRORCHAR(sys, c.text, c.type, int64_t{c.units[k]}, line, lineStart, position, k % 2 == 0, {}, cursor);
          }
        }
        return sys.cErrBuff;
      };
      ErrorCursor cursor;
      const std::string whole = reportAll(0, &cursor);
      EXPECT_EQ(whole, reportAll(0, nullptr));
      EXPECT_EQ(whole.find(" other characters"), std::string::npos);
      int cuts = 0;
      for (const size_t before : closeToTheCap) {
        ErrorCursor another;
        const std::string full = reportAll(before, &another);
        EXPECT_EQ(full, reportAll(before, nullptr)) << before;
        if (full.find(" other characters") != std::string::npos) ++cuts;
      }
      EXPECT_GT(cuts, 0);
    }
  }
}

// An entry whose position lies before its line's start lists no characters
// around it, also where the entry before it on the line listed some.
TEST_F(ErrorReportTest, AnEntryBeforeItsLineListsNoCharacters) {
  sys.cInBuff = "abcdefghij";
  sys.nInType = 1;
  sys.nErrType = 1;
  const auto reportBoth = [&](ErrorCursor* cursor) {
    sys.cErrBuff.clear();
    ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("i"), 1, 8, 9, true, {}, cursor);
    ERRORCHAR(sys, std::nullopt, std::nullopt, std::string_view("a"), 1, 8, 1, true, {}, cursor);
    return sys.cErrBuff;
  };
  ErrorCursor cursor;
  const std::string report = reportBoth(&cursor);
  EXPECT_EQ(report, reportBoth(nullptr));
  EXPECT_NE(report.find("Position -6:  Character \"a\" (0x61) is invalid.\r\n" + kDashRule), std::string::npos)
      << report;
}

// UTF-8 that is not standard, read as UNICODE2ARRAY lists it (a sequence
// that does not decode is a unit of its own): each of its units reported
// against the text gives one entry through one cursor and without, and where
// every unit decodes, the entry it gets against the list, in every form.
TEST_F(ErrorReportTest, UnitsOfUtf8ThatIsNotStandardAreReportedAsTheirListShowsThem) {
  const std::string decoding =
      "a\xC0\x80\xED\xA0\xBD\xED\xB8\x80\xC1\x81\r\n\xF8\x84\x8F\xBF\xBD\xEF\xBF\xBF"
      "\xF0\x9F\x98\x80\xE0\x80\x80\nb\xE0\xA4\x95";
  const std::string mixed =
      "a\xA4\xE0\xA4\xED\xA0\x80\xED\xA0\x80\xED\xB0\x80\xC0\x80\r\n\xF8\x88\x80\x80\x80\xEF\xBF\xBF"
      "\xF0\x9F\x98\x80\xFE\x83\xBF\xBF\xBF\xBF\xBF\nb\xE0";
  sys.cInFont = "UDev";
  for (const ReportForm form : {ReportForm::kAnsi, ReportForm::kUtf8, ReportForm::kRtf}) {
    SCOPED_TRACE(static_cast<int>(form));
    sys.nErrType = static_cast<int>(form);
    const auto reportAll = [&](const CodePointArray& list, const ErrorText& against, ErrorCursor* cursor) {
      sys.cErrBuff.clear();
      int64_t line = 1;
      int64_t lineStart = 1;
      for (size_t k = 0; k < list.size(); ++k) {
        const auto position = static_cast<int64_t>(k) + 1;
        if (list[k] == '\n') {
          ++line;
          lineStart = position + 1;
        } else if (list[k] != '\r') {
          ERRORCHAR(sys, against, std::nullopt, int64_t{list[k]}, line, lineStart, position, true, {}, cursor);
        }
      }
      return sys.cErrBuff;
    };
    const CodePointArray decoded = UNICODE2ARRAY(decoding, 3, false);
    ASSERT_EQ(std::count(decoded.begin(), decoded.end(), kUndecodable), 0);
    const std::string expected = reportAll(decoded, ErrorText{std::cref(decoded)}, nullptr);
    ErrorCursor cursor;
    EXPECT_EQ(reportAll(decoded, ErrorText{LenientUtf8{decoding}}, &cursor), expected);
    EXPECT_EQ(reportAll(decoded, ErrorText{LenientUtf8{decoding}}, nullptr), expected);

    const CodePointArray units = UNICODE2ARRAY(mixed, 3, false);
    ErrorCursor another;
    EXPECT_EQ(reportAll(units, ErrorText{LenientUtf8{mixed}}, &another),
              reportAll(units, ErrorText{LenientUtf8{mixed}}, nullptr));
  }
}

// A unit of UTF-8 that does not decode is named by what the text holds: a
// byte that starts or continues no character by the byte, half a surrogate
// pair or a long form past U+10FFFF by the value its bytes spell; on the
// position line and in the rows, in every form, also where the caller hands
// over the lenient walk's code of such a unit.
TEST_F(ErrorReportTest, UnitsOfUtf8ThatDoNotDecodeAreNamedByWhatTheTextHolds) {
  struct Case {
    std::string unit;  // stands between "a" and "b"
    std::string code;  // on the position line
    std::string row;   // in the rows
  };
  const Case cases[] = {
      {"\xFF", "0xFF", "0xFF"},
      {"\x80", "0x80", "0x80"},
      {"\xE0\xA4", "0xE0", "0xE0"},  // cut off by "b": E0, then A4, are bytes of their own
      {"\xED\xA0\x80", "U+D800", "D800"},
      {"\xED\xB0\x80", "U+DC00", "DC00"},
      {"\xFC\xBF\x80\x80\x80\x80", "U+3F000000", "3F000000"},
  };
  sys.cInFont = "UDev";
  for (const Case& c : cases) {
    const std::string text = "a" + c.unit + "b";
    for (const ReportForm form : {ReportForm::kAnsi, ReportForm::kUtf8, ReportForm::kRtf}) {
      SCOPED_TRACE(c.code + " " + std::to_string(static_cast<int>(form)));
      sys.nErrType = static_cast<int>(form);
      sys.cErrBuff.clear();
      ERRORCHAR(sys, ErrorText{LenientUtf8{text}}, std::nullopt, int64_t{kUndecodable}, 1, 1, 2, true);
      const std::string& report = sys.cErrBuff;
      EXPECT_NE(report.find(" (" + c.code + ") is invalid."), std::string::npos) << report;
      switch (form) {
        case ReportForm::kAnsi: EXPECT_NE(report.find("\r\n2  ?  " + c.row + "\r\n"), std::string::npos); break;
        case ReportForm::kUtf8:
          EXPECT_NE(report.find("\r\n2  \xEF\xBF\xBD  " + c.row + "\r\n"), std::string::npos) << report;
          break;
        case ReportForm::kRtf:
          EXPECT_NE(report.find("2\\par\\f1\\fs28 \\u-3?\\f0\\fs20\\par " + c.row + "\\cell "), std::string::npos)
              << report;
          break;
      }
      EXPECT_EQ(report.find("U+0000"), std::string::npos) << report;
    }
  }
}

TEST(GroupedNumber, PutsCommasBetweenGroupsOfThree) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1000), "1,000");
  EXPECT_EQ(GroupedNumber(123456789012), "123,456,789,012");
  EXPECT_EQ(GroupedNumber(-1234), "-1,234");
}

}  // namespace
}  // namespace veltrana

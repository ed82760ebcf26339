/*
 * Tests the custom conversion. The first tests read a control file's lines into a key table and
 * settings. Further tests read such files from disk in each encoding a user may write, run the
 * conversion over input text, and check that the control file names neither the error file nor the
 * output file. ReadControlLines is tested on text alone. The ControlFileRead fixture drives
 * CUSTREAD against files in a temporary folder, and CustomRun extends it to write a control file
 * and call CONVERTPROC. Messages, statuses and stops are observed through the recording front end,
 * whose logs are cleared before each use.
 */
#include "CustomConversion.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "TempFolder.h"
#include "TessaronU16.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {

// Found by the test framework next to the type it prints.
void PrintTo(const BadControlLine& bad, std::ostream* os) {
  *os << "line " << bad.line << " at " << bad.start << ": " << bad.reason;
}

namespace {

using tessaron::Hex;

const std::string kKa = "\xE0\xA4\x95";   // U+0915
const std::string kKha = "\xE0\xA4\x96";  // U+0916

// Binary mode keeps the bytes as given, so CR LF, byte order marks and UTF-16 reach the reader
// unchanged. The temporary stream is flushed and closed at the end of the statement, before the
// test reads the file.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Returns a fixture control file's bytes whole. A missing fixture throws instead of yielding empty
// text, which would otherwise be read as an unusable control file and fail far from the cause.
std::string ControlFixture(const std::string& name) {
  std::ifstream in(std::string(VELTRANA_CONVERT_FIXTURES) + "/control-files/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The row a substitution line gives. An empty target is how a key with no target appears.
CustomRow Sub(std::string target) { return {CustomAction::kSubstitute, std::move(target)}; }
// Invalid and untransformable rows carry no target, so their expected target is always empty.
const CustomRow kInvalid{CustomAction::kInvalid, ""};
const CustomRow kUntransformable{CustomAction::kUntransformable, ""};

// ---- The lines of a control file -------------------------------------------

struct LinesCase {
  std::string name;
  std::string text;
  std::vector<std::pair<std::string, CustomRow>> rows;
  // Expected bad lines as line number, starting character and reason, in file order. The list is
  // empty when every line is good.
  std::vector<BadControlLine> bad = {};
};

// Each case reads one text and compares the whole table and the whole bad-line list, so any extra
// row or extra report fails the case too.
TEST(ControlLines, ReadEachSectionByItsRules) {
  // clang-format off
  const LinesCase cases[] = {
      {"lines before a header are settings; a line without = is ignored", "no equals\n[SUBSTITUTIONS]\na b", {{"a", Sub("b")}}},
      {"an unquoted substitution splits at its first blank", "[substitutions]\n  ab  c d  \nx", {{"ab", Sub("c d")}, {"x", Sub("")}}},
      {"a key with a blank in quotes, and quoted targets",
       "[SUBSTITUTIONS]\n\" a\" t\nk \" v \"\n \"p\"\t\"\" \n\"\" \"e\"",
       {{" a", Sub("t")}, {"k", Sub(" v ")}, {"p", Sub("")}, {"", Sub("e")}}},
      {"quote errors in substitutions",
       "[SUBSTITUTIONS]\n\"a\"\nk \"v\" x\n\"a\" \"b\nx\"y\"z\"w\"\n\"a\" x \"b\"\n\"a\"\"b\"x\"c\"",
       {},
       {{2, 17, "Quote error"}, {3, 21, "Quote error"}, {4, 29, "Quote error"}, {5, 36, "Quote error"},
        {6, 45, "Quote error"}, {7, 55, "Quote error"}}},
      {"invalid and untransformable keys, quoted keys keep their blanks",
       "[INVALID]\nx y\n\" z \"\n[UNTRANSFORMABLE]\n\"u\"",
       {{"x y", kInvalid}, {" z ", kInvalid}, {"u", kUntransformable}}},
      {"an empty or blank quoted key, or text beside the quotes, is a quote error",
       "[INVALID]\n\"\"\n\" \t\"\nq\"a\"\n\"a\"b", {}, {{2, 11, "Quote error"}, {3, 14, "Quote error"},
                                                        {4, 19, "Quote error"}, {5, 24, "Quote error"}}},
      {"a later key replaces the earlier row in its place",
       "[SUBSTITUTIONS]\na 1\nb 2\n[INVALID]\na", {{"a", kInvalid}, {"b", Sub("2")}}},
      {"headers are case-blind; other bracketed lines, also with a comment, are unknown keywords",
       "[Invalid]\nq\n[INVALID] ; x\n[MORE]", {{"q", kInvalid}}, {{3, 13, "Unknown keyword"}, {4, 27, "Unknown keyword"}}},
      {"an unknown setting", "COLOUR = red\n[SUBSTITUTIONS]\na b", {{"a", Sub("b")}}, {{1, 1, "Unknown keyword"}}},
      {"comments are skipped until the delimiter is emptied",
       "[SUBSTITUTIONS]\n; a b\n[SETTINGS]\nComment Delimiter =\n[SUBSTITUTIONS]\n; c", {{";", Sub("c")}}},
      {"another comment delimiter", "COMMENTDELIMITER = #\n[SUBSTITUTIONS]\n# x\n; y", {{";", Sub("y")}}},
      {"without quoting, quotes are text", "QUOTEDELIMITER=\n[SUBSTITUTIONS]\n\"a\" \"b\"", {{"\"a\"", Sub("\"b\"")}}},
      {"another quote delimiter", "QuoteDelimiter = '\n[SUBSTITUTIONS]\n'a b' \"c\"", {{"a b", Sub("\"c\"")}}},
      {"CR is dropped and FF ends a line too; the last line needs no line end",
       "[SUBSTITUTIONS]\r\na\rb\fc d", {{"ab", Sub("")}, {"c", Sub("d")}}},
      {"line starts count characters of the text", "[" + kKa + "]\n[" + kKha + "]", {},
       {{1, 1, "Unknown keyword"}, {2, 5, "Unknown keyword"}}},
  };
  // clang-format on
  for (const LinesCase& c : cases) {
    const ControlFile file = ReadControlLines(c.text);
    std::vector<std::pair<std::string, CustomRow>> rows;
    // Keys are held as variants; the expected cases hold only string keys, so std::get throws if a
    // key of another kind appears.
    for (const auto& [key, row] : file.table) rows.emplace_back(std::get<std::string>(key), row);
    // Rows compare in table order. The "later key replaces" case shows this is the order in which
    // a key first appeared: "a" stays before "b" even though its row comes from the last line.
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(file.badLines, c.bad) << c.name;
  }
}

TEST(ControlLines, SettingsTakeEffectForTheLinesThatFollow) {
  // Settings apply as they are met. There are seven line feeds, and the empty text after the last
  // one also counts as a line, giving the eight checked below.
  const ControlFile file = ReadControlLines(
      "Title =  My  title \nEXCLUSIVE=maybe\nerror mark = <?>\n[SUBSTITUTIONS]\nabc x\n" + kKa + kKha + " y\n\n");
  // The title is trimmed at both ends but keeps its inner double blank.
  EXPECT_EQ(file.title, "My  title");
  // The value "maybe" turns exclusive on, while "no" in the second text leaves it off.
  EXPECT_TRUE(file.exclusive);
  EXPECT_EQ(file.errorMark, "<?>");
  // The longest key is measured in characters: "abc" is 3, while the two Devanagari characters are
  // six bytes but only 2 characters.
  EXPECT_EQ(file.longestKey, 3);
  EXPECT_EQ(file.lineCount, 8);

  // An error mark set to nothing stays empty, unlike an unset one, which is "?".
  const ControlFile defaults = ReadControlLines("EXCLUSIVE = no\nERRORMARK=");
  EXPECT_EQ(defaults.title, "");
  EXPECT_FALSE(defaults.exclusive);
  EXPECT_EQ(defaults.errorMark, "");
  EXPECT_EQ(defaults.longestKey, 0);
  // One line feed gives two lines, the second being the unterminated "ERRORMARK=".
  EXPECT_EQ(defaults.lineCount, 2);
  EXPECT_EQ(ReadControlLines("").errorMark, "?");
}

// ---- Reading a control file ------------------------------------------------

class ControlFileRead : public testing::Test {
 protected:
  // Clears the front end's logs so each test sees only its own messages. It sets the temporary
  // folder as the default folder for bare names, then selects type 11 with UTF-8 reports before
  // CONVTYPELABEL.
  void SetUp() override {
    ClearStatusCalls();
    ClearInfoMessages();
    ClearStopMessages();
    sys.cDefFolder = folder.Path();
    sys.nConvType = 11;
    sys.nErrType = FILE_UTF8;
    CONVTYPELABEL(sys);
  }

  // CUSTREAD of a file of the folder, its statuses collected.
  bool Read(const std::string& name) {
    // Each call's status list starts empty; the callback appends every status text CUSTREAD shows.
    statuses.clear();
    return CUSTREAD(
        sys, [this](std::string_view text) { statuses.emplace_back(text); }, name, control);
  }

  TempFolder folder;
  Sys sys{false};
  // Reused across reads within a test, so each CUSTREAD must replace its table and settings rather
  // than add to them.
  CustomControl control;
  std::vector<std::string> statuses;
};

// One control file in each of the kinds a user may write, each with two
// good and two bad lines; the report addresses the lines in the decoded text.
TEST_F(ControlFileRead, ReadsEachKindOfFileWithGoodAndBadLines) {
  const std::string utf8Text = "; sample\r\n[SUBSTITUTIONS]\r\na " + kKa + "\r\n[" + kKha + "]\r\n\"b\" x \"\r\nc d";
  // The same text as UTF-16LE without a mark; the cases prepend their own byte order mark, or swap
  // the bytes for big-endian.
  const std::string utf16 = ConvertText(utf8Text, FILE_UTF8, FILE_UTF16LE, false);
  const struct {
    std::string kind;
    std::string bytes;
    // The type expected in control.fileType; a big-endian file is reported as FILE_UTF16LE.
    int type;
    std::string target;   // of "a"
    std::string badLine;  // as the report shows line 4
  } kinds[] = {
      {"UTF-8 without mark", utf8Text, FILE_UTF8, kKa, "[" + kKha + "]"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8Text, FILE_UTF8, kKa, "[" + kKha + "]"},
      {"UTF-16LE", "\xFF\xFE" + utf16, FILE_UTF16LE, kKa, "[" + kKha + "]"},
      {"UTF-16BE", "\xFE\xFF" + tessaron::U16SWAP(utf16), FILE_UTF16LE, kKa, "[" + kKha + "]"},
      {"ANSI", "; sample\r\n[SUBSTITUTIONS]\r\na \xE9\r\n[\xFC]\r\n\"b\" x \"\r\nc d", FILE_ANSI, "\xC3\xA9",
       "[\xC3\xBC]"},
      {"RTF",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ; sample\\par [SUBSTITUTIONS]\\par a \\u2325?\\par "
       "[\\u2326?]\\par \"b\" x \"\\par c d}",
       FILE_RTF, kKa, "[" + kKha + "]"},
  };
  // Every kind overwrites the same file and is read into the same control, so the table and the
  // report are rebuilt on each pass.
  for (const auto& kind : kinds) {
    WriteFile(folder / "rules.ini", kind.bytes);
    sys.cCustFile = "rules.ini";
    // Bad lines make CUSTREAD return false, yet the good rows are still kept in the table.
    EXPECT_FALSE(Read("rules.ini")) << kind.kind;
    EXPECT_EQ(control.fileType, kind.type) << kind.kind;
    ASSERT_EQ(control.lines.table.size(), 2u) << kind.kind;
    EXPECT_EQ(control.lines.table.at(std::string("a")), Sub(kind.target)) << kind.kind;
    EXPECT_EQ(control.lines.table.at(std::string("c")), Sub("d")) << kind.kind;
    EXPECT_EQ(sys.nInv, 2) << kind.kind;
    // nCustLines counts all six lines, including the comment and the bad lines, while nInv counts
    // only the two bad ones.
    EXPECT_EQ(sys.nCustLines, 6) << kind.kind;
    EXPECT_NE(sys.cErrBuff.find("Errors in custom conversion control file rules.ini\r\n"), std::string::npos)
        << kind.kind;
    EXPECT_NE(sys.cErrBuff.find("Line 4: " + kind.badLine + "\r\nis invalid: Unknown keyword.\r\n"), std::string::npos)
        << kind.kind << "\n"
        << sys.cErrBuff;
    EXPECT_NE(sys.cErrBuff.find("Line 5: \"b\" x \"\r\nis invalid: Quote error.\r\n"), std::string::npos) << kind.kind;
    EXPECT_NE(sys.cErrBuff.find("Out of 6 lines, 2 were invalid."), std::string::npos) << kind.kind;
    // The summary reaches the user as a single info message. It is cleared at the end of each pass
    // so the next kind starts with none.
    ASSERT_EQ(InfoMessages().size(), 1u) << kind.kind;
    EXPECT_EQ(InfoMessages()[0].text, "Custom conversion control file rules.ini:\r\nOut of 6 lines, 2 were invalid.");
    EXPECT_EQ(InfoMessages()[0].title, "Custom conversion");
    // lErrCust marks the report as being about the control file, and lCustRead stays false because
    // the file is not taken for use.
    EXPECT_TRUE(sys.lErrCust);
    EXPECT_FALSE(sys.lCustRead);
    ClearInfoMessages();
  }
}

TEST_F(ControlFileRead, AGoodFileStartsAFreshReport) {
  // Three line feeds, so four lines.
  WriteFile(folder / "good.txt", "TITLE=Good\n[SUBSTITUTIONS]\na b\n");
  // A leftover report and counts from an earlier run, which a good read must clear.
  sys.cErrBuff = "an earlier report";
  sys.nInv = sys.nUnt = sys.nOth = 4;
  EXPECT_TRUE(Read("good.txt"));
  EXPECT_EQ(control.lines.title, "Good");
  // Plain ASCII text without a mark is read as ANSI.
  EXPECT_EQ(control.fileType, FILE_ANSI);
  EXPECT_EQ(sys.cErrBuff, "");
  EXPECT_EQ(sys.nInv + sys.nUnt + sys.nOth, 0);
  EXPECT_EQ(sys.nCustLines, 4);
  // A read shows exactly two statuses, one before and one after.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Reading control file", "Control file read"}));
  EXPECT_TRUE(InfoMessages().empty());
}

TEST_F(ControlFileRead, AFileThatCannotBeUsedIsShownAndGivesFalse) {
  // Only blanks and line ends, so the file holds no setting and no row.
  WriteFile(folder / "blank.txt", " \r\n\t\r\n");
  // An RTF file whose only text is a paragraph mark.
  WriteFile(folder / "empty rtf.rtf", "{\\rtf1\\ansi \\par}");
  std::filesystem::create_directory(folder / "dir.ini");
  // A named pipe under a control-file name; ASSERT stops the test if it cannot be made.
  ASSERT_EQ(mkfifo((folder / "pipe.ini").c_str(), 0600), 0);
  {
    std::ofstream big(folder / "big.ini", std::ios::binary);
    big << "[SUBSTITUTIONS]\na b\n";
  }
  // resize_file pads with zero bytes to one byte past kControlFileCap. The size alone is then over
  // the cap, while the first lines are still valid.
  std::filesystem::resize_file(folder / "big.ini", kControlFileCap + 1);
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {"", "Control file must be specified."},
      {" \t", "Control file must be specified."},
      {"missing.ini", "Cannot find control file\r\nmissing.ini."},
      {"Blank.txt", "Cannot find control file\r\nBlank.txt."},  // names keep their case
      {"blank.txt", "Cannot read control file\r\nblank.txt."},
      {"empty rtf.rtf", "Cannot read control file\r\nempty rtf.rtf."},
      {"dir.ini", "Cannot read control file\r\ndir.ini."},
      {"pipe.ini", "Cannot read control file\r\npipe.ini."},
      {"big.ini", "Cannot read control file\r\nbig.ini."},
  };
  for (const auto& c : cases) {
    ClearInfoMessages();
    // Each failing read must empty this report, and a blank name such as " \t" counts as no name
    // at all.
    sys.cErrBuff = "old";
    EXPECT_FALSE(Read(c.name)) << c.name;
    ASSERT_EQ(InfoMessages().size(), 1u) << c.name;
    EXPECT_EQ(InfoMessages()[0].text, c.message);
    EXPECT_EQ(InfoMessages()[0].title, "Custom conversion");
    // Both statuses appear even when the read fails.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Reading control file", "Control file read"})) << c.name;
    EXPECT_EQ(sys.cErrBuff, "") << c.name;
    // The table is emptied, so nothing from the previous case's read survives a failure.
    EXPECT_EQ(control.lines.table.size(), 0u) << c.name;
    EXPECT_FALSE(sys.lCustRead) << c.name;
  }
}

// Backslashes, tags and references in a plain file are text: only a file
// that begins with the escape mark is escape text, and only one that
// begins with "<!doc" or "<html" (after any byte order mark) is HTML.
TEST_F(ControlFileRead, OnlyAFileThatBeginsAsEscapeTextOrHtmlIsReadAsSuch) {
  // clang-format off
  const struct {
    std::string name;
    std::string bytes;
    int format;
    std::vector<std::pair<std::string, CustomRow>> rows;
  } cases[] = {
      {"escapes in a plain file", "[SUBSTITUTIONS]\n\\n \\u0915\n\\\\ x\n\\", tessaron::UNI_ANSI,
       {{"\\n", Sub("\\u0915")}, {"\\\\", Sub("x")}, {"\\", Sub("")}}},
      {"tags and references in a plain file", "; <html> rules\n[SUBSTITUTIONS]\n<b> &amp;\n<html> &#x41;",
       tessaron::UNI_ANSI, {{"<b>", Sub("&amp;")}, {"<html>", Sub("&#x41;")}}},
      {"a marked UTF-8 file with a tag further on", "\xEF\xBB\xBF[SUBSTITUTIONS]\n<html> " + kKa,
       tessaron::UNI_UTF8, {{"<html>", Sub(kKa)}}},
      {"a capital U is no escape mark", "\\UFEFF\n[SUBSTITUTIONS]\n\\x41 b", tessaron::UNI_ANSI,
       {{"\\x41", Sub("b")}}},
      {"the escape mark in any case of its digits", "\\ufeFF[SUBSTITUTIONS]\\n\\x41 \\\\", tessaron::UNI_ESC,
       {{"A", Sub("\\")}}},
      {"an HTML document in any case", "<HTML><P>[SUBSTITUTIONS]<P>&lt;b&gt; B</HTML>", tessaron::UNI_HTML,
       {{"<b>", Sub("B")}}},
      {"an HTML document in UTF-16 after its mark",
       "\xFE\xFF" + tessaron::U16SWAP(ConvertText("<html><p>[SUBSTITUTIONS]<p>" + kKa + " k", FILE_UTF8,
                                                   FILE_UTF16LE, false)),
       tessaron::UNI_HTML, {{kKa, Sub("k")}}},
      // Naming no character set, it would be ANSI; its bytes are UTF-8, as
      // an unmarked plain file's would be.
      {"an HTML document in UTF-8 that names no character set", "<html><p>[SUBSTITUTIONS]<p>\xC3\xA9 " + kKa,
       tessaron::UNI_HTML, {{"\xC3\xA9", Sub(kKa)}}},
      {"an HTML document in ANSI", "<html><p>[SUBSTITUTIONS]<p>\xE9 &#x915;", tessaron::UNI_HTML,
       {{"\xC3\xA9", Sub(kKa)}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    WriteFile(folder / "rules.ini", c.bytes);
    // Every case reads without bad lines.
    EXPECT_TRUE(Read("rules.ini")) << c.name;
    EXPECT_EQ(control.format, c.format) << c.name;
    std::vector<std::pair<std::string, CustomRow>> rows;
    for (const auto& [key, row] : control.lines.table) rows.emplace_back(std::get<std::string>(key), row);
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// The default folder is where a bare name is looked for and read from.
TEST_F(ControlFileRead, ABareNameIsFoundAndReadInTheDefaultFolder) {
  std::filesystem::create_directory(folder / "sub");
  WriteFile(folder / "sub/rules.ini", "TITLE=In sub\n");
  // The file exists only in sub, so the bare name is not found in the default folder.
  EXPECT_FALSE(Read("rules.ini"));
  sys.cDefFolder = folder / "sub";
  EXPECT_TRUE(Read("rules.ini"));
  EXPECT_EQ(control.lines.title, "In sub");
  // A full path is read whatever the default folder is.
  EXPECT_TRUE(Read(folder / "sub/rules.ini"));
}

// A break during the read (a stop request at a status, a runtime error)
// goes on to the front end, and the report no longer speaks of the file.
TEST_F(ControlFileRead, ABreakGoesThroughAndEndsTheRead) {
  WriteFile(folder / "rules.ini", "[SUBSTITUTIONS]\na b\n");
  // Breaks at the first status, before any line is read.
  const auto breakAt = [](std::string_view text) {
    if (text == "Reading control file") RUNBREAK();
  };
  // CUSTREAD is called directly so that its status callback can throw; the break leaves CUSTREAD
  // unchanged.
  EXPECT_THROW(CUSTREAD(sys, breakAt, "rules.ini", control), RunBreak);
  EXPECT_FALSE(sys.lCustRead);
  // This callback throws a runtime error at the first status it is given.
  const auto failAt = [](std::string_view) { throw std::runtime_error("no memory"); };
  EXPECT_THROW(CUSTREAD(sys, failAt, "rules.ini", control), std::runtime_error);
  EXPECT_FALSE(sys.lCustRead);
  // Neither break shows a message; the exception reaches the caller instead.
  EXPECT_TRUE(InfoMessages().empty());
}

// ---- The conversion ------------------------------------------------------------

class CustomRun : public ControlFileRead {
 protected:
  // Runs type 11 with the control file `rules` on `input` of buffer type `inType`.
  void Run(const std::string& rules, const std::string& input, int inType = FILE_UTF8) {
    // The rules are written as rules.ini in the fixture folder and named as the control file, so
    // CONVERTPROC reads the file itself.
    WriteFile(folder / "rules.ini", rules);
    sys.cCustFile = "rules.ini";
    sys.cInBuff = input;
    sys.nInType = inType;
    // nInLen is in bytes, while nInLenC counts characters of the given type through UNICODELEN.
    sys.nInLen = static_cast<int>(input.size());
    sys.nInLenC = static_cast<int>(UNICODELEN(input, inType));
    // The report and counts are cleared so each run's checks see only its own entries.
    sys.cErrBuff.clear();
    sys.nInv = sys.nUnt = sys.nOth = 0;
    sys.nErrType = FILE_UTF8;
    // Reads the control file and converts; an unusable file throws RunBreak out of Run.
    CONVERTPROC(sys);
  }
};

struct ConversionCase {
  std::string name;
  std::string rules;
  std::string input;
  std::string output;
  std::vector<std::string> entries = {};  // the position lines of the report, in order
};

TEST_F(CustomRun, RewritesByLongestMatchAndReportsByTheFile) {
  const std::string q = "\xE2\x80\x9C";  // the quotes of the UTF-8 report
  const std::string p = "\xE2\x80\x9D";
  // clang-format off
  const ConversionCase cases[] = {
      {"longest key first; a two-character match takes both", "[SUBSTITUTIONS]\na 1\nab 2\nb 3", "abba", "2" "31"},
      {"Devanagari keys and targets", "[SUBSTITUTIONS]\n" + kKa + " ka\nkh " + kKha, "kh" + kKa + "!", kKha + "ka!"},
      {"invalid and untransformable keys put the file's mark", "ERRORMARK=#\n[INVALID]\nx\n[UNTRANSFORMABLE]\nyz",
       "axyzb", "a##b",
       {"Position 2:  Character " + q + "x" + p + " (U+0078) is invalid.",
        "Position 3:  Character " + q + "y" + p + " (U+0079) is untransformable."}},
      {"without keys everything is copied but control codes", "TITLE=t", "a\x01 \tb\x0C\r\n", "a? \tb\x0C\r\n",
       {"Position 2:  Character " + q + "\x01" + p + " (U+0001) is invalid."}},
      {"exclusive reports every character that starts no key", "EXCLUSIVE=yes\nERRORMARK=\n[SUBSTITUTIONS]\na b",
       "a c\r\n" + kKa, "b \r\n",
       {"Position 3:  Character " + q + "c" + p + " (U+0063) is invalid.",
        "Position 1:  Character " + q + kKa + p + " (U+0915) is invalid."}},
      {"a blank or TAB key never applies, a longer one beginning with a blank does",
       "[SUBSTITUTIONS]\n\" \" _\n\"\t\" _\n\" a\" A", "b a\t", "bA\t"},
      {"an empty target deletes the key", "[SUBSTITUTIONS]\nx", "axbx", "ab"},
      {"an empty quoted key never applies, as no candidate is empty", "[SUBSTITUTIONS]\n\"\"B\n\"\" \"C\"\na 1",
       "ab a", "1b 1"},
      {"lines are counted at CR LF and LF for the report", "[INVALID]\nz", "a\r\nb\nccz\rz",
       "a\r\nb\ncc?\r?",
       {"Line 3: cc", "Position 3:  Character " + q + "z" + p, "Line 3: cc", "Position 5:  Character " + q + "z" + p}},
  };
  // clang-format on
  for (const ConversionCase& c : cases) {
    Run(c.rules, c.input);
    // In "abba" the key "ab" matches first and gives 2, then "b" gives 3 and "a" gives 1, so
    // "231". In "axyzb" the invalid x (position 2) and the untransformable "yz" (position 3, its
    // first character) each become one mark.
    EXPECT_EQ(sys.cOutBuff, c.output) << c.name;
    EXPECT_EQ(sys.nOutType, FILE_UTF8) << c.name;
    size_t from = 0;
    for (const std::string& entry : c.entries) {
      // Each entry is searched for from the end of the previous match, so the entries must appear
      // in the given order.
      const size_t at = sys.cErrBuff.find(entry, from);
      EXPECT_NE(at, std::string::npos) << c.name << ": " << entry << "\n" << sys.cErrBuff;
      // On a miss the search point stays put, so later entries are still checked after one
      // failure.
      from = at == std::string::npos ? from : at + entry.size();
    }
    // Each Position entry is one invalid or untransformable character, so their count equals nInv
    // plus nUnt. Line entries are not counted.
    EXPECT_EQ(sys.nInv + sys.nUnt,
              static_cast<int>(std::count_if(c.entries.begin(), c.entries.end(),
                                             [](const std::string& e) { return e.starts_with("Position"); })))
        << c.name;
    // Errors in the input never mark the report as the control file's.
    EXPECT_FALSE(sys.lErrCust) << c.name;
  }
}

TEST_F(CustomRun, ShowsItsStatusesAroundTheRun) {
  ClearStatusCalls();
  Run("[SUBSTITUTIONS]\na b", "a");
  const std::vector<StatusCall> expected = {{StatusCall::kStat, "Reading control file"},
                                            {StatusCall::kStat, "Control file read"},
                                            {StatusCall::kStat, "Custom conversion: in progress"},
                                            {StatusCall::kStatEnd, "Custom conversion completed"}};
  // The two reading statuses come before the conversion's own, and the last call closes the status
  // with kStatEnd.
  EXPECT_EQ(StatusCalls(), expected);
}

// The output takes the input's type, or the control file's for ANSI input;
// RTF on either side is decoded first and gives UTF-8 output.
TEST_F(CustomRun, ChoosesTheOutputTypeByInputAndControlFile) {
  const std::string utf8Rules = "[SUBSTITUTIONS]\nf " + kKa + "\n";
  const std::string rtfRules = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 [SUBSTITUTIONS]\\par f \\u2325?}";
  // RTF input: "of", one byte as a \' hex escape, and a paragraph end that the output gives as CR
  // LF.
  const std::string rtfInput = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 of\\'e9\\par}";
  const struct {
    std::string name;
    std::string rules;
    std::string input;
    int inType;
    int outType;
    std::string output;
  } cases[] = {
      {"ANSI input, UTF-8 control file", utf8Rules, "of\xE9", FILE_ANSI, FILE_UTF8, "o" + kKa + "\xC3\xA9"},
      {"ANSI input, ANSI control file", "[SUBSTITUTIONS]\nf \xE9", "of", FILE_ANSI, FILE_ANSI, "o\xE9"},
      {"ANSI input, UTF-16 control file", "\xFF\xFE" + ConvertText(utf8Rules, FILE_UTF8, FILE_UTF16LE, false), "of",
       FILE_ANSI, FILE_UTF16LE, ConvertText("o" + kKa, FILE_UTF8, FILE_UTF16LE, false)},
      {"UTF-16 input keeps its type", utf8Rules, ConvertText("of", FILE_UTF8, FILE_UTF16LE, false), FILE_UTF16LE,
       FILE_UTF16LE, ConvertText("o" + kKa, FILE_UTF8, FILE_UTF16LE, false)},
      {"ANSI input, RTF control file", rtfRules, "of", FILE_ANSI, FILE_UTF8, "o" + kKa},
      {"RTF input: its text, not its control words", utf8Rules, rtfInput, FILE_RTF, FILE_UTF8,
       "o" + kKa + "\xC3\xA9\r\n"},
  };
  for (const auto& c : cases) {
    // ANSI input takes the control file's type; with UTF-8 rules the input's own byte is converted
    // to UTF-8 too. UTF-16 input keeps its type, and RTF on either side gives UTF-8.
    Run(c.rules, c.input, c.inType);
    EXPECT_EQ(sys.nOutType, c.outType) << c.name;
    // Compared as hex so that a failure shows the actual bytes, including UTF-16 output.
    EXPECT_EQ(Hex(sys.cOutBuff), Hex(c.output)) << c.name;
    EXPECT_TRUE(sys.lOutUni) << c.name;
    // The font is "Ansi" only for an ANSI side; every other type shows "UDev".
    EXPECT_EQ(sys.cInFont, c.inType == FILE_ANSI ? "Ansi" : "UDev") << c.name;
    EXPECT_EQ(sys.cOutFont, c.outType == FILE_ANSI ? "Ansi" : "UDev") << c.name;
  }
}

// The same rules written as each kind of control file that a user may
// write (fixtures/control-files; its README tells how each was made).
TEST_F(CustomRun, EveryKindOfControlFileGivesTheSameConversion) {
  // clang-format off
  const struct {
    std::string file;
    int fileType;
    int ansiOutType;  // of ANSI input
  } kinds[] = {
      {"rules-ansi.txt", FILE_ANSI, FILE_ANSI},        {"rules-utf8.txt", FILE_UTF8, FILE_UTF8},
      {"rules-utf16le.txt", FILE_UTF16LE, FILE_UTF16LE}, {"rules-utf16be.txt", FILE_UTF16LE, FILE_UTF16LE},
      {"rules.rtf", FILE_RTF, FILE_UTF8},              {"rules-escape.txt", FILE_ANSI, FILE_UTF8},
      {"rules.html", FILE_UTF8, FILE_UTF8},
  };
  // clang-format on
  const std::string input = "ae \xC3\xA9 \\ < a b x q\r\nend";
  const std::string output = "\xC3\xA6 e / & ab # #\r\nend";
  for (const auto& kind : kinds) {
    const std::string rules = ControlFixture(kind.file);
    WriteFile(folder / "rules.ini", rules);
    // Every fixture must read without bad lines; on failure the report is printed.
    EXPECT_TRUE(Read("rules.ini")) << kind.file << "\n" << sys.cErrBuff;
    EXPECT_EQ(control.lines.title, "Sample rules") << kind.file;
    EXPECT_EQ(control.fileType, kind.fileType) << kind.file;

    // Run writes the same bytes again as rules.ini and converts the UTF-8 input.
    Run(rules, input);
    EXPECT_EQ(tessaron::ToHex(sys.cOutBuff), tessaron::ToHex(output)) << kind.file;
    // Each run finds one invalid and one untransformable character, the two marks in the output.
    EXPECT_EQ(sys.nInv, 1) << kind.file;
    EXPECT_EQ(sys.nUnt, 1) << kind.file;

    // The same input as ANSI. Its output type then follows the control file, as ansiOutType gives.
    Run(rules, ConvertText(input, FILE_UTF8, FILE_ANSI, false), FILE_ANSI);
    EXPECT_EQ(sys.nOutType, kind.ansiOutType) << kind.file;
    // The output is brought back to UTF-8 so that every kind compares with the one expected text.
    EXPECT_EQ(tessaron::ToHex(ConvertText(sys.cOutBuff, sys.nOutType, FILE_UTF8, false)), tessaron::ToHex(output))
        << kind.file;
  }
}

TEST_F(CustomRun, RtfInputIsReportedAtPositionsOfItsText) {
  Run("[INVALID]\nz", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a\\par bz}", FILE_RTF);
  EXPECT_NE(sys.cErrBuff.find("Line 2: bz\r\nPosition 2:  Character \xE2\x80\x9Cz\xE2\x80\x9D"), std::string::npos)
      << sys.cErrBuff;
}

// A control file that cannot be used ends the run as a stop: no output, and
// only bad lines leave a report, which lErrCust marks as the control file's.
TEST_F(CustomRun, AnUnusableControlFileStopsTheRun) {
  const struct {
    std::string name;
    std::string rules;  // empty: the file is missing
    std::string stop;
    bool report;
  } cases[] = {
      {"missing", "", "Cannot find control file\r\nrules.ini.", false},
      {"blank", "\r\n \r\n", "Cannot read control file\r\nrules.ini.", false},
      {"bad lines", "[SUBSTITUTIONS]\n\"a\"\n[X]",
       "Custom conversion control file rules.ini:\r\nOut of 3 lines, 2 were invalid.", true},
  };
  for (const auto& c : cases) {
    ClearStopMessages();
    sys.cOutBuff = "old";
    sys.lErrCust = false;
    // Run always writes a control file, so this case removes the file and calls CONVERTPROC
    // itself.
    if (c.rules.empty()) {
      sys.cCustFile = "rules.ini";
      std::filesystem::remove(folder / "rules.ini");
      sys.cInBuff = "a";
      sys.nInLen = 1;
      EXPECT_THROW(CONVERTPROC(sys), RunBreak) << c.name;
    } else {
      EXPECT_THROW(Run(c.rules, "a"), RunBreak) << c.name;
    }
    // Each failure gives exactly one stop message and no info message. CUSTREAD alone shows an
    // info message for the same bad lines.
    ASSERT_EQ(StopMessages().size(), 1u) << c.name;
    EXPECT_EQ(StopMessages()[0].text, c.stop);
    EXPECT_EQ(StopMessages()[0].title, "Custom conversion");
    EXPECT_TRUE(InfoMessages().empty()) << c.name;
    // The output buffer keeps its old content; nothing is converted.
    EXPECT_EQ(sys.cOutBuff, "old") << c.name;
    // Only bad lines leave a report: the quoted key without a target and the unknown keyword make
    // two of the three lines invalid.
    EXPECT_EQ(sys.lErrCust, c.report) << c.name;
    EXPECT_EQ(sys.cErrBuff.empty(), !c.report) << c.name;
    EXPECT_FALSE(sys.lCustRead) << c.name;
  }
}

TEST(ControlFileClash, TheControlFileMayBeNeitherErrorNorOutputFile) {
  const struct {
    std::string name;
    int type;
    std::string control;
    std::string error;
    std::string output;
    bool clash;
  } cases[] = {
      {"distinct files", 11, "rules.ini", "err.txt", "out.txt", false},
      {"the error file", 11, "rules.txt", "rules.txt", "out.txt", true},
      {"a name that differs in case is another file", 11, "rules.txt", "RULES.TXT", "out.txt", false},
      {"the output file by its resolved path", 11, "rules.txt", "err.txt", "./rules.txt", true},
      {"another type reads no control file", 1, "rules.txt", "rules.txt", "", false},
      {"no control file named", 11, "", "", "", false},
  };
  for (const auto& c : cases) {
    // A fresh Sys for each case, so no name or flag carries over.
    Sys sys(false);
    sys.nConvType = c.type;
    // CONVERTFORMAT runs before the file names are set.
    CONVERTFORMAT(sys);
    sys.cCustFile = c.control;
    sys.cErrFile = c.error;
    sys.cOutFile = c.output;
    // Error and output files count as in use only when named.
    sys.lErrFile = !c.error.empty();
    sys.lOutFile = !c.output.empty();
    // A name differing only in case is another file, while "./rules.txt" resolves to the same file
    // as "rules.txt". Type 1 reads no control file, so it never clashes.
    EXPECT_EQ(ControlFileClashes(sys), c.clash) << c.name;
  }
}

}  // namespace
}  // namespace veltrana

/*
 * Tests the help pages that COMMANDHELP prints for a type code, and the table helpers the pages
 * are built from. CommandHelpPages runs COMMANDHELP inside ConsoleTest's Capture and returns what
 * went to standard output, failing the test if the run broke. Pages are checked by searching for
 * exact blocks of text, so spacing, line breaks and the "&" marks in captions all count. The cases
 * cover column padding, the order of parameter rows, which file switches each type's command line
 * shows, subcode tables captioned from flags, and the general page that an empty, unknown or
 * lower-case code gives.
 */
#include <string>

#include "CommandHelp.h"
#include "ConsoleCapture.h"

namespace veltrana {
namespace {

class CommandHelpPages : public ConsoleTest {
 protected:
  // Returns only standard output; anything COMMANDHELP writes to the error stream is not part of
  // the page checked here.
  std::string Page(std::string_view code) {
    const Outcome outcome = Capture([&] { COMMANDHELP(sys, code); });
    EXPECT_FALSE(outcome.broke);
    return outcome.out;
  }

  Sys sys{false};
};

// Counts overlapping matches too, because each search restarts one character past the previous
// hit; an empty text gives 0.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Each code is padded to twelve characters and followed by two spaces: "ISCII" gets 7 padding
// spaces plus the 2, while "OSTRIVALHINDI", 13 letters long, gets only the 2, so its caption
// starts one column further right.
TEST(CommandHelpTables, PadTheFirstColumnToTwelve) {
  EXPECT_EQ(COMMANDHELPCODES("subcode", {"ISCII", "OSTRIVALHINDI"}, {"I&SCII", "Ostrival Hin&di"}),
            "\n  subcode       Meaning\n\n  ISCII         I&SCII\n  OSTRIVALHINDI  Ostrival Hin&di\n");
}

TEST(CommandHelpTables, ListExtraRowsBeforeTheFiles) {
  // With these arguments the parameter table has no errfile row, the extra subcode1 row comes
  // before infile and outfile, and the switch table follows with /Q and /W.
  EXPECT_EQ(COMMANDHELPARGS(false, true, {{"subcode1", "Beginning column number"}}),
            "\n  Parameter     Meaning\n\n"
            "  subcode1      Beginning column number\n"
            "  infile        Name of input file\n"
            "  outfile       Name of output file\n"
            "\n  Switch        Meaning\n\n"
            "  /Q            Quiet mode, no status messages\n"
            "  /W            Wait for keypress after conversion complete\n");
}

TEST(CommandHelpTables, FindCodesExactly) {
  const List<std::string> codes = {"ANSI", "8BIT"};
  // Indexes count from 1, so "8BIT", the second code, gives 2; matching is case-sensitive, so
  // "ansi" finds nothing and gives 0, as an empty code does.
  EXPECT_EQ(CodeIndex(codes, "8BIT"), 2);
  EXPECT_EQ(CodeIndex(codes, "ansi"), 0);
  EXPECT_EQ(CodeIndex(codes, ""), 0);
}

TEST_F(CommandHelpPages, QueryPageHasOneCommandLineAndTheInputFileOnly) {
  // Quiet mode does not hold back a help page.
  SetQuiet(true);
  // The query page has no subcode table, and its parameter table lists infile only, with no
  // errfile or outfile rows.
  EXPECT_EQ(Page("UNICODEQUERY"),
            "\n\nUnicode &query\n\nVELTRANACMD /T=UNICODEQUERY /I=infile [/Q] [/W]\n"
            "\n  Parameter     Meaning\n\n  infile        Name of input file\n"
            "\n  Switch        Meaning\n\n"
            "  /Q            Quiet mode, no status messages\n"
            "  /W            Wait for keypress after conversion complete\n"
            "\nSee Help in the windowed program Veltrana for more information.\nVeltrana version 6.4\n");
}

TEST_F(CommandHelpPages, ControlFilePageListsItsParameterFirst) {
  const std::string page = Page("CUSTCONV");
  // The control-file parameter comes first as the subcode row, before infile, errfile and outfile.
  EXPECT_NE(page.find("\n  subcode       Name of custom conversion control file\n"
                      "  infile        Name of input file\n"
                      "  errfile       Name of error file\n"
                      "  outfile       Name of output file\n"),
            std::string::npos)
      << page;
}

TEST_F(CommandHelpPages, SortPageHasNoErrorFileAndRequiresTheOutputFile) {
  const std::string page = Page("SORTUNIASC");
  EXPECT_NE(page.find("\nVELTRANACMD /T=SORTUNIASC /S1=subcode1 /S2=subcode2\n  /I=infile /O=outfile [/Q] [/W]\n"
                      "\n  Parameter     Meaning\n\n"
                      "  subcode1      Beginning column number\n"
                      "  subcode2      Ending column number\n"
                      "  infile        Name of input file\n"
                      "  outfile       Name of output file\n"),
            std::string::npos)
      << page;
  // No errfile appears anywhere on the sort page, neither in the command line nor in the table.
  EXPECT_EQ(page.find("errfile"), std::string::npos);
}

TEST_F(CommandHelpPages, RemingtonPageListsTheThirteenFonts) {
  const std::string page = Page("REM2UNIDEV");
  EXPECT_NE(page.find("\n\nR&emington font text to Unicode Devanagari\n\nVELTRANACMD /T=REM2UNIDEV /S=subcode\n"
                      "  /I=infile [/E=errfile] [/O=outfile] [/Q] [/W]\n"
                      "  At least one of /E and /O is required.\n\n  subcode       Meaning\n\n"
                      "  DEVLYS010     Remington &DevLys 010\n  KRUTIDEV010   Remington Kruti Dev 0&10\n"),
            std::string::npos)
      << page;
  // "  Remington " with its leading spaces starts each font row; the page title does not match,
  // because it reads "R&emington" and starts a line.
  EXPECT_EQ(Count(page, "  Remington "), 13u);
}

// A type with an error report runs with /E, /O or both; any other needs /O,
// but the query, which prints its report without it.
TEST_F(CommandHelpPages, CommandFormsShowTheRequiredFileSwitches) {
  // The shared block for types with an error report: /E and /O are both optional, and a note says
  // at least one is required.
  const std::string either =
      "  /I=infile [/E=errfile] [/O=outfile] [/Q] [/W]\n  At least one of /E and /O is required.\n";
  const struct {
    std::string code;
    std::string form;
  } cases[] = {
      {"KEY2UNIDEV", "\nVELTRANACMD /T=KEY2UNIDEV /S=subcode /S2=subcode2\n" + either},
      {"SYLCOUNT", "\nVELTRANACMD /T=SYLCOUNT /S1=subcode1 /S2=subcode2\n" + either},
      {"UNIANSICONV", "\nVELTRANACMD /T=UNIANSICONV /S=subcode\n" + either},
      {"UNICODEMARK", "\nVELTRANACMD /T=UNICODEMARK /S1=subcode1 /S2=subcode2\n  /I=infile /O=outfile [/Q] [/W]\n\n"},
      {"UNIUTF8", "\nVELTRANACMD /T=UNIUTF8 /S=subcode /I=infile /O=outfile [/Q] [/W]\n\n"},
      {"UNICODEQUERY", "\nVELTRANACMD /T=UNICODEQUERY /I=infile [/Q] [/W]\n\n"},
      {"",
       "\nVELTRANACMD /T=convcode [/S=subcode [/S2=subcode2 [/S3=subcode3]]]\n"
       "  /I=infile [/E=errfile] [/O=outfile] [/Q] [/W]\n"
       "  Each type's page shows which of /E and /O it requires.\n\n"},
  };
  for (const auto& c : cases) {
    const std::string page = Page(c.code);
    EXPECT_NE(page.find(c.form), std::string::npos) << page;
    // For each page, the errfile row appears exactly when the command line offers /E=, so a page
    // never lists an error file it cannot take, nor the reverse.
    EXPECT_EQ(page.find("errfile       Name of error file") != std::string::npos, page.find("/E=") != std::string::npos)
        << page;
  }
}

TEST_F(CommandHelpPages, FlagSubcodesAreCaptionedFromTheirOption) {
  // The KEY2UNIDEV subcode2 table captions COPY and NOCOPY from the same option, one as its
  // positive and one as its negative form.
  EXPECT_NE(Page("KEY2UNIDEV")
                .find("\n  subcode2      Meaning\n\n"
                      "  COPY          Copy invalid and untransformable input characters to output\n"
                      "  NOCOPY        Do not copy invalid and untransformable input characters to output\n"),
            std::string::npos);
  EXPECT_NE(Page("SYLCOUNT").find("  NOCOPY        Do not copy input lines to output\n"), std::string::npos);
  EXPECT_NE(Page("ENTITYCODE").find("  NOCHAR        Do not use available named character entities\n"),
            std::string::npos);
}

TEST_F(CommandHelpPages, GeneralPageListsEveryTypeCode) {
  // An empty code, an unknown code and a lower-case spelling of a real code all give the general
  // page.
  for (const std::string code : {"", "NOSUCH", "key2unidev"}) {
    const std::string page = Page(code);
    EXPECT_TRUE(
        page.starts_with("\n\nConverts between several types of Devanagari, romanizations of \n"
                         "Devanagari, and other related scripts of India and southeast Asia.\n"));
    EXPECT_NE(page.find("\n  convcode      Conversion type code; see below\n"
                        "  subcodes      One or more subcodes for certain conversion types\n"
                        "  infile        Name of input file\n  errfile       Name of error file\n"),
              std::string::npos);
    EXPECT_NE(page.find("\nConversion type codes\n\n  convcode      Meaning\n\n"
                        "  KEY2UNIDEV    Roman/Indic/Asian script to &Unicode Devanagari\n"),
              std::string::npos);
    // The type list ends with UNICODEQUERY, then comes the line on asking for a single type's
    // page, then the closing lines.
    EXPECT_NE(page.find("  UNICODEQUERY  Unicode &query\n\nVELTRANACMD /T=convcode /?\n"
                        "  Displays help message for specific conversion code\n"
                        "\nSee Help in the windowed program Veltrana for more information.\nVeltrana version 6.4\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace veltrana

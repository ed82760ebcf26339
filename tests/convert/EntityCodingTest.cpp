/*
 * Tests conversion type 14 between Unicode text and HTML character references, in both directions.
 * The EntityCoding fixture prepares a run as the front end does: Run turns code points into bytes
 * of the input type, and RunBytes sets type 14 and the direction, labels and formats the run, and
 * calls CONVERTPROC. ToEntities writes references as ASCII in hexadecimal or decimal, with or
 * without names. FromEntities reads references back into UTF-16LE code points. After each test,
 * TearDown requires that the library recorded no errors.
 */
#include "EntityCoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CodePieces.h"
#include "HtmlEntityTables.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// A run as the front end prepares it: the type's labels and format, and the
// input as UTF-16LE.
class EntityCoding : public testing::Test {
 protected:
  void SetUp() override { ClearStatusCalls(); }
  // A conversion that records a library error fails the test even when its output matches.
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  // ARRAY2UNICODE turns the code points into bytes of inType before the run.
  void Run(const CodePointArray& input, int direction, int inType = FILE_UTF16LE) {
    RunBytes(ARRAY2UNICODE(input, inType, false), direction, inType);
  }

  // Direction 1 writes references and direction 2 reads them, as the output types checked in
  // ToEntities and FromEntities show.
  void RunBytes(std::string input, int direction, int inType) {
    sys.nConvType = 14;
    sys.nEntDType = direction;
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInBuff = std::move(input);
    sys.nInType = inType;
    sys.nInLen = static_cast<int>(sys.cInBuff.size());
    CONVERTPROC(sys);
  }

  // Direction 1 with the numbers and names chosen.
  std::string ToEntities(const CodePointArray& input, int base = 1, bool names = true) {
    // Base 1 gives hexadecimal numbers and 2 decimal; names turns named references on.
    sys.nEntHType = base;
    sys.lEntCType = names;
    Run(input, 1);
    EXPECT_EQ(sys.nOutType, FILE_ASCII);
    return sys.cOutBuff;
  }

  CodePointArray FromEntities(const CodePointArray& input) {
    Run(input, 2);
    EXPECT_EQ(sys.nOutType, FILE_UTF16LE);
    // The output is decoded back to code points so that cases compare as arrays.
    return UNICODE2ARRAY(sys.cOutBuff, sys.nOutType, false);
  }

  Sys sys{false};
  tessaron::RecordingHandler libraryErrors;
};

TEST_F(EntityCoding, ToEntitiesWritesNamesBytesAndNumbers) {
  struct Case {
    const char* name;
    std::vector<Piece> input;
    int base;
    bool names;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"hexadecimal numbers take 2, 4 or 8 digits", {0x0915, 0x1F600, 0x85}, 1, true, "&#x0915;&#x0001F600;&#x85;"},
      {"named characters", {0x00A0, '&', '!', '\t', '\n', '\r'}, 1, true, "&nbsp;&amp;&excl;&Tab;&NewLine;\r"},
      {"the written name of a row with several",
       {0x00A8, 0x00B7, 0x21A6, 0x03A9},
       1,
       true,
       "&Dot;&middot;&mapsto;&Omega;"},
      {"printable ASCII and FF without a name stay bytes", {"a b~", '\f', 0x7F}, 1, true, "a b~\f&#x7F;"},
      {"without names only four are named",
       {'"', '&', '<', '>', '!', '\t', '\n', 0x00A0},
       1,
       false,
       "&quot;&amp;&lt;&gt;!\t\n&#xA0;"},
      {"decimal numbers", {0x00A0, 0x0915, 0x10FFFD}, 2, false, "&#160;&#2325;&#1114109;"},
      {"named pairs", {"fj", 0x226A, 0x20D2, 0x226A, 0x0338, '<', 0x20D2}, 1, true, "&fjlig;&nLt;&nLtv;&nvlt;"},
      {"a pair's first code alone", {"f", 0x226A, "f"}, 1, true, "f&Lt;f"},
      {"a pair's first code before another pair", {"ffj"}, 1, true, "f&fjlig;"},
      {"no pairs without names", {"fj", '<', 0x20D2}, 1, false, "fj&lt;&#x20D2;"},
  };
  for (const Case& c : cases) {
    // 0x85 fits in two hexadecimal digits, 0x0915 takes four and 0x1F600 needs more, so eight. CR
    // stays a byte while LF becomes &NewLine;. In "ffj" the pair is matched from the second f,
    // giving "f&fjlig;".
    EXPECT_EQ(ToEntities(Codes(c.input), c.base, c.names), c.output) << c.name;
  }
}

TEST_F(EntityCoding, ToEntitiesReadsEveryInputTypeAlike) {
  const CodePointArray text = Codes({"fj <", 0x0915, 0x1F600, 0x00E9, "\r\n"});
  for (const int inType : {FILE_UTF16LE, FILE_UTF8, FILE_ANSI}) {
    // ANSI input holds only characters ANSI has, so the code points above U+00FF are left out.
    const CodePointArray input = inType == FILE_ANSI ? Codes({"fj <", 0x00E9, "\r\n"}) : text;
    // Every input type gives the same references for the same characters.
    const std::string expected = inType == FILE_ANSI ? "&fjlig; &lt;&eacute;\r&NewLine;"
                                                     : "&fjlig; &lt;&#x0915;&#x0001F600;&eacute;\r&NewLine;";
    sys.lEntCType = true;
    sys.nEntHType = 1;
    Run(input, 1, inType);
    EXPECT_EQ(sys.cOutBuff, expected) << inType;
  }
}

TEST_F(EntityCoding, ToEntitiesWritesAnOddLastByteAsTheReplacementCharacter) {
  // The three bytes give the unit "A" and a lone last byte, which is written as &#xFFFD;.
  RunBytes(std::string("A\0B", 3), 1, FILE_UTF16LE);
  EXPECT_EQ(sys.cOutBuff, "A&#xFFFD;");
}

// The UTF-16LE units of the code points, written unit by unit, so that the
// non-characters stay what they are.
std::string Utf16LeUnits(const CodePointArray& codes) {
  std::string bytes;
  const auto unit = [&bytes](int32_t value) {
    // One 16-bit unit, low byte first.
    bytes += {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  };
  for (const int32_t code : codes) {
    if (code < 0x10000) {
      unit(code);
    } else {
      // For 0x1F600: less 0x10000 is 0xF600. Its top ten bits, 0x3D, give 0xD83D, and its low ten,
      // 0x200, give 0xDE00.
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

// The numbers are written digit by digit: they must be DECTOHEX's digits
// and the decimal ones, for every code point but the surrogates.
TEST_F(EntityCoding, NumbersMatchTheirPlainForms) {
  CodePointArray input;
  for (int32_t code = 0x80; code <= 0x10FFFF; ++code) {
    // Surrogates are skipped because they are no code points of their own.
    if (code < 0xD800 || code > 0xDFFF) input.push_back(code);
  }
  std::string hex;
  std::string decimal;
  for (const int32_t code : input) {
    // The expected texts are built independently, with DECTOHEX and std::to_string.
    hex += "&#x" + tessaron::DECTOHEX(code) + ";";
    decimal += "&#" + std::to_string(code) + ";";
  }
  // With names off, every character becomes a number.
  sys.lEntCType = false;
  for (const int base : {1, 2}) {
    sys.nEntHType = base;
    RunBytes(Utf16LeUnits(input), 1, FILE_UTF16LE);
    // Compared with == inside EXPECT_TRUE so that a failure prints only the base, not the very
    // long texts.
    EXPECT_TRUE(sys.cOutBuff == (base == 1 ? hex : decimal)) << base;
  }
}

TEST_F(EntityCoding, FromEntitiesReadsReferences) {
  struct Case {
    const char* name;
    std::vector<Piece> input;
    std::vector<Piece> output;
  };
  const std::vector<Case> cases = {
      {"a name with and without its semicolon, a decimal number", {"&amp;|&amp |&#38;"}, {"&|& |&"}},
      {"hexadecimal numbers in either case", {"&#x915;&#X0915;&#x1F600;&#xfffd;"}, {0x0915, 0x0915, 0x1F600, 0xFFFD}},
      {"a name of two code points", {"&fjlig;&nLt;&NotLessLess"}, {"fj", 0x226A, 0x20D2, 0x226A, 0x0338}},
      {"every name of a row", {"&Dot;&die;&DoubleDot;&uml;&mapsto;&map;"}, {0xA8, 0xA8, 0xA8, 0xA8, 0x21A6, 0x21A6}},
      {"no name: the text stays", {"&ampx; & &#; &#x; &#xg; &mapto; &Amp;"}, {"&ampx; & &#; &#x; &#xg; &mapto; &Amp;"}},
      {"a reference ends at the first other character", {"&amp&lt;&#65A&#x41G"}, {"&<AAAG"}},
      {"the end of the text inside a reference", {"x&amp"}, {"x&"}},
      {"a final ampersand stays", {"x&"}, {"x&"}},
      {"a final number", {"&#x41"}, {"A"}},
      {"zero, surrogates and numbers above Unicode become U+FFFD",
       {"&#0;&#x0;&#xD800;&#x110000;&#1114112;&#x100000041;&#99999999999999999999;&#x10FFFD;"},
       {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x10FFFD}},
      {"characters beside references stay Unicode",
       {0x0915, "&amp;", 0x1F600, "&#x0915;"},
       {0x0915, '&', 0x1F600, 0x0915}},
      {"a reference starts again where one failed", {"&&amp; &#&#65; &#x&#x41; &#xg&lt"}, {"&& &#A &#xA &#xg<"}},
      {"leading zeros of any number", {"&#", std::string(40, '0'), "65;&#x", std::string(40, '0'), "41"}, {"AA"}},
      {"a run of letters longer than any name stays",
       {"&", std::string(100, 'a'), ";&lt;"},
       {"&", std::string(100, 'a'), ";<"}},
      {"the end of the text after an ampersand and a hash", {"&#"}, {"&#"}},
  };
  for (const Case& c : cases) {
    // In "&&amp;" the first ampersand fails at the second, which then starts "&amp;", giving "&&".
    // In "&#65A" the number ends at A, giving "AA". Zero, surrogates and numbers past U+10FFFF all
    // give U+FFFD.
    EXPECT_EQ(FromEntities(Codes(c.input)), Codes(c.output)) << c.name;
  }
}

// Every code point and pair of the tables, beside Devanagari, CR LF and
// numbers, comes back from its references, with names and without.
TEST_F(EntityCoding, FromEntitiesUndoesToEntities) {
  CodePointArray text = Codes({"x\r\n", 0x0915, 0x1F600, 0x7F, "fj"});
  // Every single-code row of the table, followed by every pair row.
  for (const EntityCharRow& row : ENTITYCODECHARS()) text.push_back(row.code);
  for (const EntityPairRow& row : ENTITYCODECHARS2()) text.insert(text.end(), {row.first, row.second});
  for (const int base : {1, 2}) {
    for (const bool names : {true, false}) {
      const std::string references = ToEntities(text, base, names);
      // Both bases, each with and without names, must come back to the same code points.
      EXPECT_EQ(FromEntities(Codes({references})), text) << base << names;
    }
  }
}

// The names of the HTML5 list (tests/convert/fixtures/html5-entities.tsv)
// with the code points they stand for.
struct Html5Name {
  std::string name;
  CodePointArray codes;
};

std::vector<Html5Name> Html5Names() {
  std::ifstream in(std::string(VELTRANA_CONVERT_FIXTURES) + "/html5-entities.tsv");
  std::vector<Html5Name> names;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    std::istringstream hex(line.substr(tab + 1));
    Html5Name entry{line.substr(0, tab), {}};
    // Each line is a name, a tab, and code points in hexadecimal separated by blanks; std::stoi
    // reads each in base 16.
    for (std::string code; hex >> code;) entry.codes.push_back(static_cast<int32_t>(std::stoi(code, nullptr, 16)));
    names.push_back(entry);
  }
  return names;
}

TEST_F(EntityCoding, FromEntitiesReadsEveryHtml5Name) {
  const std::vector<Html5Name> names = Html5Names();
  // The fixture's count of names, so a short or unreadable file fails here instead of passing with
  // nothing checked.
  ASSERT_EQ(names.size(), 2125u);
  // A private-use character, which no name stands for, parts the references.
  constexpr int32_t kParting = 0xE000;
  // Every name is tried once with its semicolon and once without.
  for (const std::string ending : {";", ""}) {
    CodePointArray input;
    for (const Html5Name& entry : names) {
      const CodePointArray reference = Codes({"&" + entry.name + ending, kParting});
      input.insert(input.end(), reference.begin(), reference.end());
    }
    const CodePointArray output = FromEntities(input);
    size_t start = 0;
    for (const Html5Name& entry : names) {
      const size_t end =
          std::find(output.begin() + static_cast<std::ptrdiff_t>(start), output.end(), kParting) - output.begin();
      // If a reference swallowed its parting mark, no further mark is found and the test stops.
      ASSERT_LT(end, output.size()) << entry.name;
      EXPECT_EQ(CodePointArray(output.begin() + static_cast<std::ptrdiff_t>(start),
                               output.begin() + static_cast<std::ptrdiff_t>(end)),
                entry.codes)
          << "&" << entry.name << ending;
      start = end + 1;
    }
    // The output ends right after the last parting mark, so no text appeared outside the
    // references.
    EXPECT_EQ(start, output.size());
  }
}

TEST_F(EntityCoding, RunSettingsAndStatusOfEachDirection) {
  ToEntities(Codes({"a"}));
  // Direction 1 reads Unicode ("UDev") and writes ASCII, shown as "Ansi"; direction 2 swaps the
  // two.
  EXPECT_EQ(sys.cInFont, "UDev");
  EXPECT_EQ(sys.cOutFont, "Ansi");
  EXPECT_TRUE(sys.lOutUni);
  const std::string label = "Convert between Unicode and HTML entity codes";
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, label + ": in progress"},
                                                    {StatusCall::kStatEnd, label + " completed"}}));
  ClearStatusCalls();
  FromEntities(Codes({"a"}));
  EXPECT_EQ(sys.cInFont, "Ansi");
  EXPECT_EQ(sys.cOutFont, "UDev");
  EXPECT_TRUE(sys.lOutUni);
  // Reading references adds the text-to-array and array-to-text statuses around the conversion's
  // own.
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, "Converting text to array"},
                                                    {StatusCall::kStat, label + ": in progress"},
                                                    {StatusCall::kStat, "Converting array to text"},
                                                    {StatusCall::kStatEnd, label + " completed"}}));
  // Neither direction counts any error for plain text.
  EXPECT_EQ(sys.nInv + sys.nUnt + sys.nOth, 0);
}

}  // namespace
}  // namespace veltrana

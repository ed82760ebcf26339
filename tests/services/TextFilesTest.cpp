/*
 * Tests the text-file conversions: detecting a buffer's type, decoding each type to a code-point
 * array, encoding an array back, converting directly between types, and writing and reading RTF
 * documents. Types run from 1 to 9. Types 3, 5 and 7 carry a byte-order mark, 9 carries the RTF
 * opening, and the even types carry none. Many tests check one path against another, such as
 * ConvertText against the UNICODE2ARRAY and ARRAY2UNICODE round trip, or a long text against its
 * repeated piece. The fixture fails any test in which the library error handler records a
 * sub-code.
 */
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "Sys.h"
#include "TessaronRtf.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;
using tessaron::Hex;

// Every test runs with a library error handler that records and returns, so
// a raised error shows up as a failure instead of ending the test.
class TextFiles : public testing::Test {
 protected:
  // Clears status calls left over from earlier tests, since some tests compare the full recorded
  // list.
  void SetUp() override { ClearStatusCalls(); }
  // Compared with an empty list, so any recorded error fails the test and prints its sub-codes.
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  tessaron::RecordingHandler libraryErrors;
};

struct DetectionCase {
  const char* name;
  // Bytes as read from the file.
  std::string file;
  // Buffer type that UNICODETYPE returns.
  int type;
  // Value written through the out parameter: the type as marked in the file, so an unmarked UTF-8
  // text reports 1 while being read as 3.
  int fileType;
  // Buffer after detection, with any mark removed and UTF-16BE swapped to little-endian order.
  std::string buffer;
};

TEST_F(TextFiles, DetectsTypeStripsMarkAndTellsTheFileTypeAsFound) {
  // The UTF-16BE row returns 5 but reports 7, because its bytes come back swapped into type 5's
  // order. Only a lower-case {\rtf opening counts as RTF, and a UTF-8 mark wins over the UTF-16LE
  // mark that follows it.
  const std::vector<DetectionCase> cases = {
      {"UTF-8 mark", Hex("EF BB BF 41"), 3, 3, "A"},
      {"UTF-16LE mark", Hex("FF FE 41 00"), 5, 5, Hex("41 00")},
      {"UTF-16BE mark, swapped", Hex("FE FF 00 41 09 15"), 5, 7, Hex("41 00 15 09")},
      {"RTF kept as it stands", "{\\rtf1 x}", 9, 9, "{\\rtf1 x}"},
      {"RTF opening in another case is text", "{\\RTF1 x}", 1, 1, "{\\RTF1 x}"},
      {"plain ASCII is ANSI", "A", 1, 1, "A"},
      {"unmarked UTF-8", Hex("C3 A9"), 3, 1, Hex("C3 A9")},
      {"invalid UTF-8 is ANSI", Hex("E9 41"), 1, 1, Hex("E9 41")},
      {"unmarked half surrogate is ANSI", Hex("ED A0 80 41"), 1, 1, Hex("ED A0 80 41")},
      {"blanks and line breaks are UTF-8", "   \r\n", 3, 1, "   \r\n"},
      {"empty text is UTF-8", "", 3, 1, ""},
      {"UTF-8 mark checked before UTF-16", Hex("EF BB BF FF FE"), 3, 3, Hex("FF FE")},
  };
  for (const DetectionCase& c : cases) {
    std::string text = c.file;
    int fileType = 0;
    EXPECT_EQ(UNICODETYPE(text, &fileType), c.type) << c.name;
    EXPECT_EQ(fileType, c.fileType) << c.name;
    EXPECT_EQ(text, c.buffer) << c.name;
  }
}

TEST_F(TextFiles, DetectsUtf8ByTheWholeTextAfterALongStandardBeginning) {
  // 3000 copies of a valid 6-byte piece give 18000 bytes of UTF-8 before the tail, and a closing z
  // follows the tail. The result still changes with the tail, so detection must read the whole
  // text and not just its opening.
  std::string standard;
  for (int n = 0; n < 3000; ++n) standard += Hex("E0 A4 95 61 C3 A9");
  // clang-format off
  const std::vector<std::pair<std::string, int>> tails = {
      {"", 3},
      {Hex("F0 9F 98 80"), 3},
      {Hex("C0 80"), 3},               // modified UTF-8
      {Hex("ED A0 BD ED B8 80"), 3},   // six-byte surrogate pair
      {Hex("EF BF BF"), 1},            // a non-character
      {Hex("ED A0 80 41"), 1},         // half a surrogate pair
      {Hex("E9 41"), 1},
      {Hex("E0 A4"), 1},               // cut short at the end
  };
  // clang-format on
  for (const auto& [tail, type] : tails) {
    std::string text = standard + tail + "z";
    EXPECT_EQ(UNICODETYPE(text), type) << testing::PrintToString(tail);
  }
}

TEST_F(TextFiles, LongTextsConvertLikeTheirPieces) {
  // Characters of one to four bytes, a CR LF and a broken unit, repeated so
  // that the writers' chunks end inside characters at varying offsets.
  const std::string utf8 = Hex("61 C3 A9 E0 A4 95 F0 9F 98 80 0D 0A ED A0 80");
  const std::string utf16 = Hex("61 00 E9 00 15 09 3D D8 00 DE 0D 00 0A 00 00 D8");
  struct Case {
    std::string piece;
    int from;
    int to;
  };
  const std::vector<Case> cases = {
      {utf8, 3, 1}, {utf8, 3, 3}, {utf8, 3, 5}, {utf8, 3, 7}, {utf16, 5, 1}, {utf16, 5, 3}, {Hex("41 E9 80 0D"), 1, 5},
  };
  // 7001 copies of a 15-, 16- or 4-byte piece. The whole-text result must equal the piece's result
  // repeated, so a character split badly at a chunk boundary shows up as a mismatch.
  const int repeats = 7001;
  auto repeated = [&](const std::string& piece) {
    std::string text;
    for (int n = 0; n < repeats; ++n) text += piece;
    return text;
  };
  for (const Case& c : cases) {
    const std::string text = repeated(c.piece);
    EXPECT_EQ(ConvertText(text, c.from, c.to, false), repeated(ConvertText(c.piece, c.from, c.to, false)))
        << "from " << c.from << " to " << c.to;
    // Character counts must scale the same way, to 7001 times the count for one piece.
    EXPECT_EQ(UNICODELEN(text, c.from), repeats * UNICODELEN(c.piece, c.from)) << "from " << c.from;
  }
}

TEST_F(TextFiles, MarksAndFormatTypesOfEachFileType) {
  const std::vector<std::string> marks = {"", "", Hex("EF BB BF"), "", Hex("FF FE"), "", Hex("FE FF"), "", "{\\rtf1 "};
  const std::vector<int> formats = {tessaron::UNI_ANSI,    tessaron::UNI_ANSI,    tessaron::UNI_UTF8,
                                    tessaron::UNI_UTF8,    tessaron::UNI_UTF16LE, tessaron::UNI_UTF16LE,
                                    tessaron::UNI_UTF16BE, tessaron::UNI_UTF16BE, tessaron::UNI_ANSI};
  // Indexed by type - 1 for every type from 1 to 9; type 9's buffer format is ANSI, like type 1's.
  for (int type = 1; type <= 9; ++type) {
    EXPECT_EQ(UNICODEBOF(type), marks[type - 1]) << type;
    EXPECT_EQ(UNICODETYPETOUNITYPE(type), formats[type - 1]) << type;
  }
  // Type 0 is outside the table and gives an empty mark.
  EXPECT_EQ(UNICODEBOF(0), "");
}

struct DecodeCase {
  const char* name;
  std::string text;
  int type;
  CodePointArray codes;
};

TEST_F(TextFiles, DecodesEveryBufferTypeWithoutRaisingErrors) {
  // Bad input becomes kUndecodable rather than an error. A broken sequence costs one unit and the
  // byte after it is read afresh, so C3 41 yields kUndecodable and then 0x41. The four-byte form
  // past the last code point gives one kUndecodable per byte. Type 6 keeps a lone surrogate as its
  // own value, and type 0 gives an empty array.
  const std::vector<DecodeCase> cases = {
      {"ANSI through the program's map", Hex("80 81 B5 2D E9"), 1, {0x20AC, 0x81, 0x03BC, 0x2D, 0xE9}},
      {"ASCII decodes like ANSI", Hex("41 AD"), 2, {0x41, 0x2212}},
      {"UTF-8", Hex("41 C3 A9 E0 A4 95 F0 9F 98 80"), 3, {0x41, 0xE9, 0x0915, 0x1F600}},
      {"UTF-8 without mark decodes alike", Hex("C3 A9"), 4, {0xE9}},
      {"six-byte surrogate pair", Hex("ED A0 BD ED B8 80"), 3, {0x1F600}},
      {"half a surrogate pair", Hex("ED A0 80 41 42 43"), 3, {kUndecodable, 0x41, 0x42, 0x43}},
      {"lone low surrogate half", Hex("ED B0 80 41"), 3, {kUndecodable, 0x41}},
      {"missing continuation keeps the next letter", Hex("C3 41"), 3, {kUndecodable, 0x41}},
      {"stray continuation byte", Hex("41 80 42"), 3, {0x41, kUndecodable, 0x42}},
      {"truncated sequence at the end", Hex("41 E3"), 3, {0x41, kUndecodable}},
      {"non-character decodes", Hex("EF BF BE"), 3, {0xFFFE}},
      {"modified UTF-8 NUL", Hex("C0 80 00"), 3, {0, 0}},
      {"over-long forms decode", Hex("C1 81 E0 80 80 F8 84 8F BF BD"), 3, {0x41, 0, 0x10FFFD}},
      {"four-byte form beyond the last code point",
       Hex("F4 90 80 80"),
       3,
       {kUndecodable, kUndecodable, kUndecodable, kUndecodable}},
      {"UTF-16LE with a pair", Hex("41 00 3D D8 00 DE"), 5, {0x41, 0x1F600}},
      {"UTF-16LE lone surrogate stands for itself", Hex("00 D8 41 00"), 6, {0xD800, 0x41}},
      {"UTF-16LE odd last byte", Hex("41 00 42"), 5, {0x41, kUndecodable}},
      {"UTF-16BE", Hex("09 15 D8 3D DE 00"), 7, {0x0915, 0x1F600}},
      {"RTF document", "{\\rtf1 H\\'e9\\u2325?}", 9, {0x48, 0xE9, 0x0915}},
      {"RTF with unbalanced braces", "{\\rtf1 {Hi}", 9, {0x48, 0x69}},
      {"unknown type", "abc", 0, {}},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(UNICODE2ARRAY(c.text, c.type, false), c.codes) << c.name;
    // Lengths are compared only for odd types, because UNICODELEN returns 0 for an even type, as
    // the next test shows.
    if (c.type % 2 == 1) {
      EXPECT_EQ(UNICODELEN(c.text, c.type), static_cast<int64_t>(c.codes.size())) << c.name;
    }
  }
}

TEST_F(TextFiles, CountsCharactersOfTheReadTypesOnly) {
  // Type 1 counts bytes, so the two-byte sequence plus A gives 3; type 3 counts characters and
  // gives 2; the unmarked type 4 gives 0.
  EXPECT_EQ(UNICODELEN(Hex("C3 A9 41"), 1), 3);
  EXPECT_EQ(UNICODELEN(Hex("C3 A9 41"), 3), 2);
  EXPECT_EQ(UNICODELEN(Hex("C3 A9 41"), 4), 0);
  EXPECT_EQ(UNICODELEN("", 3), 0);
}

struct EncodeCase {
  const char* name;
  CodePointArray codes;
  int type;
  std::string text;
};

TEST_F(TextFiles, EncodesWithReplacementsInsteadOfErrors) {
  // Code points a type cannot hold become ? in ANSI and EF BF BD or FD FF in the Unicode types.
  // ANSI also writes some characters as a look-alike's byte, so 0xB5 and 0x2212 come out as B5 and
  // AD. Type 4 yields an empty string.
  const std::vector<EncodeCase> cases = {
      {"ANSI map, identity and ?", {0xE9, 0x03BC, 0x2010, 0x0915, 0x20AC, 0x81}, 1, Hex("E9 B5 2D 3F 80 81")},
      {"ANSI look-alikes share a byte", {0xB5, 0x2212, 0xAD}, 1, Hex("B5 AD AD")},
      {"ANSI of what is no character", {kUndecodable, 0xFFFE, 0x110000, 0xD800}, 1, "????"},
      {"UTF-8", {0x41, 0x0915, 0x1F600}, 3, Hex("41 E0 A4 95 F0 9F 98 80")},
      {"UTF-8 of what is no character", {kUndecodable, 0xD800}, 3, Hex("EF BF BD EF BF BD")},
      {"UTF-16LE", {0x0915, 0x1F600, kUndecodable}, 5, Hex("15 09 3D D8 00 DE FD FF")},
      {"UTF-16BE", {0x0915, 0x1F600}, 7, Hex("09 15 D8 3D DE 00")},
      {"no caller writes an unmarked type", {0x41}, 4, ""},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(ARRAY2UNICODE(c.codes, c.type, false), c.text) << c.name;
}

TEST_F(TextFiles, ConvertsTextAsTheArrayRoundTripDoes) {
  // clang-format off
  const std::vector<std::string> texts = {
      "", "plain", Hex("41 C3 A9 E0 A4 95 F0 9F 98 80 0D 0A"), Hex("ED A0 80 41 C3 41 80 E3"), Hex("80 AD B5 FF"),
      Hex("15 09 00 D8 41"), "{\\rtf1 H\\'e9\\u2325?}", "{\\rtf1 \\u-10179?\\u-8704? \\u-9216?}",
  };
  // clang-format on
  for (const std::string& text : texts) {
    for (const int from : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      for (const int to : {1, 2, 3, 4, 5, 7}) {
        if (from == 9 && to == 1) continue;  // the ANSI text of an RTF document is its own (below)
        // Starts at -1 so that a call that never writes the length fails the check.
        int64_t length = -1;
        const std::string converted = ConvertText(text, from, to, false, &length);
        EXPECT_EQ(converted, ARRAY2UNICODE(UNICODE2ARRAY(text, from, false), to, false))
            << "from " << from << " to " << to << " of " << testing::PrintToString(text);
        EXPECT_EQ(length, UNICODELEN(converted, to)) << "from " << from << " to " << to;
      }
    }
  }
  int64_t rtfLength = -1;
  // ConvertText into RTF yields an empty string, with a length equal to that of an empty RTF
  // buffer.
  EXPECT_EQ(ConvertText("plain", 1, 9, false, &rtfLength), "");
  EXPECT_EQ(rtfLength, UNICODELEN("", 9));
  // With the status flag set, one call reports both halves of its round trip, in order.
  ConvertText("a", 1, 3, true);
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, "Converting text to array"},
                                                    {StatusCall::kStat, "Converting array to text"}}));
}

TEST_F(TextFiles, AnsiReadsBackWhatItWrites) {
  // 0xB5 is written as its own byte, which the ANSI map reads back as 0x03BC, and 0x2010 is
  // written as the hyphen byte; the round trip gives the map's reading, not the original codes.
  EXPECT_EQ(UNICODE2ARRAY(ARRAY2UNICODE({0xB5, 0x2010}, 1, false), 1, false), (CodePointArray{0x03BC, 0x2D}));
}

TEST_F(TextFiles, WritesAWholeRtfDocument) {
  Sys sys(false);
  // Expected header, including the program's version; 12 points appear as \fs24 because RTF counts
  // font size in half-points.
  const std::string header =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
      "{\\*\\generator Veltrana " +
      sys.cVersion + ";}\\viewkind4\\uc1\\pard\\f0\\fs24 ";
  // A line feed (10) becomes \par followed by CR LF, and the document ends with a closing brace.
  EXPECT_EQ(ARRAY2UNICODE({72, 105, 10}, 9, false, false, "Times New Roman", 12, &sys), header + "Hi\\par\r\n}");

  const std::string unicode = ARRAY2UNICODE({0x0915, '{'}, 9, false, std::nullopt, std::nullopt, std::nullopt, &sys);
  EXPECT_NE(unicode.find("{\\f0\\fnil\\fcharset1 Arial;}}"), std::string::npos) << unicode;
  EXPECT_NE(unicode.find("\\fs20 \\u2325?\\{}"), std::string::npos) << unicode;
  // An explicit false flag with no font named falls back to a roman font-table entry.
  const std::string ansi = ARRAY2UNICODE({0x41}, 9, false, false, std::nullopt, std::nullopt, &sys);
  EXPECT_NE(ansi.find("{\\f0\\froman Times New Roman;}}"), std::string::npos) << ansi;
}

TEST_F(TextFiles, RtfDocumentOfAnAsciiBufferHoldsItsText) {
  Sys sys(false);
  // The backslash and braces that type 2 decodes must survive escaping by the RTF writer and
  // unescaping by its reader.
  const CodePointArray codes = UNICODE2ARRAY("Hi \\ {x}", 2, false);
  const std::string rtf = ARRAY2UNICODE(codes, 9, false, std::nullopt, std::nullopt, std::nullopt, &sys);
  EXPECT_EQ(UNICODE2ARRAY(rtf, 9, false), codes);
}

// The bytes of an RTF document in code page 1252, as \'hh or as they stand,
// read as the same bytes of an ANSI file: “ ” € and not three controls.
TEST_F(TextFiles, RtfBytesReadAsAnsiTextReads) {
  // Each byte from 0x80 to 0xFF appears once as \'hh and once raw, under headers with and without
  // a code page. Both forms must read like the same two bytes in an ANSI file, and converting to
  // type 1 must give those two bytes back.
  for (const std::string header : {"{\\rtf1\\ansi\\ansicpg1252 ", "{\\rtf1\\ansi "}) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const std::string twice(2, static_cast<char>(byte));
      // DECTOHEX(byte, 2) supplies the two hex digits after \'.
      const std::string doc = header + "\\'" + tessaron::DECTOHEX(byte, 2) + twice.substr(1) + "}";
      EXPECT_EQ(UNICODE2ARRAY(doc, 9, false), UNICODE2ARRAY(twice, 1, false)) << header << byte;
      EXPECT_EQ(ConvertText(doc, 9, 1, false), twice) << header << byte;
    }
  }
  const std::string quoted = "{\\rtf1\\ansi\\ansicpg1252 \\'93Hi\\'94 \\'80 5\\par}";
  // \par comes out as CR LF in the UTF-8 result.
  EXPECT_EQ(ConvertText(quoted, 9, 3, false), "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x82\xAC 5\r\n");
  EXPECT_EQ(UNICODE2ARRAY("{\\rtf1 \\'93}", 9, false), CodePointArray{0x93});  // no character set named
}

// What the program writes as an RTF document it reads back, whatever bytes
// the ANSI map reads as other characters.
TEST_F(TextFiles, RtfDocumentReadsBackItsText) {
  Sys sys(false);
  CodePointArray latin1;
  for (int32_t code = 0x80; code <= 0xFF; ++code) latin1.push_back(code);
  // Covers the Latin-1 range, quotes and the euro sign beside their ANSI byte values, look-alike
  // pairs the ANSI map merges, and RTF specials with characters beyond ANSI. Each must come back
  // exactly, whether written with the Unicode flag on or off.
  const CodePointArray texts[] = {
      latin1,
      {0x201C, 'H', 'i', 0x201D, ' ', 0x20AC, ' ', 0x93, 0x94, 0x80, '\r', '\n'},
      {0x03BC, 0xB5, 0x2212, 0xAD, 0x2219, 0xB7, 0x02C9, 0xAF, 0x2010, '-'},
      {'{', '\\', '}', 0x0915, 0x1F600, '\t', 0x7F, 0x81},
  };
  for (const CodePointArray& text : texts) {
    for (const bool unicode : {true, false}) {
      const std::string document = ARRAY2UNICODE(text, 9, false, unicode, std::nullopt, std::nullopt, &sys);
      EXPECT_EQ(UNICODE2ARRAY(document, 9, false), text) << document;
    }
  }
  // An ANSI reader of such a document gets the bytes of U+0080 to U+00FF.
  const std::string document = ARRAY2UNICODE(latin1, 9, false, true, std::nullopt, std::nullopt, &sys);
  // The document written with the Unicode flag on must convert to exactly the ANSI text that the
  // ANSI writer makes of the same codes.
  EXPECT_EQ(ConvertText(document, 9, 1, false), ARRAY2UNICODE(latin1, 1, false));
}

// An RTF document becomes ANSI text as its reader gives it to an ANSI
// target: the ANSI text of an \upr group and the fallback of a \u.
TEST_F(TextFiles, RtfDocumentAsAnsiTextTakesItsAnsiAlternatives) {
  const struct {
    std::string doc;
    std::string ansi;
  } cases[] = {
      {"{\\rtf1\\ansi {\\upr{\\f0 ka}{\\*\\ud{\\f0 \\u2325?\\u2366?}}} gha\\par}", "ka gha\r\n"},
      {"{\\rtf1\\ansi\\uc1 \\u233e ka\\par}", "e ka\r\n"},
      {"{\\rtf1\\ansi\\uc2 \\u8220\\'93x y}", "\x93x y"},
      {"{\\rtf1 \\u-10179?\\u-8704? \\u2325?}", "?? ?"},
      {"{\\rtf1 {x}", "x"},  // not well formed: read all the same
  };
  for (const auto& c : cases) {
    int64_t length = -1;
    EXPECT_EQ(ConvertText(c.doc, 9, 1, false, &length), c.ansi) << c.doc;
    // The length out parameter must equal the byte count of the ANSI result.
    EXPECT_EQ(length, static_cast<int64_t>(c.ansi.size())) << c.doc;
  }
}

TEST_F(TextFiles, ReportsStatusOnlyWhenAsked) {
  // With the status flag false on both calls, nothing is recorded.
  UNICODE2ARRAY("a", 1, false);
  ARRAY2UNICODE({0x61}, 1, false);
  EXPECT_TRUE(StatusCalls().empty());
  UNICODE2ARRAY("a", 1, true);
  ARRAY2UNICODE({0x61}, 3, true);
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, "Converting text to array"},
                                                    {StatusCall::kStat, "Converting array to text"}}));
}

TEST_F(TextFiles, FindsCharactersAboveLatin1InUtf16Le) {
  // UTF-16LE units below 0x100 do not make a text Unicode, nor does an empty buffer or a trailing
  // odd byte; only a unit above Latin-1, here 0x0915, gives true.
  const std::string ascii = Hex("48 00 69 00 0D 00 0A 00");
  EXPECT_FALSE(ISUNICODE(ascii));
  EXPECT_FALSE(ISUNICODE(""));
  EXPECT_FALSE(ISUNICODE(ascii + Hex("E9 00 41")));
  EXPECT_TRUE(ISUNICODE(ascii + Hex("15 09") + ascii));
}

TEST_F(TextFiles, AnsiTextAsRtfText) {
  // Backslashes and braces gain a backslash escape.
  EXPECT_EQ(ANSITORTF("C:\\my {file}.txt"), "C:\\\\my \\{file\\}.txt");
  EXPECT_EQ(ANSITORTF(Hex("E9 80 B5 0D 0A")), "\\'E9\\u8364?\\u956?\\par\r\n");
}

}  // namespace
}  // namespace veltrana

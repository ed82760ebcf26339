#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RandomPieces.h"
#include "RecordingHandler.h"
#include "TessaronHtml.h"
#include "TessaronRtf.h"

namespace tessaron {
namespace {

std::string Text(const UniValue& value) { return std::get<std::string>(value); }
CodePointArray List(const UniValue& value) { return std::get<CodePointArray>(value); }

// The document's text as UTF-8, with replacement on so that no error stops it.
std::string Utf8Of(std::string_view rtf) { return Text(RTFTOUNI(rtf, UNI_UTF8, false, nullptr, true)); }
std::string AnsiOf(std::string_view rtf) { return Text(RTFTOUNI(rtf, UNI_ANSI, false, nullptr, true)); }

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VELTRANA_TEXT_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Installs a fixed local time for the reader's date and time fields.
class FixedClock {
 public:
  explicit FixedClock(std::tm time) : previous_(SetRtfClock([time] { return time; })) {}
  ~FixedClock() { SetRtfClock(std::move(previous_)); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  LocalClock previous_;
};

std::tm LocalTime(int year, int month, int day, int weekday, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_wday = weekday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(RtfChar, WritesEachRangeOfCodePoints) {
  const struct {
    int64_t code;
    std::string rtf;
  } cases[] = {
      {'A', "A"},
      {0xE9, "\\'E9"},
      {0x0915, "\\u2325?"},
      {0xFFFD, "\\u-3?"},
      {0x1F600, "\\u-10179?\\u-8704?"},
      {13, ""},
      {10, "\\par\r\n"},
      {9, "\\tab "},
      {1, "\\'01"},
      {'\\', "\\\\"},
      {'{', "\\{"},
      {'}', "\\}"},
      {127, "\\'7F"},
      {255, "\\'FF"},
      {256, "\\u256?"},
      {32767, "\\u32767?"},
      {32768, "\\u-32768?"},
  };
  for (const auto& c : cases) EXPECT_EQ(RTFCHAR(c.code), c.rtf) << c.code;
}

TEST(RtfChar, NonCharacterIsReplacedOrReported) {
  EXPECT_EQ(RTFCHAR(0xD800, true), "\\u-3?");
  EXPECT_EQ(RTFCHAR(0xD800, true, 0), "\\u-3?");
  EXPECT_EQ(RTFCHAR(0xD800, true, 'A'), "A");
  RecordingHandler errors;
  EXPECT_EQ(RTFCHAR(0xFFFE), "");
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_CODEPOINT});
}

TEST(RtfReader, UnicodeEscapeAndItsFallbackByTarget) {
  const std::string doc = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 H\\u233?llo\\par}";
  EXPECT_EQ(List(RTFTOUNI(doc, UNI_ARRAY)), (CodePointArray{'H', 0xE9, 'l', 'l', 'o', '\r', '\n'}));
  EXPECT_EQ(Text(RTFTOUNI(doc, UNI_ANSI)), "H?llo\r\n");
}

TEST(RtfReader, SkipCountIsKeptPerGroup) {
  EXPECT_EQ(Utf8Of("{\\rtf1\\uc2 \\u2325??x}"), "\xE0\xA4\x95x");
  EXPECT_EQ(Utf8Of("{\\rtf1\\uc0 \\u2325?x}"), "\xE0\xA4\x95?x");
  // The inner group's \uc0 ends with it; the outer count 2 applies again.
  EXPECT_EQ(Utf8Of("{\\rtf1\\uc2 {\\uc0 \\u2325}\\u2325ab c}"), "\xE0\xA4\x95\xE0\xA4\x95 c");
  // A group opened after \uc starts with its parent's count.
  EXPECT_EQ(Utf8Of("{\\rtf1\\uc2 {\\u2325ab}c}"),
            "\xE0\xA4\x95"
            "c");
  EXPECT_EQ(AnsiOf("{\\rtf1\\uc2 \\u2325ab c}"), "ab c");
}

TEST(RtfReader, DocumentFramingAndGroups) {
  const struct {
    std::string rtf;
    std::string text;
  } cases[] = {
      {"x{\\rtf1 y}", "y"},                         // nothing before \rtf1
      {"{\\rtf1 {\\rtf1 z}}", "z"},                 // an inner \rtf1 starts nothing new
      {"{{\\rtf1 z}}", ""},                         // \rtf1 below depth 1 starts nothing
      {"{\\rtf1 \\'e9\\'80}", "\xC3\xA9\xC2\x80"},  // hex escapes are Latin-1
      {"{\\rtf1 a\\bin3 xyzb}", "ab"},
      {"{\\rtf1 a\\bin2 {}b}", "ab"},  // binary braces do not count
      {"{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
      {"{\\rtf1 a{\\fonttbl{\\f0 Arial;}}b{\\pict 0a0b}c}", "abc"},
      {"{\\rtf1 a{\\*\\generator Writer;}b}", "ab"},
      {"{\\rtf1 a\r\nb\\par\r\nc}", "ab\r\nc"},  // CR and LF in the text are not text
      {"{\\rtf1 a\\\nb}", "a\r\nb"},             // a backslash before LF is a line break
      {"{\\rtf1 \\'4{}x}", "x"},                 // a broken hex escape is dropped
      {"{\\rtf1 \\'zz}", "z"},
      {"{\\rtf1 \\1x\\ y}", "xy"},             // a backslash before a digit or blank is dropped
      {"{\\rtf1 \\par\\unknown x}", "\r\nx"},  // unknown words are ignored
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Of(c.rtf), c.text) << c.rtf;
}

// The byte that ends \binN, unless a blank, is the first byte of the data.
TEST(RtfReader, BinaryDataStartsRightAfterItsCount) {
  // clang-format off
  const struct {
    std::string rtf;
    std::string text;
  } cases[] = {
      {"{\\rtf1 a\\bin3xyzb}", "ab"},
      {"{\\rtf1 a\\bin2\x01\x02z}", "az"},
      {"{\\rtf1 a\\bin1-b}", "ab"},
      {"{\\rtf1 a\\bin2}{b}", "ab"},  // binary braces do not count
      {"{\\rtf1 a\\bin2\n xb}", "ab"},  // LF ends the word like a blank
      {"{\\rtf1 a\\bin0x}", "ax"},       // no data: the byte is text
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Of(c.rtf), c.text) << c.rtf;
    EXPECT_TRUE(ISRTF(c.rtf)) << c.rtf;
  }
  EXPECT_TRUE(ISRTF("{\\rtf1 \\bin1}x}"));
  EXPECT_FALSE(ISRTF("{\\rtf1 \\bin2}}"));  // both braces are data
}

// What keeps a text from being a well-formed document is counted: the
// groups left open, the braces that close nothing, the missing \rtf1.
TEST(RtfGroupCount, CountsWhatIsOutOfBalance) {
  // clang-format off
  const struct {
    std::string rtf;
    int64_t leftOpen;
    int64_t closedTooOften;
    bool marked;
  } cases[] = {
      {"{\\rtf1 ab}", 0, 0, true},
      {"{\\rtf1 ab", 1, 0, true},  // the last brace lost
      {"{\\rtf1 {\\b a}{\\i b", 2, 0, true},
      {"{\\rtf1 a}}b}", 0, 2, true},
      {"}{\\rtf1 a", 1, 1, true},
      {"{\\rtf1 \\{a\\}}", 0, 0, true},  // escaped braces are text
      {"{\\rtf1 \\bin2}}}", 0, 0, true},  // braces in binary data are data
      {"\\rtf1 {a}", 0, 0, false},          // \rtf1 outside every group
      {"{\\rtf0 a}", 0, 0, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    const RtfGroups groups = CountRtfGroups(c.rtf);
    EXPECT_EQ(groups.leftOpen, c.leftOpen) << c.rtf;
    EXPECT_EQ(groups.closedTooOften, c.closedTooOften) << c.rtf;
    EXPECT_EQ(groups.marked, c.marked) << c.rtf;
    EXPECT_EQ(ISRTF(c.rtf), c.leftOpen == 0 && c.closedTooOften == 0 && c.marked) << c.rtf;
  }
}

TEST(RtfReader, ControlSymbolsByTarget) {
  const struct {
    std::string word;
    std::string ansi;
    std::string utf8;
  } cases[] = {
      {"\\{", "{", "{"},
      {"\\}", "}", "}"},
      {"\\\\", "\\", "\\"},
      {"\\~", "\xA0", "\xC2\xA0"},
      {"\\-", "\xAD", "\xC2\xAD"},
      {"\\_", "-", "\xE2\x80\x91"},
      {"\\bullet ", "\x95", "\xE2\x80\xA2"},
      {"\\emdash ", "\x97", "\xE2\x80\x94"},
      {"\\endash ", "\x96", "\xE2\x80\x93"},
      {"\\emspace ", " ", "\xE2\x80\x83"},
      {"\\enspace ", " ", "\xE2\x80\x82"},
      {"\\qmspace ", " ", "\xE2\x80\x85"},
      {"\\lquote ", "\x91", "\xE2\x80\x98"},
      {"\\rquote ", "\x92", "\xE2\x80\x99"},
      {"\\ldblquote ", "\x93", "\xE2\x80\x9C"},
      {"\\rdblquote ", "\x94", "\xE2\x80\x9D"},
      {"\\zwj ", "", "\xE2\x80\x8D"},
      {"\\zwnj ", "", "\xE2\x80\x8C"},
      {"\\tab ", "\t", "\t"},
      {"\\column ", "\t", "\t"},
      {"\\line ", "\r\n", "\r\n"},
      {"\\sect ", "\r\n", "\r\n"},
      {"\\page ", "\r\f", "\r\f"},
  };
  for (const auto& c : cases) {
    const std::string doc = "{\\rtf1 " + c.word + "}";
    EXPECT_EQ(AnsiOf(doc), c.ansi) << c.word;
    EXPECT_EQ(Utf8Of(doc), c.utf8) << c.word;
  }
}

// The bytes of an \ansi document of code page 1252, given as \'hh or as
// they stand, read as the same bytes of an ANSI text read through the map:
// “ ” € and not the controls U+0093, U+0094, U+0080.
TEST(RtfReader, AnsiDocumentBytesReadThroughTheGivenMap) {
  const CodePageMap reading = ANSICP2252(true);
  auto read = [&](const std::string& doc) {
    return List(RTFTOUNI(doc, UNI_ARRAY, false, nullptr, true, std::nullopt, false, false, &reading));
  };
  const struct {
    int byte;
    int32_t code;
  } named[] = {{0x80, 0x20AC}, {0x81, 0x81},  {0x93, 0x201C}, {0x94, 0x201D}, {0x9F, 0x178},
               {0xA0, 0xA0},   {0xB5, 0x3BC}, {0xE9, 0xE9},   {0xFF, 0xFF}};
  for (const auto& c : named) {
    EXPECT_EQ(read("{\\rtf1\\ansi\\ansicpg1252 \\'" + DECTOHEX(c.byte, 2) + "}"), CodePointArray{c.code}) << c.byte;
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string doc =
        "{\\rtf1\\ansi\\ansicpg1252 \\'" + DECTOHEX(byte, 2) + std::string(1, static_cast<char>(byte)) + "}";
    const auto code = static_cast<int32_t>(ANSITOUNICODE(byte, &reading));
    EXPECT_EQ(read(doc), (CodePointArray{code, code})) << byte;
    EXPECT_EQ(AnsiOf(doc), std::string(2, static_cast<char>(byte))) << byte;  // an ANSI target keeps the bytes
  }
  EXPECT_EQ(read("{\\rtf1\\ansi\\ansicpg1252 \\'93Hi\\'94 \\'80 5\\par}"),
            (CodePointArray{0x201C, 'H', 'i', 0x201D, ' ', 0x20AC, ' ', '5', '\r', '\n'}));
}

// Only the bytes of an \ansi document of code page 1252, or of none named,
// read through the map; without a map every byte stands for its value.
TEST(RtfReader, CharacterSetWordsDecideHowBytesRead) {
  const CodePageMap reading = ANSICP2252(true);
  const struct {
    std::string doc;
    int32_t code;
  } cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1252 \\'93}", 0x201C},
      {"{\\rtf1\\ansi \\'93}", 0x201C},
      {"{\\rtf1\\ansicpg1252\\ansi \\'93}", 0x201C},
      {"{\\rtf1 \\'93}", 0x93},
      {"{\\rtf1\\ansicpg1252 \\'93}", 0x93},
      {"{\\rtf1\\ansi\\ansicpg1251 \\'93}", 0x93},
      {"{\\rtf1\\mac \\'93}", 0x93},
      {"{\\rtf1\\pc \\'93}", 0x93},
      {"{\\rtf1\\ansi\\pca \\'93}", 0x93},
      {"{\\rtf1\\ansi \\'41}", 'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(List(RTFTOUNI(c.doc, UNI_ARRAY, false, nullptr, true, std::nullopt, false, false, &reading)),
              CodePointArray{c.code})
        << c.doc;
  }
  EXPECT_EQ(List(RTFTOUNI("{\\rtf1\\ansi\\ansicpg1252 \\'93}", UNI_ARRAY)), CodePointArray{0x93});
}

TEST(RtfReader, UprGroupGivesEachTargetItsOwnText) {
  const std::string doc = "{\\rtf1 {\\upr{\\f1 abc}{\\*\\ud{\\f1 \\u2325?}}} z}";
  EXPECT_EQ(AnsiOf(doc), "abc z");
  EXPECT_EQ(Utf8Of(doc), "\xE0\xA4\x95 z");
}

TEST(RtfReader, UprWithoutInnerGroupEndsWithItsGroup) {
  // Later text in deeper groups must not be taken for the ANSI alternative.
  EXPECT_EQ(Utf8Of("{\\rtf1{\\upr x}{\\b{\\i y}}}"), "xy");
  EXPECT_EQ(AnsiOf("{\\rtf1{\\ud x}{\\b{\\i y}}}"), "xy");
}

TEST(RtfReader, UnknownStarredDestinationIsSkipped) {
  EXPECT_EQ(Utf8Of("{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}b}"), "alinkb");
  EXPECT_EQ(Utf8Of("{\\rtf1 a{\\*\\shppict{\\sp{\\sn fill}}}{\\*\\expandedcolortbl;;}b}"), "ab");
  // Known words behind \* keep their meaning.
  EXPECT_EQ(Utf8Of("{\\rtf1 {\\*\\ud \\u2325?}}"), "\xE0\xA4\x95");
  // Without \* an unknown group's text is kept.
  EXPECT_EQ(Utf8Of("{\\rtf1 {\\newthing x}}"), "x");
}

TEST(RtfReader, ByteAfterAParameterIsText) {
  EXPECT_EQ(Utf8Of("{\\rtf1 \\fs24x}"), "x");
  EXPECT_EQ(Utf8Of("{\\rtf1 \\fs24-x}"), "-x");
  // The fallback of \u is the letter or hyphen that ends it; the next byte is text.
  EXPECT_EQ(Utf8Of("{\\rtf1 \\u8212-a}"),
            "\xE2\x80\x94"
            "a");
  EXPECT_EQ(Utf8Of("{\\rtf1 \\u233ex}"), "\xC3\xA9x");
  EXPECT_EQ(AnsiOf("{\\rtf1 \\u8212-a}"), "-a");
}

TEST(RtfReader, NumbersSaturateAndOutOfRangeBecomesReplacement) {
  EXPECT_EQ(List(RTFTOUNI("{\\rtf1 \\u99999999999999999999999?z}", UNI_ARRAY)), (CodePointArray{0xFFFD, 'z'}));
  EXPECT_EQ(List(RTFTOUNI("{\\rtf1 \\u-70000?z}", UNI_ARRAY)), (CodePointArray{0xFFFD, 'z'}));
  EXPECT_EQ(Utf8Of("{\\rtf1 \\uc99999999999999999999 \\u65?bc}"), "A");
  EXPECT_EQ(Utf8Of("{\\rtf1 a\\bin99999999999999999999 bc}"), "a");
  // A negative \uc counts as 0: it must not swallow the rest of an ANSI text.
  EXPECT_EQ(AnsiOf("{\\rtf1\\uc-5 \\u65?b}"), "?b");
}

TEST(RtfReader, MalformedDocumentsRaiseUnlessReplacing) {
  const std::string cases[] = {"{\\rtf1 x}}", "{\\rtf1 x", "x", "{\\rtf2 x}", "}{\\rtf1 x}"};
  for (const std::string& doc : cases) {
    RecordingHandler errors;
    RTFTOUNI(doc, UNI_UTF8);
    EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_RTF}) << doc;
    errors.errors.clear();
    RTFTOUNI(doc, UNI_UTF8, false, nullptr, true);
    EXPECT_TRUE(errors.errors.empty()) << doc;
  }
  RecordingHandler errors;
  // The depth never goes below 0, so text after a stray brace still counts.
  EXPECT_EQ(Text(RTFTOUNI("{\\rtf1 a}}{b}", UNI_UTF8)), "ab");
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_RTF});
}

TEST(RtfReader, BrokenSurrogatePair) {
  const std::string doc = "{\\rtf1 \\u-10179?x}";
  RecordingHandler errors;
  EXPECT_EQ(List(RTFTOUNI(doc, UNI_ARRAY)), CodePointArray{});
  ASSERT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_SURROGATE});
  // The error carries the call's arguments, the document first.
  ASSERT_EQ(errors.errors[0].args.size(), 7u);
  EXPECT_EQ(errors.errors[0].args[0], "\"{\\x5Crtf1 \\x5Cu-10179?x}\"");
  EXPECT_EQ(errors.errors[0].args[1], "5");
  EXPECT_EQ(List(RTFTOUNI(doc, UNI_ARRAY, false, nullptr, true)), CodePointArray{0xFFFD});
  EXPECT_EQ(List(RTFTOUNI(doc, UNI_ARRAY, false, nullptr, true, 'R')), CodePointArray{'R'});
}

TEST(RtfReader, DateAndTimeFieldsUseEnglishNames) {
  const FixedClock clock(LocalTime(2026, 12, 13, 0, 9, 5, 7));
  EXPECT_EQ(Utf8Of("{\\rtf1 \\chdate|\\chdpl|\\chdpa|\\chtime}"),
            "12/13/26|Sunday 13 December 2026|Sun 13 Dec 2026|09:05:07");
  const FixedClock early(LocalTime(2009, 3, 5, 4, 23, 0, 0));
  EXPECT_EQ(Utf8Of("{\\rtf1 \\chdate|\\chdpl|\\chdpa|\\chtime}"),
            "03/05/09|Thursday 5 March 2009|Thu  5 Mar 2009|23:00:00");
}

TEST(RtfReader, TargetsAndMarks) {
  const std::string doc = "{\\rtf1 a<\\u233?}";
  EXPECT_EQ(Text(RTFTOUNI(doc, UNI_RTF)), "a<\\'E9");
  EXPECT_EQ(Text(RTFTOUNI(doc, UNI_HTML)), "a&lt;&eacute;");
  EXPECT_EQ(Text(RTFTOUNI(doc, UNI_ESC)), "a<\\xE9");
  EXPECT_EQ(Text(RTFTOUNI(doc, UNI_UTF8, true)),
            "\xEF\xBB\xBF"
            "a<\xC3\xA9");
  EXPECT_EQ(Text(RTFTOUNI(doc, UNI_UTF16BE, true)), std::string("\xFE\xFF\0a\0<\0\xE9", 8));
  EXPECT_EQ(Text(RTFTOUNI("{\\rtf1 \\u1}", UNI_ESC, false, nullptr, false, std::nullopt, true)), "\\x01");
  RecordingHandler errors;
  EXPECT_EQ(Text(RTFTOUNI(doc, 9)), "");
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
}

TEST(RtfReader, SurvivesArbitraryBytes) {
  testkit::Random random(7);
  const std::string alphabet = "{}\\'-*uc0123456789abfinrt \r\n?\xE9\x80";
  for (int round = 0; round < 2000; ++round) {
    std::string doc = "{\\rtf1 ";
    const int length = static_cast<int>(random() % 64);
    for (int i = 0; i < length; ++i) doc += alphabet[random() % alphabet.size()];
    for (int target = UNI_ANSI; target <= UNI_ESC; ++target) {
      RTFTOUNI(doc, target, false, nullptr, true);
    }
    ISRTF(doc);
  }
}

TEST(UniToRtf, HeaderIsExact) {
  EXPECT_EQ(UNITORTF("a\\{", UNI_UTF8),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}\r\n"
            "{\\*\\generator Tessaron 3.2;}\\viewkind4\\uc1\\pard\\f0\\fs20 a\\\\\\{}");
  EXPECT_EQ(UNITORTF("\x80", UNI_ANSI),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
            "{\\*\\generator Tessaron 3.2;}\\viewkind4\\uc1\\pard\\f0\\fs20 \\u8364?}");
  EXPECT_EQ(UNITORTF("x", UNI_UTF8, false, nullptr, false, std::nullopt, "Mangal", 12, "\\fswiss"),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss Mangal;}}\r\n"
            "{\\*\\generator Tessaron 3.2;}\\viewkind4\\uc1\\pard\\f0\\fs24 x}");
}

TEST(UniToRtf, RoundTripsThroughTheReader) {
  const CodePointArray text{'a', '\\', '{', '}', '\r', '\n', 0xE9, 0x0915, 0x1F600, '\t', 0x7F};
  const std::string document = UNITORTF(text, UNI_ARRAY);
  EXPECT_TRUE(ISRTF(document));
  EXPECT_EQ(List(RTFTOUNI(document, UNI_ARRAY)), text);
}

// Written with the reading map, a text reads back through it unchanged,
// whatever bytes the map reads otherwise; an ANSI reader gets the bytes.
TEST(UniToRtf, RoundTripsThroughTheReaderWithItsMap) {
  const CodePageMap reading = ANSICP2252(true);
  EXPECT_EQ(RTFCHAR(0x93, false, std::nullopt, &reading), "\\u147\\'93");
  EXPECT_EQ(RTFCHAR(0xB5, false, std::nullopt, &reading), "\\u181\\'B5");
  EXPECT_EQ(RTFCHAR(0x81, false, std::nullopt, &reading), "\\'81");
  EXPECT_EQ(RTFCHAR(0xE9, false, std::nullopt, &reading), "\\'E9");
  EXPECT_EQ(RTFCHAR(0x201C, false, std::nullopt, &reading), "\\u8220?");
  CodePointArray bytes;
  for (int32_t code = 0x80; code <= 0xFF; ++code) bytes.push_back(code);
  const CodePointArray texts[] = {
      bytes,
      {0x201C, 'H', 'i', 0x201D, ' ', 0x20AC, 0x93, 0x94, 0x80},
      {0x3BC, 0xB5, 0x2212, 0xAD, 0x2219, 0xB7, 0x2C9, 0xAF, 0x1F600, 0x0915},
  };
  for (const CodePointArray& text : texts) {
    const std::string document = UNITORTF(text, UNI_ARRAY, false, nullptr, false, std::nullopt, {}, 0, {}, &reading);
    EXPECT_EQ(List(RTFTOUNI(document, UNI_ARRAY, false, nullptr, false, std::nullopt, false, false, &reading)), text);
  }
  const std::string document = UNITORTF(bytes, UNI_ARRAY, false, nullptr, false, std::nullopt, {}, 0, {}, &reading);
  std::string asTheyStand;
  for (const int32_t code : bytes) asTheyStand += static_cast<char>(code);
  EXPECT_EQ(AnsiOf(document), asTheyStand);
}

TEST(UniToRtf, MarksAndBadSources) {
  const std::string frame = UNITORTF("", UNI_UTF8);
  const std::string body = frame.substr(0, frame.size() - 1);
  EXPECT_EQ(UNITORTF("\xEF\xBB\xBF"
                     "a",
                     UNI_UTF8, true),
            body + "a}");
  EXPECT_EQ(UNITORTF("\xEF\xBB\xBF"
                     "a",
                     UNI_UTF8),
            body + "\\u-257?a}");
  EXPECT_EQ(UNITORTF("\xC3", UNI_UTF8, false, nullptr, true), body + "\\u-3?}");
  RecordingHandler errors;
  EXPECT_EQ(UNITORTF("a", 9), body + "}");
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
}

// UNITORTF and UNITOHTML check their source type and replacement themselves:
// each fault is raised once, under the writer's own name, with its arguments.
TEST(UniToMarkup, SourceFaultsAreRaisedOnceUnderTheWritersName) {
  using Writer = std::function<std::string(const std::string&, int, bool, std::optional<int64_t>)>;
  const struct {
    std::string_view name;
    Writer write;
  } writers[] = {
      {"UNITORTF", [](const std::string& value, int type, bool lRepl,
                      std::optional<int64_t> nRepl) { return UNITORTF(value, type, false, nullptr, lRepl, nRepl); }},
      {"UNITOHTML", [](const std::string& value, int type, bool lRepl,
                       std::optional<int64_t> nRepl) { return UNITOHTML(value, type, false, nullptr, lRepl, nRepl); }},
  };
  const struct {
    std::string value;
    int type;
    bool lRepl;
    std::optional<int64_t> nRepl;
    std::vector<int> errors;
  } cases[] = {
      {"a", 9, false, std::nullopt, {UNIERR_FORMATTYPE}},
      {"a", UNI_ARRAY, false, std::nullopt, {UNIERR_FORMATTYPE}},  // a text is no list
      {"a", UNI_UTF8, false, 0xD800, {UNIERR_REPLACEMENT}},
      {"{\\rtf1 a}", UNI_RTF, false, 0xD800, {UNIERR_REPLACEMENT}},
      {"<p>a</p>", UNI_HTML, false, 0xD800, {UNIERR_REPLACEMENT}},
      {"\xC3", UNI_UTF8, true, 0xD800, {}},  // replaced with U+FFFD, nothing raised
  };
  for (const auto& writer : writers) {
    for (const auto& c : cases) {
      RecordingHandler errors;
      writer.write(c.value, c.type, c.lRepl, c.nRepl);
      EXPECT_EQ(errors.SubCodes(), c.errors) << writer.name << " " << c.value << " " << c.type;
      for (const LibraryError& error : errors.errors) {
        EXPECT_TRUE(error.description.starts_with(std::string(writer.name) + ": ")) << error.description;
        EXPECT_FALSE(error.args.empty()) << error.description;
      }
    }
  }
}

TEST(IsRtf, BalancedMarkedDocuments) {
  const struct {
    std::string text;
    bool rtf;
  } cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}}x}", true},
      {"{{\\rtf1 x}}", true},
      {"{\\rtf1 \\bin2 }}x}", true},  // binary data is passed over
      {"{\\rtf1 \\{x}", true},        // an escaped brace does not count
      {"{\\rtf1 x", false},
      {"x", false},
      {"", false},
      {"{\\rtf0 x}", false},
      {"{\\rtf1 x}}", false},
      {"}{{\\rtf1 x}", false},  // a stray closing brace is never balanced later
  };
  for (const auto& c : cases) EXPECT_EQ(ISRTF(c.text), c.rtf) << c.text;
}

// RTF written by real word processors: the reader recovers exactly the text.
TEST(RtfFixtures, ReaderRecoversTheText) {
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {"libreoffice-from-html.rtf",
       "नमस्ते दुनिया\r\n"
       "Café crème brûlée, naïve façade — «déjà vu».\r\n"
       "A bold nested blue italic word here.\r\n"
       " after the picture\r\n"
       "संस्कृतम् and Ελληνικά and 😀 end.\r\n"},
      {"pandoc-from-markdown.rtf",
       "नमस्ते दुनिया\r\n"
       "Café crème brûlée, naïve façade — «déjà vu».\r\n"
       "A bold nested word here with code {braces} \\back.\r\n"
       "संस्कृतम् and Ελληνικά and 😀 end.\r\n"},
      {"libreoffice-from-docx.rtf",
       "Lists and tables\r\n"
       " 1.\tfirst देवनागरी item\r\n"
       " 2.\tsecond item with ü\r\n"
       "NameValueα1ब2Final paragraph with a tab inside.\r\n"},
  };
  for (const auto& c : cases) {
    const std::string document = ReadFixture(c.file);
    ASSERT_FALSE(document.empty()) << c.file;
    EXPECT_TRUE(ISRTF(document)) << c.file;
    RecordingHandler errors;
    EXPECT_EQ(Text(RTFTOUNI(document, UNI_UTF8)), c.text) << c.file;
    EXPECT_TRUE(errors.errors.empty()) << c.file;
  }
}

TEST(RtfFixtures, AnsiTargetGetsTheFallbacks) {
  const std::string text = Text(RTFTOUNI(ReadFixture("libreoffice-from-html.rtf"), UNI_ANSI));
  EXPECT_EQ(text.substr(0, 15), "?????? ??????\r\n");
  EXPECT_NE(text.find("Caf\xE9 cr\xE8me br\xFBl\xE9"
                      "e, na\xEFve fa\xE7"
                      "ade \x97 \xAB"
                      "d\xE9j\xE0 vu\xBB."),
            std::string::npos);
  EXPECT_NE(text.find("and ? end."), std::string::npos);
}

}  // namespace
}  // namespace tessaron

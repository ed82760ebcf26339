#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HexBytes.h"
#include "Tessaron.h"
#include "TessaronRtfTokens.h"

namespace tessaron {
namespace {

// Writes each event as a short text: "{", "}", "\name=parameter" (with "*"
// in front when starred and "?" behind when the word is not in the list),
// "'hh", the text bytes as they stand and "bin[hex bytes]".
class EventLog final : public RtfTokenHandler {
 public:
  std::string log;

  void OpenGroup() override { Add("{"); }
  void CloseGroup() override { Add("}"); }
  void Control(const RtfControl& control) override {
    Add(std::string(control.starred ? "*" : "") + "\\" + std::string(control.name) + "=" +
        std::to_string(control.parameter) + (control.word ? "" : "?"));
  }
  void HexByte(uint8_t byte) override {
    Add(std::string(1, '\'').append(ToHex(std::string(1, static_cast<char>(byte)))));
  }
  void TextByte(uint8_t byte) override { log += static_cast<char>(byte); }
  void Binary(std::string_view data) override { Add(std::string("bin[").append(ToHex(data)).append("]")); }

 private:
  void Add(const std::string& event) { log += "|" + event + "|"; }
};

std::string Events(std::string_view rtf) {
  EventLog events;
  TokenizeRtf(rtf, events);
  return events.log;
}

TEST(RtfTokenizer, ReportsEachKindOfToken) {
  struct Case {
    const char* rtf;
    const char* events;
  };
  // clang-format off
  const Case kCases[] = {
      {"{\\rtf1 ab}", "|{||\\rtf=1|ab|}|"},
      {"\\fs-24 x", "|\\fs=-24?|x"},             // a blank after the word belongs to it
      {"\\b\nx", "|\\b=0?|x"},                  // so does LF
      {"\\par\\tab ", "|\\par=0||\\tab=0|"},
      {"\\f1x", "|\\f=1?|x"},                   // a letter after the parameter is text
      {"\\f1-", "|\\f=1?|-"},
      {"\\u-3?", "|\\u=-3|?"},
      {"\\{\\}\\\\\\~", "|\\{=0||\\}=0||\\\\=0||\\~=0|"},
      {"\\\nx", "|\\\n=0|x"},                   // backslash and LF: a line break
      {"\\'e9\\'4A", "|'E9||'4A|"},
      {"\\'4zq", "q"},                          // a broken escape is dropped with the letter that breaks it off
      {"\\'4\\par", "par"},                     // the backslash that breaks it off is dropped with it
      {"\\'4 x", " x"},
      {"\\5x\\ y", "xy"},                       // a backslash before a digit or a blank is dropped
      {"a\r\nb\r", "ab"},                       // CR and LF are not text
      {"\\bin3 xyzb", "|bin[78 79 7A]|b"},
      {"\\bin2{x}", "|bin[7B 78]||}|"},         // the byte that ends the word is the first of the data
      {"\\bin2 \r\nb", "|bin[0D 0A]|b"},        // CR counts in binary data
      {"\\bin9 ab", "|bin[61 62]|"},
      {"\\bin-2 ab", "ab"},
      {"{\\*\\unknown x}", "|{||*\\unknown=0?|x|}|"},
      {"\\*\\*\\info ", "|*\\info=0|"},
      {"\\* x\\info ", " x|\\info=0|"},          // text in between ends the mark
      {"\\*\\'41\\info ", "|'41||\\info=0|"},
      {"\\*{\\info ", "|{||\\info=0|"},
      {"\\*\\bin1 x\\info ", "|bin[78]||*\\info=0|"},  // binary data does not end it
      {"\\fs99999999999 ", "|\\fs=2147483647?|"},
      {"\\", ""},
      {"x\\ab", "x"},  // a word that the text ends in is never finished
  };
  // clang-format on
  for (const Case& c : kCases) EXPECT_EQ(Events(c.rtf), c.events) << c.rtf;
}

TEST(RtfWords, OneRowPerWordWithItsKind) {
  std::set<std::string_view> names;
  int symbols = 0;
  int destinations = 0;
  // clang-format off
  for (const std::string_view name :
       {"{", "}", "\\", "~", "-", "_", "\n", "bullet", "emdash", "endash", "emspace", "enspace", "qmspace",
        "lquote", "rquote", "ldblquote", "rdblquote", "zwj", "zwnj", "tab", "column", "par", "line", "sect",
        "page"}) {
    // clang-format on
    const RtfWord* word = FindRtfWord(name);
    ASSERT_NE(word, nullptr) << name;
    EXPECT_EQ(word->kind, RtfWordKind::Symbol) << name;
    EXPECT_EQ(word->name, name);
    EXPECT_FALSE(word->unicode.empty()) << name;
    names.insert(name);
    ++symbols;
  }
  // clang-format off
  for (const std::string_view name :
       {"atnauthor", "atnid", "bkmkend", "bkmkstart", "colorschememapping", "colortbl", "datastore", "docvar",
        "ebcend", "ebcstart", "factoidname", "filetbl", "fonttbl", "formfield", "generator", "info",
        "latentstyles", "listlevel", "listoverridetable", "listpicture", "listtable", "mailmerge", "mvfmf",
        "mvfml", "mvtof", "mvtol", "object", "passwordhash", "pgdsctbl", "pgptbl", "pict", "pntxta", "pntxtb",
        "protend", "protstart", "protusertbl", "pxe", "rsidtbl", "rxe", "stylesheet", "themedata", "txe",
        "userprops", "xmlattrname", "xmlattrvalue", "xmlname", "xmlnstbl", "yxe"}) {
    // clang-format on
    const RtfWord* word = FindRtfWord(name);
    ASSERT_NE(word, nullptr) << name;
    EXPECT_EQ(word->kind, RtfWordKind::Destination) << name;
    names.insert(name);
    ++destinations;
  }
  EXPECT_EQ(symbols, 25);
  EXPECT_EQ(destinations, 48);
  EXPECT_EQ(names.size(), 73u);
  EXPECT_EQ(FindRtfWord("u")->kind, RtfWordKind::Unicode);
  EXPECT_EQ(FindRtfWord("uc")->kind, RtfWordKind::SkipCount);
  EXPECT_EQ(FindRtfWord("*"), nullptr);    // the tokenizer's own
  EXPECT_EQ(FindRtfWord("bin"), nullptr);  // likewise
  EXPECT_EQ(FindRtfWord("\\par"), nullptr);
  EXPECT_EQ(FindRtfWord("PAR"), nullptr);
}

TEST(RtfWords, UnicodeParameterIsSigned16Bit) {
  EXPECT_EQ(RtfUnicodeCode(2325), 0x0915);
  EXPECT_EQ(RtfUnicodeCode(-3), 0xFFFD);
  EXPECT_EQ(RtfUnicodeCode(-10179), 0xD83D);
  EXPECT_EQ(RtfUnicodeCode(-70000), kReplacementChar);
  EXPECT_EQ(RtfUnicodeCode(0x110000), kReplacementChar);
}

}  // namespace
}  // namespace tessaron

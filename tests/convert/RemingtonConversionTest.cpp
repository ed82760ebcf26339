#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "CoreAgreement.h"
#include "RemingtonRun.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

constexpr int kDevLys010 = 1;
constexpr int kKrutiDev055 = 4;
constexpr int kKrutiDev090 = 8;
constexpr int kKrutiDev130 = 11;
constexpr int kKrishna = 12;

struct ReadCase {
  int font;
  std::string glyphs;
  CodePointArray codes;
};

TEST(RemingtonReader, SortsEachKeyIntoItsSyllableInUnicodeOrder) {
  // clang-format off
  const std::vector<ReadCase> cases = {
      {kDevLys010, "vkW", {0x0911}},                              // one three-byte key, not "vk" + "W"
      {kDevLys010, "dkWa", {0x0915, 0x093E, 0x0901}},             // stem with candrabindu
      {kDevLys010, "Dk", {0x0915}},                               // the stem completes the half form
      {kDevLys010, "dk", {0x0915, 0x093E}},                       // after a full form it is the aa sign
      {kDevLys010, "fd", {0x0915, 0x093F}},                       // short i typed before its consonant
      {kDevLys010, "dfd", {0x0915, 0x0915, 0x093F}},              // a dangling short i waits for the next one
      {kDevLys010, "dZ", {0x0930, 0x094D, 0x0915}},               // reph typed after its consonant
      {kDevLys010, "dZs", {0x0930, 0x094D, 0x0915, 0x0947}},      // ... and its sign
      {kDevLys010, "dz", {0x0915, 0x094D, 0x0930}},               // subscript ra
      {kDevLys010, "P+", {0x091A, 0x093C, 0x094D}},               // nukta before the half form's virama
      {kDevLys010, "D+", {0x0958, 0x094D}},                       // a key of its own
      {kDevLys010, "Lr", {0x0938, 0x094D, 0x0924}},               // half form joins the next consonant
      {kDevLys010, "\xF3k", {0x0938, 0x094D, 0x0924, 0x094D, 0x0930, 0x093E}},
      {kDevLys010, "d\r\nd", {0x0915, 0x0D, 0x0A, 0x0915}},       // CR LF is one key
      {kDevLys010, "\n\f\r", {0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A}},
      {kDevLys010, "1 !", {'1', ' ', '!'}},                       // copied as they are
      {kDevLys010, "", {}},
      {kKrutiDev055, "\x85" "d", {0x0930, 0x094D, 0x0915, 0x093F, 0x0902}},
      {kKrutiDev090, "0\x83", {'0', '0'}},                        // ASCII digits both ways
      {kKrutiDev130, "0\x83", {0x0966, 0x0966}},                  // Devanagari digits both ways
  };
  // clang-format on
  for (const ReadCase& c : cases) {
    const ReadResult result = ReadFont(c.font, c.glyphs);
    EXPECT_EQ(result.codes, c.codes) << c.font << " " << c.glyphs;
    EXPECT_TRUE(result.reported.empty()) << c.font << " " << c.glyphs;
  }
}

TEST(RemingtonReader, ReportsBadBytesWithTheirLineAndPutsTheMarkWithTheConsonants) {
  // The mark fills the cluster, so the short i that waited takes it and the
  // next consonant starts a syllable of its own.
  const ReadResult marked = ReadFont(kDevLys010,
                                     "f\x7F"
                                     "d");
  EXPECT_EQ(marked.codes, (CodePointArray{'?', 0x093F, 0x0915}));
  EXPECT_EQ(marked.reported, (std::vector<ReportedChar>{{std::string("\x7F"), 1, 1, 2, true}}));

  // Bytes that are no key and keys without meaning, after CR LF and LF.
  const ReadResult lines = ReadFont(kDevLys010, std::string("d\r\nd\x01\n\xFF", 7));
  EXPECT_EQ(lines.reported,
            (std::vector<ReportedChar>{{std::string("\x01"), 2, 4, 5, true}, {std::string("\xFF"), 3, 7, 7, true}}));
  EXPECT_EQ(lines.codes, (CodePointArray{0x0915, 0x0D, 0x0A, 0x0915, '?', 0x0D, 0x0A, '?'}));
}

struct WriteCase {
  int font;
  CodePointArray codes;
  std::string glyphs;
};

TEST(RemingtonWriter, ChoosesGlyphsByTheCodesThatFollowAndWritesThemInVisualOrder) {
  // clang-format off
  const std::vector<WriteCase> cases = {
      {kDevLys010, {0x0915, 0x093F}, "fd"},
      {kDevLys010, {0x0915, 0x093F, 0x0902}, "\xC7" "d"},              // short i with anusvara
      {kDevLys010, {0x0930, 0x094D, 0x0915}, "dZ"},                    // reph after its consonant
      {kDevLys010, {0x0930, 0x094D, 0x0915, 0x093F}, "\xC6" "d"},      // short i fused with the reph
      {kDevLys010, {0x0930, 0x094D, 0x0915, 0x0902}, "d\xB1"},         // reph with anusvara
      {kDevLys010, {0x0930, 0x094D, 0x0915, 0x0940}, "d\xCA"},         // ii sign fused with the reph
      {kDevLys010, {0x0915, 0x094D}, "D"},                             // half form at the end
      {kDevLys010, {0x0915, 0x094D, 0x0937}, "{k"},                    // three codes in one glyph
      {kDevLys010, {0x0915, 0x094D, 0x0937, 0x094D, 0x092F}, "{;"},    // half ligature, then ya
      {kDevLys010, {0x0938, 0x094D, 0x0924, 0x094D, 0x0930}, "\xF3"},  // five codes in one glyph
      {kDevLys010, {0x0938, 0x094D, 0x0924}, "Lr"},
      {kDevLys010, {0x0915, 0x094D, 0x0930}, "\xD8"},                  // ka-ra ligature
      {kDevLys010, {0x0917, 0x094D, 0x0930}, "xz"},                    // full form and subscript ra
      {kDevLys010, {0x091F, 0x094D, 0x0930}, "V\xAA"},                 // the low subscript ra
      {kDevLys010, {0x0915, 0x0947}, "d\xA2"},
      {kDevLys010, {0x0917, 0x0947}, "xs"},
      {kDevLys010, {0x0D, 0x0A, 0x0915}, "\r\nd"},
      {kDevLys010, {0x0A, 0x0D, 0x0C}, "\r\n\r\n\r\n"},
      {kDevLys010, {0x0915, 0x0930, 0x0941}, "d#"},                    // ra fused with the u sign
      {kDevLys010, {}, ""},
      {kKrutiDev090, {0x091F, 0x094D, 0x091F}, "V~V"},                 // no tta ligature in this font
      {kKrutiDev090, {0x092A, 0x094D, 0x0930}, "iz"},
  };
  // clang-format on
  for (const WriteCase& c : cases) {
    const WriteResult result = WriteFont(c.font, c.codes);
    EXPECT_EQ(result.glyphs, c.glyphs) << c.font << " " << testing::PrintToString(c.codes);
    EXPECT_TRUE(result.reported.empty()) << c.font << " " << testing::PrintToString(c.codes);
  }
}

TEST(RemingtonWriter, ReportsCodesItCannotWriteWithTheirLineAndMarksTheCluster) {
  const WriteResult result = WriteFont(kDevLys010, {0x0915, 0x0B95, 0x0D, 0x0A, 0x0915, -5, 0x0960});
  EXPECT_EQ(result.glyphs, "d?\r\nd??");
  EXPECT_EQ(result.reported,
            (std::vector<ReportedChar>{
                {int64_t{0x0B95}, 1, 1, 2, false}, {int64_t{-5}, 2, 5, 6, true}, {int64_t{0x0960}, 2, 5, 7, false}}));
}

// A ra with a virama but no consonant after it is no reph: पुनर् keeps its
// ra and shows the virama, where a reph would read back as पुर्न.
TEST(RemingtonWriter, WritesRaAndTheViramaWhereNoConsonantFollows) {
  const CodePointArray punar = {0x092A, 0x0941, 0x0928, 0x0930, 0x094D};
  const WriteResult written = WriteFont(kDevLys010, punar);
  EXPECT_EQ(written.glyphs, "iquj~");
  EXPECT_EQ(ReadFont(kDevLys010, written.glyphs).codes, punar);
  EXPECT_EQ(WriteFont(kDevLys010, {0x0930, 0x094D, 0x0020, 0x0915}).glyphs, "j~ d");
  EXPECT_EQ(WriteFont(kDevLys010, {0x0930, 0x094D, 0x200D, 0x0915}).glyphs,
            "\xDA"
            "d");  // eyelash ra
}

TEST(RemingtonWriter, KrishnaWritesAPlainNyaWithItsFullForm) {
  EXPECT_EQ(WriteFont(kKrishna, {0x091E, 0x093E}).glyphs, "\xB4k");
  EXPECT_EQ(WriteFont(kKrishna, {0x091E, 0x094D, 0x091A}).glyphs, "\xD7p");
  EXPECT_EQ(ReadFont(kKrishna, "\xB4k").codes, (CodePointArray{0x091E, 0x093E}));
}

// Krishna has three forms each of the u and uu signs; each sign keeps to
// its own whatever stem comes before it.
TEST(RemingtonWriter, KrishnaKeepsTheUAndUuSignsApart) {
  for (const CodePoint consonant : {0x0915, 0x0916, 0x0921}) {
    for (const CodePoint sign : {0x0941, 0x0942}) {
      const CodePointArray codes = {consonant, sign};
      EXPECT_EQ(ReadFont(kKrishna, WriteFont(kKrishna, codes).glyphs).codes, codes);
    }
  }
  EXPECT_EQ(WriteFont(kKrishna, {0x0915, 0x0942}).glyphs, "d\xFB");
  EXPECT_EQ(WriteFont(kKrishna, {0x0926, 0x094D, 0x0935, 0x0941}).glyphs, "}\xF9");
}

std::vector<std::string> FixtureLines(const std::string& name) {
  std::ifstream file(std::string(VELTRANA_CONVERT_FIXTURES) + "/" + name, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Kruti Dev 010 lines as an independent converter reads them: this reader
// reads them alike, and this writer writes that reading as the same glyphs.
TEST(RemingtonFixture, KrutiDev010AgreesWithAnIndependentConverter) {
  constexpr int kKrutiDev010 = 2;
  const std::vector<std::string> glyphLines = FixtureLines("krutidev010-words.kd");
  const std::vector<std::string> unicodeLines = FixtureLines("krutidev010-words.utf8");
  ASSERT_EQ(glyphLines.size(), 44u);
  ASSERT_EQ(unicodeLines.size(), glyphLines.size());
  for (std::size_t n = 0; n < glyphLines.size(); ++n) {
    CodePointArray unicode;
    tessaron::U8DecodeAppend(unicodeLines[n], 1, false, tessaron::kReplacementChar, unicode);
    EXPECT_EQ(ReadFont(kKrutiDev010, glyphLines[n]).codes, unicode) << unicodeLines[n];
    EXPECT_EQ(WriteFont(kKrutiDev010, unicode).glyphs, glyphLines[n]) << unicodeLines[n];
  }
}

// Known behaviour: the front end takes an unmarked file for UTF-8 when its
// bytes are valid UTF-8. Kruti Dev 010 "ईँ" is the bytes C3 A1, which are
// UTF-8 for "á", so such a file is read as UTF-8 and not as glyph bytes;
// "ईं" (C3 61) is no UTF-8 and is read as ANSI.
TEST(RemingtonFixture, GlyphTextThatIsValidUtf8IsTakenForUtf8) {
  constexpr int kKrutiDev010 = 2;
  std::string candrabindu = "\xC3\xA1";
  EXPECT_EQ(ReadFont(kKrutiDev010, candrabindu).codes, (CodePointArray{0x0908, 0x0901}));
  EXPECT_EQ(UNICODETYPE(candrabindu), FILE_UTF8);
  std::string anusvara =
      "\xC3"
      "a";
  EXPECT_EQ(UNICODETYPE(anusvara), FILE_ANSI);
}

// The reader's flat key tables find what the greedy matcher finds: on every
// key of every font (a longer key must win over its first bytes), on every
// byte and every pair of bytes, and on every key and every pair that begins
// one followed by any byte.
TEST(RemingtonReader, FindsTheKeysTheGreedyMatcherFinds) {
  for (int font = 1; font <= kRemFontCount; ++font) {
    SCOPED_TRACE(font);
    const RemReadTable table = RemingtonReadingTable(font);
    const RemingtonReader reader(table);
    const LongestMatch matcher(table);
    std::vector<std::string> inputs;
    for (const auto& [key, row] : table) {
      const std::string& bytes = std::get<std::string>(key);
      inputs.push_back(bytes);
      for (int next = 0; next < 256; ++next) {
        inputs.push_back(bytes + static_cast<char>(next));
        inputs.push_back(bytes.substr(0, 2) + static_cast<char>(next));
      }
    }
    for (int first = 0; first < 256; ++first) {
      inputs.push_back(std::string(1, static_cast<char>(first)));
      for (int second = 0; second < 256; ++second)
        inputs.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
    for (const std::string& input : inputs) {
      const LongestMatch::Hit quick = reader.KeyAt(input, 0);
      const LongestMatch::Hit plain = matcher.Find(input, 0);
      ASSERT_EQ(quick.length, plain.length) << input;
      if (plain) {
        ASSERT_EQ(quick.position, plain.position) << input;
      }
    }
  }
}

// The scan gives what the rules give (the greedy matcher and
// each row applied by its action): the same text and the same reports, in
// every font, on random runs of keys and bytes. The runs hold syllables in
// any order of their parts, long syllables, and texts long enough to be
// handed on in pieces.
TEST(RemingtonReader, ScanAgreesWithTheRules) {
  Random random(13);
  for (int font = 1; font <= kRemFontCount; ++font) {
    SCOPED_TRACE(font);
    const RemReadTable table = RemingtonReadingTable(font);
    std::vector<std::string> keys;
    for (const auto& [key, row] : table) keys.push_back(std::get<std::string>(key));
    std::vector<std::string> bytes;
    for (int byte = 0; byte < 256; ++byte) bytes.push_back(std::string(1, static_cast<char>(byte)));
    PieceKinds<std::string> pieces;
    pieces.weights = {static_cast<double>(keys.size()), static_cast<double>(bytes.size())};
    pieces.kinds = {std::move(keys), std::move(bytes)};
    std::vector<std::string> texts = AgreementTexts(pieces, random, {1, 2, 3, 10, 100, 3000, 20000});
    texts.push_back("d" + std::string(9000, 'a') + "fd");  // a syllable longer than the first room
    // A syllable far past the longest, then a line and a bad byte.
    texts.push_back("d" + std::string(40000, 'a') + "fd\r\nd\x7F");
    // Bad bytes past the longest syllable, then rephs and a short i sign.
    texts.push_back(std::string("d").append(1000, '\x81').append("ZZfZ"));
    // One reader each for all texts: nothing of a text stays for the next.
    RemingtonReader rules(table, CoreShape::kRules);
    RemingtonReader scan(table, CoreShape::kScan);
    const auto readBy = [](RemingtonReader& reader) {
      return [&reader](const std::string& text) {
        MarkingReporter reports;
        std::string codes = reader.Convert(text, reports);
        return std::pair(std::move(codes), reports.reported);
      };
    };
    ExpectAgreement(texts, readBy(rules), readBy(scan));
  }
}

// The scan writes what the rules write (each code's step
// chosen by its row and the codes after it, applied by its action): the
// same glyphs and the same reports, in every font, on random runs of
// consonants, vowel signs, viramas, rephs, marks, joiners and line breaks,
// and of the table's codes, alone and before the virama, the followers,
// undecodable units and codes of no row. The runs hold syllables in any
// order of their parts, several rephs and open clusters in one syllable,
// long syllables, and texts longer than the block in which the writer
// gathers its syllables.
TEST(RemingtonWriter, ScanAgreesWithTheRules) {
  Random random(19);
  for (int font = 1; font <= kRemFontCount; ++font) {
    SCOPED_TRACE(font);
    const RemWriteTable table = RemingtonWritingTable(font);
    std::vector<CodePointArray> consonants, signs, any = {{-1}, {0x0B95}};
    for (const auto& [key, row] : table) {
      const CodePoint code = std::get<CodePoint>(key);
      if ((code >= 0x0915 && code <= 0x0939) || (code >= 0x0958 && code <= 0x095F)) consonants.push_back({code});
      if (code >= 0x093E && code <= 0x094C) signs.push_back({code});
      any.push_back({code});
      any.push_back({code, 0x094D});
      for (const auto& [follower, steps] : row.followers) any.push_back({std::get<CodePoint>(follower)});
    }
    // Pieces by kind, the kind picked first, so that the syllables' shapes come often.
    const PieceKinds<CodePointArray> pieces{{consonants,
                                             signs,
                                             {{0x094D}},
                                             {{0x0930, 0x094D}},
                                             {{0x0902}, {0x0901}},
                                             {{0x200D}, {' '}, {0x0A}, {0x0D, 0x0A}},
                                             any}};
    std::vector<CodePointArray> texts = AgreementTexts(pieces, random, {1, 2, 3, 10, 100, 3000, 30000});
    CodePointArray longSyllable = {0x0915};
    longSyllable.insert(longSyllable.end(), 12000, 0x0B95);  // marks past the first room
    longSyllable.insert(longSyllable.end(), {0x093F, 0x0902, 0x0915});
    texts.push_back(longSyllable);
    // One writer each for all texts: nothing of a text stays for the next.
    RemingtonWriter rules(table, CoreShape::kRules);
    RemingtonWriter scan(table, CoreShape::kScan);
    const auto writeBy = [](RemingtonWriter& writer) {
      return [&writer](const CodePointArray& text) {
        MarkingReporter reports;
        std::string glyphs = writer.Convert(text, reports);
        return std::pair(std::move(glyphs), reports.reported);
      };
    };
    ExpectAgreement(texts, writeBy(rules), writeBy(scan));
    // The longest text's decodable codes as UTF-8, decoded a block at a time
    // as the scan reaches them.
    CodePointArray decodable;
    std::ranges::copy_if(texts[6], std::back_inserter(decodable), [](CodePoint code) { return code >= 0; });
    std::string utf8;
    tessaron::U8EncodeAppend(decodable, false, std::nullopt, false, utf8);
    ExpectAgreement(std::vector<CodePointArray>{decodable}, writeBy(rules), [&](const CodePointArray&) {
      MarkingReporter reports;
      std::string glyphs = scan.Convert(CodeStream(utf8, FILE_UTF8, false), reports);
      return std::pair(std::move(glyphs), reports.reported);
    });
  }
}

// A syllable holds any number of marks: its parts grow past their first
// room and keep their order.
TEST(RemingtonCores, KeepLongSyllablesWhole) {
  constexpr int kMarks = 40;
  const RemReadTable reading = RemingtonReadingTable(kDevLys010);
  std::string mark;
  for (const auto& [key, row] : reading) {
    if (row.action == kReadMark && std::get<std::string>(key).size() == 1) mark = std::get<std::string>(key);
  }
  ASSERT_FALSE(mark.empty());
  std::string glyphs = "d";
  CodePointArray codes = {0x0915};
  for (int i = 0; i < kMarks; ++i) {
    glyphs += mark;
    codes.push_back(*reading.at(mark).a);
  }
  EXPECT_EQ(ReadFont(kDevLys010, glyphs).codes, codes);

  const RemWriteTable writing = RemingtonWritingTable(kDevLys010);
  const std::string& nukta = writing.at(CodePoint{0x093C}).first->glyph.glyph;
  CodePointArray withNuktas = {0x0915};
  std::string expected = writing.at(CodePoint{0x0915}).first->glyph.glyph;
  // Longer than the block in which the writer gathers its syllables.
  constexpr int kNuktas = 20000;
  for (int i = 0; i < kNuktas; ++i) {
    withNuktas.push_back(0x093C);
    expected += nukta;
  }
  EXPECT_EQ(WriteFont(kDevLys010, withNuktas).glyphs, expected);
}

// A syllable is closed once it is longer than any written one: a reph after
// a long run of bad bytes (whose marks join the cluster) goes before the
// last of them, not before the whole run, which would be held whole and
// moved up for each reph after it.
TEST(RemingtonReader, ClosesASyllableLongerThanAnyWrittenOne) {
  constexpr std::ptrdiff_t kBadBytes = 100000;
  const ReadResult read = ReadFont(kDevLys010, std::string("d").append(kBadBytes, '\x81').append("Z"));
  ASSERT_EQ(std::ssize(read.codes), 1 + kBadBytes + 2);
  EXPECT_EQ(read.codes.front(), 0x0915);
  EXPECT_EQ(std::ranges::count(read.codes, '?'), kBadBytes);
  const CodePointArray reph = {0x0930, 0x094D};
  const auto at = std::search(read.codes.begin(), read.codes.end(), reph.begin(), reph.end());
  ASSERT_NE(at, read.codes.end());
  EXPECT_GT(at - read.codes.begin(), kBadBytes - 200);
}

}  // namespace
}  // namespace veltrana

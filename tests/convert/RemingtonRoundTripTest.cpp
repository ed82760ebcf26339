// Text written in a font and read back by the same font is the text it was
// written for: checked for every glyph each font's writing table can emit,
// and over generated syllables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CoreAgreement.h"
#include "RemingtonRun.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

constexpr CodePoint kKa = 0x0915;
constexpr CodePoint kRa = 0x0930;
constexpr CodePoint kVirama = 0x094D;
constexpr CodePoint kAnusvara = 0x0902;
constexpr CodePoint kCandrabindu = 0x0901;
constexpr CodePoint kZwj = 0x200D;

// The forms in which texts are compared. The fonts write several
// characters with one glyph: the nukta letters as their letter and the
// nukta, the ASCII and the angle quotes as the curly ones, every line break
// as CR LF; the joiners have no glyph (but the eyelash ra's).
CodePointArray Folded(const CodePointArray& codes) {
  // clang-format off
  static const std::vector<std::pair<CodePoint, CodePointArray>> kFolds = {
      {0x0929, {0x0928, 0x093C}}, {0x0931, {0x0930, 0x093C}}, {0x0934, {0x0933, 0x093C}},
      {0x0958, {0x0915, 0x093C}}, {0x0959, {0x0916, 0x093C}}, {0x095A, {0x0917, 0x093C}},
      {0x095B, {0x091C, 0x093C}}, {0x095C, {0x0921, 0x093C}}, {0x095D, {0x0922, 0x093C}},
      {0x095E, {0x092B, 0x093C}}, {0x095F, {0x092F, 0x093C}}, {0x0022, {0x201D}},
      {0x0027, {0x2019}},         {0x00AB, {0x201C}},         {0x00BB, {0x201D}},
      {0x201B, {0x2018}},         {0x201F, {0x201C}},         {0x2039, {0x2018}},
      {0x203A, {0x2019}},         {0x200C, {}},               {0x200D, {}},
      {0x000A, {0x0D, 0x0A}},     {0x000C, {0x0D, 0x0A}},     {0x000D, {0x0D, 0x0A}}};
  // clang-format on
  CodePointArray out;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0x0D && i + 1 < codes.size() && codes[i + 1] == 0x0A) ++i;  // CR LF as it is
    const auto fold = std::ranges::find(kFolds, codes[i], &std::pair<CodePoint, CodePointArray>::first);
    if (fold == kFolds.end()) {
      out.push_back(codes[i]);
    } else {
      out.insert(out.end(), fold->second.begin(), fold->second.end());
    }
  }
  return out;
}

// The e-candra and o-candra signs before the anusvara are typed like the
// candrabindu and read back as it (kept as the fonts' charts have them).
bool ReadsBackAsCandrabindu(const CodePointArray& codes) {
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    if ((codes[i] == 0x0945 || codes[i] == 0x0949) && codes[i + 1] == kAnusvara) return true;
  }
  return false;
}

int ActionOf(const RemWriteRow& row) { return row.first->action; }

// One font's writing and reading cores, kept for many conversions.
class FontRoundTrip {
 public:
  explicit FontRoundTrip(int font)
      : table_(RemingtonWritingTable(font)), writer_(table_), reader_(RemingtonReadingTable(font)) {}

  const RemWriteTable& Table() const { return table_; }

  // The codes written and read back; the glyphs written, for messages.
  CodePointArray Run(const CodePointArray& codes, std::string& glyphs) {
    glyphs = writer_.Convert(codes, writerReports_);
    CodePointArray back;
    tessaron::U16DecodeAppend(tessaron::ByteOrder::Little, reader_.Convert(glyphs, readerReports_), 1, false,
                              tessaron::kReplacementChar, back);
    return back;
  }

  bool Reported() const { return !writerReports_.reported.empty() || !readerReports_.reported.empty(); }

 private:
  RemWriteTable table_;
  RemingtonWriter writer_;
  RemingtonReader reader_;
  MarkingReporter writerReports_;
  MarkingReporter readerReports_;
};

std::vector<CodePoint> CodesWithAction(const RemWriteTable& table, std::initializer_list<int> actions) {
  std::vector<CodePoint> codes;
  for (const auto& [key, row] : table) {
    if (std::ranges::find(actions, ActionOf(row)) != actions.end()) codes.push_back(std::get<CodePoint>(key));
  }
  return codes;
}

bool IsConsonant(CodePoint code) { return (code >= 0x0915 && code <= 0x0939) || (code >= 0x0958 && code <= 0x095F); }

std::vector<CodePoint> Consonants(const RemWriteTable& table) {
  std::vector<CodePoint> consonants = CodesWithAction(table, {kWriteConsonant});
  std::erase_if(consonants, [](CodePoint code) { return !IsConsonant(code); });
  return consonants;
}

// A consonant that makes no ligature with `code`, to show its half form.
CodePoint PlainAfter(const RemWriteRow& row) {
  for (const CodePoint code : {0x092E, 0x0932, 0x0935, 0x092A}) {
    if (!row.followers.contains(code)) return code;
  }
  return kKa;
}

// Texts that between them make the writer emit every glyph of its table:
// each row's default and alternatives in the contexts that choose them, with
// every consonant where a glyph choice depends on the glyph before.
std::vector<CodePointArray> GlyphContexts(const RemWriteTable& table) {
  const std::vector<CodePoint> consonants = Consonants(table);
  const std::vector<CodePoint> signs = CodesWithAction(table, {kWriteSign, kWritePreBase, kWriteStem});
  std::vector<CodePointArray> contexts;
  for (const auto& [key, row] : table) {
    const CodePoint code = std::get<CodePoint>(key);
    switch (ActionOf(row)) {
      case kWriteUntransformable: continue;
      case kWriteCluster:
      case kWriteConsonant:
        contexts.push_back({code});
        if (row.second) contexts.push_back({code, kVirama, PlainAfter(row)});
        if (row.third) contexts.push_back({code, kVirama, kZwj, kKa});
        break;
      case kWriteSign:
      case kWritePreBase:
      case kWriteStem:
        for (const CodePoint consonant : consonants) {
          contexts.push_back({consonant, code});
          if (row.third) contexts.push_back({consonant, code, kAnusvara});
          contexts.push_back({kRa, kVirama, consonant, code});
          contexts.push_back({kRa, kVirama, consonant, code, kAnusvara});
        }
        break;
      case kWriteAnusvara:
        contexts.push_back({kKa, code});
        contexts.push_back({kRa, kVirama, kKa, code});
        break;
      case kWriteVirama:
        for (const CodePoint consonant : consonants) contexts.push_back({consonant, code});
        break;
      case kWriteNukta:
        for (const CodePoint consonant : consonants) contexts.push_back({consonant, code});
        break;
      case kWriteFinal:
        for (const CodePoint consonant : consonants) contexts.push_back({consonant, code});
        for (const CodePoint sign : signs) contexts.push_back({kKa, sign, code});
        contexts.push_back({kRa, kVirama, kKa, code});
        break;
      default: contexts.push_back({code}); break;
    }
    for (const auto& [followerKey, follower] : row.followers) {
      const CodePoint next = std::get<CodePoint>(followerKey);
      if (follower.first) {
        switch (follower.first->action) {
          case kWriteLigature: contexts.push_back({code, kVirama, next}); break;
          case kWriteSubscript:
            for (const CodePoint consonant : consonants) contexts.push_back({consonant, code, next});
            break;
          default: contexts.push_back({code, next}); break;
        }
      }
      if (follower.second && follower.second->action == kWriteHalfLigature) {
        contexts.push_back({code, kVirama, next, kVirama, kKa});
      }
      if (follower.third && follower.third->action == kWriteTripleLigature) {
        contexts.push_back({code, kVirama, next, kVirama, kRa});
      }
    }
  }
  return contexts;
}

class EveryFont : public testing::TestWithParam<int> {};

TEST_P(EveryFont, ReadsBackEveryGlyphItWrites) {
  FontRoundTrip font(GetParam());
  int failures = 0;
  for (const CodePointArray& codes : GlyphContexts(font.Table())) {
    if (ReadsBackAsCandrabindu(codes)) continue;
    std::string glyphs;
    const CodePointArray back = font.Run(codes, glyphs);
    if (Folded(back) != Folded(codes) && ++failures <= 40) {
      ADD_FAILURE() << "font " << GetParam() << ": " << testing::PrintToString(codes) << " written as "
                    << testing::PrintToString(glyphs) << " reads back as " << testing::PrintToString(back);
    }
  }
  EXPECT_FALSE(font.Reported());
  EXPECT_EQ(failures, 0);
}

// Random words of one to three syllables: an independent vowel, or one to
// three consonants joined by viramas, perhaps under a reph or over a
// subscript ra, with a vowel sign and a mark; now and then a word ends in a
// consonant with its virama.
class SyllableGenerator {
 public:
  explicit SyllableGenerator(const RemWriteTable& table)
      : consonants_(Consonants(table)),
        vowels_(CodesWithAction(table, {kWriteCluster})),
        signs_(CodesWithAction(table, {kWriteSign, kWritePreBase, kWriteStem})) {
    std::erase_if(vowels_, [](CodePoint code) { return code < 0x0900; });
  }

  CodePointArray Word() {
    CodePointArray word;
    const int syllables = Pick(3) + 1;
    for (int s = 0; s < syllables; ++s) Syllable(word);
    if (Pick(8) == 0) {
      word.push_back(Pick(consonants_));
      word.push_back(kVirama);
    }
    return word;
  }

 private:
  void Syllable(CodePointArray& word) {
    if (Pick(8) == 0) {
      word.push_back(Pick(vowels_));
    } else {
      if (Pick(6) == 0) word.insert(word.end(), {kRa, kVirama});
      word.push_back(Pick(consonants_));
      for (int joined = Pick(3); joined > 1; --joined) word.insert(word.end(), {kVirama, Pick(consonants_)});
      if (Pick(8) == 0) word.insert(word.end(), {kVirama, kRa});
      if (Pick(4) != 0) word.push_back(Pick(signs_));
    }
    const int mark = Pick(6);
    if (mark == 0 && !ReadsBackAsCandrabindu({word.back(), kAnusvara})) word.push_back(kAnusvara);
    if (mark == 1) word.push_back(kCandrabindu);
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  CodePoint Pick(const std::vector<CodePoint>& codes) {
    return codes[static_cast<std::size_t>(Pick(static_cast<int>(codes.size())))];
  }

  std::vector<CodePoint> consonants_;
  std::vector<CodePoint> vowels_;
  std::vector<CodePoint> signs_;
  Random random_{20240613};
};

TEST_P(EveryFont, ReadsBackGeneratedWordsItWrites) {
  FontRoundTrip font(GetParam());
  SyllableGenerator generator(font.Table());
  CodePointArray text;
  int failures = 0;
  for (int n = 0; n < 3000; ++n) {
    const CodePointArray word = generator.Word();
    std::string glyphs;
    const CodePointArray back = font.Run(word, glyphs);
    if (Folded(back) != Folded(word) && ++failures <= 40) {
      ADD_FAILURE() << "font " << GetParam() << ": " << testing::PrintToString(word) << " written as "
                    << testing::PrintToString(glyphs) << " reads back as " << testing::PrintToString(back);
    }
    text.insert(text.end(), word.begin(), word.end());
    text.insert(text.end(),
                n % 12 == 11 ? std::initializer_list<CodePoint>{0x0D, 0x0A} : std::initializer_list<CodePoint>{' '});
  }
  EXPECT_EQ(failures, 0);
  // The same words as one text, lines and all.
  std::string glyphs;
  EXPECT_EQ(Folded(font.Run(text, glyphs)), Folded(text));
  EXPECT_FALSE(font.Reported());
}

INSTANTIATE_TEST_SUITE_P(RemingtonFonts, EveryFont, testing::Range(1, kRemFontCount + 1));

}  // namespace
}  // namespace veltrana

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "CoreAgreement.h"
#include "GlyphDecoderRules.h"
#include "GlyphEncoderScan.h"
#include "GlyphFontConversion.h"
#include "HexBytes.h"
#include "TestSizes.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::Hex;
using tessaron::ToHex;

// The fonts by their console codes.
constexpr std::string_view kSarvel97 = "SARVEL97";
constexpr std::string_view kSarvelTrans97 = "SARVELTRANS97";
constexpr std::string_view kSanskrit99 = "SANSKRIT99";
constexpr std::string_view kPalladioIT = "PALLADIO";
constexpr std::string_view kSanskrit98 = "SANSKRIT98";
constexpr std::string_view kTranslit98 = "TRANSLIT98";

const GlyphFont& FontCoded(std::string_view code) {
  const std::span<const GlyphFont> fonts = GlyphFonts();
  const auto found = std::ranges::find_if(fonts, [code](const GlyphFont& font) { return font.code == code; });
  if (found == fonts.end()) throw std::invalid_argument("no glyph font " + std::string(code));
  return *found;
}

SyllabicFont SyllabicFontCoded(std::string_view code) {
  return std::get<SyllabicFontProvider>(FontCoded(code).encoding)();
}

struct Reported {
  std::string character;
  int64_t line;
  int64_t lineStart;
  int64_t position;
  bool invalid;
  bool operator==(const Reported&) const = default;
};

// Records each bad character and hands the error report's mark "?" back to
// the core, as the error report does.
class MarkingReporter : public BadCharacterReporter {
 public:
  std::string_view Report(const BadCharacter& bad) override {
    reported.push_back(
        {std::string(std::get<std::string_view>(bad.character)), bad.line, bad.lineStart, bad.position, bad.invalid});
    return "?";
  }
  std::vector<Reported> reported;
};

struct Result {
  std::string text;
  std::vector<Reported> reported;
  bool operator==(const Result&) const = default;
};

// What `convert` of `core` leaves, the marks "?" included.
template <class Core, class Convert>
Result RunOn(Core& core, Convert convert, std::string_view input) {
  MarkingReporter reporter;
  std::string text = (core.*convert)(input, reporter);
  return {std::move(text), reporter.reported};
}

template <class Core>
Result Run(std::string_view font, std::string_view input) {
  Core core(FontCoded(font));
  return RunOn(core, &Core::Convert, input);
}

Result Encode(std::string_view font, std::string_view romanized) { return Run<GlyphEncoder>(font, romanized); }
Result Decode(std::string_view font, std::string_view glyphs) { return Run<GlyphDecoder>(font, glyphs); }

struct EncodeCase {
  std::string_view font;
  std::string input;
  std::string glyphs;  // hex pairs
};

TEST(GlyphEncoder, BuildsSyllablesWithLigaturesRephAndPreBaseI) {
  // clang-format off
  const std::vector<EncodeCase> cases = {
      {kSarvel97, "ka", "6B"},
      {kSarvel97, "k", "6B AA"},         // the join mark after a full k takes its halant form
      {kSarvel97, "kta", "FF 5F"},
      {kSarvel97, "dra", "7B"},
      {kSarvel97, "rka", "6B 9C"},       // the reph takes the form that suits k
      {kSarvel97, "kri", "69 A3"},       // A3 is 3976 units wide: the second i band
      {kSarvel97, "ra", "72"},
      {kSarvel97, "rra", "72 52"},
      {kSarvel97, "k+a", "6B AA 61"},    // "+" closes the syllable and writes nothing
      {kSarvel97, "aa", "61 61"},        // two vowels, two syllables
      {kSarvel97, "kaM", "6B F9"},
      {kSarvel97, "ka_", "6B 99"},       // anudatta by the depth of k (3)
      {kSarvel97, "ka|", "6B D8"},
      {kSarvel97, "kaM|", "6B F9 CC"},   // udatta after a modifier
      {kSarvel97, "k\\ha", "6B AA 68"},
      {kSarvel97, "ka\r\nka", "6B 0D 0A 6B"},
      {kSarvel97, "ka \t", "6B 20 09"},  // a closing blank or TAB is kept
      {kSarvel97, "", ""},
      {kSanskrit99, "kya", "4B 28"},
      {kSanskrit99, "kL^i", "84"},       // the vocalic l sign joins the cluster
      {kSanskrit99, "k.a1", "6B 9C 3D 31"},  // literals close the syllable
      {kSanskrit99, "bha-", "C9 2D"},
      {kSanskrit98, "bha-", "2D A3"},
      {kSarvelTrans97, "O +O +ka", "6F B5 20 4F B5 20 4B 61"},
      {kPalladioIT, "+.a.a Ch", "27 27 20 63 68"},
      {kTranslit98, "Sh\n", "FF 0D 0A"},
  };
  // clang-format on
  for (const EncodeCase& c : cases) {
    const Result result = Encode(c.font, c.input);
    EXPECT_EQ(ToHex(result.text), c.glyphs) << c.font << " " << c.input;
    EXPECT_TRUE(result.reported.empty()) << c.font << " " << c.input;
  }
}

TEST(GlyphEncoder, ReportsBadTokensWithTheFontsMark) {
  struct Case {
    std::string_view font;
    std::string input;
    std::string glyphs;
    std::vector<Reported> reported;
  };
  const std::vector<Case> cases = {
      // A modifier with nothing before it.
      {kSarvel97, "Ma", "2D 61", {{"M", 1, 1, 1, true}}},
      // A bad byte inside a syllable: the mark goes before it, which is
      // written only when it closes.
      {kSarvel97, "k#a", "2D 6B", {{"#", 1, 1, 2, true}}},
      // A bad byte's mark follows what stands before it in the text: a
      // closed syllable, a blank, a line break (after which it counts from
      // the byte past the break), and comes after the report of a bad token
      // before it.
      {kSarvel97, "ka#k", "6B 2D 6B AA", {{"#", 1, 1, 3, true}}},
      {kSarvel97, "ka #", "6B 20 2D", {{"#", 1, 1, 4, true}}},
      {kSarvel97, "ka\n#a", "6B 0D 0A 2D 61", {{"#", 2, 4, 4, true}}},
      {kSarvel97, "ka\r\n#", "6B 0D 0A 2D", {{"#", 2, 5, 5, true}}},
      {kSarvel97, "M##", "2D 2D 2D", {{"M", 1, 1, 1, true}, {"#", 1, 1, 2, true}, {"#", 1, 1, 3, true}}},
      // Sanskrit 98 marks with its hyphen, not with its h-ra ligature FF.
      {kSanskrit98, "k#a", "A3 6B", {{"#", 1, 1, 2, true}}},
      {kSanskrit99, "k#a", "2D 6B", {{"#", 1, 1, 2, true}}},
      // The romanization fonts write the report's mark.
      {kSarvelTrans97, "ka=", "6B 61 3F", {{"=", 1, 1, 3, true}}},
      {kPalladioIT, ".Da", "3F 61", {{".D", 1, 1, 1, true}}},
      {kTranslit98, "\nK", "0D 0A 3F", {{"K", 2, 2, 2, true}}},
  };
  for (const Case& c : cases) {
    const Result result = Encode(c.font, c.input);
    EXPECT_EQ(ToHex(result.text), c.glyphs) << c.font << " " << c.input;
    EXPECT_EQ(result.reported, c.reported) << c.font << " " << c.input;
  }
}

TEST(GlyphEncoder, LigaturePassReadsOnlyWhatTheShortenedTextHolds) {
  // d + d + y: the three-byte window at the right becomes one byte, and the
  // wider windows to its left no longer fit.
  const LigatureMap map = ITRANS2SANSKRIT99JOIN1();
  std::string cluster = Hex("64 21 64 21 79");
  LigaturePass(map).Run(cluster);
  EXPECT_EQ(ToHex(cluster), "64 21 2A");
  cluster = Hex("64 21 64 21 79");
  LigaturePass::RunByMap(map, cluster);
  EXPECT_EQ(ToHex(cluster), "64 21 2A");
  EXPECT_EQ(ToHex(Encode(kSanskrit99, "ddya").text), "64 9C 2A");
  EXPECT_EQ(ToHex(Encode(kSanskrit98, "ddya").text), "CE 28");
}

TEST(GlyphEncoder, Sanskrit98KeepsBothConsonantsOfTTh) {
  for (const auto& [input, glyphs, decoded] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"TTha", "95", "TTha"}, {"TTh", "95 89", "TTh"}, {"TThya", "95 28", "TThya"}}) {
    const Result encoded = Encode(kSanskrit98, input);
    EXPECT_EQ(ToHex(encoded.text), glyphs) << input;
    EXPECT_EQ(Decode(kSanskrit98, encoded.text).text, decoded) << input;
  }
}

struct DecodeCase {
  std::string_view font;
  std::string glyphs;  // hex pairs
  std::string text;
};

TEST(GlyphDecoder, ReadsSyllablesInPhoneticOrder) {
  const std::vector<DecodeCase> cases = {
      {kSarvel97, "6B", "ka"},
      {kSarvel97, "4B 74", "kta"},
      {kSarvel97, "69 6B", "ki"},
      {kSarvel97, "6B 3B", "kA"},
      {kSarvel97, "61 3B", "A"},
      {kSarvel97, "4B 3B", "ka"},
      {kSarvel97, "4B 68", "k\\ha"},
      {kSarvel97, "6B 20 27", "kaM "},     // the blank moves behind the anusvara
      {kSarvel97, "6B 3B 20 27", "kAM "},  // and behind it after a vowel sign
      {kSarvel97, "6B 20 6B 3B 20 6B", "ka kA ka"},
      {kSarvel97, "6B 22 6B 3B 22 61 22 61", "kaHkAHaHa"},  // a visarga after a letter, a sign, a vowel
      {kSarvel97, "6B AA", "k"},
      {kSarvel97, "6B 9C", "rka"},
      {kSarvel97, "69 A3", "kri"},
      {kSarvel97, "FF 5F", "kta"},
      {kSarvel97, "6B 27 27", "kaM"},  // a repeated anusvara is written once
      {kSarvel97, "6B 0D 0A 6B", "ka\r\nka"},
      {kSarvel97, "6B 5B E4 E4 E4 E4 E4 E4 E4 E4", "kryyyyyyyya"},  // consonants longer than one copy
      {kSanskrit99, "4B 68", "k_ha"},
      {kSanskrit99, "B1", "ktra"},
      {kSanskrit99, "4B 28", "kya"},
      {kSanskrit99, "88 6B 88 6F", "qaKa"},
      {kSanskrit98, "95", "TTha"},
      {kSanskrit99, "0D 0A", "\r\n"},
      {kSarvelTrans97, "20 4F B5 20", " O "},
      {kSarvelTrans97, "6B 4F B5 61", "k+oMa"},
      {kSarvelTrans97, "4B 57", "+k+v"},
      {kPalladioIT, "63 43 63 68", "ch+chchh"},
      {kTranslit98, "63 61", "cha"},
  };
  for (const DecodeCase& c : cases) {
    const Result result = Decode(c.font, Hex(c.glyphs));
    EXPECT_EQ(result.text, c.text) << c.font << " " << c.glyphs;
    EXPECT_TRUE(result.reported.empty()) << c.font << " " << c.glyphs;
  }
}

TEST(GlyphDecoder, ReportsBadBytesAndPlacesTheMark) {
  struct Case {
    std::string_view font;
    std::string glyphs;
    std::string text;
    std::vector<Reported> reported;
  };
  const std::vector<Case> cases = {
      // A pre-base i that ends the text: written as "i" and the mark.
      {kSarvel97, "69", "i?", {{"\x69", 1, 1, 1, true}}},
      {kSanskrit99, "69", "i?", {{"\x69", 1, 1, 1, true}}},
      // A half consonant before punctuation: the punctuation goes out at
      // once, the consonant and the mark with the next syllable.
      {kSanskrit99, "4B 2C 6B", ".kka?", {{"\x4B", 1, 1, 1, true}}},
      // A bad byte closes nothing: the half k waits for its t, and both
      // marks go after the letters of the syllable.
      {kSarvel97, "4B 00 74", "kta??", {{"\x4B", 1, 1, 1, true}, {std::string(1, '\0'), 1, 1, 2, true}}},
      // With no syllable open, a bad byte's mark stands where the byte
      // stood among the blanks and syllables.
      {kSarvel97, "80 20 6B", "? ka", {{"\x80", 1, 1, 1, true}}},
      {kSarvel97, "6B 20 80 20 6B", "ka ? ka", {{"\x80", 1, 1, 3, true}}},
      {kSanskrit98, "6B 80 20 6B", "ka? ka", {{"\x80", 1, 1, 2, true}}},
      {kSanskrit99, "80 0D 0A 6B", "?\r\nka", {{"\x80", 1, 1, 1, true}}},
      // A sign after such a byte finds no letter to join: it is reported.
      {kSarvel97, "80 27", "??M", {{"\x80", 1, 1, 1, true}, {"\x27", 1, 1, 2, true}}},
      // A line break read between plain syllables counts its line; the blank
      // after it moves behind the anusvara, which has no letter to join.
      {kSarvel97, "6B 0D 0A 20 27", "ka\r\n?M ", {{"\x27", 2, 4, 4, true}}},
      // The om rule at the last byte looks at nothing beyond it.
      {kSarvelTrans97, "4F", "+o", {}},
      {kSarvelTrans97, "21 0A 21", "?\r\n?", {{"!", 1, 1, 1, false}, {"!", 2, 3, 3, false}}},
  };
  for (const Case& c : cases) {
    const Result result = Decode(c.font, Hex(c.glyphs));
    EXPECT_EQ(result.text, c.text) << c.font << " " << c.glyphs;
    EXPECT_EQ(result.reported, c.reported) << c.font << " " << c.glyphs;
  }
}

// Type 7 then type 8 gives the text back, for words in the forms each font
// writes back: Ostrival for Sarvel97 and SarvelTrans97, ITRANS in its
// canonical spellings for the others.
struct RoundTrip {
  std::string_view font;
  std::vector<std::string> words;
};

TEST(GlyphFonts, RoundTripOverWords) {
  // clang-format off
  const std::vector<RoundTrip> trips = {
      {kSarvel97, {"ka", "kA", "ki", "kI", "ku", "kU", "ke", "kai", "ko", "kau", "kaM", "kaH", "kta", "kSa", "dra",
                   "rka", "kri", "sta", "paNDita", "Sabda", "a", "A", "i", "u", "e", "ai", "o", "au", "ka ga\r\nca"}},
      {kSarvelTrans97, {"kA", "+kA", "Ta", "DaNa", "Sa", "+Sa", "x", "O", "ka.", "a-b"}},
      {kSanskrit99, {"ka", "kA", "ki", "kI", "ku", "kU", "kR^i", "ke", "kai", "ko", "kau", "ka.n", "kaH", "kta",
                     "kSha", "dra", "rka", "kri", "ktra", "kya", "sta", "paNDita", "shabda", "a", "A", "i", "u", "e",
                     "ai", "o", "au", "OM", "ka ga\r\ncha", "k_ha"}},
      {kSanskrit98, {"ka", "kA", "ki", "kta", "TTha", "bha", "dra", "rka", "kri", "sta", "k_ha"}},
      {kPalladioIT, {"kA", "+kA", "Ta", "DaNa", "sha", "Sha", "cha", "+cha", "ka.n", "R^ishi"}},
      {kTranslit98, {"kA", "Ta", "DaNa", "sha", "Sha", "cha", "ka.n", "R^ishi"}},
  };
  // clang-format on
  for (const RoundTrip& trip : trips) {
    for (const std::string& word : trip.words) {
      const Result encoded = Encode(trip.font, word);
      ASSERT_TRUE(encoded.reported.empty()) << trip.font << " " << word;
      const Result decoded = Decode(trip.font, encoded.text);
      EXPECT_EQ(decoded.text, word) << trip.font << " " << word << " via " << ToHex(encoded.text);
      EXPECT_TRUE(decoded.reported.empty()) << trip.font << " " << word;
    }
  }
}

// The flat index of a ligature pass gives what looking each window up in
// the map gives, on texts of keys and replacements run together, cut
// anywhere and mixed with other bytes of the keys.
TEST(LigaturePass, FlatIndexAgreesWithTheMap) {
  Random random(12345);
  auto next = [&](std::size_t bound) { return random.Below(bound); };
  for (const std::string_view font : {kSarvel97, kSanskrit99, kSanskrit98}) {
    for (const LigatureMap& map : SyllabicFontCoded(font).ligatures) {
      std::vector<std::string> pieces;
      for (const auto& [key, replacement] : map) {
        pieces.push_back(std::get<std::string>(key));
        pieces.push_back(replacement);
      }
      const LigaturePass pass(map);
      int changed = 0;
      for (int n = 0; n < 4000; ++n) {
        std::string text;
        for (std::size_t count = 1 + next(4); count > 0; --count) {
          const std::string& piece = pieces[next(pieces.size())];
          text += next(4) == 0 ? piece.substr(next(piece.size())) : piece;
        }
        std::string fast = text;
        std::string plain = text;
        pass.Run(fast);
        LigaturePass::RunByMap(map, plain);
        ASSERT_EQ(ToHex(fast), ToHex(plain)) << font << " " << ToHex(text);
        changed += fast != text ? 1 : 0;
      }
      EXPECT_GT(changed, 1000) << font;
    }
  }
}

// The pair table finds what the longest match finds: after every pair of
// bytes with a third that may lengthen a key or not, and at the end of a
// text.
TEST(TokenPairs, FindWhatTheLongestMatchFinds) {
  for (const std::string_view font : {kSarvel97, kSanskrit99, kSanskrit98}) {
    const SyllableTable tokens = SyllabicFontCoded(font).tokens;
    const LongestMatch matcher(tokens);
    const TokenPairs pairs(matcher, KeysOf(tokens));
    auto agree = [&](const std::string& text, std::size_t at) {
      const LongestMatch::Hit fast = pairs.Find(text, at);
      const LongestMatch::Hit plain = matcher.Find(text, at);
      EXPECT_EQ(fast.length, plain.length) << font << " " << ToHex(text) << " " << at;
      EXPECT_EQ(fast.position, plain.position) << font << " " << ToHex(text) << " " << at;
      return fast.length;
    };
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        for (const char third : {'\0', 'i', '^', 'I'}) {
          const std::string text{static_cast<char>(first), static_cast<char>(second), third};
          agree(text, 0);
          agree(text, 2);
        }
      }
    }
    // Each key, also where a longer one starts with its first two bytes.
    std::size_t longer = 0;
    for (const auto& [key, row] : tokens) {
      const std::string& text = std::get<std::string>(key);
      if (!text.empty()) longer += agree(text + "a", 0) > 2 ? 1 : 0;
    }
    EXPECT_GT(longer, 0u) << font;
  }
}

// The scan by shapes writes and reports what the rules do, in the same
// order: bad bytes after a blank, literal or line break and after a sign
// that finds no letter, accents, clusters longer than a shape holds, and the
// end of the text after each kind of token.
TEST(GlyphEncoder, ScanByShapesAgreesWithTheRules) {
  // clang-format off
  const std::vector<std::string> shared = {"k", "r", "t", "s", "n", "y", "v", "a", "A", "i", "I", "u", "e", "ai",
                                           "o", "au", "M", " ", " ", "\r\n", "\n", "\r", "\f", "#", "-",
                                           " rAma ", " kta ", " a ", " nama ", " rAma#", "\r\nrAma", "\nkta ",
                                           "*", "k*a", "\t*", " #", "\r\n#", "-#", "M*", "_", "k_a", "ka_M"};
  // clang-format on
  const std::vector<std::pair<std::string_view, std::vector<std::string>>> fonts = {
      {kSarvel97, {"S", "kS", "q", "_", "|", "H", "1", "\\", "[db]", "+", "'", "..", "MM", "Hj", "|#", "k|"}},
      {kSanskrit99, {"sh", "kSh", "R^i", "L^i", ".n", "OM", "H", "1", "_", ".D", "{}", "||", "\\'", "R"}},
      {kSanskrit98, {"sh", "TTh", "R^i", ".n", "H", "3", "{}", "jh", ".c", "R"}},
  };
  for (const auto& [font, own] : fonts) {
    SCOPED_TRACE(font);
    std::vector<std::string> pieces = shared;
    pieces.insert(pieces.end(), own.begin(), own.end());
    // Clusters of every length, up to past the longest that a shape holds.
    pieces.push_back("ksrtsnyva");
    pieces.push_back("ksrtsnyvM_");
    Random random(12345);
    const std::vector<std::string> texts = AgreementTexts(PieceKinds<std::string>{{pieces}}, random, {60000});
    // One encoder each for all texts: a text takes the shapes of those before it.
    GlyphEncoder scan(FontCoded(font), CoreShape::kScan);
    GlyphEncoder rules(FontCoded(font), CoreShape::kRules);
    ExpectAgreement(
        texts, [&](const std::string& text) { return RunOn(rules, &GlyphEncoder::Convert, text); },
        [&](const std::string& text) { return RunOn(scan, &GlyphEncoder::Convert, text); });
    EXPECT_GT(RunOn(scan, &GlyphEncoder::Convert, texts[0]).reported.size(), 100u);
  }
}

// A run of more consonants than a syllable holds closes at the bound, as
// if a separator stood there: the reph that the run starts with stays on
// the first cluster, and the vowel goes on the last. Scan and rules alike.
TEST(GlyphEncoder, RunOfConsonantsClosesAtTheBound) {
  constexpr std::size_t kMost = GlyphEncoder::kMostConsonants;
  const std::string run = std::string("r").append(2 * kMost + 6, 'k').append("a");
  for (const auto& [font, separator] : {std::pair{kSarvel97, "\\"}, {kSanskrit99, "{}"}, {kSanskrit98, "{}"}}) {
    SCOPED_TRACE(font);
    const std::string separated = std::string("r")
                                      .append(kMost - 1, 'k')
                                      .append(separator)
                                      .append(kMost, 'k')
                                      .append(separator)
                                      .append("kkkkkkka");
    for (const CoreShape shape : {CoreShape::kScan, CoreShape::kRules}) {
      GlyphEncoder encoder(FontCoded(font), shape);
      const Result result = RunOn(encoder, &GlyphEncoder::Convert, run);
      EXPECT_EQ(result, RunOn(encoder, &GlyphEncoder::Convert, separated));
      EXPECT_TRUE(result.reported.empty());
    }
    // Bytes that are no token among the consonants, on either side of the bound.
    std::vector<std::string> texts;
    for (const std::size_t before : {kMost - 1, kMost, kMost + 1}) {
      texts.push_back(std::string(before, 'k').append("*").append(kMost, 'k').append("a"));
    }
    std::string starred;
    for (std::size_t n = 0; n < 3 * kMost; ++n) starred += "k*";
    texts.push_back(starred + "a");
    GlyphEncoder scan(FontCoded(font), CoreShape::kScan);
    GlyphEncoder rules(FontCoded(font), CoreShape::kRules);
    ExpectAgreement(
        texts, [&](const std::string& text) { return RunOn(rules, &GlyphEncoder::Convert, text); },
        [&](const std::string& text) { return RunOn(scan, &GlyphEncoder::Convert, text); });
  }
}

// The bytes of a glyph font grouped by their class (Devanagari fonts) or
// action (romanization fonts).
std::vector<std::string> ByteGroups(std::string_view font) {
  std::vector<std::string> groups(16);
  const GlyphDecoding& decoding = FontCoded(font).decoding;
  std::array<int, 256> groupOf{};
  if (const auto* syllabic = std::get_if<SyllabicDecoding>(&decoding)) {
    const ByteTable<GlyphRow> rows = syllabic->rows();
    for (std::size_t byte = 0; byte < 256; ++byte) groupOf[byte] = rows[byte].cls;
  } else {
    const ByteTable<TransPair> pairs = std::get<TransPairsProvider>(decoding)();
    for (std::size_t byte = 0; byte < 256; ++byte) groupOf[byte] = pairs[byte].action;
  }
  for (std::size_t byte = 0; byte < 256; ++byte) {
    groups[static_cast<std::size_t>(groupOf[byte])] += static_cast<char>(byte);
  }
  std::erase_if(groups, [](const std::string& group) { return group.empty(); });
  return groups;
}

// Glyph bytes for the decoder: a class picked at random, then one of its
// bytes, so that every class follows every other often, with blanks, line
// breaks of every form and any byte at all among them. Each byte of a class
// comes up to `longestRun` times in a row (runs of bad glyphs in one
// syllable among them).
PieceKinds<std::string> GlyphPieces(std::string_view font, std::size_t longestRun = 1) {
  PieceKinds<std::string> pieces;
  const std::vector<std::string> groups = ByteGroups(font);
  for (const std::string& group : groups) {
    std::vector<std::string>& kind = pieces.kinds.emplace_back();
    for (const char byte : group) {
      for (std::size_t run = 1; run <= longestRun; ++run) kind.emplace_back(run, byte);
    }
    pieces.weights.push_back(85.0 / static_cast<double>(groups.size()));
  }
  pieces.kinds.push_back({" ", " ", "\r\n", "\n", "\r", "\f", "\t"});
  pieces.weights.push_back(12);
  std::vector<std::string>& any = pieces.kinds.emplace_back();
  for (int byte = 0; byte < 256; ++byte) any.emplace_back(1, static_cast<char>(byte));
  pieces.weights.push_back(3);
  return pieces;
}

// The decoder's scan and rules agree on each text, each of them one
// decoder for all texts: nothing of a text stays for the next.
void ExpectDecodersAgree(std::string_view font, const std::vector<std::string>& texts) {
  GlyphDecoder rules(FontCoded(font), CoreShape::kRules);
  GlyphDecoder scan(FontCoded(font), CoreShape::kScan);
  ExpectAgreement(
      texts, [&](const std::string& text) { return RunOn(rules, &GlyphDecoder::Convert, text); },
      [&](const std::string& text) { return RunOn(scan, &GlyphDecoder::Convert, text); });
}

// A run of glyphs that keeps a syllable open is read a bounded syllable at
// a time, scan and rules alike: a reph after a long run of half forms goes
// to the syllable after the bound.
TEST(GlyphDecoder, LongSyllableClosesAtTheBound) {
  constexpr std::size_t kMost = GlyphDecoderRules::kMostRows;
  const std::string halves(kMost + 36, 'K');
  EXPECT_EQ(Decode(kSarvel97, halves + Hex("6B 9C")).text,
            std::string(kMost, 'k').append("r").append(37, 'k').append("a"));
  for (const GlyphFont& glyphFont : GlyphFonts()) {
    SCOPED_TRACE(glyphFont.code);
    std::vector<std::string> texts;
    for (const std::string& group : ByteGroups(glyphFont.code)) {
      for (const char byte : group) texts.push_back(std::string(3 * kMost, byte).append("k").append(3 * kMost, byte));
    }
    ExpectDecodersAgree(glyphFont.code, texts);
  }
}

// The decoder's scan gives what its rules give, text, marks and reports, on
// random glyph text and on the encoder's own output.
TEST(GlyphDecoder, ScanAgreesWithTheRulesOnLongTexts) {
  Random random(1);
  // clang-format off
  const std::string words = PieceKinds<std::string>{{{"ka", "kta", "rka", "kri", "dra", "ki", "kI", "ko", "kau", "OM",
                                                      "sh", "TTh", "R^i", "kSh", "j~n", ".n", "M", "H", " ", "\r\n",
                                                      "kya", "i", "ai", "#"}}}
                                .Make(random, 12000);
  // clang-format on
  for (const GlyphFont& glyphFont : GlyphFonts()) {
    const std::string_view font = glyphFont.code;
    SCOPED_TRACE(font);
    const std::size_t length = test_sizes::ForBuild(40000);
    std::vector<std::string> texts = AgreementTexts(GlyphPieces(font), random, {length, length, length, length});
    texts.push_back(GlyphPieces(font, 6).Make(random, length));
    texts.push_back(Encode(font, words).text);
    ExpectDecodersAgree(font, texts);
  }
}

// Every pair of bytes, each pair followed by a byte that closes the
// syllable, keeps it open, or is a blank or line break: the pieces put at
// once from the pair's entry, those left to the steps, and the lines and
// positions of the reports after them.
TEST(GlyphDecoder, ScanAgreesWithTheRulesOnEveryBytePair) {
  const std::string after = " \r\nk;'\"iW";
  for (const std::string_view font : {kSarvel97, kSanskrit99, kSanskrit98}) {
    std::string text;
    for (std::size_t pair = 0; pair < 65536; ++pair) {
      text += static_cast<char>(pair >> 8);
      text += static_cast<char>(pair & 0xFF);
      text += after[pair % after.size()];
    }
    SCOPED_TRACE(font);
    ExpectDecodersAgree(font, {text});
  }
}

// Known behaviour: the front end takes an unmarked file for UTF-8 when its
// bytes are valid UTF-8, so glyph text such as Sarvel97's C3 A9 is read as
// the character U+00E9 and reaches the decoder as its ANSI byte E9, not as
// the two glyphs. Glyph text with a byte that starts no UTF-8 sequence is
// read as it is.
TEST(GlyphFontFiles, GlyphTextThatIsValidUtf8IsTakenForUtf8) {
  std::string utf8 = Hex("6B C3 A9");
  std::string ansi = Hex("6B C3 61");
  EXPECT_EQ(UNICODETYPE(utf8), FILE_UTF8);
  EXPECT_NE(Decode(kSarvel97, utf8).text, Decode(kSarvel97, Hex("6B E9")).text);
  EXPECT_EQ(UNICODETYPE(ansi), FILE_ANSI);
}

}  // namespace
}  // namespace veltrana

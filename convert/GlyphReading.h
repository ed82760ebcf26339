// How the glyph decoder reads the bytes of a Devanagari glyph font: each
// byte's step (what it does to the syllable being built, and which glyphs
// after it keep that syllable open) and the font's own rules, as data for
// the one scan that reads every such font.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "GlyphFontTables.h"
#include "GlyphFonts.h"
#include "KeyAppend.h"

namespace veltrana {

// What a glyph does to the syllable being built.
enum class GlyphAction : uint8_t {
  kInvalid,      // bad: handed back to the rules
  kCopy,         // the byte itself
  kPush,         // joins the syllable as it is
  kSign,         // a vowel sign, merged into the letter it follows
  kHalf,         // a half form, which must be followed by what it joins
  kPunctuation,  // its text, written between syllables
  kModifier,     // a modifier; the one that carries a reph adds a half r first
  kAccent,
  kHalant,           // takes the vowel from the letter before it
  kPreBaseI,         // the i sign, written before the consonant it follows
  kNukta,            // the next consonant in its nukta form
  kRephOverVowel,    // a reph drawn over i or a vocalic r, or a half r first
  kReph,             // a reph that completes the letter before it
  kJoinedConsonant,  // a rakar or ya post form: a letter of its own after a vowelless one
  kAppendR,          // a rakar added to the letter before it
  kAppendY,          // a ya post form added to the letter before it
  kKta,              // turns the tt before it into kt
  kDigitMark,        // a digit that takes the marks after it
  kNothing,
  kLineBreak,
};

// What a glyph is to the glyph before it, as bits: one bit per glyph class,
// then the few rows the rules look for by their text.
using GlyphTraits = uint32_t;
constexpr GlyphTraits TraitOf(int cls) { return GlyphTraits{1} << cls; }
inline constexpr GlyphTraits kSignA = 1u << 16;        // the vowel sign A
inline constexpr GlyphTraits kSignOAu = 1u << 17;      // the vowel sign o or au
inline constexpr GlyphTraits kSignE = 1u << 18;        // the vowel sign e
inline constexpr GlyphTraits kSignAi = 1u << 19;       // the vowel sign ai
inline constexpr GlyphTraits kRephGlyph = 1u << 20;    // the reph ("R" or "&")
inline constexpr GlyphTraits kKGlyph = 1u << 21;       // the k that turns tt into kt
inline constexpr GlyphTraits kAttaches = 1u << 22;     // drawn onto the glyph before it
inline constexpr GlyphTraits kMovingBlank = 1u << 23;  // a blank that moves behind an attaching glyph after it

// Texts kept with kPadding zero bytes after them, so that one of at most
// kPadding bytes is written as a copy of kPadding whole bytes. A kept text
// stays where it is until the texts are cleared.
class PaddedTexts {
 public:
  static constexpr std::size_t kPadding = 8;

  std::string_view Keep(std::string_view text);
  // `text` with `byte` added: in place where it is the last text kept.
  std::string_view Extend(std::string_view text, char byte);
  void Clear() {
    if (!texts_.empty()) texts_.clear();
  }

 private:
  std::string_view KeepNew(std::string_view text);
  std::deque<std::string> texts_;
};

// A text written in the program with the zero bytes of a kept text after
// it: Padded<"r">().
template <std::size_t N>
struct PaddedLiteral {
  std::array<char, N - 1 + PaddedTexts::kPadding> bytes{};
  constexpr PaddedLiteral(const char (&text)[N]) { std::copy_n(text, N - 1, bytes.begin()); }
};
template <PaddedLiteral kText>
std::string_view Padded() {
  return {kText.bytes.data(), kText.bytes.size() - PaddedTexts::kPadding};
}

// The bytes of a padded text of at most kPadding bytes as one number, the
// same for the same text: two such texts are compared by their keys.
inline uint64_t KeyOf(std::string_view padded) {
  uint64_t key = 0;
  if (!padded.empty()) std::memcpy(&key, padded.data(), PaddedTexts::kPadding);
  return key;
}

// A glyph as the open syllable holds it, as the glyphs after it have
// changed it. Its texts are padded (PaddedTexts).
struct GlyphLetter {
  int cls = kGlyphInvalid;
  std::string_view consonants, vowel, modifier, extra;
};

// One byte of the font as the scan reads it. The texts are kept in the
// reading.
struct GlyphStep {
  GlyphAction action = GlyphAction::kInvalid;
  uint8_t marks = 0;         // 1 where the glyph carries a modifier or an accent
  GlyphTraits keepOpen = 0;  // glyphs after it that keep the syllable open
  GlyphLetter letter;        // what it adds to the syllable
};

// A vowel sign met after a letter with a vowel: `cls` and `vowel` the
// letter's (empty: any vowel), `sign` the sign's (empty: any). The letter
// takes `result`, or the sign's own vowel where it is empty.
struct SignMerge {
  int cls;
  std::string_view vowel;
  std::string_view sign;
  std::string_view result;
  bool withoutPendingI = false;  // applies only while no i sign waits
  bool sameVowel = false;        // applies only when the vowel is the sign's
  uint64_t vowelKey = 0;         // KeyOf(vowel); 0 for any vowel
};

// A pair of texts: what is looked for, and what it becomes.
struct TextChange {
  std::string_view from;
  std::string_view to;
};

// Everything the scan needs to read one Devanagari glyph font.
struct GlyphReading {
  PaddedTexts texts;  // the steps' and merges' texts
  std::array<GlyphStep, 256> steps;
  std::array<GlyphTraits, 256> traits{};  // by byte: what its glyph is to the glyph before it
  GlyphTraits endOfText = 0;              // what the end of the text is to the last glyph
  SeparatorRule separator;
  std::vector<SignMerge> merges;                     // the first that applies counts
  std::array<std::vector<SignMerge>, 256> mergesOf;  // by a sign's byte, the merges that may apply to it
  std::vector<TextChange> halfCompletions;           // sign to the vowel of a half form it completes
  std::vector<TextChange> nuktaForms;                // consonant to its nukta form
  bool punctuationCloses = false;                    // punctuation closes the open syllable first
  bool marksOnce = false;                            // a syllable holds each modifier and accent once
  bool halantOnLastFull = false;                     // the halant takes the vowel of the last full letter
  GlyphTraits keepOpenAfterCompletedHalf = 0;
  GlyphTraits keepOpenAfterDigit = 0;  // for an accent in a syllable that starts with a digit
};

// The reading of a Devanagari font. Built once per font (the decoder's
// tables), which must not move it: the steps look into its texts.
void ReadingOf(const SyllabicDecoding& decoding, GlyphReading& reading);

}  // namespace veltrana

// The reading rules of the Devanagari glyph fonts: for each class of glyph
// the action it takes and the glyphs after it that keep its syllable open,
// and each font's merges of vowel signs.
#include "GlyphReading.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace veltrana {
namespace {

// ORs the bit of each listed class into one mask at compile time; an empty list gives 0, and a
// class listed twice adds nothing more.
constexpr GlyphTraits Traits(std::initializer_list<int> classes) {
  GlyphTraits traits = 0;
  for (const int cls : classes) traits |= TraitOf(cls);
  return traits;
}

// Exact, whole-text comparison by linear search, so "a" does not match "A" or "ai".
bool OneOf(std::string_view text, std::initializer_list<std::string_view> texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The glyphs after an independent vowel that keep it open: the vowels the
// rule names, and the glyphs that then follow.
struct VowelKeep {
  // Compared exactly with a vowel row's vowel text; every entry that lists it adds its keepOpen to
  // the font's vowelKeepOpen, so a vowel named in two entries gets both masks.
  std::vector<std::string_view> vowels;
  GlyphTraits keepOpen;
};

// The class and action of a special glyph, by the text its row holds.
struct SpecialRule {
  std::string_view vowel;       // empty: any
  std::string_view consonants;  // empty: any
  GlyphAction action;
  GlyphTraits keepOpen;
};

// The rules of one font, from which every byte's step is made.
struct FontRules {
  // Indexed by the row's class cast to an index, so every class value a font's rows use must be
  // below 13; vowel and special rows then have this value replaced in StepOf.
  std::array<GlyphAction, 13> actions;  // by class; specials by their rule
  std::array<GlyphTraits, 13> keepOpen;
  GlyphTraits vowelKeepOpen;
  // Each font's list ends with a rule whose vowel and consonants are both empty, which fits any
  // special row, so the search in StepOf finds a rule for every special glyph.
  std::vector<VowelKeep> vowelKeeps;
  std::vector<SpecialRule> specials;  // the first that fits counts
};

constexpr GlyphTraits kMarks = TraitOf(kGlyphModifier) | TraitOf(kGlyphAccent);
constexpr GlyphTraits kAfterLetter = Traits({kGlyphSign, kGlyphModifier, kGlyphAccent, kGlyphSpecial});
constexpr GlyphTraits kLetters = Traits({kGlyphFull, kGlyphHalf});

using A = GlyphAction;

// Rule order matters. For example, a special row with consonants "r" and no vowel fails "#", "i",
// "1" and "3" on its vowel and "R" and "k" on its consonants, so it takes kAppendR. Any special
// row matching none of the earlier rules falls to kAppendY.
FontRules SarvelRules() {
  return {
      {A::kInvalid, A::kCopy, A::kPush, A::kSign, A::kPush, A::kHalf, A::kPunctuation, A::kModifier, A::kAccent,
       A::kInvalid, A::kNothing, A::kLineBreak, A::kInvalid},
      {0, 0, 0, kAttaches | TraitOf(kGlyphModifier) | kSignA | kSignOAu | kRephGlyph | kKGlyph, kAfterLetter,
       kLetters | TraitOf(kGlyphSpecial) | kSignA | kSignOAu, 0,
       kAttaches | Traits({kGlyphSign, kGlyphModifier}) | kRephGlyph | kKGlyph,
       kAttaches | Traits({kGlyphSign, kGlyphModifier}) | kKGlyph, 0, 0, 0, 0},
      kMarks,
      {{{"a", "A"}, kSignA | kSignOAu}, {{"e", "ai"}, kSignE}, {{"i", "I", "q", "Q"}, kRephGlyph}},
      {{"#", "", A::kHalant, kAttaches | kLetters | TraitOf(kGlyphModifier) | kKGlyph},
       {"i", "", A::kPreBaseI, kLetters},
       {"1", "", A::kDigitMark, kMarks},
       {"3", "", A::kDigitMark, kMarks},
       {"", "R", A::kReph, kAttaches | kAfterLetter},
       {"", "k", A::kKta, kAttaches | kAfterLetter},
       {"", "r", A::kAppendR, kAttaches | kAfterLetter},
       {"", "", A::kAppendY, kAttaches | kAfterLetter}},
  };
}

// Here a special row with consonants "." reads as kNukta, "&" as kRephOverVowel, and any special
// not matched earlier as kJoinedConsonant.
FontRules SanskritRules() {
  return {
      {A::kInvalid, A::kCopy, A::kPush, A::kSign, A::kPush, A::kHalf, A::kPunctuation, A::kModifier, A::kAccent,
       A::kInvalid, A::kPush, A::kNothing, A::kLineBreak},
      {0, 0, 0, kMarks | TraitOf(kGlyphSpecial) | kSignE | kSignAi, kAfterLetter,
       kLetters | TraitOf(kGlyphSpecial) | kSignA, 0, Traits({kGlyphSign, kGlyphAccent, kGlyphSpecial}), kAfterLetter,
       0, TraitOf(kGlyphAccent), 0, 0},
      kMarks,
      {{{"a"}, kSignA}, {{"e"}, kSignE}, {{"i", "R^i", "R^I"}, kRephGlyph}},
      {{"#", "", A::kHalant, kLetters | kMarks},
       {"i", "", A::kPreBaseI, kLetters},
       {"", ".", A::kNukta, kLetters},
       {"", "&", A::kRephOverVowel, kAfterLetter},
       {"", "", A::kJoinedConsonant, kAfterLetter}},
  };
}

// A row's text, none read as empty; it looks into the row.
std::string_view TextOf(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

// What a glyph is to the glyph before it.
GlyphTraits TraitsOf(const GlyphRow& row) {
  // The class bit, plus kAttaches for attaching rows, plus finer bits for signs and specials. For
  // example, a sign row with vowel "au" gives TraitOf(kGlyphSign) | kSignOAu, and a special with
  // consonants "&" gives TraitOf(kGlyphSpecial) | kRephGlyph.
  GlyphTraits traits = TraitOf(row.cls) | (row.attaches ? kAttaches : 0);
  const std::string_view vowel = TextOf(row.vowel);
  const std::string_view consonants = TextOf(row.consonants);
  if (row.cls == kGlyphSign) {
    if (vowel == "A") traits |= kSignA;
    if (OneOf(vowel, {"o", "au"})) traits |= kSignOAu;
    if (vowel == "e") traits |= kSignE;
    if (vowel == "ai") traits |= kSignAi;
  } else if (row.cls == kGlyphSpecial) {
    if (OneOf(consonants, {"R", "&"})) traits |= kRephGlyph;
    if (consonants == "k") traits |= kKGlyph;
  }
  return traits;
}

// Every text is copied into `texts`, because ReadingOf passes rows from a local copy that is gone
// once the reading is built; views into the rows would not outlive it.
GlyphStep StepOf(const GlyphRow& row, const FontRules& rules, PaddedTexts& texts) {
  GlyphStep step;
  GlyphLetter& letter = step.letter;
  letter.cls = row.cls;
  letter.consonants = texts.Keep(TextOf(row.consonants));
  letter.vowel = texts.Keep(TextOf(row.vowel));
  letter.modifier = texts.Keep(TextOf(row.modifier));
  letter.extra = texts.Keep(TextOf(row.extra));
  // A step counts one mark when its row carries a modifier or an extra text, and none otherwise.
  step.marks = !letter.modifier.empty() || !letter.extra.empty() ? 1 : 0;
  const auto cls = static_cast<std::size_t>(row.cls);
  step.action = rules.actions[cls];
  step.keepOpen = rules.keepOpen[cls];
  if (row.cls == kGlyphVowel) {
    // A vowel's mask is rebuilt from the font's base vowel mask. In Sarvel, vowel "A" gets kMarks
    // | kSignA | kSignOAu, and "ai" gets kMarks | kSignE.
    step.keepOpen = rules.vowelKeepOpen;
    for (const VowelKeep& keep : rules.vowelKeeps) {
      if (std::find(keep.vowels.begin(), keep.vowels.end(), letter.vowel) != keep.vowels.end()) {
        step.keepOpen |= keep.keepOpen;
      }
    }
  } else if (row.cls == kGlyphSpecial) {
    const auto rule = std::find_if(rules.specials.begin(), rules.specials.end(), [&](const SpecialRule& r) {
      return (r.vowel.empty() || r.vowel == letter.vowel) &&
             (r.consonants.empty() || r.consonants == letter.consonants);
    });
    // Both the class action and the class mask are replaced by those of the first rule that fits.
    step.action = rule->action;
    step.keepOpen = rule->keepOpen;
  }
  return step;
}

// All 256 bytes get a step and traits, so an unused byte still reads its row's class, and the kept
// texts of every row gather in the one reading.
void StepsOf(const ByteTable<GlyphRow>& rows, const FontRules& rules, GlyphReading& reading) {
  for (std::size_t byte = 0; byte < 256; ++byte) {
    reading.steps[byte] = StepOf(rows[byte], rules, reading.texts);
    reading.traits[byte] = TraitsOf(rows[byte]);
  }
}

void SarvelReading(const ByteTable<GlyphRow>& rows, GlyphReading& reading) {
  // In Sarvel the end of the text behaves as the carriage-return glyph would to the glyph before
  // it. In Sanskrit it reads as an invalid glyph.
  reading.endOfText = TraitsOf(rows['\r']);
  reading.separator = OstrivalSeparatorRule();
  // clang-format off
  reading.merges = {{kGlyphVowel, "A", "A", "A"},   {kGlyphVowel, "a", "A", "A"},  {kGlyphVowel, "o", "o", "o"},
                    {kGlyphVowel, "a", "o", "o"},   {kGlyphVowel, "ai", "e", "ai"}, {kGlyphVowel, "e", "e", "ai"},
                    {kGlyphVowel, "au", "au", "au"}, {kGlyphVowel, "a", "au", "au"}, {kGlyphFull, "o", "e", "o"},
                    {kGlyphFull, "A", "e", "o"},    {kGlyphFull, "au", "ai", "au"}, {kGlyphFull, "A", "ai", "au"},
                    {kGlyphFull, "", "", "", false, true},
                    {kGlyphFull, "a", "", "", true}};
  // clang-format on
  // The sign's first stroke completes a half consonant.
  reading.halfCompletions = {{"A", "a"}, {"o", "e"}, {"au", "ai"}};
  reading.punctuationCloses = true;
  reading.marksOnce = true;
  reading.halantOnLastFull = true;
  reading.keepOpenAfterCompletedHalf = kAfterLetter;
  reading.keepOpenAfterDigit = TraitOf(kGlyphAccent);
  StepsOf(rows, SarvelRules(), reading);
  // This must follow StepsOf, which assigns traits[' '] anew and would erase this bit.
  reading.traits[' '] |= kMovingBlank;  // a blank typed before an attaching glyph comes after it
}

void SanskritReading(const ByteTable<GlyphRow>& rows, GlyphReading& reading) {
  reading.endOfText = TraitOf(kGlyphInvalid);
  reading.separator = ItransSeparatorRule();
  // clang-format off
  reading.merges = {{kGlyphVowel, "a", "A", "A", true}, {kGlyphVowel, "A", "e", "o", true},
                    {kGlyphFull, "A", "e", "o", true},  {kGlyphVowel, "A", "ai", "au", true},
                    {kGlyphFull, "A", "ai", "au", true}, {kGlyphVowel, "e", "e", "ai", true},
                    {kGlyphFull, "a", "", "", true}};
  // clang-format on
  reading.nuktaForms = {{"kh", "K"}, {"k", "q"}, {"g", "G"}, {"j", "z"}, {"Dh", ".Dh"}, {"D", ".D"}, {"ph", "f"}};
  StepsOf(rows, SanskritRules(), reading);
}

}  // namespace

std::string_view PaddedTexts::Keep(std::string_view text) {
  // An empty text is not stored; the caller gets a default view.
  if (text.empty()) return {};
  return KeepNew(text);
}

std::string_view PaddedTexts::Extend(std::string_view text, char byte) {
  // The text is grown in place only when its view starts at the most recently kept text. Otherwise
  // it is copied first, so the text it came from is left unchanged.
  if (text.empty() || texts_.empty() || text.data() != texts_.back().data()) text = KeepNew(text);
  std::string& kept = texts_.back();
  // The byte is inserted before the padding, so the padding stays kPadding bytes long. For
  // example, kept "ka" plus padding, extended by 'i', becomes "kai" plus padding, and the view
  // returned is "kai".
  kept.insert(text.size(), 1, byte);
  return std::string_view(kept).substr(0, text.size() + 1);
}

std::string_view PaddedTexts::KeepNew(std::string_view text) {
  std::string& kept = texts_.emplace_back(text);
  // Each kept text is followed by kPadding zero bytes within its own string. The returned view
  // leaves them out.
  kept.append(kPadding, '\0');
  return std::string_view(kept).substr(0, text.size());
}

void ReadingOf(const SyllabicDecoding& decoding, GlyphReading& reading) {
  const ByteTable<GlyphRow> rows = decoding.rows();
  switch (decoding.rules) {
    case GlyphReadingRules::kSarvel: SarvelReading(rows, reading); break;
    case GlyphReadingRules::kSanskrit: SanskritReading(rows, reading); break;
  }
  // Kept padded: the vowels that merges and completions give are written as
  // letters' vowels, and the vowels merges look for are compared by key.
  for (SignMerge& merge : reading.merges) {
    // The text is kept before its key is taken, so the key is taken from the kept copy.
    merge.result = reading.texts.Keep(merge.result);
    merge.vowel = reading.texts.Keep(merge.vowel);
    merge.vowelKey = KeyOf(merge.vowel);
  }
  for (TextChange& completion : reading.halfCompletions) completion.to = reading.texts.Keep(completion.to);
  // For each byte whose step is a sign, this collects in list order the merges whose sign equals
  // that sign's vowel text, compared by content, plus every merge with an empty sign, which fits
  // all signs.
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const GlyphStep& step = reading.steps[byte];
    if (step.action != GlyphAction::kSign) continue;
    std::copy_if(reading.merges.begin(), reading.merges.end(), std::back_inserter(reading.mergesOf[byte]),
                 [&](const SignMerge& merge) { return merge.sign.empty() || merge.sign == step.letter.vowel; });
  }
}

}  // namespace veltrana

// Reading glyph bytes back. The romanization fonts map byte to token. The
// Devanagari fonts are read by one scan over their steps: each glyph joins
// or repairs the open syllable, which closes unless the glyph after it is
// one that its step keeps open for, and is then written in phonetic order.
// A syllable whose glyph a step declines goes back to the rules.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <span>
#include <type_traits>
#include <utility>

#include "CompiledOnce.h"
#include "GlyphDecoderRules.h"
#include "GlyphDecoderScan.h"
#include "GlyphFontConversion.h"
#include "LineTracker.h"

namespace veltrana {
namespace {

bool HasVowel(std::string_view vowel) { return !vowel.empty(); }

// The half r that a reph puts first in its syllable.
GlyphLetter HalfR() { return {kGlyphHalf, Padded<"r">(), {}, {}, {}}; }

// Whether a letter carries a modifier or an accent.
bool HasMarks(const GlyphLetter& letter) { return !letter.modifier.empty() || !letter.extra.empty(); }

bool OneOf(std::string_view text, std::initializer_list<std::string_view> texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// An empty text reads as zero bytes, which start no separator pair and
// write nothing.
const char* BytesOf(std::string_view padded) {
  static constexpr std::array<char, PaddedTexts::kPadding> kNoText{};
  return padded.empty() ? kNoText.data() : padded.data();
}

// Puts a padded text (PaddedTexts) as one fixed-size copy; a longer text
// as it is.
[[gnu::always_inline]] inline void PutPadded(tessaron::ChunkedText& output, std::string_view text) {
  constexpr std::size_t kBlock = PaddedTexts::kPadding;
  if (text.size() > kBlock) [[unlikely]] {
    output.Append(text);
    return;
  }
  output.PutFirst(std::span<const char, kBlock>(BytesOf(text), kBlock), text.size());
}

// The last byte written; '\0', which starts no separator pair, before the
// first.
inline char LastByteOf(const tessaron::ChunkedText& output) {
  const std::string_view last = output.Last();
  return last.empty() ? '\0' : last[0];
}

// Writes padded texts as key text, with the rule's separator where the
// last byte written and the text's first byte form one of its pairs.
class PaddedKeyWriter {
 public:
  PaddedKeyWriter(tessaron::ChunkedText& output, const SeparatorRule& rule)
      : output_(output), rule_(rule), last_(LastByteOf(output)) {}

  [[gnu::always_inline]] void Put(std::string_view text) {
    const char* bytes = BytesOf(text);
    const std::string_view separator = rule_.Between(last_, bytes[0]);
    if (!separator.empty()) [[unlikely]]
      output_.Append(separator);
    PutPadded(output_, text);
    if (!text.empty()) last_ = bytes[text.size() - 1];
  }

 private:
  tessaron::ChunkedText& output_;
  const SeparatorRule& rule_;
  char last_;  // '\0' before the first byte, which starts no pair
};

}  // namespace

// Where the scan stands: the glyph it reads, the line it is in, and the
// reporter, for the rules it hands a syllable back to.
class GlyphDecoder::Workings::Scan {
 public:
  Scan(std::string_view input, BadCharacterReporter& reporter) : input_(input), reporter_(reporter) {}

  // The glyph at 0-based position i.
  void MoveTo(std::size_t i) { i_ = i; }
  std::size_t at() const { return i_; }
  char byte() const { return input_[i_]; }
  // A line break here: the next line starts at the byte after it.
  void NextLine() { lines_.EndAt(static_cast<int64_t>(i_ + 1)); }
  // `count` line breaks passed, the last at 0-based position `last`.
  void PassLines(int64_t count, std::size_t last) { lines_.EndLines(count, static_cast<int64_t>(last + 1)); }
  BadCharacterReporter& reporter() { return reporter_; }
  LineTracker& lines() { return lines_; }

 private:
  std::string_view input_;
  BadCharacterReporter& reporter_;
  std::size_t i_ = 0;
  LineTracker lines_;  // positions from 1
};

GlyphDecoder::Workings::Tables::Tables(const SyllabicDecoding& decoding) {
  ReadingOf(decoding, reading);
  for (std::size_t byte = 0; byte < 256; ++byte) keepOpen[byte] = reading.steps[byte].keepOpen;
  commonPieces = PlacePairClasses();
}

GlyphDecoder::Workings::Workings(const GlyphFont& font, const SyllabicDecoding& decoding)
    : tables_(CompiledOnce<Tables>(std::string(font.code), [&decoding] { return Tables(decoding); })),
      rules_(font),
      common_(CommonPiecesOf(tables_)) {}

GlyphDecoder::Workings::CommonPieces& GlyphDecoder::Workings::CommonPiecesOf(const Tables& tables) {
  // By the font's tables, which are never destroyed.
  thread_local std::map<const Tables*, CommonPieces> kept;
  return kept[&tables];
}

// The romanization fonts read each byte by its row alone, which is what
// their rules do: the scan hands them to the rules whole.
std::unique_ptr<GlyphWorkings> GlyphDecoder::Workings::For(const GlyphFont& font, CoreShape shape) {
  const auto* decoding = std::get_if<SyllabicDecoding>(&font.decoding);
  if (shape == CoreShape::kRules || decoding == nullptr) return std::make_unique<GlyphDecoderRules>(font);
  return std::make_unique<Workings>(font, *decoding);
}

GlyphDecoder::GlyphDecoder(const GlyphFont& font, CoreShape shape) : GlyphCore(Workings::For(font, shape)) {}

// Leaves no syllable open and nothing waiting for the next glyph. Kept
// ahead of Flush, which inlines it.
[[gnu::always_inline]] inline void GlyphDecoder::Workings::DropSyllable() {
  syllable_.clear();
  made_.Clear();
  pendingI_ = 0;
  marked_ = 0;
  nukta_.reset();
}

std::string GlyphDecoder::Workings::Convert(std::string_view input, BadCharacterReporter& reporter,
                                            const tessaron::TextDrain* drain) {
  // A glyph gives a few letters at most.
  tessaron::ChunkedText output(2 * input.size() + 16);
  output.DrainTo(drain);
  output_ = &output;
  DropSyllable();
  ConvertSyllabic(input, reporter);
  output_ = nullptr;
  return output.Take();
}

// The glyph read after the one at position i. A blank that a font moves
// behind the attaching glyph after it is left to the rules.
GlyphDecoder::Workings::Lookahead GlyphDecoder::Workings::LookaheadAfter(std::string_view input, std::size_t i) const {
  auto traitsAt = [&](std::size_t at) { return tables_.reading.traits[static_cast<unsigned char>(input[at])]; };
  const std::size_t at = i + 1;
  if (at >= input.size()) [[unlikely]]
    return {tables_.reading.endOfText, nullptr, false};
  const bool blankMoves = (traitsAt(at) & kMovingBlank) != 0 && at + 1 < input.size() &&
                          (traitsAt(at + 1) & kAttaches) != 0;
  return {traitsAt(at), &tables_.reading.steps[static_cast<unsigned char>(input[at])], blankMoves};
}

// Between syllables the common runs are put at once; the glyphs after them
// are read by their steps until a step declines its glyph, and the rules
// then convert from where the scan last stood between syllables.
void GlyphDecoder::Workings::ConvertSyllabic(std::string_view input, BadCharacterReporter& reporter) {
  Scan scan(input, reporter);
  std::size_t i = 0;
  while (i < input.size()) {
    if (Between()) {
      i = PutCommonRun(input, i, scan);
      start_ = i;
    }
    const GlyphStep& step = tables_.reading.steps[static_cast<unsigned char>(input[i])];
    const Lookahead next = LookaheadAfter(input, i);
    scan.MoveTo(i);
    const StepEnd end = next.blankMoves ? StepEnd::kHandsBack : Apply(step, next, scan);
    if (end == StepEnd::kHandsBack) [[unlikely]] {
      i = HandBack(input, scan);
      continue;
    }
    if (end == StepEnd::kCloses) {
      Flush();
    } else if (syllable_.size() >= GlyphDecoderRules::kMostRows) [[unlikely]] {
      // The rules close a syllable of the most rows they hold, a letter
      // each, before the next glyph.
      scan.MoveTo(i + 1);
      i = HandBack(input, scan);
      continue;
    }
    ++i;
  }
  Flush();
}

// The syllable the scan declined at its current glyph, read again by the
// rules from where the scan last stood between syllables; returns where
// the rules stop, between syllables again.
std::size_t GlyphDecoder::Workings::HandBack(std::string_view input, Scan& scan) {
  DropSyllable();
  return rules_.ConvertSyllables(input, start_, scan.at(), *output_, scan.reporter(), scan.lines());
}

// Writes the open syllable before the current glyph, which then stands
// between syllables.
void GlyphDecoder::Workings::CloseBefore(const Scan& scan) {
  Flush();
  start_ = scan.at();
}

// Kept ahead of the scan, which inlines it for the common glyphs.
[[gnu::always_inline]] inline void GlyphDecoder::Workings::Push(const GlyphStep& step) {
  marked_ += step.marks;
  syllable_.push_back(step.letter);
  if (nukta_) [[unlikely]]
    MarkWithNukta(syllable_.back());
}

// The letter just pushed takes the nukta form that the glyph before it gave.
void GlyphDecoder::Workings::MarkWithNukta(Letter& letter) {
  std::string marked(nukta_->to);
  marked += letter.consonants.substr(nukta_->from.size());
  letter.consonants = Made(marked);
  nukta_.reset();
}

// What a merge depends on besides the letter's vowel: the sign's byte, the
// letter's class and whether an i sign waits; never 0.
uint32_t GlyphDecoder::Workings::ChoiceContext(const Letter& last, unsigned char byte) const {
  return byte | static_cast<uint32_t>(last.cls & 0xFF) << 8 | uint32_t{pendingI_ == 0} << 16 | 1u << 24;
}

// The merge that a sign's byte makes with a letter: the first of its merges
// that applies, remembered for what it depends on.
[[gnu::always_inline]] inline const GlyphDecoder::Workings::MergeChoice& GlyphDecoder::Workings::ChoiceFor(
    const GlyphStep& step, const Letter& last, unsigned char byte) {
  const uint64_t vowel = KeyOf(last.vowel);
  const uint32_t context = ChoiceContext(last, byte);
  MergeChoice& choice = mergeChoices_[((vowel ^ uint64_t{context} << 32) * 0x9E3779B97F4A7C15u) >> 56];
  if (choice.vowel == vowel && choice.context == context) [[likely]]
    return choice;
  return Choose(choice, step, last, byte);
}

// Between syllables, with no blank moving: the common pieces from i put at
// once. A piece is a common syllable (a letter that joins the syllable as it
// is, alone, with the vowel sign merged into it or the mark after it, or
// after the i sign) or a glyph that stands between syllables; its first
// byte and the byte after it give its text and the bytes it takes; a pair
// met for the first time is placed, and the run goes on. Stops at the first
// piece that needs the scan's steps, or where a piece could read past the
// end; returns where the scan goes on.
std::size_t GlyphDecoder::Workings::PutCommonRun(std::string_view input, std::size_t i, Scan& scan) {
  // A piece reads the two bytes after it.
  const std::size_t stop = input.size() < 3 ? 0 : input.size() - 3;
  if (i >= stop || !PrepareCommonPieces()) return i;
  CommonRun run{i, tables_.pairClassOf[static_cast<unsigned char>(LastByteOf(*output_))], 0, 0};
  while (run.at < stop) {
    if (PutCommonBlock(input, std::min(stop, run.at + kCommonBlock), run)) continue;
    const auto first = static_cast<unsigned char>(input[run.at]);
    const auto after = static_cast<unsigned char>(input[run.at + 1]);
    if (common_.pairs[first << 8 | after] != kUnplaced) break;
    PlaceCommonPiece(first, after);
  }
  scan.PassLines(run.lineBreaks, run.lastLineBreak);
  return run.at;
}

// The pieces of a run that start before `end`, written with one check for
// room; false where a piece needs the scan's steps. A piece closes where
// the glyph after it keeps nothing open and is no blank that moves behind
// the glyph after that: what the steps then do is what its text holds.
[[gnu::always_inline]] inline bool GlyphDecoder::Workings::PutCommonBlock(std::string_view input, std::size_t end,
                                                                          CommonRun& run) {
  static_assert(kMovingBlank >> 1 == kAttaches);
  // Kept in locals: the bytes written through `to` could alias members.
  const GlyphReading& reading = tables_.reading;
  const auto& keepOpen = tables_.keepOpen;
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(input[at]); };
  const uint16_t* const pairs = common_.pairs.begin();
  const CommonText* const texts = common_.texts.data();
  tessaron::ChunkedText& output = *output_;
  constexpr std::size_t kRoom = kCommonBlock * CommonText::kMost;
  static_assert(kRoom <= tessaron::ChunkedText::kMostRoom);
  char* to = output.End(kRoom);
  CommonRun now = run;
  // Whether the glyph at `at` keeps the one before it open, and whether it
  // is a blank that moves behind the glyph after it.
  const auto keepsOpen = [&](std::size_t at) { return (reading.traits[byteAt(at)] & keepOpen[byteAt(at - 1)]) != 0; };
  const auto blankMoves = [&](std::size_t at) {
    return ((reading.traits[byteAt(at)] & kMovingBlank) >> 1 & reading.traits[byteAt(at + 1)]) != 0;
  };
  // Puts the piece at now.at, of `taken` bytes; false where it is no common
  // piece. Called with the bytes a common piece would take as a constant,
  // chosen by a branch: the next piece's start then waits on no load.
  const auto put = [&](auto taken) {
    const std::size_t i = now.at;
    const uint16_t pair = pairs[byteAt(i) << 8 | byteAt(i + 1)];
    if ((pair >> kTakenShift) != taken || keepsOpen(i + taken) || blankMoves(i + taken)) return false;
    const CommonText& text = texts[pair & kTextMask];
    if ((text.separatedAfter & now.lastClass) != 0) [[unlikely]] {
      output.SetEnd(to);
      output.Append(reading.separator.Between(LastByteOf(output), text.bytes[0]));
      to = output.End(kRoom);
    }
    std::memcpy(to, text.bytes.data(), CommonText::kMost);
    to += text.length;
    now.lastClass = (now.lastClass & text.lastKept) | text.lastClass;
    now.lineBreaks += text.lineBreak;
    now.lastLineBreak = text.lineBreak != 0 ? i : now.lastLineBreak;
    now.at = i + taken;
    return true;
  };
  using One = std::integral_constant<std::size_t, 1>;
  using Two = std::integral_constant<std::size_t, 2>;
  bool common = true;
  while (common && now.at < end) common = keepsOpen(now.at + 1) ? put(Two()) : put(One());
  output.SetEnd(to);
  run = now;
  return common;
}

// Makes room for the common pieces, once: a table of pairs in which none
// is placed yet. False where the font has no common pieces.
bool GlyphDecoder::Workings::PrepareCommonPieces() {
  if (!tables_.commonPieces) return false;
  if (common_.pairs.size() == 0) common_.pairs = ZeroedArray<uint16_t>(std::size_t{1} << 16);
  return true;
}

// The common piece (PutCommonRun) that starts with the bytes `first` and
// `after`, placed in the table of pairs, with its text as the steps write it
// after a byte that forms no separator pair with it.
void GlyphDecoder::Workings::PlaceCommonPiece(std::size_t first, std::size_t after) {
  const auto place = [&](const std::string& text, bool lineBreak) -> std::optional<uint16_t> {
    if (text.size() > CommonText::kMost || common_.texts.size() == kMostCommonTexts) return std::nullopt;
    const auto index = static_cast<uint16_t>(common_.texts.size());
    const auto [slot, added] = common_.placed.try_emplace((lineBreak ? "1" : "0") + text, index);
    if (added) {
      CommonText& kept = common_.texts.emplace_back();
      std::copy(text.begin(), text.end(), kept.bytes.begin());
      kept.separatedAfter = tables_.separatedBefore[static_cast<unsigned char>(kept.bytes[0])];
      kept.lastClass = text.empty() ? 0 : tables_.pairClassOf[static_cast<unsigned char>(text.back())];
      kept.lastKept = text.empty() ? ~0u : 0;
      kept.length = static_cast<uint8_t>(text.size());
      kept.lineBreak = lineBreak ? 1 : 0;
    }
    return slot->second;
  };
  // The text of a syllable as Flush writes it. Its marks must follow
  // letters that write something, as they then do without a separator.
  const auto syllableText = [&](std::initializer_list<Letter> letters, int pendingI) -> std::optional<uint16_t> {
    const bool marked = std::any_of(letters.begin(), letters.end(), HasMarks);
    const bool written = std::any_of(letters.begin(), letters.end(),
                                     [](const Letter& l) { return !l.consonants.empty() || HasVowel(l.vowel); });
    if (marked && !written) return std::nullopt;
    return place(FlushedText(letters, pendingI), false);
  };
  // A text the steps write with no separator before it: the run puts one
  // where a pair starts with the last byte written, so it is common only
  // where no pair ends with its first byte.
  const auto unseparated = [&](std::string_view text, bool lineBreak) -> std::optional<uint16_t> {
    if (tables_.separatedBefore[static_cast<unsigned char>(BytesOf(text)[0])] != 0) return std::nullopt;
    return place(std::string(text), lineBreak);
  };
  const auto commonLetter = [](const GlyphStep& step) { return step.action == GlyphAction::kPush && step.marks == 0; };
  // The text of a glyph with the glyph after it, which keeps it open: the
  // i sign with the letter it goes after, which takes the letter's vowel; a
  // half form with the letter it joins; a letter with its vowel sign, mark
  // or reph.
  const auto withNext = [&](const GlyphStep& step, const GlyphStep& next,
                            unsigned char byte) -> std::optional<uint16_t> {
    if (step.action == GlyphAction::kPreBaseI) {
      const bool takesI = commonLetter(next) && HasVowel(next.letter.vowel);
      return takesI ? syllableText({next.letter}, 1) : std::nullopt;
    }
    if (step.action == GlyphAction::kHalf) {
      const bool joins = step.marks == 0 && commonLetter(next);
      return joins ? syllableText({step.letter, next.letter}, 0) : std::nullopt;
    }
    if (!commonLetter(step)) return std::nullopt;
    if (next.action == GlyphAction::kSign && HasVowel(step.letter.vowel)) {
      const MergeChoice& choice = ChoiceFor(next, step.letter, byte);
      Letter merged = step.letter;
      merged.vowel = choice.result;
      return choice.merges ? syllableText({merged}, 0) : std::nullopt;
    }
    if (next.action == GlyphAction::kReph && step.letter.cls == kGlyphFull) {
      return syllableText({HalfR(), step.letter}, 0);
    }
    const GlyphLetter& mark = next.letter;
    const bool commonMark = next.action == GlyphAction::kModifier && mark.consonants.empty() && mark.vowel.empty() &&
                            mark.extra.empty();
    return commonMark ? syllableText({step.letter, mark}, 0) : std::nullopt;
  };
  // A glyph that stands between syllables, as a piece of its own.
  const auto between = [&](const GlyphStep& step, unsigned char byte) -> std::optional<uint16_t> {
    switch (step.action) {
      case GlyphAction::kNothing: return unseparated({}, false);
      case GlyphAction::kCopy:
      case GlyphAction::kDigitMark: return unseparated(std::string(1, static_cast<char>(byte)), false);
      case GlyphAction::kPunctuation: return place(std::string(step.letter.consonants), false);
      case GlyphAction::kLineBreak: return unseparated(step.letter.consonants, true);
      default: return std::nullopt;
    }
  };
  const GlyphStep& step = tables_.reading.steps[first];
  const GlyphTraits traits = tables_.reading.traits[after];
  std::optional<uint16_t> text;
  uint16_t taken = 0;
  if ((traits & step.keepOpen) == 0) {
    text = commonLetter(step) ? syllableText({step.letter}, 0) : between(step, static_cast<unsigned char>(first));
    taken = 1;
  } else if ((traits & kMovingBlank) == 0) {
    text = withNext(step, tables_.reading.steps[after], static_cast<unsigned char>(after));
    taken = 2;
  }
  common_.pairs[first << 8 | after] = text ? static_cast<uint16_t>(taken << kTakenShift | *text) : kDeclined;
}

// Gives each byte that starts separator pairs the class of the bytes that
// start the same pairs, and each first byte the classes it takes a
// separator after; false where there are more classes than bits.
bool GlyphDecoder::Workings::Tables::PlacePairClasses() {
  using ByteSet = SeparatorRule::ByteSet;
  const auto has = [](const ByteSet& set, std::size_t byte) { return (set[byte >> 6] >> (byte & 63) & 1) != 0; };
  std::vector<ByteSet> classes;
  for (std::size_t last = 0; last < 256; ++last) {
    const ByteSet firsts = reading.separator.FirstsAfter(static_cast<char>(last));
    if (firsts == ByteSet{}) continue;
    const auto found = std::find(classes.begin(), classes.end(), firsts);
    const std::size_t index = static_cast<std::size_t>(found - classes.begin());
    if (found == classes.end()) classes.push_back(firsts);
    if (index >= 32) return false;
    pairClassOf[last] = uint32_t{1} << index;
    for (std::size_t first = 0; first < 256; ++first) {
      if (has(firsts, first)) separatedBefore[first] |= pairClassOf[last];
    }
  }
  return true;
}

// What Flush writes for a syllable of `letters` with `pendingI` i signs
// waiting, after a byte that forms no separator pair with it. Called
// between syllables, where Flush leaves the syllable as it finds it.
std::string GlyphDecoder::Workings::FlushedText(std::initializer_list<Letter> letters, int pendingI) {
  tessaron::ChunkedText written(0);
  tessaron::ChunkedText* const output = std::exchange(output_, &written);
  syllable_.assign(letters);
  pendingI_ = pendingI;
  marked_ = static_cast<int>(std::count_if(syllable_.begin(), syllable_.end(), HasMarks));
  Flush();
  output_ = output;
  return written.Take();
}

// A vowel sign, most often merged into the letter just read.
[[gnu::always_inline]] inline GlyphDecoder::Workings::SignMerged GlyphDecoder::Workings::MergeSign(
    const GlyphStep& step, const Scan& scan) {
  if (!syllable_.empty() && HasVowel(syllable_.back().vowel)) [[likely]] {
    const MergeChoice& choice = ChoiceFor(step, syllable_.back(), static_cast<unsigned char>(scan.byte()));
    if (choice.merges) [[likely]] {
      syllable_.back().vowel = choice.result;
      return SignMerged::kIntoLetter;
    }
  }
  return MergeSignInSyllable(step, scan);
}

[[gnu::always_inline]] inline GlyphDecoder::Workings::StepEnd GlyphDecoder::Workings::Apply(const GlyphStep& step,
                                                                                            const Lookahead& next,
                                                                                            Scan& scan) {
  constexpr StepEnd kHandsBack = StepEnd::kHandsBack;
  const bool keptOpen = (next.traits & step.keepOpen) != 0;
  const StepEnd closes = keptOpen ? StepEnd::kKeepsOpen : StepEnd::kCloses;
  switch (step.action) {
    case GlyphAction::kInvalid: return kHandsBack;
    case GlyphAction::kCopy:
      if (!Between()) return kHandsBack;
      output_->Put(scan.byte());
      return StepEnd::kKeepsOpen;
    case GlyphAction::kPush: Push(step); return closes;
    case GlyphAction::kSign: {
      const SignMerged merged = MergeSign(step, scan);
      if (merged == SignMerged::kDeclined) return kHandsBack;
      const bool completedHalf = merged == SignMerged::kCompletedHalf;
      return keptOpen || (completedHalf && (next.traits & tables_.reading.keepOpenAfterCompletedHalf) != 0)
                 ? StepEnd::kKeepsOpen
                 : StepEnd::kCloses;
    }
    case GlyphAction::kHalf:
      if (!keptOpen) return kHandsBack;
      Push(step);
      return StepEnd::kKeepsOpen;
    case GlyphAction::kPunctuation:
      if (tables_.reading.punctuationCloses && !syllable_.empty()) CloseBefore(scan);
      if (!Between()) return kHandsBack;
      PaddedKeyWriter(*output_, tables_.reading.separator).Put(step.letter.consonants);
      return StepEnd::kKeepsOpen;
    case GlyphAction::kModifier:
      if (syllable_.empty()) return kHandsBack;
      AddModifier(step);
      return closes;
    case GlyphAction::kAccent: {
      if (syllable_.empty()) return kHandsBack;
      const bool afterDigit = syllable_.front().cls == kGlyphSpecial;
      AddAccent(step);
      return keptOpen || (afterDigit && (next.traits & tables_.reading.keepOpenAfterDigit) != 0) ? StepEnd::kKeepsOpen
                                                                                                 : StepEnd::kCloses;
    }
    case GlyphAction::kHalant: return TakeVowel() ? closes : kHandsBack;
    case GlyphAction::kPreBaseI:
      if (!syllable_.empty()) CloseBefore(scan);
      if (!keptOpen) return kHandsBack;
      ++pendingI_;
      return StepEnd::kKeepsOpen;
    case GlyphAction::kNukta: return next.step != nullptr && MarkNukta(*next.step) ? StepEnd::kKeepsOpen : kHandsBack;
    case GlyphAction::kRephOverVowel: AddRephOverVowel(); return closes;
    case GlyphAction::kReph: return AddReph() ? closes : kHandsBack;
    case GlyphAction::kJoinedConsonant: return JoinConsonant(step) ? closes : kHandsBack;
    case GlyphAction::kAppendR:
    case GlyphAction::kAppendY:
    case GlyphAction::kKta: return AppendToLast(step) ? closes : kHandsBack;
    case GlyphAction::kDigitMark:
      if (!syllable_.empty()) CloseBefore(scan);
      if (keptOpen) {
        Push(step);
        return StepEnd::kKeepsOpen;
      }
      if (!Between()) return kHandsBack;
      output_->Put(scan.byte());
      return StepEnd::kKeepsOpen;
    case GlyphAction::kNothing: return StepEnd::kKeepsOpen;
    case GlyphAction::kLineBreak:
      if (!Between()) return kHandsBack;
      PutPadded(*output_, step.letter.consonants);
      scan.NextLine();
      return StepEnd::kKeepsOpen;
  }
  return StepEnd::kKeepsOpen;
}

namespace {

template <class Letters, class Predicate>
auto LastOf(Letters& letters, Predicate predicate) -> decltype(&letters.back()) {
  for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
    if (predicate(*it)) return &*it;
  }
  return nullptr;
}

template <class Letters, class Predicate>
bool AnyOf(const Letters& letters, Predicate predicate) {
  return std::any_of(letters.begin(), letters.end(), predicate);
}

}  // namespace

std::string_view GlyphDecoder::Workings::Made(std::string_view text) { return made_.Keep(text); }

// Adds a letter to consonants: in place where they are the last text made.
void GlyphDecoder::Workings::Extend(std::string_view& consonants, char letter) {
  consonants = made_.Extend(consonants, letter);
}

void GlyphDecoder::Workings::PushHalfR() { syllable_.insert(syllable_.begin(), HalfR()); }

// Merges a vowel sign into the letter with a vowel before it, or completes
// a half form with the sign's first stroke.
GlyphDecoder::Workings::SignMerged GlyphDecoder::Workings::MergeSignInSyllable(const GlyphStep& step,
                                                                               const Scan& scan) {
  if (syllable_.empty()) return SignMerged::kDeclined;
  if (Letter* last = LastOf(syllable_, [](const Letter& l) { return HasVowel(l.vowel); })) {
    const MergeChoice& choice = ChoiceFor(step, *last, static_cast<unsigned char>(scan.byte()));
    if (!choice.merges) return SignMerged::kDeclined;
    last->vowel = choice.result;
    return SignMerged::kIntoLetter;
  }
  const auto completion = std::find_if(tables_.reading.halfCompletions.begin(), tables_.reading.halfCompletions.end(),
                                       [&](const TextChange& c) { return c.from == step.letter.vowel; });
  Letter* half = LastOf(syllable_, [](const Letter& l) { return l.cls == kGlyphHalf && !HasVowel(l.vowel); });
  if (half == nullptr || completion == tables_.reading.halfCompletions.end()) return SignMerged::kDeclined;
  half->cls = kGlyphFull;
  half->vowel = completion->to;
  return SignMerged::kCompletedHalf;
}

// Finds the first of a sign's merges that applies to the letter, for the
// slot of its choice.
const GlyphDecoder::Workings::MergeChoice& GlyphDecoder::Workings::Choose(MergeChoice& choice, const GlyphStep& step,
                                                                          const Letter& last, unsigned char byte) {
  const uint64_t vowel = KeyOf(last.vowel);
  const bool noPendingI = pendingI_ == 0;
  choice = {vowel, ChoiceContext(last, byte), false, {}};
  const bool sameVowel = vowel == KeyOf(step.letter.vowel);
  for (const SignMerge& merge : tables_.reading.mergesOf[byte]) {
    if (merge.cls == last.cls && (merge.vowelKey == 0 || merge.vowelKey == vowel) &&
        (!merge.withoutPendingI || noPendingI) && (!merge.sameVowel || sameVowel)) {
      choice.merges = true;
      choice.result = merge.result.empty() ? step.letter.vowel : merge.result;
      break;
    }
  }
  return choice;
}

// A modifier that carries a reph puts a half r first; where the font holds
// each mark once, a mark already there adds nothing.
void GlyphDecoder::Workings::AddModifier(const GlyphStep& step) {
  const bool once = tables_.reading.marksOnce;
  const bool present = once && AnyOf(syllable_, [&](const Letter& l) {
                         return l.cls == kGlyphModifier && l.modifier == step.letter.modifier;
                       });
  if (step.letter.consonants.empty()) {
    if (!present) Push(step);
    return;
  }
  const bool hasReph = once &&
                       AnyOf(syllable_, [](const Letter& l) { return l.cls == kGlyphHalf && l.consonants == "r"; });
  if (present || hasReph) return;
  PushHalfR();
  Letter& mark = syllable_.emplace_back();
  mark.cls = kGlyphModifier;
  mark.modifier = step.letter.modifier;
  ++marked_;
}

void GlyphDecoder::Workings::AddAccent(const GlyphStep& step) {
  const bool present = tables_.reading.marksOnce && AnyOf(syllable_, [&](const Letter& l) {
                         return l.cls == kGlyphAccent && l.extra == step.letter.extra;
                       });
  if (!present) Push(step);
}

// The halant takes the vowel of the letter before it; false when there is
// none to take.
bool GlyphDecoder::Workings::TakeVowel() {
  Letter* letter = nullptr;
  if (tables_.reading.halantOnLastFull) {
    letter = LastOf(syllable_, [](const Letter& l) { return l.cls == kGlyphFull; });
  } else if (!syllable_.empty() && HasVowel(syllable_.back().vowel)) {
    letter = &syllable_.back();
  }
  if (letter == nullptr) return false;
  letter->vowel = {};
  return true;
}

// A nukta marks the consonant of the glyph after it; false when that glyph
// has no consonant with a nukta form.
bool GlyphDecoder::Workings::MarkNukta(const GlyphStep& next) {
  if (next.letter.cls != kGlyphFull && next.letter.cls != kGlyphHalf) return false;
  for (const TextChange& form : tables_.reading.nuktaForms) {
    if (next.letter.consonants.starts_with(form.from)) {
      nukta_ = form;
      return true;
    }
  }
  return false;
}

// Drawn over i it makes I, over a vocalic r the letter r; with no such
// vowel it is a half r that starts the syllable.
void GlyphDecoder::Workings::AddRephOverVowel() {
  Letter* vowel = LastOf(syllable_, [](const Letter& l) {
    return l.cls == kGlyphVowel && OneOf(l.vowel, {"i", "R^i", "R^I"});
  });
  if (vowel == nullptr) {
    PushHalfR();
  } else if (vowel->vowel == "i") {
    vowel->vowel = Padded<"I">();
  } else {
    vowel->cls = kGlyphFull;
    vowel->consonants = Padded<"r">();
  }
}

// A reph after i makes I; after a full letter it is a half r that starts
// the syllable, once. False where there is no letter it fits.
bool GlyphDecoder::Workings::AddReph() {
  Letter* last = LastOf(syllable_, [](const Letter& l) {
    return l.cls == kGlyphFull || (l.cls == kGlyphVowel && OneOf(l.vowel, {"i", "I", "q", "Q"}));
  });
  if (last == nullptr) return false;
  if (last->cls == kGlyphVowel && last->vowel == "i") {
    last->vowel = Padded<"I">();
  } else if (!(last->cls == kGlyphVowel && last->vowel == "I") &&
             !AnyOf(syllable_, [](const Letter& l) { return l.cls == kGlyphHalf && l.consonants == "r"; })) {
    PushHalfR();
  }
  return true;
}

// A rakar or ya post form after a letter with a vowel, or after a half form
// (k + ya is written 4B 28): that letter loses its vowel and the form
// follows as a letter of its own. False where the letter before it cannot
// take it.
bool GlyphDecoder::Workings::JoinConsonant(const GlyphStep& step) {
  if (syllable_.empty()) return false;
  Letter& last = syllable_.back();
  if (last.consonants.empty() || (!HasVowel(last.vowel) && last.cls != kGlyphHalf)) return false;
  last.vowel = {};
  Letter& letter = syllable_.emplace_back();
  letter.cls = kGlyphFull;
  letter.consonants = step.letter.consonants;
  letter.vowel = Padded<"a">();
  return true;
}

// A rakar, ya post form or k that joins the consonants of the letter before
// it; false when there is no letter it fits.
bool GlyphDecoder::Workings::AppendToLast(const GlyphStep& step) {
  if (step.action == GlyphAction::kAppendR) {
    Letter* last = LastOf(syllable_, [](const Letter& l) { return l.cls == kGlyphFull || l.cls == kGlyphHalf; });
    if (last == nullptr) return false;
    if (!(last->consonants.size() >= 2 && last->consonants.ends_with("r"))) Extend(last->consonants, 'r');
    return true;
  }
  if (step.action == GlyphAction::kAppendY) {
    Letter* last = LastOf(syllable_, [](const Letter& l) { return l.cls == kGlyphFull; });
    if (last == nullptr || last->vowel != "a") return false;
    Extend(last->consonants, 'y');
    return true;
  }
  Letter* tt = LastOf(syllable_, [](const Letter& l) { return l.cls == kGlyphFull && l.consonants == "tt"; });
  if (tt == nullptr) return false;
  tt->consonants = Padded<"kt">();
  return true;
}

// Writes the syllable's letters in phonetic order: each letter's consonants
// and vowel (the first letters with a vowel take the pending i signs), the
// i signs left over, then all modifiers and all accents. The marks join the
// letters without a separator, unless they are all the syllable writes.
void GlyphDecoder::Workings::Flush() {
  tessaron::ChunkedText& output = *output_;
  PaddedKeyWriter writer(output, tables_.reading.separator);
  const std::size_t start = output.Size();
  int pending = pendingI_;
  for (const Letter& letter : syllable_) {
    writer.Put(letter.consonants);
    const bool takesI = HasVowel(letter.vowel) && pending > 0;
    pending -= takesI ? 1 : 0;
    writer.Put(takesI ? Padded<"i">() : letter.vowel);
  }
  for (; pending > 0; --pending) writer.Put(Padded<"i">());
  if (marked_ > 0) WriteMarks(start);
  DropSyllable();
}

// The modifiers and accents of the syllable, after its letters
// that began at `start`.
void GlyphDecoder::Workings::WriteMarks(std::size_t start) {
  tessaron::ChunkedText& output = *output_;
  const SeparatorRule& separator = tables_.reading.separator;
  const auto mark = [&](std::string_view text) {
    if (output.Size() == start) {
      KEYAPPEND(output, text, separator);
    } else {
      AppendShort(output, text);
    }
  };
  for (const Letter& letter : syllable_) {
    mark(letter.modifier);
  }
  for (const Letter& letter : syllable_) mark(letter.extra);
}

}  // namespace veltrana

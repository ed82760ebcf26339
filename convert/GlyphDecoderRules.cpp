// The glyph decoder's rules: one walk per kind of font, each building its
// syllables from whole rows.
#include "GlyphDecoderRules.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

#include "CompiledOnce.h"

namespace veltrana {

namespace {

GlyphRow MadeRow(int cls, std::optional<std::string> consonants, std::optional<std::string> vowel = std::nullopt,
                 std::optional<std::string> modifier = std::nullopt) {
  return GlyphRow{cls, std::move(consonants), std::move(vowel), std::move(modifier)};
}

bool HasVowel(const GlyphRow& row) { return row.vowel.has_value() && !row.vowel->empty(); }

// A row that writes nothing but marks, as an error mark makes.
bool IsMarkRow(const GlyphRow& row) {
  return row.cls == kGlyphPunctuation && !row.consonants && !row.vowel && row.modifier;
}

bool Is(const std::optional<std::string>& field, std::initializer_list<std::string_view> texts) {
  return field && std::find(texts.begin(), texts.end(), *field) != texts.end();
}

bool In(int cls, std::initializer_list<int> classes) {
  return std::find(classes.begin(), classes.end(), cls) != classes.end();
}

template <class Predicate>
GlyphRow* LastRow(std::vector<GlyphRow>& rows, Predicate predicate) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (predicate(*it)) return &*it;
  }
  return nullptr;
}

template <class Predicate>
bool AnyRow(const std::vector<GlyphRow>& rows, Predicate predicate) {
  return std::any_of(rows.begin(), rows.end(), predicate);
}

const GlyphRow kNoRow{};

// A line break at 0-based byte i: the next line starts at the byte after it.
void NextLineAfter(std::size_t i, int64_t& line, int64_t& lineStart) {
  ++line;
  lineStart = static_cast<int64_t>(i + 2);
}

}  // namespace

GlyphDecoderRules::Tables::Tables(const GlyphFont& font) {
  if (const auto* decoding = std::get_if<SyllabicDecoding>(&font.decoding)) {
    const bool sarvel = decoding->rules == GlyphReadingRules::kSarvel;
    syllabic = Syllabic{decoding->rules, decoding->rows(), sarvel ? OstrivalSeparatorRule() : ItransSeparatorRule()};
  } else {
    pairs = std::get<TransPairsProvider>(font.decoding)();
  }
}

GlyphDecoderRules::GlyphDecoderRules(const GlyphFont& font)
    : tables_(CompiledOnce<Tables>(std::string(font.code), [&font] { return Tables(font); })) {}

// The Devanagari fonts write the mark inside the syllable being built, as
// a row of its own after its letters (a byte that is no glyph, met with no
// syllable open, writes its mark at once); marks that follow one another share
// the first one's row, since a syllable writes its marks one after the
// other all the same, and a long run of bad glyphs keeps one row. The
// romanization fonts write it where the output stands.
void GlyphDecoderRules::PutMark(std::string_view mark) {
  if (!tables_.syllabic) {
    output_->Append(mark);
  } else if (!syllable_.empty() && IsMarkRow(syllable_.back())) {
    *syllable_.back().modifier += mark;
  } else {
    syllable_.push_back(MadeRow(kGlyphPunctuation, std::nullopt, std::nullopt, std::string(mark)));
  }
}

std::string GlyphDecoderRules::Convert(std::string_view input, BadCharacterReporter& reporter,
                                       const tessaron::TextDrain* drain) {
  // A glyph gives a few letters at most.
  tessaron::ChunkedText output(2 * input.size() + 16);
  output.DrainTo(drain);
  output_ = &output;
  syllable_.clear();
  pendingI_ = 0;
  if (!tables_.syllabic) {
    ConvertSimple(input, reporter);
  } else {
    LineTracker lines;
    reporter_ = &reporter;
    lines_ = &lines;
    ConvertSyllabic(input, 0, input.size());
  }
  output_ = nullptr;
  return output.Take();
}

std::size_t GlyphDecoderRules::ConvertSyllables(std::string_view input, std::size_t from, std::size_t past,
                                                tessaron::ChunkedText& output, BadCharacterReporter& reporter,
                                                LineTracker& lines) {
  output_ = &output;
  reporter_ = &reporter;
  lines_ = &lines;
  const std::size_t end = ConvertSyllabic(input, from, past);
  output_ = nullptr;
  return end;
}

// Writes the syllable's letters in phonetic order: each row's consonants
// and vowel (the first rows with a vowel take the pending i signs), the
// i signs left over, then all modifiers and all accents. The marks join
// the letters without a separator, unless they are all the syllable writes.
void GlyphDecoderRules::Flush() {
  const SeparatorRule& separator = tables_.syllabic->separator;
  std::string letters;
  int pending = pendingI_;
  for (const GlyphRow& row : syllable_) {
    if (row.consonants) KEYAPPEND(letters, *row.consonants, separator);
    if (HasVowel(row) && pending > 0) {
      --pending;
      KEYAPPEND(letters, "i", separator);
    } else if (row.vowel) {
      KEYAPPEND(letters, *row.vowel, separator);
    }
  }
  for (; pending > 0; --pending) KEYAPPEND(letters, "i", separator);
  KEYAPPEND(*output_, letters, separator);
  bool written = !letters.empty();
  const auto putMark = [&](const std::optional<std::string>& mark) {
    if (!mark || mark->empty()) return;
    if (written) {
      output_->Append(*mark);
    } else {
      KEYAPPEND(*output_, *mark, separator);
    }
    written = true;
  };
  for (const GlyphRow& row : syllable_) putMark(row.modifier);
  for (const GlyphRow& row : syllable_) putMark(row.extra);
  syllable_.clear();
  pendingI_ = 0;
}

void GlyphDecoderRules::ConvertSimple(std::string_view input, BadCharacterReporter& reporter) {
  tessaron::ChunkedText& output = *output_;
  int64_t line = 1;
  int64_t lineStart = 1;
  int previous = kTransInvalid;
  auto actionAt = [&](std::size_t i) {
    return i < input.size() ? tables_.pairs[static_cast<unsigned char>(input[i])].action : kTransInvalid;
  };
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char byte = input[i];
    const TransPair& pair = tables_.pairs[static_cast<unsigned char>(byte)];
    auto report = [&](bool invalid) {
      PutMark(reporter.Report({input.substr(i, 1), line, lineStart, static_cast<int64_t>(i + 1), invalid}));
    };
    switch (pair.action) {
      case kTransInvalid: report(true); break;
      case kTransUntransformable: report(false); break;
      case kTransCopySeparator:
      case kTransCopyLetter: output.Put(byte); break;
      case kTransCapital: output.Put('+', static_cast<char>(std::tolower(static_cast<unsigned char>(byte)))); break;
      case kTransToken: AppendShort(output, pair.token.value_or("")); break;
      case kTransOm: {
        // "O" before an anusvara glyph, standing alone, is om. The end of
        // the text is no glyph at all.
        const bool nextIsAnusvara =
            i + 1 < input.size() && actionAt(i + 1) == kTransToken &&
            Is(tables_.pairs[static_cast<unsigned char>(input[i + 1])].token, {"M", "MM", "+M", "+MM"});
        const bool alone = In(previous, {kTransInvalid, kTransUntransformable, kTransCopySeparator}) &&
                           In(actionAt(i + 2), {kTransInvalid, kTransUntransformable, kTransCopySeparator});
        if (nextIsAnusvara && alone) {
          output.Put('O');
          ++i;
        } else {
          AppendShort(output, byte == 'O' ? "+o" : "o");
        }
        break;
      }
      case kTransNothing: break;
      case kTransLineBreak:
        output.Append("\r\n");
        NextLineAfter(i, line, lineStart);
        break;
    }
    previous = pair.action;
  }
}

// The walk of the Devanagari fonts: each glyph read by its row and the row
// of the glyph after it. A blank typed before an attaching glyph (only
// Sarvel97 has them) is written after it: the glyph is handled at the
// blank's position and the blank at the glyph's. The glyphs that every such
// font reads alike are read here, the others by the font's own rules. It
// starts at `from`, where no syllable is open, and stops before the first
// glyph after `past` that is read at its own position with no syllable open
// and nothing waiting for it, or at the end, where it writes the last
// syllable; returns where it stopped.
std::size_t GlyphDecoderRules::ConvertSyllabic(std::string_view input, std::size_t from, std::size_t past) {
  const bool sarvel = tables_.syllabic->rules == GlyphReadingRules::kSarvel;
  const GlyphRow& blank = tables_.syllabic->rows[' '];
  // What the end of the text is to the last glyph: a carriage return to
  // Sarvel97, no glyph at all to the Sanskrit fonts.
  const GlyphRow& endOfText = sarvel ? tables_.syllabic->rows['\r'] : kNoRow;
  const std::size_t size = input.size();
  auto rowAt = [&](std::size_t i) -> const GlyphRow& {
    return tables_.syllabic->rows[static_cast<unsigned char>(input[i])];
  };
  bool blankMoved = false;
  std::size_t nextAt = from;  // where the glyph read next stands
  auto lookaheadOf = [&](std::size_t i, char& byte) -> const GlyphRow& {
    if (blankMoved) {
      blankMoved = false;
      nextAt = i;
      byte = ' ';
      return blank;
    }
    nextAt = i + 1;
    if (i + 1 >= size) {
      byte = '\r';
      return endOfText;
    }
    if (input[i + 1] == ' ' && i + 2 < size && rowAt(i + 2).attaches) {
      blankMoved = true;
      nextAt = i + 2;
      byte = input[i + 2];
      return rowAt(i + 2);
    }
    byte = input[i + 1];
    return rowAt(i + 1);
  };
  if (from >= size) return from;
  char nextByte = input[from];
  // The rows are read where they stand, in the font's table: a row holds
  // four texts, and copying the row and the next one for each glyph took
  // most of the time of a long run of half forms.
  const GlyphRow* next = &rowAt(from);
  std::optional<GlyphRow> rewritten;  // the next glyph as a nukta has marked it
  for (std::size_t i = from; i < size; ++i) {
    if (syllable_.size() >= kMostRows) [[unlikely]]
      Flush();
    if (i > past && nextAt == i && !SyllableOpen() && !rewritten) return i;
    byte_ = nextByte;
    at_ = i;
    const std::optional<GlyphRow> marked = std::exchange(rewritten, std::nullopt);
    const GlyphRow& row = marked ? *marked : *next;
    next = &lookaheadOf(i, nextByte);
    const int n = next->cls;
    bool flush = false;
    switch (row.cls) {
      case kGlyphInvalid: {
        // With no syllable open, the byte's mark stands where the byte
        // stood, before the blanks and letters after it.
        const bool open = SyllableOpen();
        Report();
        if (!open) Flush();
        break;
      }
      case kGlyphCopy: output_->Put(byte_); break;
      case kGlyphFull:
        syllable_.push_back(row);
        flush = !In(n, {kGlyphSign, kGlyphModifier, kGlyphAccent, kGlyphSpecial});
        break;
      case kGlyphHalf:
        syllable_.push_back(row);
        // The sign A completes a half form, and in Sarvel97 the signs o and au.
        if (!(In(n, {kGlyphFull, kGlyphHalf, kGlyphSpecial}) ||
              (n == kGlyphSign && (next->vowel == "A" || (sarvel && Is(next->vowel, {"o", "au"})))))) {
          Report();
        }
        break;
      default: flush = sarvel ? SarvelGlyph(row, *next) : SanskritGlyph(row, *next, rewritten); break;
    }
    if (flush) Flush();
  }
  Flush();
  return size;
}

// Reported against the glyph being read.
void GlyphDecoderRules::Report() {
  PutMark(reporter_->Report(
      {std::string_view(&byte_, 1), lines_->line(), lines_->start(), static_cast<int64_t>(at_ + 1), true}));
}

// A line break at the glyph being read: the next line starts at the byte
// after it.
void GlyphDecoderRules::NextLine() { lines_->EndAt(static_cast<int64_t>(at_ + 1)); }

// The i sign goes before the consonant it follows: it closes the open
// syllable and waits for the next letter with a vowel.
void GlyphDecoderRules::AddPreBaseI(int next) {
  if (!syllable_.empty()) Flush();
  if (!In(next, {kGlyphFull, kGlyphHalf})) Report();
  ++pendingI_;
}

// The glyphs of the Sanskrit fonts that they read their own way; true
// where the syllable closes after the glyph.
bool GlyphDecoderRules::SanskritGlyph(const GlyphRow& row, const GlyphRow& next, std::optional<GlyphRow>& rewritten) {
  const int n = next.cls;
  bool flush = false;
  switch (row.cls) {
    case kGlyphVowel:
      syllable_.push_back(row);
      flush = !(In(n, {kGlyphModifier, kGlyphAccent}) || (row.vowel == "a" && n == kGlyphSign && next.vowel == "A") ||
                (row.vowel == "e" && n == kGlyphSign && next.vowel == "e") ||
                (Is(row.vowel, {"i", "R^i", "R^I"}) && n == kGlyphSpecial && next.consonants == "&"));
      break;
    case kGlyphSign: {
      flush =
          !(In(n, {kGlyphModifier, kGlyphAccent, kGlyphSpecial}) || (n == kGlyphSign && Is(next.vowel, {"e", "ai"})));
      if (syllable_.empty()) {
        Report();
        break;
      }
      GlyphRow* last = LastRow(syllable_, HasVowel);
      if (!last || pendingI_ > 0) {
        Report();
        break;
      }
      const std::string& vowel = *last->vowel;
      const std::string& sign = *row.vowel;
      const bool independent = last->cls == kGlyphVowel;
      if (independent && vowel == "a" && sign == "A") {
        last->vowel = "A";
      } else if (vowel == "A" && sign == "e" && (independent || last->cls == kGlyphFull)) {
        last->vowel = "o";
      } else if (vowel == "A" && sign == "ai" && (independent || last->cls == kGlyphFull)) {
        last->vowel = "au";
      } else if (independent && vowel == "e" && sign == "e") {
        last->vowel = "ai";
      } else if (last->cls == kGlyphFull && vowel == "a") {
        last->vowel = sign;
      } else {
        Report();
      }
      break;
    }
    case kGlyphPunctuation: KEYAPPEND(*output_, row.consonants.value_or(""), tables_.syllabic->separator); break;
    case kGlyphModifier:
      if (syllable_.empty()) Report();
      if (row.consonants == "&" && row.modifier == ".n") {
        syllable_.insert(syllable_.begin(), MadeRow(kGlyphHalf, "r"));
        syllable_.push_back(MadeRow(kGlyphModifier, std::nullopt, std::nullopt, ".n"));
      } else {
        syllable_.push_back(row);
      }
      flush = !In(n, {kGlyphSign, kGlyphAccent, kGlyphSpecial});
      break;
    case kGlyphAccent:
      if (syllable_.empty()) Report();
      syllable_.push_back(row);
      flush = !In(n, {kGlyphSign, kGlyphModifier, kGlyphAccent, kGlyphSpecial});
      break;
    case kGlyphSpecial:
      if (row.vowel == "#") {
        if (syllable_.empty() || !HasVowel(syllable_.back())) {
          Report();
        } else {
          syllable_.back().vowel.reset();
        }
        flush = !In(n, {kGlyphFull, kGlyphHalf, kGlyphModifier, kGlyphAccent});
      } else if (row.vowel == "i") {
        AddPreBaseI(n);
      } else if (row.consonants == ".") {
        rewritten = next;
        std::string& consonants = rewritten->consonants.emplace(next.consonants.value_or(""));
        bool marked = In(n, {kGlyphFull, kGlyphHalf});
        if (marked) {
          static const std::vector<std::pair<std::string_view, std::string_view>> kNuktaForms = {
              {"kh", "K"}, {"k", "q"}, {"g", "G"}, {"j", "z"}, {"Dh", ".Dh"}, {"D", ".D"}, {"ph", "f"}};
          const auto form = std::find_if(kNuktaForms.begin(), kNuktaForms.end(),
                                         [&](const auto& f) { return consonants.starts_with(f.first); });
          marked = form != kNuktaForms.end();
          if (marked) consonants.replace(0, form->first.size(), form->second);
        }
        if (!marked) {
          rewritten.reset();
          Report();
        }
      } else if (row.consonants == "&") {
        GlyphRow* vowel = LastRow(syllable_, [](const GlyphRow& r) {
          return r.cls == kGlyphVowel && Is(r.vowel, {"i", "R^i", "R^I"});
        });
        if (!vowel) {
          syllable_.insert(syllable_.begin(), MadeRow(kGlyphHalf, "r"));
        } else if (vowel->vowel == "i") {
          vowel->vowel = "I";
        } else {
          vowel->cls = kGlyphFull;
          vowel->consonants = "r";
        }
        flush = !In(n, {kGlyphSign, kGlyphModifier, kGlyphAccent, kGlyphSpecial});
      } else {  // rakar or the post form of ya
        if (syllable_.empty()) {
          Report();
        } else {
          // A half form takes the post form too (k + ya is written 4B 28).
          // The report may add a mark to the syllable, so the last letter
          // is found by its place, not held across it.
          const std::size_t lastPlace = syllable_.size() - 1;
          const GlyphRow& last = syllable_[lastPlace];
          if (!last.consonants || (!HasVowel(last) && last.cls != kGlyphHalf)) Report();
          syllable_[lastPlace].vowel.reset();
        }
        syllable_.push_back(MadeRow(kGlyphFull, row.consonants, "a"));
        flush = !In(n, {kGlyphSign, kGlyphModifier, kGlyphAccent, kGlyphSpecial});
      }
      break;
    case kGlyphClass10:
      syllable_.push_back(row);
      flush = n != kGlyphAccent;
      break;
    case kGlyphClass11: break;
    case kGlyphClass12:
      output_->Append("\r\n");
      NextLine();
      break;
  }
  return flush;
}

// The glyphs of Sarvel97 that it reads its own way; true where the
// syllable closes after the glyph.
bool GlyphDecoderRules::SarvelGlyph(const GlyphRow& row, const GlyphRow& next) {
  const int n = next.cls;
  bool flush = false;
  switch (row.cls) {
    case kGlyphVowel:
      syllable_.push_back(row);
      flush = !(In(n, {kGlyphModifier, kGlyphAccent}) ||
                (n == kGlyphSign && Is(next.vowel, {"A", "o", "au"}) && Is(row.vowel, {"a", "A"})) ||
                (n == kGlyphSign && next.vowel == "e" && Is(row.vowel, {"e", "ai"})) ||
                (n == kGlyphSpecial && next.consonants == "R" && Is(row.vowel, {"i", "I", "q", "Q"})));
      break;
    case kGlyphSign: {
      bool completedHalf = false;
      if (syllable_.empty()) {
        Report();
        syllable_.push_back(row);
      } else if (GlyphRow* last = LastRow(syllable_, HasVowel)) {
        const std::string vowel = *last->vowel;
        const std::string& sign = *row.vowel;
        // clang-format off
        static const std::vector<std::tuple<int, std::string_view, std::string_view, std::string_view>> kMerges = {
            {kGlyphVowel, "A", "A", "A"},   {kGlyphVowel, "a", "A", "A"},   {kGlyphVowel, "o", "o", "o"},
            {kGlyphVowel, "a", "o", "o"},   {kGlyphVowel, "ai", "e", "ai"}, {kGlyphVowel, "e", "e", "ai"},
            {kGlyphVowel, "au", "au", "au"}, {kGlyphVowel, "a", "au", "au"}, {kGlyphFull, "o", "e", "o"},
            {kGlyphFull, "A", "e", "o"},    {kGlyphFull, "au", "ai", "au"}, {kGlyphFull, "A", "ai", "au"}};
        // clang-format on
        const auto merge = std::find_if(kMerges.begin(), kMerges.end(), [&](const auto& m) {
          return std::get<0>(m) == last->cls && std::get<1>(m) == vowel && std::get<2>(m) == sign;
        });
        if (merge != kMerges.end()) {
          last->vowel = std::string(std::get<3>(*merge));
        } else if (last->cls == kGlyphFull && vowel == sign) {
        } else if (last->cls == kGlyphFull && vowel == "a" && pendingI_ == 0) {
          last->vowel = sign;
        } else {
          Report();
        }
      } else if (GlyphRow* half =
                     LastRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphHalf && !HasVowel(r); });
                 half && Is(row.vowel, {"A", "o", "au"})) {
        // The sign's first stroke completes the half consonant.
        half->cls = kGlyphFull;
        half->vowel = row.vowel == "A" ? "a" : row.vowel == "o" ? "e" : "ai";
        completedHalf = true;
      } else {
        Report();
      }
      flush = !(next.attaches || (completedHalf && In(n, {kGlyphSign, kGlyphModifier, kGlyphAccent, kGlyphSpecial})) ||
                n == kGlyphModifier || (n == kGlyphSign && Is(next.vowel, {"A", "o", "au"})) ||
                (n == kGlyphSpecial && Is(next.consonants, {"R", "k"})));
      break;
    }
    case kGlyphPunctuation:
      if (!syllable_.empty()) Flush();
      KEYAPPEND(*output_, row.consonants.value_or(""), tables_.syllabic->separator);
      break;
    case kGlyphModifier: {
      if (syllable_.empty()) Report();
      const auto sameMark = [&](const GlyphRow& r) { return r.cls == kGlyphModifier && r.modifier == row.modifier; };
      if (row.consonants == "R") {
        const bool hasReph =
            AnyRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphHalf && r.consonants == "r"; });
        if (!hasReph && !AnyRow(syllable_, sameMark)) {
          syllable_.insert(syllable_.begin(), MadeRow(kGlyphHalf, "r"));
          syllable_.push_back(MadeRow(kGlyphModifier, std::nullopt, std::nullopt, row.modifier));
        }
      } else if (!AnyRow(syllable_, sameMark)) {
        syllable_.push_back(row);
      }
      flush = !(next.attaches || In(n, {kGlyphSign, kGlyphModifier}) ||
                (n == kGlyphSpecial && Is(next.consonants, {"R", "k"})));
      break;
    }
    case kGlyphAccent: {
      if (syllable_.empty()) Report();
      const bool firstIsDigit = !syllable_.empty() && syllable_.front().cls == kGlyphSpecial;
      if (!AnyRow(syllable_, [&](const GlyphRow& r) { return r.cls == kGlyphAccent && r.extra == row.extra; })) {
        syllable_.push_back(row);
      }
      flush = !(next.attaches || In(n, {kGlyphSign, kGlyphModifier}) ||
                (n == kGlyphSpecial && next.consonants == "k") || (n == kGlyphAccent && firstIsDigit));
      break;
    }
    case kGlyphSpecial:
      if (row.vowel == "#") {
        if (GlyphRow* full = LastRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphFull; })) {
          full->vowel.reset();
        } else {
          Report();
        }
        flush = !(next.attaches || In(n, {kGlyphFull, kGlyphHalf, kGlyphModifier}) ||
                  (n == kGlyphSpecial && next.consonants == "k"));
      } else if (row.vowel == "i") {
        AddPreBaseI(n);
      } else if (Is(row.vowel, {"1", "3"})) {
        if (!syllable_.empty()) Flush();
        if (In(n, {kGlyphModifier, kGlyphAccent})) {
          syllable_.push_back(row);
        } else {
          output_->Put(byte_);
        }
      } else {
        if (row.consonants == "R") {
          GlyphRow* last = LastRow(syllable_, [](const GlyphRow& r) {
            return r.cls == kGlyphFull || (r.cls == kGlyphVowel && Is(r.vowel, {"i", "I", "q", "Q"}));
          });
          if (!last) {
            Report();
          } else if (last->cls == kGlyphVowel && last->vowel == "i") {
            last->vowel = "I";
          } else if (!(last->cls == kGlyphVowel && last->vowel == "I") &&
                     !AnyRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphHalf && r.consonants == "r"; })) {
            syllable_.insert(syllable_.begin(), MadeRow(kGlyphHalf, "r"));
          }
        } else if (row.consonants == "k") {
          GlyphRow* tt =
              LastRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphFull && r.consonants == "tt"; });
          if (tt) {
            tt->consonants = "kt";
          } else {
            Report();
          }
        } else if (row.consonants == "r") {
          GlyphRow* last =
              LastRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphFull || r.cls == kGlyphHalf; });
          if (!last) {
            Report();
          } else if (!(last->consonants->size() >= 2 && last->consonants->ends_with("r"))) {
            *last->consonants += "r";
          }
        } else {  // the post form of ya
          GlyphRow* last = LastRow(syllable_, [](const GlyphRow& r) { return r.cls == kGlyphFull; });
          if (last && last->vowel == "a") {
            *last->consonants += "y";
          } else {
            Report();
          }
        }
        flush = !(next.attaches || In(n, {kGlyphSign, kGlyphModifier, kGlyphSpecial}));
      }
      break;
    case kGlyphClass10: break;
    case kGlyphClass11:
      output_->Append(row.consonants.value_or(""));
      NextLine();
      break;
  }
  return flush;
}

}  // namespace veltrana

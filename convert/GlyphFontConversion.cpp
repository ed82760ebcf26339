// The glyph-font encoder (the decoder is GlyphDecoder.cpp): the
// romanization fonts map token to glyphs; the Devanagari fonts gather each
// syllable's tokens and build its glyphs (reph, half forms and join marks,
// ligature passes, the pre-base i sign chosen by width, accents).
#include "GlyphFontConversion.h"
#include "GlyphEncoderScan.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

#include "CompiledOnce.h"

namespace veltrana {

namespace {

// The pass itself, whatever finds the replacement of a window (null: the
// window is no key).
template <class Replacement>
void ReplaceWindows(std::string& glyphs, std::size_t longest, Replacement replacement) {
  for (std::size_t length = longest; length >= 2; --length) {
    if (glyphs.size() < length) continue;
    for (std::size_t position = glyphs.size() - length + 1; position-- > 0;) {
      if (position + length > glyphs.size()) continue;
      if (const std::optional<std::string_view> by = replacement(position, length)) {
        glyphs.replace(position, length, *by);
      }
    }
  }
}

std::size_t LongestKeyOf(const LigatureMap& map) {
  std::size_t longest = 0;
  for (const auto& [key, replacement] : map) longest = std::max(longest, std::get<std::string>(key).size());
  return longest;
}

}  // namespace

LigaturePass::LigaturePass(const LigatureMap& map) : longest_(LongestKeyOf(map)) {
  if (longest_ > kLongestKey) throw std::invalid_argument("ligature key too long");
  std::size_t size = 16;
  while (size < 2 * map.size()) size *= 2;
  slots_.resize(size);
  for (const auto& [key, replacement] : map) {
    const std::string& glyphs = std::get<std::string>(key);
    lengthsFrom_[static_cast<unsigned char>(glyphs[0])] |= static_cast<uint8_t>(1u << glyphs.size());
    const uint64_t packed = Pack(glyphs);
    slots_[SlotOf(packed)] = {packed, static_cast<uint32_t>(replacements_.size()),
                              static_cast<uint32_t>(replacement.size())};
    replacements_ += replacement;
  }
}

uint64_t LigaturePass::Pack(std::string_view window) {
  uint64_t packed = uint64_t{window.size()} << 56;
  for (std::size_t i = 0; i < window.size(); ++i) packed |= uint64_t{static_cast<unsigned char>(window[i])} << (8 * i);
  return packed;
}

std::size_t LigaturePass::SlotOf(uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & mask;
  while (slots_[slot].key != 0 && slots_[slot].key != key) slot = (slot + 1) & mask;
  return slot;
}

void LigaturePass::Run(std::string& glyphs) const {
  // Most syllables hold no byte that starts a key: they pass untouched.
  uint8_t lengths = 0;
  for (const char glyph : glyphs) lengths |= lengthsFrom_[static_cast<unsigned char>(glyph)];
  if (lengths == 0) return;
  ReplaceWindows(glyphs, longest_, [&](std::size_t position, std::size_t length) -> std::optional<std::string_view> {
    if ((lengthsFrom_[static_cast<unsigned char>(glyphs[position])] >> length & 1u) == 0) return std::nullopt;
    const Entry& entry = slots_[SlotOf(Pack(std::string_view(glyphs).substr(position, length)))];
    if (entry.key == 0) return std::nullopt;
    return std::string_view(replacements_).substr(entry.at, entry.length);
  });
}

void LigaturePass::RunByMap(const LigatureMap& map, std::string& glyphs) {
  ReplaceWindows(glyphs, LongestKeyOf(map),
                 [&](std::size_t position, std::size_t length) -> std::optional<std::string_view> {
                   const std::string* replacement = map.find(glyphs.substr(position, length));
                   if (replacement == nullptr) return std::nullopt;
                   return *replacement;
                 });
}

namespace {

std::array<int, 256> ByByte(const GlyphMeasures& measures) {
  std::array<int, 256> values{};
  for (const auto& [key, value] : measures) values[static_cast<unsigned char>(std::get<std::string>(key)[0])] = value;
  return values;
}

std::string Upper(std::string_view token) {
  std::string text;
  for (const char c : token) {
    if (c != '+') text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return text;
}

// A row's glyphs, nil read as none.
const std::string& GlyphsOf(const std::optional<std::string>& glyphs) {
  static const std::string kNone;
  return glyphs ? *glyphs : kNone;
}

}  // namespace

TokenPairs::TokenPairs(const LongestMatch& matcher, const std::vector<Key>& keys) : matcher_(matcher) {
  hits_.assign(std::size_t{1} << 16, 0);
  auto slot = [&](std::string_view bytes) -> uint16_t& {
    return hits_[static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1])];
  };
  std::array<bool, 256> starts{};
  for (const Key& key : keys) {
    const std::string& text = std::get<std::string>(key);
    if (!text.empty()) starts[static_cast<uint8_t>(text[0])] = true;
  }
  for (std::size_t first = 0; first < 256; ++first) {
    for (std::size_t second = 0; starts[first] && second < 256; ++second) {
      const std::array<char, 2> pair{static_cast<char>(first), static_cast<char>(second)};
      const LongestMatch::Hit hit = matcher.Find(std::string_view(pair.data(), pair.size()), 0);
      if (hit.position >= (std::size_t{1} << (16 - kLengthBits)))
        throw std::length_error("too many tokens for a pair hit");
      slot(std::string_view(pair.data(), pair.size())) =
          static_cast<uint16_t>(hit.position << kLengthBits | hit.length);
    }
  }
  for (const Key& key : keys) {
    const std::string& text = std::get<std::string>(key);
    if (text.size() > 2) slot(text) = kLongerKey;
  }
}

// ---- Writing --------------------------------------------------------------------

namespace {

// Whether the syllable closes after a token of class `c` that took part in
// it, when a token of class `n` follows.
constexpr bool Closes(int c, int n) {
  switch (c) {
    case kSylUntransformable: return n == kSylCopy || n == kSylLiteral || n == kSylSeparator || n == kSylLineBreak;
    case kSylVowel:
    case kSylClusterSign:
    case kSylDigit:
    case kSylModifier:
    case kSylAnudatta:
    case kSylUdatta:
      return n != kSylAnudatta && n != kSylUdatta &&
             (c == kSylModifier || c == kSylAnudatta || c == kSylUdatta || n != kSylModifier);
    case kSylConsonant:
      return n == kSylUntransformable || n == kSylCopy || n == kSylLiteral || n == kSylSeparator || n == kSylLineBreak;
    default: return false;
  }
}

constexpr std::size_t kClasses = kSylLineBreak + 1;
constexpr uint16_t kConsonantBit = 1u << kSylConsonant;

// The classes whose token closes the syllable after a token of class `c`.
constexpr uint16_t ClosedBy(int c) {
  uint16_t classes = 0;
  for (std::size_t n = 0; n < kClasses; ++n) classes |= static_cast<uint16_t>(Closes(c, static_cast<int>(n)) << n);
  return classes;
}

// The key of a syllable's shape, built as its tokens are read: the places
// of its modifier (bits 0 to 7), vowel (8 to 15) and up to five consonants
// (16 to 55, the first highest), then its accents. A syllable of more
// consonants has a key of kTooMany and its vowel and signs, which is no
// shape.
constexpr uint64_t kFifthConsonant = uint64_t{1} << 48;  // a key from here on holds five
constexpr uint64_t kAnudattaBit = uint64_t{1} << 56;
constexpr uint64_t kUdattaBit = uint64_t{1} << 57;
constexpr uint64_t kTooMany = uint64_t{1} << 62;
constexpr uint64_t kLetters = kTooMany | 0x00FF'FFFF'FFFF'FF00;  // a consonant or vowel
constexpr uint64_t kKept = uint64_t{1} << 63;                    // set in a kept key, which is then never 0

}  // namespace

// A token read: its bytes in the input, its row and the line it is on, and
// the bytes before it that are no token (on the same line).
struct GlyphEncoder::Workings::Token {
  std::string_view text;
  const TokenRow* row = nullptr;
  Line line;
  std::string_view skipped;
};

// A token of the syllable with its row in the font's token table.
struct GlyphEncoder::Workings::Letter {
  std::string_view text;
  const SyllableRow* row = nullptr;
};

struct GlyphEncoder::Workings::Syllable {
  std::vector<Letter> consonants;
  Letter vowel;
  bool hasVowel = false;
  Letter modifier;
  bool hasModifier = false;
  bool anudatta = false;
  bool udatta = false;
  bool Empty() const { return consonants.empty() && !hasVowel; }
  // Takes a token of class `cls`; false for a modifier or accent that finds
  // no consonant or vowel before it, which is left out. Tokens of the other
  // classes add nothing.
  bool Add(int cls, const Letter& letter) {
    switch (cls) {
      case kSylConsonant: consonants.push_back(letter); return true;
      case kSylVowel:
      case kSylClusterSign:
      case kSylDigit:
        vowel = letter;
        hasVowel = true;
        return true;
      case kSylModifier:
      case kSylAnudatta:
      case kSylUdatta:
        if (Empty()) return false;
        if (cls == kSylModifier) {
          modifier = letter;
          hasModifier = true;
        } else {
          (cls == kSylAnudatta ? anudatta : udatta) = true;
        }
        return true;
      default: return true;
    }
  }
  // Starts the next syllable, keeping the room of the consonant list.
  void Clear() {
    consonants.clear();
    vowel = modifier = Letter();
    hasVowel = hasModifier = anudatta = udatta = false;
  }
};

GlyphEncoder::Workings::Tables::Tables(const GlyphFont& glyphFont)
    : syllabic(IsSyllabic(glyphFont)),
      simple(syllabic ? SimpleTable() : std::get<SimpleTableProvider>(glyphFont.encoding)()),
      font(syllabic ? std::get<SyllabicFontProvider>(glyphFont.encoding)() : SyllabicFont()),
      matcher(syllabic ? LongestMatch(font.tokens) : LongestMatch(simple)),
      pairs(matcher, syllabic ? KeysOf(font.tokens) : std::vector<Key>()),
      widths(ByByte(font.widths)),
      depths(ByByte(font.depths)) {
  for (const LigatureMap& map : font.ligatures) passes.emplace_back(map);
  if (syllabic) PlaceRows();
}

GlyphEncoder::Workings::Workings(const GlyphFont& glyphFont, CoreShape shape)
    : tables_(CompiledOnce<Tables>(std::string(glyphFont.code), [&glyphFont] { return Tables(glyphFont); })),
      shape_(shape),
      read_(std::make_unique<Syllable>()) {}

GlyphEncoder::Workings::~Workings() = default;

GlyphEncoder::GlyphEncoder(const GlyphFont& glyphFont, CoreShape shape)
    : GlyphCore(std::make_unique<Workings>(glyphFont, shape)) {}

// Numbers the consonant, vowel and modifier rows each from 1, so that a
// syllable's tokens pack into one key (SyllableShapes). Where some place
// does not fit in a byte, every consonant and vowel makes the key kTooMany.
void GlyphEncoder::Workings::Tables::PlaceRows() {
  std::array<uint16_t, kClasses> count{};
  auto kind = [](int cls) { return cls == kSylClusterSign || cls == kSylDigit ? kSylVowel : cls; };
  for (std::size_t position = 0; position < font.tokens.size(); ++position) {
    const SyllableRow& row = font.tokens.valueAt(position);
    if (row.cls < 0 || row.cls > kSylLineBreak) throw std::out_of_range("token row of no class");
    const uint64_t place = ++count[static_cast<std::size_t>(kind(row.cls))];
    TokenRow& scanned = rows.emplace_back();
    scanned.row = &row;
    scanned.cls = row.cls;
    scanned.classBit = static_cast<uint16_t>(1u << row.cls);
    scanned.closedBy = ClosedBy(row.cls);
    auto take = [&](Step step, uint64_t bits) {
      scanned.step = step;
      scanned.shapeBits = bits;
    };
    switch (row.cls) {
      case kSylConsonant: take(Step::kConsonant, place << 16); break;
      case kSylVowel:
      case kSylClusterSign:
      case kSylDigit: take(Step::kVowel, place << 8); break;
      case kSylModifier: take(Step::kSign, place); break;
      case kSylAnudatta: take(Step::kSign, kAnudattaBit); break;
      case kSylUdatta: take(Step::kSign, kUdattaBit); break;
      case kSylCopy: scanned.glyphs = std::get<std::string>(font.tokens.keyAt(position)); break;
      case kSylLiteral:
      case kSylLineBreak: scanned.glyphs = GlyphsOf(row.g1); break;
      default: break;
    }
  }
  if (!std::ranges::all_of(count, [](uint16_t n) { return n < 256; })) {
    for (TokenRow& row : rows) {
      if (row.step == Step::kConsonant || row.step == Step::kVowel) row.shapeBits |= kTooMany;
    }
  }
  const SyllableRow& blank = font.tokens.at(" ");
  endRow.row = &blank;
  endRow.cls = blank.cls;
  endRow.classBit = static_cast<uint16_t>(1u << blank.cls);
}

void GlyphEncoder::Workings::PutMark(std::string_view mark) {
  AppendShort(*output_, tables_.syllabic ? std::string_view(tables_.font.errorMark) : mark);
}

void SyllableShapes::Keep(uint64_t key, std::string_view glyphs) {
  if (kept_ >= kMost || glyphs.size() > kMostGlyphs) return;
  if (2 * (kept_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key)];
  slot.key = key;
  std::ranges::copy(glyphs, slot.glyphs.begin());
  slot.length = static_cast<uint8_t>(glyphs.size());
  ++kept_;
}

void SyllableShapes::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
  for (const Slot& slot : old) {
    if (slot.key != 0) slots_[SlotOf(slot.key)] = slot;
  }
}

std::string GlyphEncoder::Workings::Convert(std::string_view input, BadCharacterReporter& reporter,
                                            const tessaron::TextDrain* drain) {
  // The glyphs take about as many bytes as the letters.
  tessaron::ChunkedText output(input.size() + 16);
  output.DrainTo(drain);
  output_ = &output;
  if (tables_.syllabic && shape_ == CoreShape::kScan) {
    ConvertByShape(input, reporter);
  } else if (tables_.syllabic) {
    ConvertSyllabic(input, reporter);
  } else {
    ConvertSimple(input, reporter);
  }
  output_ = nullptr;
  return output.Take();
}

void GlyphEncoder::Workings::ConvertSimple(std::string_view input, BadCharacterReporter& reporter) {
  tessaron::ChunkedText& output = *output_;
  Line line;
  for (std::size_t p = 0; p < input.size();) {
    const LongestMatch::Hit hit = tables_.matcher.Find(input, p);
    const std::size_t length = hit ? hit.length : 1;
    const std::string_view token = input.substr(p, length);
    const auto position = static_cast<int64_t>(p + 1);
    p += length;
    if (!hit) {
      PutMark(reporter.Report({token, line.number, line.start, position, true}));
      continue;
    }
    const SimpleRow& row = tables_.simple.valueAt(hit.position);
    switch (row.action) {
      case kSimpleInvalid: PutMark(reporter.Report({token, line.number, line.start, position, true})); break;
      case kSimpleToken: output.Append(token); break;
      case kSimpleCapital: output.Append(Upper(token)); break;
      case kSimpleGlyphs: output.Append(row.glyphs); break;
      case kSimpleOm: output.Append(token == "O" ? "\x6F\xB5" : "\x4F\xB5"); break;
      case kSimpleLineBreak:
        output.Append("\r\n");
        ++line.number;
        line.start = static_cast<int64_t>(p + 1);
        break;
    }
  }
}

// Handles one token; false when it took no part in a syllable.
bool GlyphEncoder::Workings::Handle(const Token& token, const char* input, Syllable& syllable,
                                    BadCharacterReporter& reporter) {
  const SyllableRow& row = *token.row->row;
  auto report = [&](bool invalid) {
    PutMark(reporter.Report({token.text, token.line.number, token.line.start, token.text.data() - input + 1, invalid}));
  };
  switch (token.row->cls) {
    case kSylUntransformable: report(false); return true;
    case kSylCopy:
    case kSylLiteral:
    case kSylLineBreak: output_->Append(token.row->glyphs); return false;
    case kSylSeparator: return false;
    default:  // a letter or sign
      if (!syllable.Add(token.row->cls, {token.text, &row})) report(true);
      return true;
  }
}

void GlyphEncoder::Workings::ConvertSyllabic(std::string_view input, BadCharacterReporter& reporter) {
  Line line;
  std::size_t p = 0;
  auto next = [&]() -> Token {
    const std::size_t from = p;
    while (p < input.size()) {
      const LongestMatch::Hit hit = tables_.matcher.Find(input, p);
      if (!hit) {
        ++p;
        continue;
      }
      const Token token{input.substr(p, hit.length), &tables_.rows[hit.position], line, input.substr(from, p - from)};
      p += hit.length;
      if (token.row->cls == kSylLineBreak) {
        ++line.number;
        line.start = static_cast<int64_t>(p + 1);
      }
      return token;
    }
    return Token{input.substr(input.size()), &tables_.endRow, line, input.substr(from)};
  };
  Syllable syllable;
  // Each token is handled once the token after it is read; past the end of
  // the text that one is a blank that is never handled. The bytes that are
  // no token between the two take no part in the syllable; they are
  // reported after the first is handled, so that each mark follows what
  // stands before it.
  Token current;
  for (;;) {
    const Token lookahead = next();
    if (current.row != nullptr && Handle(current, input.data(), syllable, reporter) &&
        (Closes(current.row->cls, lookahead.row->cls) ||
         (lookahead.row->cls == kSylConsonant && syllable.consonants.size() == kMostConsonants))) {
      output_->Append(BuildSyllable(syllable));
      syllable.Clear();
    }
    ReportSkipped(lookahead.skipped, input, lookahead.line, reporter);
    if (lookahead.row == &tables_.endRow) break;
    current = lookahead;
  }
}

void GlyphEncoder::Workings::ReportSkipped(std::string_view skipped, std::string_view input, const Line& line,
                                           BadCharacterReporter& reporter) {
  const auto from = skipped.data() - input.data();
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    PutMark(reporter.Report({skipped.substr(i, 1), line.number, line.start, static_cast<int64_t>(from + i) + 1, true}));
  }
}

// The rules of ConvertSyllabic in one pass that keeps the open syllable as
// its shape key and where its text begins. A token that writes or reports
// is finished once the token after it is read, as there.
void GlyphEncoder::Workings::ConvertByShape(std::string_view input, BadCharacterReporter& reporter) {
  // The tables through a local, so that the loop keeps their address in a
  // register across the writes to the output.
  const Tables& tables = tables_;
  Line line;
  uint64_t key = 0;             // the open syllable's shape
  uint16_t closing = 0;         // the classes that close it after the token read last
  std::size_t begin = 0;        // where its text begins
  std::size_t pastShape = 0;    // consonants past those a shape holds, of the syllable
  std::size_t countedFrom = 0;  // that begins here
  // A syllable of the most consonants is closed by the next one.
  constexpr std::size_t kMostPastShape = kMostConsonants - SyllableShapes::kMostConsonants;
  const TokenRow* unfinished = nullptr;
  std::string_view unfinishedToken;
  std::size_t p = 0;
  std::size_t tokenEnd = 0;  // where the last token ended: bytes from there to the next are no token
  for (;;) {
    const LongestMatch::Hit hit = tables.pairs.Find(input, p);
    if (!hit) {
      if (p >= input.size()) break;
      ++p;
      continue;
    }
    const TokenRow& row = tables.rows[hit.position];
    const std::size_t at = std::exchange(p, p + hit.length);
    if (unfinished != nullptr) [[unlikely]] {
      Finish(*unfinished, unfinishedToken, input, line, reporter);
      unfinished = nullptr;
    }
    if ((closing & row.classBit) != 0) {
      WriteShape(key, input, begin, at);
      key = 0;
      begin = at;
    }
    if (at != tokenEnd) [[unlikely]]
      ReportSkipped(input.substr(tokenEnd, at - tokenEnd), input, line, reporter);
    tokenEnd = p;
    closing = row.closedBy;
    if (row.step == Step::kConsonant) {
      if (key >= kFifthConsonant) [[unlikely]] {
        pastShape = countedFrom == begin ? pastShape + 1 : 1;
        countedFrom = begin;
        if (pastShape == kMostPastShape) closing |= kConsonantBit;
      }
      key = key >= kFifthConsonant ? key | kTooMany : key << 8 | row.shapeBits;
      continue;
    }
    if (row.step == Step::kVowel || (row.step == Step::kSign && (key & kLetters) != 0)) {
      key |= row.shapeBits;
      continue;
    }
    // Written, or reported (a sign that finds no letter), once the next token is read.
    unfinished = &row;
    unfinishedToken = input.substr(at, hit.length);
    if (row.closedBy == 0) {
      begin = p;
    } else if (pastShape == kMostPastShape && countedFrom == begin) {  // a bad token among the most consonants
      closing |= kConsonantBit;
    }
    if (row.cls == kSylLineBreak) {
      ++line.number;
      line.start = static_cast<int64_t>(p + 1);
    }
  }
  if (unfinished != nullptr) Finish(*unfinished, unfinishedToken, input, line, reporter);
  if ((closing & tables.endRow.classBit) != 0) WriteShape(key, input, begin, input.size());
  ReportSkipped(input.substr(tokenEnd), input, line, reporter);
}

[[gnu::always_inline]] inline void GlyphEncoder::Workings::Finish(const TokenRow& row, std::string_view token,
                                                                  std::string_view input, const Line& line,
                                                                  BadCharacterReporter& reporter) {
  if (row.closedBy == 0) {
    AppendShort(*output_, row.glyphs);
  } else {
    ReportUnfinished(row, token, input, line, reporter);
  }
}

void GlyphEncoder::Workings::ReportUnfinished(const TokenRow& row, std::string_view token, std::string_view input,
                                              const Line& line, BadCharacterReporter& reporter) {
  PutMark(reporter.Report(
      {token, line.number, line.start, token.data() - input.data() + 1, row.cls != kSylUntransformable}));
}

// The glyphs kept for the syllable's shape, or those built from its text
// (input from begin to end, where the bytes that are no token are skipped).
[[gnu::always_inline]] inline void GlyphEncoder::Workings::WriteShape(uint64_t key, std::string_view input,
                                                                      std::size_t begin, std::size_t end) {
  if ((key & kTooMany) == 0) [[likely]] {
    if (const SyllableShapes::Slot* known = shapes_.Find(key | kKept)) [[likely]] {
      output_->PutFirst(std::span<const char, SyllableShapes::kMostGlyphs>(known->glyphs), known->length);
      return;
    }
  }
  BuildShape(key, input.substr(begin, end - begin));
}

void GlyphEncoder::Workings::BuildShape(uint64_t key, std::string_view text) {
  const std::string_view glyphs = BuildSyllable(ReadSyllable(text));
  output_->Append(glyphs);
  if ((key & kTooMany) == 0) shapes_.Keep(key | kKept, glyphs);
}

const GlyphEncoder::Workings::Syllable& GlyphEncoder::Workings::ReadSyllable(std::string_view text) {
  Syllable& syllable = *read_;
  syllable.Clear();
  for (std::size_t p = 0; p < text.size();) {
    const LongestMatch::Hit hit = tables_.matcher.Find(text, p);
    if (!hit) {
      ++p;
      continue;
    }
    const TokenRow& row = tables_.rows[hit.position];
    syllable.Add(row.cls, {text.substr(p, hit.length), row.row});
    p += hit.length;
  }
  return syllable;
}

// The syllable's glyphs: the pre-base i sign, the cluster of its consonants,
// the vowel part, then the reph and modifier after it, with the ligature
// passes over the cluster and over the whole, and its accents.
std::string_view GlyphEncoder::Workings::BuildSyllable(const Syllable& syllable) {
  std::string& glyphs = glyphs_;
  glyphs.clear();
  const std::string_view modifier = syllable.hasModifier ? GlyphsOf(syllable.modifier.row->g1) : std::string_view();
  bool hasAfterPart = !modifier.empty();
  if (syllable.consonants.empty()) {
    if (syllable.hasVowel) glyphs.append(GlyphsOf(syllable.vowel.row->g1)).append(modifier);
  } else {
    const std::vector<Letter>& consonants = syllable.consonants;
    const bool reph = consonants.size() >= 2 && consonants.front().text == "r";
    hasAfterPart |= reph && !tables_.font.reph.empty();
    std::string_view preBase;
    std::string_view inside;  // a cluster sign, drawn after the consonants
    std::string_view join;    // the join mark before the vowel part
    std::string_view vowelPart;
    const SyllableRow* const vowel = syllable.vowel.row;
    if (!syllable.hasVowel) {
      join = tables_.font.joinMark;
    } else if (syllable.vowel.text == "i") {
      preBase = GlyphsOf(vowel->g2);
    } else if (vowel->cls == kSylClusterSign) {
      inside = GlyphsOf(vowel->g1);
    } else if (vowel->cls == kSylDigit) {
      join = tables_.font.joinMark;
      vowelPart = GlyphsOf(vowel->g1);
    } else {
      vowelPart = GlyphsOf(vowel->g2);
    }
    BuildCluster(syllable, reph ? 1 : 0, inside);
    tables_.passes[0].Run(cluster_);
    tables_.passes[1].Run(cluster_);
    if (tables_.font.widthChoice && !preBase.empty()) preBase = PreBaseIFor(cluster_, preBase);
    glyphs.append(preBase).append(cluster_).append(join).append(vowelPart);
    if (reph) glyphs += tables_.font.reph;
    glyphs += modifier;
    tables_.passes[2].Run(glyphs);
    tables_.passes[3].Run(glyphs);
  }
  AddAccents(glyphs, syllable, hasAfterPart);
  return glyphs;
}

// Each consonant is written whole when nothing follows it in the cluster,
// else in its half form, or whole with the join mark where it has none.
void GlyphEncoder::Workings::BuildCluster(const Syllable& syllable, std::size_t first, std::string_view inside) {
  const std::vector<Letter>& consonants = syllable.consonants;
  // The consonants from `whole` on are followed by nothing the cluster draws.
  std::size_t whole = consonants.size();
  for (std::size_t drawn = inside.size(); whole > first && drawn == 0;)
    drawn += GlyphsOf(consonants[--whole].row->g1).size();
  cluster_.clear();
  for (std::size_t i = first; i < whole; ++i) {
    const SyllableRow& consonant = *consonants[i].row;
    if (consonant.g2 && !consonant.g2->empty()) {
      cluster_ += *consonant.g2;
    } else {
      cluster_.append(GlyphsOf(consonant.g1)).append(tables_.font.joinMark);
    }
  }
  for (std::size_t i = whole; i < consonants.size(); ++i) cluster_ += GlyphsOf(consonants[i].row->g1);
  cluster_ += inside;
}

// The pre-base i sign whose band holds the width of the cluster it spans;
// `otherwise` where none does.
std::string_view GlyphEncoder::Workings::PreBaseIFor(std::string_view cluster, std::string_view otherwise) const {
  int width = 0;
  for (const char glyph : cluster) width += tables_.widths[static_cast<unsigned char>(glyph)];
  for (const WidthBand& band : tables_.font.bands) {
    if (band.low <= width && (!band.high || width < *band.high)) return band.glyph;
  }
  return otherwise;
}

void GlyphEncoder::Workings::AddAccents(std::string& glyphs, const Syllable& syllable, bool hasAfterPart) const {
  if (syllable.anudatta && !tables_.font.anudatta.empty()) {
    int depth = 1;
    for (const char glyph : glyphs) depth = std::max(depth, tables_.depths[static_cast<unsigned char>(glyph)]);
    glyphs += tables_.font.anudatta[static_cast<std::size_t>(
        std::min<int>(depth, static_cast<int>(tables_.font.anudatta.size())) - 1)];
  }
  if (syllable.udatta) glyphs += hasAfterPart ? tables_.font.udattaAfter : tables_.font.udatta;
}

}  // namespace veltrana

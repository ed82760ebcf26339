// The glyph-font cores. Writing: the romanization fonts map token to glyphs;
// the Devanagari fonts gather each syllable's tokens and build its glyphs
// (reph, half forms and join marks, ligature passes, the pre-base i sign
// chosen by width, accents). Reading: the romanization fonts map byte to
// token; the Devanagari fonts gather each syllable's glyph rows, repair
// them as later glyphs arrive and write the syllable in phonetic order.
#include "GlyphFontConversion.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

namespace veltrana {

LigaturePass::LigaturePass(LigatureMap map) : map_(std::move(map)) {
  for (const auto& [key, replacement] : map_) {
    const std::string& glyphs = std::get<std::string>(key);
    lookup_.emplace(glyphs, replacement);
    startsKey_[static_cast<unsigned char>(glyphs[0])] = true;
    longest_ = std::max(longest_, glyphs.size());
  }
}

void LigaturePass::Run(std::string& glyphs) const {
  for (std::size_t length = longest_; length >= 2; --length) {
    if (glyphs.size() < length) continue;
    for (std::size_t position = glyphs.size() - length + 1; position-- > 0;) {
      if (position + length > glyphs.size() || !startsKey_[static_cast<unsigned char>(glyphs[position])]) continue;
      const auto hit = lookup_.find(std::string_view(glyphs).substr(position, length));
      if (hit != lookup_.end()) glyphs.replace(position, length, hit->second);
    }
  }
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

// ---- Writing --------------------------------------------------------------------

struct GlyphEncoder::Token {
  std::string_view text;
  const SyllableRow* row = nullptr;
  int64_t position = 1;
  int64_t line = 1;
  int64_t lineStart = 1;
};

// A token of the syllable with its row in the font's token table.
struct GlyphEncoder::Letter {
  std::string_view text;
  const SyllableRow* row = nullptr;
};

struct GlyphEncoder::Syllable {
  std::vector<Letter> consonants;
  Letter vowel;
  bool hasVowel = false;
  Letter modifier;
  bool hasModifier = false;
  bool anudatta = false;
  bool udatta = false;
  bool Empty() const { return consonants.empty() && !hasVowel; }
  // Starts the next syllable, keeping the room of the consonant list.
  void Clear() {
    consonants.clear();
    vowel = modifier = Letter();
    hasVowel = hasModifier = anudatta = udatta = false;
  }
};

GlyphEncoder::GlyphEncoder(int nCharType)
    : syllabic_(IsSyllabic(nCharType)),
      simple_(syllabic_ || nCharType < 1 || nCharType > 6 ? SimpleTable() : SimpleFontOf(nCharType)),
      font_(syllabic_ ? SyllabicFontOf(nCharType) : SyllabicFont()),
      matcher_(syllabic_ ? LongestMatch(font_.tokens) : LongestMatch(simple_)) {
  for (const LigatureMap& map : font_.ligatures) passes_.emplace_back(map);
  widths_ = ByByte(font_.widths);
  depths_ = ByByte(font_.depths);
}

void GlyphEncoder::AddMark(std::string_view mark) { output_ += syllabic_ ? std::string_view(font_.errorMark) : mark; }

void GlyphMemo::Clear() {
  slots_.clear();
  kept_ = 0;
  glyphs_.clear();
  reports_.clear();
}

std::size_t GlyphMemo::Hash(std::string_view bytes) {
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

std::size_t GlyphMemo::SlotOf(std::string_view bytes, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  // The hash kept in the slot spares comparing the bytes of most others.
  while (!slots_[slot].bytes.empty() && (slots_[slot].hash != hash || slots_[slot].bytes != bytes)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::optional<GlyphMemo::Kept> GlyphMemo::Find(std::string_view bytes) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(bytes, Hash(bytes))];
  if (slot.bytes.empty()) return std::nullopt;
  return Kept{std::string_view(glyphs_).substr(slot.glyphsAt, slot.glyphsLength),
              std::span<const Report>(reports_).subspan(slot.reportsAt, slot.reportsCount)};
}

void GlyphMemo::Keep(std::string_view bytes, std::string_view glyphs, std::span<const Report> reports) {
  if (bytes.empty() || bytes.size() > kLongest || kept_ >= kMost) return;
  if (2 * (kept_ + 1) > slots_.size()) Grow();
  const std::size_t hash = Hash(bytes);
  Slot& slot = slots_[SlotOf(bytes, hash)];
  if (!slot.bytes.empty()) return;
  slot = {bytes, hash, glyphs_.size(), glyphs.size(), reports_.size(), reports.size()};
  glyphs_ += glyphs;
  reports_.insert(reports_.end(), reports.begin(), reports.end());
  ++kept_;
}

void GlyphMemo::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(1024, 2 * slots_.size())));
  for (const Slot& slot : old) {
    if (!slot.bytes.empty()) slots_[SlotOf(slot.bytes, slot.hash)] = slot;
  }
}

std::string GlyphEncoder::Convert(std::string_view input, CoreReporter& reporter) {
  return ConvertText(input, reporter, true);
}

std::string GlyphEncoder::ConvertByRules(std::string_view input, CoreReporter& reporter) {
  return ConvertText(input, reporter, false);
}

std::string GlyphEncoder::ConvertText(std::string_view input, CoreReporter& reporter, bool remember) {
  output_.clear();
  if (syllabic_) {
    output_.reserve(input.size());  // the glyphs take about as many bytes as the letters
    // The memos' keys look into the input: they live for one text.
    words_.Clear();
    syllables_.Clear();
    ConvertSyllabic(input, reporter, remember);
    words_.Clear();
    syllables_.Clear();
  } else {
    ConvertSimple(input, reporter);
  }
  return std::move(output_);
}

void GlyphEncoder::ConvertSimple(std::string_view input, CoreReporter& reporter) {
  int64_t line = 1;
  int64_t lineStart = 1;
  for (std::size_t p = 0; p < input.size();) {
    const LongestMatch::Hit hit = matcher_.Find(input, p);
    const std::size_t length = hit ? hit.length : 1;
    const std::string_view token = input.substr(p, length);
    const auto position = static_cast<int64_t>(p + 1);
    p += length;
    if (!hit) {
      reporter.Report({token, line, lineStart, position, true});
      continue;
    }
    const SimpleRow& row = simple_.valueAt(hit.position);
    switch (row.action) {
      case kSimpleInvalid: reporter.Report({token, line, lineStart, position, true}); break;
      case kSimpleToken: output_ += token; break;
      case kSimpleCapital: output_ += Upper(token); break;
      case kSimpleGlyphs: output_ += row.glyphs; break;
      case kSimpleOm: output_ += token == "O" ? "\x6F\xB5" : "\x4F\xB5"; break;
      case kSimpleLineBreak:
        output_ += "\r\n";
        ++line;
        lineStart = static_cast<int64_t>(p + 1);
        break;
    }
  }
}

namespace {

// Passes the bad characters of one piece on and keeps them for the memo,
// with the glyphs the piece writes apart from their error marks.
class PieceRecorder final : public CoreReporter {
 public:
  PieceRecorder(CoreReporter& reporter, const std::string& output, std::size_t begin, int64_t line)
      : reporter_(reporter), output_(output), written_(output.size()), begin_(begin), line_(line) {}

  void Report(const CoreBadChar& bad) override {
    const auto offset = static_cast<std::size_t>(bad.position - 1) - begin_;
    const std::size_t before = output_.size();
    GlyphMemo::Report report{before - written_ - marked_, offset, std::get<std::string_view>(bad.character).size(),
                             bad.line - line_, 0, bad.invalid};
    if (report.lineDelta != 0) report.lineStartOffset = bad.lineStart - static_cast<int64_t>(begin_);
    reports.push_back(report);
    marks_.push_back(before - written_);
    reporter_.Report(bad);
    marks_.push_back(output_.size() - written_);
    marked_ += output_.size() - before;
  }

  // The piece's glyphs without the marks its reports wrote.
  std::string Glyphs() const {
    const std::string_view all = std::string_view(output_).substr(written_);
    std::string glyphs;
    std::size_t from = 0;
    for (std::size_t i = 0; i < marks_.size(); i += 2) {
      glyphs += all.substr(from, marks_[i] - from);
      from = marks_[i + 1];
    }
    return glyphs += all.substr(from);
  }

  std::vector<GlyphMemo::Report> reports;

 private:
  CoreReporter& reporter_;
  const std::string& output_;
  const std::size_t written_;
  const std::size_t begin_;
  const int64_t line_;
  std::vector<std::size_t> marks_;  // where each mark begins and ends, after written_
  std::size_t marked_ = 0;
};

bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

// Whether a blank or a line break token starts at input[i]: the LF of a
// CR LF belongs to the token before it.
bool StartsBlankOrBreak(std::string_view input, std::size_t i) {
  const char c = input[i];
  return c == ' ' || c == '\r' || c == '\f' || (c == '\n' && (i == 0 || input[i - 1] != '\r'));
}

// The length of the line break token that `piece` starts with; 0: none.
std::size_t LeadingBreak(std::string_view piece) {
  if (piece.starts_with("\r\n")) return 2;
  return !piece.empty() && (piece[0] == '\r' || piece[0] == '\n' || piece[0] == '\f') ? 1 : 0;
}

}  // namespace

// Blanks and line breaks close every syllable, and no other token holds
// their bytes, so the text is read a piece at a time: each piece, from a
// blank or line break to the next one, converts as it would in the whole
// text (the blank or break after it is the lookahead it would see there).
// A piece of plain words met before takes the glyphs written then, and
// its bad characters are reported again where they came, each report
// putting its error mark in the same place as before.
void GlyphEncoder::ConvertSyllabic(std::string_view input, CoreReporter& reporter, bool remember) {
  ScanLine line;
  for (std::size_t begin = 0; begin < input.size();) {
    const std::size_t lineBreak = LeadingBreak(input.substr(begin));
    // Pieces of plain words are remembered; one with another byte is read
    // each time (a key that holds such a byte is rare; a byte no key holds
    // is reported).
    bool plain = lineBreak > 0 || IsPrintableAscii(input[begin]);
    std::size_t end = begin + std::max<std::size_t>(lineBreak, 1);
    for (; end < input.size() && !StartsBlankOrBreak(input, end); ++end) plain &= IsPrintableAscii(input[end]);
    const std::string_view piece = input.substr(begin, end - begin);
    const bool rememberable = remember && plain;
    if (const auto known = rememberable ? words_.Find(piece) : std::nullopt) {
      ReplayPiece(input, begin, *known, line, reporter);
      if (lineBreak > 0) line = {line.number + 1, static_cast<int64_t>(begin + lineBreak + 1)};
    } else if (rememberable) {
      PieceRecorder recorder(reporter, output_, begin, line.number);
      ConvertSyllables(input.substr(0, end), begin, line, recorder, remember);
      words_.Keep(piece, recorder.Glyphs(), recorder.reports);
    } else {
      ConvertSyllables(input.substr(0, end), begin, line, reporter, remember);
    }
    begin = end;
  }
}

// Writes a remembered piece that starts at `begin`, reporting its bad
// characters again where they came (line: the line before the piece).
void GlyphEncoder::ReplayPiece(std::string_view input, std::size_t begin, const GlyphMemo::Kept& kept,
                               const ScanLine& line, CoreReporter& reporter) {
  std::size_t from = 0;
  for (const GlyphMemo::Report& report : kept.reports) {
    output_ += kept.glyphs.substr(from, report.glyphsAt - from);
    from = report.glyphsAt;
    const int64_t lineStart = report.lineDelta == 0 ? line.start : static_cast<int64_t>(begin) + report.lineStartOffset;
    reporter.Report({input.substr(begin + report.offset, report.length), line.number + report.lineDelta, lineStart,
                     static_cast<int64_t>(begin + report.offset + 1), report.invalid});
  }
  output_ += kept.glyphs.substr(from);
}

void GlyphEncoder::ConvertSyllables(std::string_view input, std::size_t begin, ScanLine& line, CoreReporter& reporter,
                                    bool remember) {
  const SyllableRow* const endRow = font_.tokens.find(" ");
  std::size_t p = begin;
  auto next = [&]() -> Token {
    while (p < input.size()) {
      const LongestMatch::Hit hit = matcher_.Find(input, p);
      if (!hit) {
        reporter.Report({input.substr(p, 1), line.number, line.start, static_cast<int64_t>(p + 1), true});
        ++p;
        continue;
      }
      Token token{input.substr(p, hit.length), &font_.tokens.valueAt(hit.position), static_cast<int64_t>(p + 1),
                  line.number, line.start};
      p += hit.length;
      if (token.row->cls == kSylLineBreak) {
        ++line.number;
        line.start = static_cast<int64_t>(p + 1);
      }
      return token;
    }
    return Token{" ", endRow, static_cast<int64_t>(input.size() + 1), line.number, line.start};
  };
  const auto end = static_cast<int64_t>(input.size());
  Syllable syllable;
  int64_t syllableStart = 0;  // where the open syllable's first token stands; 0: none open
  // Past the end of the text the lookahead is a blank that is never handled.
  for (Token current = next(); current.position <= end;) {
    const Token lookahead = next();
    const int n = lookahead.row->cls;
    if (Handle(current, syllable, reporter)) {
      if (syllableStart == 0) syllableStart = current.position;
      const int c = current.row->cls;
      bool close = false;
      switch (c) {
        case kSylUntransformable:
          close = n == kSylCopy || n == kSylLiteral || n == kSylSeparator || n == kSylLineBreak;
          break;
        case kSylVowel:
        case kSylClusterSign:
        case kSylDigit:
        case kSylModifier:
        case kSylAnudatta:
        case kSylUdatta:
          close = n != kSylAnudatta && n != kSylUdatta && (c == kSylModifier || c == kSylAnudatta ||
                                                           c == kSylUdatta || n != kSylModifier);
          break;
        case kSylConsonant:
          close = n == kSylUntransformable || n == kSylCopy || n == kSylLiteral || n == kSylSeparator ||
                  n == kSylLineBreak;
          break;
        default: break;
      }
      if (close) {
        const auto length = static_cast<std::size_t>(current.position - syllableStart) + current.text.size();
        WriteSyllable(input.substr(static_cast<std::size_t>(syllableStart - 1), length), syllable, remember);
        syllableStart = 0;
      }
    }
    current = lookahead;
  }
}

// Writes the glyphs of the syllable read from `bytes`. The same bytes always
// make the same syllable: its tokens are the longest matches within them,
// and bytes that start no token add nothing to it.
void GlyphEncoder::WriteSyllable(std::string_view bytes, Syllable& syllable, bool remember) {
  if (const auto known = remember ? syllables_.Find(bytes) : std::nullopt) {
    output_ += known->glyphs;
    syllable.Clear();
    return;
  }
  const std::string glyphs = BuildSyllable(syllable);
  output_ += glyphs;
  if (remember) syllables_.Keep(bytes, glyphs);
}

// Handles one token; false when it took no part in a syllable.
bool GlyphEncoder::Handle(const Token& token, Syllable& syllable, CoreReporter& reporter) {
  const SyllableRow& row = *token.row;
  auto report = [&](bool invalid) { reporter.Report({token.text, token.line, token.lineStart, token.position, invalid}); };
  switch (row.cls) {
    case kSylUntransformable: report(false); return true;
    case kSylCopy: output_ += token.text; return false;
    case kSylVowel:
    case kSylClusterSign:
    case kSylDigit:
      syllable.vowel = {token.text, token.row};
      syllable.hasVowel = true;
      return true;
    case kSylModifier:
    case kSylAnudatta:
    case kSylUdatta:
      if (syllable.Empty()) {
        report(true);
      } else if (row.cls == kSylModifier) {
        syllable.modifier = {token.text, token.row};
        syllable.hasModifier = true;
      } else {
        (row.cls == kSylAnudatta ? syllable.anudatta : syllable.udatta) = true;
      }
      return true;
    case kSylConsonant: syllable.consonants.push_back({token.text, token.row}); return true;
    case kSylLiteral:
    case kSylLineBreak: output_ += row.g1.value_or(""); return false;
    default: return false;  // separators write nothing

  }
}

std::string GlyphEncoder::BuildSyllable(Syllable& syllable) const {
  std::string glyphs;
  std::string after;
  if (syllable.consonants.empty()) {
    if (syllable.hasVowel) {
      glyphs = GlyphsOf(syllable.vowel.row->g1);
      if (syllable.hasModifier) after = GlyphsOf(syllable.modifier.row->g1);
      glyphs += after;
    }
  } else {
    std::vector<Letter>& consonants = syllable.consonants;
    if (consonants.size() >= 2 && consonants.front().text == "r") {
      after += font_.reph;
      consonants.erase(consonants.begin());
    }
    std::string preBase;
    std::string cluster;
    std::string vowelPart;
    const SyllableRow* const vowel = syllable.vowel.row;
    if (!syllable.hasVowel) {
      vowelPart = font_.joinMark;
    } else if (syllable.vowel.text == "i") {
      preBase = GlyphsOf(vowel->g2);
    } else if (vowel->cls == kSylClusterSign) {
      cluster = GlyphsOf(vowel->g1);
    } else if (vowel->cls == kSylDigit) {
      vowelPart = font_.joinMark + GlyphsOf(vowel->g1);
    } else {
      vowelPart = GlyphsOf(vowel->g2);
    }
    if (syllable.hasModifier) after += GlyphsOf(syllable.modifier.row->g1);
    for (auto it = consonants.rbegin(); it != consonants.rend(); ++it) {
      const SyllableRow& consonant = *it->row;
      if (cluster.empty()) {
        cluster = GlyphsOf(consonant.g1);
      } else if (consonant.g2 && !consonant.g2->empty()) {
        cluster.insert(0, *consonant.g2);
      } else {
        cluster.insert(0, GlyphsOf(consonant.g1) + font_.joinMark);
      }
    }
    passes_[0].Run(cluster);
    passes_[1].Run(cluster);
    if (font_.widthChoice && !preBase.empty()) {
      int width = 0;
      for (const char glyph : cluster) width += widths_[static_cast<unsigned char>(glyph)];
      for (const WidthBand& band : font_.bands) {
        if (band.low <= width && (!band.high || width < *band.high)) {
          preBase = band.glyph;
          break;
        }
      }
    }
    glyphs.append(preBase).append(cluster).append(vowelPart).append(after);
    passes_[2].Run(glyphs);
    passes_[3].Run(glyphs);
  }
  AddAccents(glyphs, syllable, !after.empty());
  syllable.Clear();
  return glyphs;
}

void GlyphEncoder::AddAccents(std::string& glyphs, const Syllable& syllable, bool hasAfterPart) const {
  if (syllable.anudatta && !font_.anudatta.empty()) {
    int depth = 1;
    for (const char glyph : glyphs) depth = std::max(depth, depths_[static_cast<unsigned char>(glyph)]);
    glyphs += font_.anudatta[static_cast<std::size_t>(std::min<int>(depth, static_cast<int>(font_.anudatta.size())) - 1)];
  }
  if (syllable.udatta) glyphs += hasAfterPart ? font_.udattaAfter : font_.udatta;
}

}  // namespace veltrana

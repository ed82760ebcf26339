// The two conversion cores of the six glyph fonts: romanized text (Ostrival
// or ITRANS) to a font's glyph bytes, and back. Each takes the font number
// (nCharType), builds the font's tables and reports the bad characters it
// meets through a reporter; while it reports, the reporter may hand an
// error mark back through AddMark.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "GlyphFontTables.h"
#include "GlyphReading.h"
#include "KeyAppend.h"
#include "LongestMatch.h"
#include "RoutineKit.h"
#include "TessaronMemory.h"

namespace veltrana {

// A ligature map looked up by views, for the passes over one syllable.
class LigaturePass {
 public:
  explicit LigaturePass(LigatureMap map);
  // Replaces the windows of the longest length first, each length from the
  // right to the left; a window is read from the text as it stands, and one
  // that no longer fits inside it does not match.
  void Run(std::string& glyphs) const;

 private:
  LigatureMap map_;
  std::unordered_map<std::string_view, std::string_view> lookup_;
  std::array<bool, 256> startsKey_{};  // bytes that begin some key
  std::size_t longest_ = 0;
};

// The glyphs written for pieces of one text, by the input bytes they were
// read from (views into that text), up to a bounded number of short pieces.
// Open addressing over a power-of-two table: the encoder probes it once for
// every word and syllable.
class GlyphMemo {
 public:
  // A bad character met while a piece was written, reported again each
  // time the piece recurs: where in the piece's glyphs the report came (its
  // error mark is not kept), the character's place in the piece, and the
  // line it was on as counted from the piece's start.
  struct Report {
    std::size_t glyphsAt = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    int64_t lineDelta = 0;        // lines begun inside the piece
    int64_t lineStartOffset = 0;  // where the line starts in the piece, when it begins inside it
    bool invalid = true;
  };
  struct Kept {
    std::string_view glyphs;
    std::span<const Report> reports;
  };

  void Clear();
  // The glyphs and reports kept for `bytes`; nullopt when none are.
  std::optional<Kept> Find(std::string_view bytes) const;
  void Keep(std::string_view bytes, std::string_view glyphs, std::span<const Report> reports = {});

 private:
  struct Slot {
    std::string_view bytes;  // empty: a free slot
    std::size_t hash = 0;
    std::size_t glyphsAt = 0;
    std::size_t glyphsLength = 0;
    std::size_t reportsAt = 0;
    std::size_t reportsCount = 0;
  };
  static constexpr std::size_t kLongest = 64;
  static constexpr std::size_t kMost = 1 << 16;
  static std::size_t Hash(std::string_view bytes);
  // The slot of `bytes` (whose hash is `hash`), or the free slot where it would go.
  std::size_t SlotOf(std::string_view bytes, std::size_t hash) const;
  void Grow();
  std::vector<Slot> slots_;
  std::size_t kept_ = 0;
  std::string glyphs_;  // the kept glyphs, one after the other
  std::vector<Report> reports_;
};

// Romanized text to glyph bytes (ANSI text in, the font's bytes out).
class GlyphEncoder {
 public:
  explicit GlyphEncoder(int nCharType);
  GlyphEncoder(const GlyphEncoder&) = delete;
  GlyphEncoder& operator=(const GlyphEncoder&) = delete;

  // A word or syllable read from the same bytes as one written before in
  // this text takes the glyphs written then.
  std::string Convert(std::string_view input, CoreReporter& reporter);
  // The same, building every syllable anew: the reference that Convert must
  // match.
  std::string ConvertByRules(std::string_view input, CoreReporter& reporter);

  // The Devanagari fonts write their own error glyph and ignore `mark`; the
  // romanization fonts write `mark`. It lands where the output stands.
  void AddMark(std::string_view mark);

 private:
  struct Token;
  struct Letter;
  struct Syllable;

  // The line the tokenizer is on, for bad bytes and the tokens it yields: a
  // line break counts from the byte after it.
  struct ScanLine {
    int64_t number = 1;
    int64_t start = 1;
  };

  std::string ConvertText(std::string_view input, CoreReporter& reporter, bool remember);
  void ConvertSimple(std::string_view input, CoreReporter& reporter);
  void ConvertSyllabic(std::string_view input, CoreReporter& reporter, bool remember);
  // Converts input[begin, end of input) as a text of its own, on `line`.
  void ConvertSyllables(std::string_view input, std::size_t begin, ScanLine& line, CoreReporter& reporter,
                        bool remember);
  bool Handle(const Token& token, Syllable& syllable, CoreReporter& reporter);
  void WriteSyllable(std::string_view bytes, Syllable& syllable, bool remember);
  void ReplayPiece(std::string_view input, std::size_t begin, const GlyphMemo::Kept& kept, const ScanLine& line,
                   CoreReporter& reporter);
  std::string BuildSyllable(Syllable& syllable) const;
  void AddAccents(std::string& glyphs, const Syllable& syllable, bool hasAfterPart) const;

  bool syllabic_;
  SimpleTable simple_;
  SyllabicFont font_;
  LongestMatch matcher_;
  std::vector<LigaturePass> passes_;
  std::array<int, 256> widths_{};
  std::array<int, 256> depths_{};
  std::string output_;
  GlyphMemo words_;
  GlyphMemo syllables_;
};

// Glyph bytes to romanized text (ANSI text in and out). The romanization
// fonts map byte to token; the Devanagari fonts are read by one scan over
// the steps of their reading (GlyphReading.h).
class GlyphDecoder {
 public:
  explicit GlyphDecoder(int nCharType);
  GlyphDecoder(const GlyphDecoder&) = delete;
  GlyphDecoder& operator=(const GlyphDecoder&) = delete;

  std::string Convert(std::string_view input, CoreReporter& reporter);

  // The Devanagari fonts write the mark inside the syllable being built,
  // after its letters; the romanization fonts write it where the output
  // stands.
  void AddMark(std::string_view mark);

  // Convert hands its text to `drain` as it grows (null: it returns it whole).
  void DrainOutputTo(const tessaron::TextDrain* drain) { drain_ = drain; }

 private:
  // A glyph of the open syllable, as the glyphs after it have changed it.
  // Its texts look into the reading, its rules or the texts made for the
  // syllable (an error mark is a modifier).
  struct Letter {
    int cls = kGlyphInvalid;
    std::string_view consonants, vowel, modifier, extra;
  };
  // The glyph read after the current one: where it stands (npos: the end
  // of the text) and what it is.
  struct Lookahead {
    std::size_t at;
    GlyphTraits traits;
    const GlyphStep* step;  // null at the end
  };
  class Scan;

  void ConvertSimple(std::string_view input, CoreReporter& reporter);
  void ConvertSyllabic(std::string_view input, CoreReporter& reporter);
  Lookahead LookaheadAfter(std::string_view input, std::size_t i, bool& blankMoved) const;
  // Applies one glyph's step; true when the syllable closes after it.
  bool Apply(const GlyphStep& step, const Lookahead& next, Scan& scan);
  bool MergeSign(const GlyphStep& step, Scan& scan);
  void AddModifier(const GlyphStep& step);
  void AddAccent(const GlyphStep& step);
  bool TakeVowel();
  bool MarkNukta(const GlyphStep& next);
  void AddReph(Scan& scan);
  void AddRephOverVowel();
  void JoinConsonant(const GlyphStep& step, Scan& scan);
  bool AppendToLast(const GlyphStep& step);
  void Push(const GlyphStep& step);
  void PushHalfR();
  // A text kept until the syllable is written.
  std::string_view Made(std::string_view text);
  void Extend(std::string_view& consonants, char letter);
  void Flush();
  void WriteMarks(std::size_t start);

  int font_;
  std::unique_ptr<GlyphReading> reading_;  // the Devanagari fonts only
  std::array<TransPair, 256> pairs_{};
  std::vector<Letter> syllable_;
  std::deque<std::string> made_;  // texts made for the syllable; they stay where they are
  int pendingI_ = 0;
  int marked_ = 0;  // letters of the syllable with a modifier, mark or accent
  std::optional<TextChange> nukta_;  // the form the next consonant takes
  const tessaron::TextDrain* drain_ = nullptr;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
};

}  // namespace veltrana

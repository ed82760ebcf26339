// The rules of the glyph decoder: glyph bytes to romanized text, a
// romanization font byte by byte, a Devanagari font by one walk that builds
// each syllable from the whole rows of its glyphs. They are the reference
// that the decoder's scan (GlyphDecoder.cpp) is held to; a GlyphDecoder made
// with CoreShape::kRules runs them, and the scan hands them the romanization
// fonts whole and the syllables of a Devanagari font that it declines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BadCharacter.h"
#include "GlyphFontConversion.h"
#include "GlyphFontTables.h"
#include "GlyphFonts.h"
#include "KeyAppend.h"
#include "LineTracker.h"
#include "TessaronMemory.h"

namespace veltrana {

class GlyphDecoderRules : public GlyphWorkings {
 public:
  // The most rows a syllable of a Devanagari font holds: a glyph read when
  // it holds that many starts a new one, so that a run of glyphs that
  // keeps a syllable open (half forms, a reph after each letter) is read a
  // bounded syllable at a time. Written syllables hold a few rows; this is
  // far above any of them.
  static constexpr std::size_t kMostRows = 64;

  explicit GlyphDecoderRules(const GlyphFont& font);
  GlyphDecoderRules(const GlyphDecoderRules&) = delete;
  GlyphDecoderRules& operator=(const GlyphDecoderRules&) = delete;

  std::string Convert(std::string_view input, BadCharacterReporter& reporter,
                      const tessaron::TextDrain* drain) override;

  // Converts the glyphs of a Devanagari font from `from`, where no syllable
  // is open, to the first glyph after `past` before which none is open
  // again, or to the end of the text, where it writes the last syllable;
  // returns where it stopped. `lines` is the line at `from`, and is left at
  // the line where it stopped.
  std::size_t ConvertSyllables(std::string_view input, std::size_t from, std::size_t past,
                               tessaron::ChunkedText& output, BadCharacterReporter& reporter, LineTracker& lines);

 private:
  void PutMark(std::string_view mark);
  void ConvertSimple(std::string_view input, BadCharacterReporter& reporter);
  std::size_t ConvertSyllabic(std::string_view input, std::size_t from, std::size_t past);
  bool SanskritGlyph(const GlyphRow& row, const GlyphRow& next, std::optional<GlyphRow>& rewritten);
  bool SarvelGlyph(const GlyphRow& row, const GlyphRow& next);
  void AddPreBaseI(int next);
  void Report();
  void NextLine();
  void Flush();
  // A syllable is being built: letters, marks or pending i signs wait.
  bool SyllableOpen() const { return !syllable_.empty() || pendingI_ > 0; }

  // What the walk of a Devanagari font reads by.
  struct Syllabic {
    GlyphReadingRules rules;
    ByteTable<GlyphRow> rows;
    SeparatorRule separator;
  };
  // What the rules read a font by, compiled from its rows once per process
  // and shared by its runs (CompiledOnce.h).
  struct Tables {
    explicit Tables(const GlyphFont& font);
    std::optional<Syllabic> syllabic;    // none: a romanization font
    std::array<TransPair, 256> pairs{};  // a romanization font's
  };
  const Tables& tables_;
  std::vector<GlyphRow> syllable_;
  int pendingI_ = 0;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
  // The glyph the walk of a Devanagari font is reading, for its reports.
  BadCharacterReporter* reporter_ = nullptr;
  char byte_ = 0;
  std::size_t at_ = 0;  // its position, from 0
  LineTracker* lines_ = nullptr;
};

}  // namespace veltrana

// The two conversion cores of the glyph fonts: romanized text (Ostrival or
// ITRANS) to a font's glyph bytes, and back. Each takes the font's row
// (GlyphFonts.h) and the tables compiled from it once per process
// (CompiledOnce.h), and reports the bad characters it meets through a
// reporter, writing the error mark that the reporter hands back.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "BadCharacter.h"
#include "CoreShape.h"
#include "GlyphFonts.h"
#include "TessaronMemory.h"

namespace veltrana {

// What a core converts with: its rules or its scan, the font's compiled
// tables they read, and what they keep for the run. Convert hands its text to `drain` as it grows (null: it
// returns it whole).
class GlyphWorkings {
 public:
  virtual ~GlyphWorkings() = default;
  virtual std::string Convert(std::string_view input, BadCharacterReporter& reporter,
                              const tessaron::TextDrain* drain) = 0;
};

// What the two cores share: neither is copied, and each converts with the
// workings it is made with.
class GlyphCore {
 public:
  GlyphCore(const GlyphCore&) = delete;
  GlyphCore& operator=(const GlyphCore&) = delete;

  // Convert hands its text to `drain` as it grows (null: it returns it whole).
  void DrainOutputTo(const tessaron::TextDrain* drain) { drain_ = drain; }
  std::string Convert(std::string_view input, BadCharacterReporter& reporter) {
    return workings_->Convert(input, reporter, drain_);
  }

 protected:
  explicit GlyphCore(std::unique_ptr<GlyphWorkings> workings) : workings_(std::move(workings)) {}
  ~GlyphCore() = default;

 private:
  std::unique_ptr<GlyphWorkings> workings_;
  const tessaron::TextDrain* drain_ = nullptr;
};

// Romanized text to glyph bytes (ANSI text in, the font's bytes out). The
// scan: a syllable takes the glyphs built for the first syllable of its
// shape (the same consonants, vowel, modifier and accents), which the scan
// reads as a key while it reads the tokens. The rules: each token handled
// on its own and every syllable built anew.
class GlyphEncoder : public GlyphCore {
 public:
  // The most consonants a syllable holds: a run of more closes there and
  // goes on in a new syllable, so that a run of consonants of any length
  // is built a bounded cluster at a time. Written clusters hold a few
  // consonants; this is far above any of them.
  static constexpr std::size_t kMostConsonants = 32;

  explicit GlyphEncoder(const GlyphFont& glyphFont, CoreShape shape = CoreShape::kScan);

 private:
  class Workings;  // GlyphEncoderScan.h
};

// Glyph bytes to romanized text (ANSI text in and out). The rules
// (GlyphDecoderRules.h) map a romanization font's bytes to tokens and build
// each syllable of a Devanagari font from the whole rows of its glyphs. The
// scan reads the Devanagari fonts: it puts the common runs between
// syllables at once and reads the common syllables by the steps of the
// font's reading (GlyphReading.h); every syllable it declines (a bad glyph,
// a shape its steps do not read) it hands back to the rules. It hands the
// romanization fonts to the rules whole.
class GlyphDecoder : public GlyphCore {
 public:
  explicit GlyphDecoder(const GlyphFont& font, CoreShape shape = CoreShape::kScan);

 private:
  class Workings;  // the scan of a Devanagari font, GlyphDecoderScan.h
};

}  // namespace veltrana

// The six glyph fonts of conversion types 7 and 8, one row each in font type
// order: the font's catalogue entries and the tables that write and read
// it. The settings object's glyph-font catalogues are columns of these
// rows, and the cores take their tables from the row of the chosen font,
// so a new font is one row here plus its tables.
#pragma once

#include <span>
#include <variant>

#include "GlyphFontTables.h"

namespace veltrana {

using SyllabicFontProvider = SyllabicFont (*)();
using SimpleTableProvider = SimpleTable (*)();
using GlyphRowsProvider = ByteTable<GlyphRow> (*)();
using TransPairsProvider = ByteTable<TransPair> (*)();

// Writing romanized text in the font: the set of a Devanagari font, built
// syllable by syllable, or the token table of a romanization font.
using GlyphEncoding = std::variant<SyllabicFontProvider, SimpleTableProvider>;

// The rules a Devanagari font's glyphs are read back by: those of Sarvel97
// (towards Ostrival) or those of the Sanskrit fonts (towards ITRANS).
enum class GlyphReadingRules { kSarvel, kSanskrit };

// Reading a Devanagari font: its byte rows and the rules they are read by.
struct SyllabicDecoding {
  GlyphRowsProvider rows;
  GlyphReadingRules rules;
};

// Reading a Devanagari font, or a romanization font by one token per byte.
using GlyphDecoding = std::variant<SyllabicDecoding, TransPairsProvider>;

struct GlyphFont {
  const char* captionE;  // aCharTypesE
  const char* captionD;  // aCharTypesD
  const char* code;      // aCharCodes
  const char* font;      // aCharFonts: the hFonts key of the font's text
  const char* chart;     // aCharCharts: the help topic of its chart
  GlyphEncoding encoding;
  GlyphDecoding decoding;
};

// Whether the font is a Devanagari font, written and read syllable by
// syllable; the others are romanization fonts, written token by token.
inline bool IsSyllabic(const GlyphFont& font) {
  return std::holds_alternative<SyllabicFontProvider>(font.encoding);
}

// Every glyph font, in font type order.
std::span<const GlyphFont> GlyphFonts();

// The font of font type n (1-based, like nCharType); std::out_of_range for
// a number outside the fonts.
const GlyphFont& GlyphFontOf(int nCharType);

}  // namespace veltrana

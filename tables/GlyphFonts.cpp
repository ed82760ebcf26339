/*
 * Holds the six glyph font rows and hands them out, either all as a span or one by its 1-based
 * font type number.
 */
#include "GlyphFonts.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace veltrana {
namespace {

constexpr const char* kOstrivalChart = "Charts\\OstrivalRomanizationChart";
constexpr const char* kItransChart = "Charts\\ItransRomanizationChart";

// A row's index plus one is its font type number, so reordering rows renumbers the fonts.
// Devanagari rows wrap their byte rows with reading rules; romanization rows give their pair table
// directly.
const GlyphFont kGlyphFonts[] = {
    {"Ostrival to Sar&vel97", "Sar&vel97 to Ostrival", "SARVEL97", "SDev", kOstrivalChart, Sarvel97Font,
     SyllabicDecoding{SARVEL2OSTRIVAL, GlyphReadingRules::kSarvel}},
    {"Ostrival to Sarve&lTrans97", "Sarve&lTrans97 to Ostrival", "SARVELTRANS97", "STra", kOstrivalChart,
     OSTRIVAL2TRANS, SARVELTRANS2OSTRIVAL},
    {"ITrans to &Sanskrit 99", "&Sanskrit 99 to ITrans", "SANSKRIT99", "9Dev", kItransChart, Sanskrit99Font,
     SyllabicDecoding{SANSKRIT992ITRANS, GlyphReadingRules::kSanskrit}},
    {"ITrans to &Palladio IT", "&Palladio IT to ITrans", "PALLADIO", "9Tra", kItransChart, ITRANS2PALLADIO,
     PALLADIO2ITRANS},
    {"ITrans to Sans&krit 98", "Sans&krit 98 to ITrans", "SANSKRIT98", "8Dev", kItransChart, Sanskrit98Font,
     SyllabicDecoding{SANSKRIT982ITRANS, GlyphReadingRules::kSanskrit}},
    {"ITrans to &Translit 98", "&Translit 98 to ITrans", "TRANSLIT98", "8Tra", kItransChart, ITRANS2TRANSLIT98,
     TRANSLIT982ITRANS},
};

}  // namespace

std::span<const GlyphFont> GlyphFonts() { return kGlyphFonts; }

const GlyphFont& GlyphFontOf(int nCharType) {
  // For example, 0 or 7 throws, while 6 gives the Translit 98 row at index 5.
  if (nCharType < 1 || nCharType > static_cast<int>(std::size(kGlyphFonts))) {
    throw std::out_of_range("no glyph font " + std::to_string(nCharType));
  }
  return kGlyphFonts[nCharType - 1];
}

}  // namespace veltrana

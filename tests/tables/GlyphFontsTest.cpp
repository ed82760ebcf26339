#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "GlyphFonts.h"

namespace veltrana {
namespace {

TEST(GlyphFonts, OneRowPerFontTypeInOrder) {
  const std::string codes[] = {"SARVEL97", "SARVELTRANS97", "SANSKRIT99", "PALLADIO", "SANSKRIT98", "TRANSLIT98"};
  ASSERT_EQ(GlyphFonts().size(), std::size(codes));
  for (int n = 1; n <= static_cast<int>(GlyphFonts().size()); ++n) {
    const GlyphFont& font = GlyphFontOf(n);
    EXPECT_EQ(&font, &GlyphFonts()[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(font.code, codes[n - 1]);
  }
  for (const int n : {0, -1, 7, 9999}) EXPECT_THROW(GlyphFontOf(n), std::out_of_range) << n;
}

// A Devanagari font is written and read syllable by syllable, by the rules
// of the romanization it is written from; a romanization font token by
// token.
TEST(GlyphFonts, EachFontIsWrittenAndReadTheSameWay) {
  for (const GlyphFont& font : GlyphFonts()) {
    const std::string code = font.code;
    const bool fromOstrival = font.chart == std::string("Charts\\OstrivalRomanizationChart");
    EXPECT_EQ(IsSyllabic(font), code == "SARVEL97" || code == "SANSKRIT99" || code == "SANSKRIT98") << code;
    const auto* reading = std::get_if<SyllabicDecoding>(&font.decoding);
    ASSERT_EQ(reading != nullptr, IsSyllabic(font)) << code;
    if (reading) {
      EXPECT_EQ(reading->rules, fromOstrival ? GlyphReadingRules::kSarvel : GlyphReadingRules::kSanskrit) << code;
    }
  }
}

}  // namespace
}  // namespace veltrana

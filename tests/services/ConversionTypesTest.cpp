/*
 * Checks the table of conversion types: 18 rows numbered from 1, a lookup by number that returns
 * the row itself, the Sys columns built from the rows, each row's subcodes and what their setters
 * change. Each test builds a console Sys and reads the rows through ConversionTypes,
 * ConversionTypeOf and ConversionTypeNumber.
 */
#include "ConversionTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace veltrana {
namespace {

TEST(ConversionTypes, NumbersRowsFromOneAndNothingOutside) {
  const auto rows = ConversionTypes();
  ASSERT_EQ(rows.size(), 18u);
  // Number and lookup give back the very same row, so ConversionTypeOf points into the one table
  // and never returns a copy.
  for (const ConversionType& row : rows) EXPECT_EQ(ConversionTypeOf(ConversionTypeNumber(row)), &row) << row.code;
  EXPECT_STREQ(ConversionTypeOf(1)->code, "KEY2UNIDEV");
  EXPECT_STREQ(ConversionTypeOf(18)->code, "UNICODEQUERY");
  // Only 1 through 18 name rows; the numbers on either side give null.
  EXPECT_EQ(ConversionTypeOf(0), nullptr);
  EXPECT_EQ(ConversionTypeOf(19), nullptr);
}

TEST(ConversionTypes, CataloguesAreTheColumnsOfTheRows) {
  const Sys sys(false);
  std::set<std::string> codes;
  for (const ConversionType& row : ConversionTypes()) {
    // The row's number is also its index into each Sys column, so a row out of place shifts all
    // three checks below.
    const int n = ConversionTypeNumber(row);
    EXPECT_EQ(sys.aConvCodes[n], row.code);
    EXPECT_EQ(sys.aConvTypes[n], row.caption);
    EXPECT_EQ(sys.aConvPages[n], row.page);
    EXPECT_TRUE(codes.insert(row.code).second) << "two rows share " << row.code;
  }
  EXPECT_EQ(sys.aConvCodes.size(), 18);
}

// The console looks the required subcodes up in order: they come first,
// each either looked up in a code list with a caption for every code or
// taken as it is with a meaning, and each has its setter.
TEST(ConversionTypes, SubcodesAreCompleteAndComeFirst) {
  const Sys sys(false);
  for (const ConversionType& row : ConversionTypes()) {
    const int required = row.RequiredSubcodes();
    for (int n = 0; n < 3; ++n) {
      const Subcode& subcode = row.subcodes[static_cast<size_t>(n)];
      SCOPED_TRACE(std::string(row.code) + " subcode " + std::to_string(n + 1));
      // Subcodes past the required count must have no header, so the used ones are always the
      // first.
      if (n >= required) {
        EXPECT_TRUE(subcode.header.empty());
        continue;
      }
      ASSERT_NE(subcode.set, nullptr);
      // A subcode without a code list is taken as typed and must say what it means.
      if (!subcode.codes) {
        EXPECT_FALSE(subcode.meaning.empty());
        continue;
      }
      EXPECT_FALSE((sys.*subcode.codes).empty());
      if (subcode.captions) {
        EXPECT_EQ((sys.*subcode.captions).size(), (sys.*subcode.codes).size());
      } else {
        ASSERT_NE(subcode.option, nullptr);
        EXPECT_EQ((sys.*subcode.codes).size(), 2);  // the flag and its negation
      }
    }
  }
}

TEST(ConversionTypes, SubcodeSettersSetTheSelectorAndItsFont) {
  Sys sys(false);
  const ConversionType& keyToUnicode = *ConversionTypeOf(1);
  // Setting the selector to 7 also picks its font, aKeyFonts[7], as the second check shows.
  keyToUnicode.subcodes[0].set(sys, 7, "BENGALI");
  keyToUnicode.subcodes[1].set(sys, 1, "COPY");
  EXPECT_EQ(sys.nKeyType, 7);
  EXPECT_EQ(sys.cKeyFont, sys.aKeyFonts[7]);
  EXPECT_TRUE(sys.lKeyCType);
  const ConversionType& sort = *ConversionTypeOf(12);
  // From " 12abc" the setter still takes column 12, so the leading blank and the letters after the
  // digits do not stop it.
  sort.subcodes[0].set(sys, 0, " 12abc");
  EXPECT_EQ(sys.nBegCol, 12);
}

}  // namespace
}  // namespace veltrana

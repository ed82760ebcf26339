/*
 * Checks the romanization tables against fixed counts and sample rows. The forward tables map
 * Ostrival tokens to rows of code points, and the reverse tables map code points back to tokens,
 * each with a nested followers map. Capitals are looked up through RomanCapitalOf. The ASCII form
 * and reading tables cover the four ASCII schemes from kItrans to kSlp1. The round-trip tests
 * write each token with KEY2ASCIICHARS, read the written form back through the map that
 * AsciiSchemeMapOf builds for the scheme, and list by scheme and token the forms that read
 * differently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "KeySchemeTables.h"
#include "RomanizationTables.h"

namespace veltrana {
namespace {

// Expected rows name only the code points they use, and the trailing slots default to nullopt; for
// example Codes(3, 0x1E39) is {3, 0x1E39, nullopt, nullopt}.
RomanRow Codes(int action, std::optional<CodePoint> c1, std::optional<CodePoint> c2 = std::nullopt,
               std::optional<CodePoint> c3 = std::nullopt) {
  return {action, c1, c2, c3};
}

// Returns the byte length of the longest key, or 0 for an empty table; std::get throws
// bad_variant_access on an integer key, so every key must be text.
std::size_t LongestTextKey(const RomanTable& table) {
  std::size_t longest = 0;
  for (const auto& [key, row] : table) longest = std::max(longest, std::get<std::string>(key).size());
  return longest;
}

TEST(RomanizationTables, ForwardTablesHaveTheStatedKeysPlusTheRupeeSignAndNamedSigns) {
  // Each table gains "Rs" and the 19 bracketed tokens of OSTRIVAL2UNIDEV
  // that it lacked: 20 keys.
  struct Case {
    RomanTable table;
    std::size_t rows;
    std::size_t longest;
  };
  // Each expected size is a base count plus the 20 added keys; the three IAST-based tables each
  // give 279 + 20 = 299 rows with a longest key of 6 bytes, while IRPT gives 486 rows with a
  // longest key of 7 bytes.
  const std::vector<Case> cases = {{OSTRIVAL2UNIIASTROMAN(), 279 + 20, 6},
                                   {OSTRIVAL2UNIIASTCYRILLIC(), 279 + 20, 6},
                                   {OSTRIVAL2UNIKOLKATA(), 279 + 20, 6},
                                   {OSTRIVAL2UNIHUNT(), 353 + 20, 6},
                                   {OSTRIVAL2UNIIRPT(), 466 + 20, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.table.size(), c.rows);
    EXPECT_EQ(LongestTextKey(c.table), c.longest);
  }
}

TEST(RomanizationTables, EveryOstrivalKeyIsAKeyOfEveryForwardTable) {
  // Only the aspirate digraphs, which the romanizations write letter by
  // letter, are left out; IRPT also has no "%".
  const std::vector<std::string> letterByLetter = {"kh", "gh", "ch", "jh", "Th", "Dh", "th", "dh", "ph", "bh"};
  // Walks every key of OSTRIVAL2UNIDEV against each of three forward tables, so a token added to
  // the Ostrival table must be added to these tables too.
  for (const RomanTable& table : {OSTRIVAL2UNIIASTROMAN(), OSTRIVAL2UNIHUNT(), OSTRIVAL2UNIIRPT()}) {
    for (const auto& [key, row] : OSTRIVAL2UNIDEV()) {
      const std::string& token = std::get<std::string>(key);
      // A linear search over the ten digraphs skips the tokens that the romanizations spell letter
      // by letter.
      if (std::find(letterByLetter.begin(), letterByLetter.end(), token) != letterByLetter.end()) continue;
      // Streaming the token makes a failure name the missing key.
      EXPECT_TRUE(table.contains(key)) << token;
    }
  }
}

TEST(RomanizationTables, ForwardRowsAndTheirCapitals) {
  struct Case {
    RomanTable table;
    std::string token;
    RomanRow row;
  };
  // Each case gives the whole expected row, action included; the "+" tokens expect the capital's
  // row, as "W" with 0x1E39 and "+W" with 0x1E38, and the same token can differ between tables, as
  // "+Hj" ends in 0x331 in IAST but 0x332 in Kolkata.
  const std::vector<Case> cases = {
      {OSTRIVAL2UNIIASTROMAN(), "W", Codes(3, 0x1E39)},
      {OSTRIVAL2UNIIASTROMAN(), "+W", Codes(3, 0x1E38)},
      {OSTRIVAL2UNIIASTROMAN(), "+ai", Codes(2, std::nullopt)},
      {OSTRIVAL2UNIIASTROMAN(), "+Hj", Codes(4, 0x48, 0x331)},
      {OSTRIVAL2UNIKOLKATA(), "+Hj", Codes(4, 0x48, 0x332)},
      {OSTRIVAL2UNIIASTROMAN(), "[dv]", Codes(0, std::nullopt)},
      {OSTRIVAL2UNIIASTROMAN(), "+aa", Codes(0, std::nullopt)},
      {OSTRIVAL2UNIIASTROMAN(), "\r\n", Codes(7, 0x0D, 0x0A)},
      {OSTRIVAL2UNIIASTCYRILLIC(), "+e", Codes(6, 0x42D, 0x415)},
      {OSTRIVAL2UNIIASTCYRILLIC(), "+A", Codes(4, 0x410, 0x304)},
      {OSTRIVAL2UNIIASTCYRILLIC(), "+Q", Codes(5, 0x420, 0x323, 0x304)},
      {OSTRIVAL2UNIIASTCYRILLIC(), "+c", Codes(3, 0x427)},
      {OSTRIVAL2UNIIRPT(), "+Q", Codes(4, 0x420, 0x438)},
      {OSTRIVAL2UNIHUNT(), "+A", Codes(3, 0x41)},
      {OSTRIVAL2UNIHUNT(), "+%", Codes(3, 0x4D)},
      {OSTRIVAL2UNIHUNT(), "+M+c", Codes(5, 0x4E, 0x43, 0x68)},
      {OSTRIVAL2UNIHUNT(), "MMjx", Codes(5, 0x6E, 0x67, 0x79)},
      {OSTRIVAL2UNIHUNT(), "+jx", Codes(4, 0x47, 0x79)},
      {OSTRIVAL2UNIHUNT(), "Rs", Codes(4, 0x52, 0x73)},
      {OSTRIVAL2UNIIRPT(), "+Mjxa", Codes(5, 0x41D, 0x433, 0x44F)},
      {OSTRIVAL2UNIIRPT(), "+Mj", Codes(5, 0x41D, 0x434, 0x436)},
      {OSTRIVAL2UNIIRPT(), "M+j", Codes(5, 0x43D, 0x414, 0x436)},
      {OSTRIVAL2UNIIRPT(), "j+j", Codes(5, 0x434, 0x414, 0x436)},
      {OSTRIVAL2UNIIRPT(), "y+a", Codes(3, 0x44F)},
      {OSTRIVAL2UNIIRPT(), "+YU", Codes(3, 0x42E)},
      {OSTRIVAL2UNIIRPT(), "i+yi", Codes(4, 0x439, 0x418)},
      {OSTRIVAL2UNIIRPT(), "+I+YI", Codes(4, 0x419, 0x418)},
  };
  for (const Case& c : cases) {
    // find gives nullptr for an absent token, and the assertion stops the test before that pointer
    // is dereferenced.
    const RomanRow* row = c.table.find(c.token);
    ASSERT_NE(row, nullptr) << c.token;
    EXPECT_EQ(*row, c.row) << c.token;
  }
  // These keys must be absent from IRPT, not merely present with an empty row.
  EXPECT_FALSE(OSTRIVAL2UNIIRPT().contains("%"));
  EXPECT_FALSE(OSTRIVAL2UNIIRPT().contains("+%"));
  EXPECT_FALSE(OSTRIVAL2UNIIRPT().contains("/z"));
}

TEST(RomanizationTables, IrptExtrasKeepTheirListedOrder) {
  // Checks that the IRPT keys keep their insertion order: std::search only matches a contiguous
  // run, so a key that is reordered or slipped between the listed ones breaks the match.
  const RomanTable table = OSTRIVAL2UNIIRPT();
  const std::vector<std::string> tail = {"+y+e", "iyi", "+iyi", "i+yi", "+i+yi", "Iyi"};
  std::vector<std::string> keys;
  for (const auto& [key, row] : table) keys.push_back(std::get<std::string>(key));
  const auto at = std::search(keys.begin(), keys.end(), tail.begin(), tail.end());
  EXPECT_NE(at, keys.end());
  const std::vector<std::string> displaced = {"+I+yI", "yU", "+yU", "y+U", "+y+U", "Ya"};
  EXPECT_NE(std::search(keys.begin(), keys.end(), displaced.begin(), displaced.end()), keys.end());
  // "+I+YI" must come last, after both runs checked above.
  EXPECT_EQ(keys.back(), "+I+YI");
}

TEST(RomanizationTables, CapitalsComeFromTheExplicitPairList) {
  // Only the lowercase side of the explicit pair list has a capital; a capital itself, and a code
  // point that is not listed, give nullopt, as 'Q' and 0xE9 do here.
  EXPECT_EQ(RomanCapitalOf('q'), 'Q');
  EXPECT_EQ(RomanCapitalOf(0x44F), 0x42F);
  EXPECT_EQ(RomanCapitalOf(0x1E5D), 0x1E5C);
  EXPECT_EQ(RomanCapitalOf(0x1E96), std::nullopt);
  EXPECT_EQ(RomanCapitalOf('Q'), std::nullopt);
  EXPECT_EQ(RomanCapitalOf(0xE9), std::nullopt);
}

TEST(RomanizationTables, ReverseTablesHaveTheStatedKeys) {
  // Each reverse table has a fixed size, so adding or dropping a reverse row changes these counts.
  EXPECT_EQ(UNIIASTROMAN2OSTRIVAL().size(), 197u);
  EXPECT_EQ(UNIIASTCYRILLIC2OSTRIVAL().size(), 91u);
  EXPECT_EQ(UNIKOLKATA2OSTRIVAL().size(), 154u);
}

TEST(RomanizationTables, ReverseRowsSpotChecks) {
  const ReverseTable iast = UNIIASTROMAN2OSTRIVAL();
  // The tables differ per row: IAST has no 'X' key, while Kolkata maps 'X' to "/X".
  EXPECT_FALSE(iast.contains(CodePoint{'X'}));
  EXPECT_EQ(iast.at(CodePoint{'F'}).token, "+ph*");
  // A reverse row holds its own token and also a followers map keyed by a second code point with
  // its own token; here 'H' with 0x32E gives "+Hu".
  EXPECT_EQ(iast.at(CodePoint{'H'}).followers.at(0x32E).token, "+Hu");
  // A row can exist and still be marked kReverseUntransformable, so contains alone does not tell
  // whether a code point can be read.
  EXPECT_EQ(iast.at(0x1E39).action, kReverseUntransformable);
  const ReverseTable kolkata = UNIKOLKATA2OSTRIVAL();
  EXPECT_EQ(kolkata.at(CodePoint{'X'}).token, "/X");
  EXPECT_FALSE(kolkata.contains(CodePoint{','}));
  EXPECT_FALSE(kolkata.at(CodePoint{'N'}).followers.contains(0x304));
  EXPECT_FALSE(kolkata.at(CodePoint{'H'}).followers.contains(0x307));
  const ReverseTable cyrillic = UNIIASTCYRILLIC2OSTRIVAL();
  EXPECT_EQ(cyrillic.at(0x42F).token, "ya");
  // An empty token is a present row, unlike an absent key.
  EXPECT_EQ(cyrillic.at(0x42A).token, "");
  EXPECT_EQ(cyrillic.at(0x416).action, kReverseUntransformable);
  EXPECT_EQ(cyrillic.at(0x414).followers.at(0x436).token, "+j");
  EXPECT_EQ(cyrillic.at(0x425).followers.at(0x32E).token, "+Hu");
}

TEST(RomanizationTables, AsciiTablesHaveTheStatedRows) {
  // KEY2ASCIICHARS gains "Rs" and 19 bracketed tokens; ASCII2KEYCHARS gains
  // the ITRANS candra A "a.c", and SLP1 reads its candrabindu "~".
  EXPECT_EQ(KEY2ASCIICHARS().size(), 200u + 20u);
  const std::vector<AsciiReadingRow> rows = ASCII2KEYCHARS();
  EXPECT_EQ(rows.size(), 147u + 1u);
  // These lists are indexed by scheme value, so kItrans to kSlp1 must be the consecutive values 0
  // to 3; ITRANS, for example, expects 128 forms with a longest form of 5 bytes.
  const std::vector<std::size_t> mapSizes = {127 + 1, 82, 104, 72 + 1};
  const std::vector<std::size_t> longest = {5, 3, 3, 2};
  for (int scheme = kItrans; scheme <= kSlp1; ++scheme) {
    const AsciiSchemeMap map = AsciiSchemeMapOf(rows, scheme);
    EXPECT_EQ(map.size(), mapSizes[static_cast<std::size_t>(scheme)]) << scheme;
    std::size_t keyLength = 0;
    for (const auto& [key, token] : map) keyLength = std::max(keyLength, std::get<std::string>(key).size());
    EXPECT_EQ(keyLength, longest[static_cast<std::size_t>(scheme)]) << scheme;
  }
}

TEST(RomanizationTables, AFormInSeveralRowsTakesTheLastRowsToken) {
  const std::vector<AsciiReadingRow> rows = ASCII2KEYCHARS();
  // When the same form appears in several rows, the map keeps the token of the last row.
  const AsciiSchemeMap harvardKyoto = AsciiSchemeMapOf(rows, kHarvardKyoto);
  EXPECT_EQ(harvardKyoto.at(std::string(".")), "[dd]");
  EXPECT_EQ(harvardKyoto.at(std::string("-")), ".");
  const AsciiSchemeMap velthuis = AsciiSchemeMapOf(rows, kVelthuis);
  EXPECT_EQ(velthuis.at(std::string("~o")), "oa");
  // The map holds ".." with a nullopt token, which is different from the form being absent.
  EXPECT_EQ(velthuis.at(std::string("..")), std::nullopt);
  const AsciiSchemeMap itrans = AsciiSchemeMapOf(rows, kItrans);
  // A map can be many to one: both ITRANS spellings read as "Q".
  for (const std::string form : {"RRI", "R^I"}) EXPECT_EQ(itrans.at(form), "Q");
  EXPECT_EQ(harvardKyoto.at(std::string("q")), "Q");
  EXPECT_EQ(AsciiSchemeMapOf(rows, kSlp1).at(std::string("F")), "Q");
}

// Every form that KEY2ASCIICHARS writes is read back as its token by the
// scheme's map, but for the forms that the tables give two meanings.
TEST(RomanizationTables, EveryAsciiFormWrittenIsReadBackAsItsToken) {
  // One expected deviation from the round trip, per scheme and token; a readAs of nullopt means
  // the written form must not be a key of the map at all.
  struct Exception {
    int scheme;
    std::string token;
    std::optional<std::string> readAs;
  };
  const std::vector<Exception> exceptions = {
      // "=" and ":" share ".h" and "&"; the virama-ZWNJ ":" wins.
      {kItrans, "=", ":"},
      {kVelthuis, "=", ":"},
      // Harvard-Kyoto "." is also the double danda sign "[dd]".
      {kHarvardKyoto, ":", "[dd]"},
      // "r;" is written like "r" where the scheme has no form of its own.
      {kItrans, "r;", "r"},
      {kHarvardKyoto, "r;", "r"},
      {kSlp1, "r;", "r"},
      // SLP1 writes Om as its letters o and anusvara.
      {kSlp1, "O", std::nullopt},
  };
  const AsciiFormTable table = KEY2ASCIICHARS();
  const std::vector<AsciiReadingRow> rows = ASCII2KEYCHARS();
  for (int scheme = kItrans; scheme <= kSlp1; ++scheme) {
    const AsciiSchemeMap map = AsciiSchemeMapOf(rows, scheme);
    for (const auto& [key, forms] : table) {
      const std::string& token = std::get<std::string>(key);
      // forms is indexed by scheme; a token with no form, or an empty form, is skipped, and so are
      // the "+" token and the "\r\n" form.
      const std::optional<std::string>& form = forms[static_cast<std::size_t>(scheme)];
      if (!form || form->empty() || token == "+" || *form == "\r\n") continue;
      // A linear search over the short exceptions list, matching on both the scheme and the token.
      const auto exception = std::find_if(exceptions.begin(), exceptions.end(),
                                          [&](const Exception& e) { return e.scheme == scheme && e.token == token; });
      // find returns a pointer to the stored optional token, or nullptr when the scheme cannot
      // read the form.
      const std::optional<std::string>* read = map.find(*form);
      if (exception != exceptions.end()) {
        if (exception->readAs) {
          ASSERT_NE(read, nullptr) << scheme << " " << token;
          EXPECT_EQ(*read, exception->readAs) << scheme << " " << token;
        } else {
          EXPECT_EQ(read, nullptr) << scheme << " " << token;
        }
        continue;
      }
      // The assertion ends the whole test at the first form that cannot be read, so only one such
      // form is reported per run.
      ASSERT_NE(read, nullptr) << "scheme " << scheme << " cannot read the form " << *form << " of " << token;
      EXPECT_EQ(*read, token) << "scheme " << scheme << " form " << *form;
    }
  }
}

// No reading map turns letters into Om: its form is not one that the
// scheme's own letter forms make when written one after the other.
TEST(RomanizationTables, OmIsNeverReadFromTheLettersOAndAnusvara) {
  const AsciiFormTable table = KEY2ASCIICHARS();
  const std::vector<AsciiReadingRow> rows = ASCII2KEYCHARS();
  for (int scheme = kItrans; scheme <= kSlp1; ++scheme) {
    const AsciiSchemeMap map = AsciiSchemeMapOf(rows, scheme);
    // The forms of "o" and "M" are dereferenced without a check, so each scheme must have a form
    // for both.
    const auto& o = table.at(std::string("o"))[static_cast<std::size_t>(scheme)];
    const auto& anusvara = table.at(std::string("M"))[static_cast<std::size_t>(scheme)];
    // For Harvard-Kyoto this joins "o" and "M" into "oM", which the check at the end shows is not
    // a key.
    const std::optional<std::string>* read = map.find(*o + *anusvara);
    EXPECT_TRUE(read == nullptr || *read != "O") << scheme;
  }
  EXPECT_EQ(table.at(std::string("O"))[kHarvardKyoto], "OM");
  EXPECT_EQ(AsciiSchemeMapOf(rows, kHarvardKyoto).at(std::string("OM")), "O");
  // Keys are compared byte for byte, so "oM" does not match the Om form "OM".
  EXPECT_FALSE(AsciiSchemeMapOf(rows, kHarvardKyoto).contains(std::string("oM")));
}

}  // namespace
}  // namespace veltrana

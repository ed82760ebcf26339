/*
 * Checks the tables that map between code points and the ASCII key schemes, and between code
 * points and ISCII bytes. The four key tables are tested for row counts, longest keys, actions and
 * line breaks. ISCII decoding is tested byte by byte, and ISCII encoding is tested as its inverse.
 * For UNIDEV2SCHEME, every token a column writes must read back through that column's key table;
 * kColumnTables links each column index to its key table so the encoding and decoding sides can be
 * cross-checked. Each table is rebuilt by calling its provider.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "KeySchemeTables.h"
#include "LongestMatch.h"
#include "TableBuilders.h"
#include "TablePrinter.h"

namespace veltrana {
namespace {

// One key table under test, with its expected row count and its longest key length in bytes.
struct KeyTableCase {
  const char* name;
  KeyTable (*provider)();
  std::size_t rows;
  std::size_t longestKey;
};

// The longest key is taken from LongestMatch, so these rows also check how the matcher sizes each
// table.
const std::vector<KeyTableCase> kKeyTables = {
    {"OSTRIVAL2UNIDEV", OSTRIVAL2UNIDEV, 217, 6},
    {"WX2UNIDEV", WX2UNIDEV, 108, 3},
    {"INSCRIPT2UNIDEV", INSCRIPT2UNIDEV, 115, 2},
    {"PHONETIC2UNIDEV", PHONETIC2UNIDEV, 108, 2},
};

// The key table of each UNIDEV2SCHEME column.
const std::array<KeyTable (*)(), kSchemeColumns> kColumnTables = {OSTRIVAL2UNIDEV, WX2UNIDEV, INSCRIPT2UNIDEV,
                                                                  PHONETIC2UNIDEV};

// The code points a key table row writes.
std::vector<CodePoint> CodesOf(const KeyRow& row) {
  // cp1 then cp2, skipping unset ones; a row with neither gives an empty list, in which no code
  // can be found.
  std::vector<CodePoint> codes;
  for (const std::optional<CodePoint>& code : {row.cp1, row.cp2}) {
    if (code) codes.push_back(*code);
  }
  return codes;
}

// Distinct keys: a key written twice in a literal would leave fewer rows.
TEST(KeySchemeTables, KeyTablesHaveTheirRowCountsLongestKeysAndActions) {
  for (const KeyTableCase& c : kKeyTables) {
    const KeyTable table = c.provider();
    EXPECT_EQ(table.size(), c.rows) << c.name;
    EXPECT_EQ(LongestMatch(table).LongestKey(), c.longestKey) << c.name;
    for (const auto& [key, row] : table) {
      // Actions must lie in the closed range kKeyCopy to kKeyConjunct.
      EXPECT_GE(row.action, kKeyCopy) << c.name;
      EXPECT_LE(row.action, kKeyConjunct) << c.name;
      // Every row that writes a code names its first code.
      if (row.action != kKeyCopy && row.action != kKeyIgnore) {
        EXPECT_TRUE(row.cp1.has_value()) << c.name;
      }
    }
    // All four line-break spellings map to one row that writes 0x0D then 0x0A, in every key table.
    for (const char* lineBreak : {"\n", "\f", "\r", "\r\n"}) {
      EXPECT_EQ(table.at(lineBreak), (KeyRow{kKeyLineBreak, 0x0D, 0x0A})) << c.name;
    }
  }
}

TEST(KeySchemeTables, EncodingTablesHaveTheirRowCounts) {
  EXPECT_EQ(UNIDEV2SCHEME().size(), 245u);
  EXPECT_EQ(UNIDEV2ISCII().size(), 329u);
  const TextList pairs = OSTRIVALDISJOIN();
  // The set of the pairs and the list both hold 26, so no pair is listed twice.
  EXPECT_EQ(std::set<std::string>(pairs.begin(), pairs.end()).size(), 26u);
  EXPECT_EQ(pairs.size(), 26u);
}

TEST(KeySchemeTables, OstrivalRowsSpotChecked) {
  const KeyTable table = OSTRIVAL2UNIDEV();
  // Each row is an action with one or two code points; a row given only one leaves cp2 unset, and
  // an equal row must match that too.
  EXPECT_EQ(table.at("a"), (KeyRow{kKeyVowel, 0x0905}));
  EXPECT_EQ(table.at("aw"), (KeyRow{kKeyVowel, 0x0975, 0x094F}));
  EXPECT_EQ(table.at("[yca]"), (KeyRow{kKeySign, 0x1CF4}));
  EXPECT_EQ(table.at("[ydaa]"), (KeyRow{kKeySign, 0x1CFA}));
  EXPECT_EQ(table.at("[ds]"), (KeyRow{kKeySign, 0xA8FC}));
  EXPECT_EQ(table.at("[bm]"), (KeyRow{kKeySign, 0x11B09}));
  EXPECT_EQ(table.at("[xdl]"), (KeyRow{kKeySign, 0x0FD8}));
  EXPECT_EQ(table.at("9"), (KeyRow{kKeySign, 0x096F}));
  // The backslash writes nothing; SplitsOstrivalTextIntoTokens reads "k\\ha" as k, backslash, h,
  // a.
  EXPECT_EQ(table.at("\\"), (KeyRow{kKeyIgnore}));
  EXPECT_EQ(table.at("[dv]"), (KeyRow{kKeyTwoMarks, 0x200B}));
}

// Every separator pair is itself an Ostrival key, so two tokens meeting there
// would read as that key.
TEST(KeySchemeTables, DisjoinPairsAreTwoByteOstrivalKeys) {
  const KeyTable table = OSTRIVAL2UNIDEV();
  for (const std::string& pair : OSTRIVALDISJOIN()) {
    // Each pair is exactly two bytes long.
    EXPECT_EQ(pair.size(), 2u) << pair;
    EXPECT_TRUE(table.contains(pair)) << pair;
  }
}

TEST(Iscii2UniDev, CoversEveryByteWithTheRowOfItsGroup) {
  // The decoding table is indexed directly by byte value, 0 to 255.
  const IsciiDecodingTable table = ISCII2UNIDEV();
  // clang-format off
  const std::vector<CodeRange> invalid = {{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, {0x7F, 0x90},
                                          {0x93, 0xA0}, {0xEB, 0xEF}, {0xFB, 0xFF}};
  // clang-format on
  for (CodePoint byte = 0; byte < 256; ++byte) {
    const IsciiInRow& row = table[byte];
    // A byte is invalid exactly when it falls in one of the listed ranges.
    EXPECT_EQ(row.action == kIsciiInInvalid, InRanges(byte, invalid)) << byte;
    // Exactly the bytes 0xA1 to 0xBF carry an ext1 code, and a byte never has ext2 without ext1.
    EXPECT_EQ(row.ext1.has_value(), InRanges(byte, {{0xA1, 0xBF}})) << byte;
    if (row.ext2) {
      EXPECT_TRUE(row.ext1.has_value()) << byte;
    }
  }
  EXPECT_EQ(table[0x09], (IsciiInRow{kIsciiInCopy}));
  EXPECT_EQ(table[0x0D].action, kIsciiInLineBreak);
  // The halant row lists its own code and then the two codes that the following byte can turn it
  // into (see InvertsIscii2UniDev).
  EXPECT_EQ(table[0xE8], (IsciiInRow{kIsciiInHalant, 0x094D, 0x200D, 0x200C}));
  EXPECT_EQ(table[0xB3], (IsciiInRow{kIsciiInNuktaForm, 0x0915, 0x0958, std::nullopt, 0x0969}));
  EXPECT_EQ(table[0xB7], (IsciiInRow{kIsciiInCharacter, 0x0919, std::nullopt, std::nullopt, 0x0951, 0x0952}));
  EXPECT_EQ(table[0xF0].action, kIsciiInExt);
  EXPECT_EQ(table[0xF1], (IsciiInRow{kIsciiInCharacter, 0x0966}));
  EXPECT_EQ(table[0x91], (IsciiInRow{kIsciiInCharacter, 0x0965}));
}

TEST(UniDev2Iscii, RowsNamedInTheTableRulesCameOutOfTheInverse) {
  // Fields are action, then up to three bytes b1..b3; Vedic and untransformable rows use the named
  // e1 and e2 instead.
  const IsciiEncodingTable table = UNIDEV2ISCII();
  const std::vector<std::pair<CodePoint, IsciiOutRow>> expected = {
      {9, {kIsciiOutCopy}},
      {0x7E, {kIsciiOutCopy}},
      {12, {kIsciiOutLineBreak}},
      {0x0929, {kIsciiOutOneByte, 0xC7}},
      {0x095F, {kIsciiOutOneByte, 0xCE}},
      {0x200B, {kIsciiOutOneByte, 0xD9}},
      {0x0966, {kIsciiOutOneByte, 0xF1}},
      {0x096F, {kIsciiOutOneByte, 0xFA}},
      {0x093C, {kIsciiOutOneByte, 0xE9}},
      {0x0950, {kIsciiOutTwoBytes, 0xA1, 0xE9}},
      {0x093D, {kIsciiOutTwoBytes, 0xEA, 0xE9}},
      {0x0903, {kIsciiOutVisarga, 0xA3}},
      {0x094D, {kIsciiOutVirama, 0xE8, 0xE9, 0xE8}},
      {0x0965, {kIsciiOutTwoBytes, 0xEA, 0xEA}},
      {0x200C, {kIsciiOutIgnore}},
      {0x0951, {.action = kIsciiOutVedic, .e1 = 0xB5, .e2 = 0xB7}},
      {0x0952, {.action = kIsciiOutVedic, .e1 = 0xB8, .e2 = 0xB7}},
      {0x1CEE, {.action = kIsciiOutVedic, .e1 = 0xA4}},
      {0x0970, {.action = kIsciiOutVedic, .e1 = 0xBF}},
      {0x1CE2, {.action = kIsciiOutUntransformable, .e2 = 0xA1}},
      {0x1CE6, {.action = kIsciiOutUntransformable, .e2 = 0xAA}},
      {0x0904, {kIsciiOutUntransformable}},
      {0x11B09, {kIsciiOutUntransformable}},
  };
  // std::hex makes a failure print the code in hex.
  for (const auto& [code, row] : expected) EXPECT_EQ(table.at(code), row) << std::hex << code;
}

// Each byte sequence UNIDEV2ISCII writes for a code decodes back to it.
TEST(UniDev2Iscii, InvertsIscii2UniDev) {
  const IsciiDecodingTable decoding = ISCII2UNIDEV();
  const IsciiEncodingTable encoding = UNIDEV2ISCII();
  for (const auto& [key, row] : encoding) {
    // Encoding keys are all code points; std::get would throw on a string key.
    const CodePoint code = std::get<CodePoint>(key);
    const auto decoded = [&](const std::optional<uint8_t>& byte) -> const IsciiInRow& {
      // value() throws when the row names no byte, so a missing byte fails the test with an
      // exception.
      return decoding[byte.value()];
    };
    SCOPED_TRACE(code);
    switch (row.action) {
      case kIsciiOutOneByte:
      // One-byte and visarga rows both write b1, whose decoding row must give the code as cp1.
      case kIsciiOutVisarga: EXPECT_EQ(decoded(row.b1).cp1, code); break;
      case kIsciiOutTwoBytes:
        if (code == 0x0965) break;  // written as two dandas; read back from 0x91
        // Other two-byte codes are written as a base byte followed by 0xE9, and that base byte's
        // row holds the code as its second code, cp2.
        EXPECT_EQ(row.b2, 0xE9);
        EXPECT_EQ(decoded(row.b1).cp2, code);
        break;
      case kIsciiOutVirama:
        EXPECT_EQ(decoded(row.b1).cp1, code);
        EXPECT_EQ(decoded(row.b2).cp1, 0x093C);  // 0xE9 after the halant: ZWJ
        EXPECT_EQ(row.b3, row.b1);               // 0xE8 0xE8: ZWNJ
        break;
      case kIsciiOutVedic:
        EXPECT_EQ(decoded(row.e1).ext1, code);
        // With no e2 written, the e1 row must not carry an ext2, or decoding would produce a
        // second code.
        if (!row.e2) {
          EXPECT_FALSE(decoded(row.e1).ext2.has_value());
        }
        break;
      case kIsciiOutUntransformable:
        // Untransformable rows with an e2 are read back after the byte of 0x0903, the visarga
        // code. That byte's row gives ext1 = 0x0903 and ext2 = the code.
        if (!row.e2) break;
        EXPECT_EQ(decoded(row.e2).ext1, 0x0903);
        EXPECT_EQ(decoded(row.e2).ext2, code);
        break;
      default: break;
    }
  }
}

// Every code that ISCII decodes to has a way back, except the two bytes
// outside ISCII-91 and the values that follow a visarga.
TEST(UniDev2Iscii, EncodesEveryCodeThatIsciiDecodesTo) {
  const IsciiDecodingTable decoding = ISCII2UNIDEV();
  const IsciiEncodingTable encoding = UNIDEV2ISCII();
  for (CodePoint byte = 0; byte < 256; ++byte) {
    if (byte == 0x91 || byte == 0x92) continue;
    const IsciiInRow& row = decoding[byte];
    for (const std::optional<CodePoint>& code : {row.cp1, row.cp2}) {
      // Halant codes are skipped: the extra codes are reached through the virama row's bytes 0xE8
      // 0xE9 0xE8, not through a row of their own.
      if (row.action == kIsciiInHalant || !code) continue;
      EXPECT_NE(encoding.at(*code).action, kIsciiOutUntransformable) << byte;
    }
    // Rows with both ext codes decode a visarga follower and are skipped; only a lone ext1 needs
    // its own way back.
    if (row.ext1 && !row.ext2) {
      EXPECT_NE(encoding.at(*row.ext1).action, kIsciiOutUntransformable) << byte;
    }
  }
}

TEST(UniDev2Scheme, EveryTokenDecodesBackInItsColumnsKeyTable) {
  const SchemeTable scheme = UNIDEV2SCHEME();
  // Every column is checked against its own key table from kColumnTables.
  for (int column = 0; column < kSchemeColumns; ++column) {
    const KeyTable keys = kColumnTables[column]();
    for (const auto& [key, schemeRow] : scheme) {
      const CodePoint code = std::get<CodePoint>(key);
      const std::optional<std::string>& token = schemeRow.columns[column].token;
      if (!token) continue;
      const KeyRow* row = keys.find(*token);
      ASSERT_NE(row, nullptr) << "column " << column << " code " << code;
      // A line-break key writes 0x0D 0x0A rather than the code itself, so only the codes 10, 12
      // and 13 may write such a token.
      if (row->action == kKeyLineBreak) {
        EXPECT_TRUE(InRanges(code, {10, 12, 13})) << code;
      } else {
        // Otherwise the code must be one of the one or two codes that the key writes.
        const std::vector<CodePoint> codes = CodesOf(*row);
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << "column " << column << " code " << code;
      }
    }
  }
}

TEST(UniDev2Scheme, FollowerTokensAreKeysOfTheirColumns) {
  const SchemeTable scheme = UNIDEV2SCHEME();
  int rowsWithFollowers = 0;
  for (const auto& [code, row] : scheme) {
    if (!row.followers) continue;
    ++rowsWithFollowers;
    // Followers map the next code to one optional pair per column; only the pairs that are set are
    // checked.
    for (const auto& [next, pairs] : *row.followers) {
      for (int column = 0; column < kSchemeColumns; ++column) {
        if (pairs[column]) {
          // value() throws if a follower pair has no token.
          EXPECT_TRUE(kColumnTables[column]().contains(pairs[column]->token.value()));
        }
      }
    }
  }
  // Exactly three rows carry followers.
  EXPECT_EQ(rowsWithFollowers, 3);
}

// A run builds only its own column; that column is the whole table's, row
// for row and in the same order, special forms included.
TEST(UniDev2Scheme, EachColumnAloneIsThatColumnOfTheWholeTable) {
  const SchemeTable scheme = UNIDEV2SCHEME();
  for (int column = 0; column < kSchemeColumns; ++column) {
    // Passing SchemeColumnNumber builds only that one column.
    const SchemeColumnTable alone = UNIDEV2SCHEME(SchemeColumnNumber(column));
    ASSERT_EQ(KeysOf(alone), KeysOf(scheme)) << "column " << column;
    for (const auto& [code, row] : scheme) {
      std::vector<std::pair<CodePoint, SchemePair>> followers;
      // value_or lets rows without followers expect an empty list. Pairs are kept in the map's
      // order and only where this column has one.
      for (const auto& [next, pairs] : row.followers.value_or(FollowerMap{})) {
        if (pairs[column]) followers.emplace_back(next, *pairs[column]);
      }
      const SchemeColumnRow expected{row.columns[column], followers};
      EXPECT_EQ(alone.at(code), expected) << "column " << column << " code " << std::get<CodePoint>(code);
    }
  }
}

// Pairs whose token or action the table rules single out.
TEST(UniDev2Scheme, PairsSpotChecked) {
  const SchemeTable scheme = UNIDEV2SCHEME();
  struct Case {
    CodePoint code;
    SchemeColumnNumber column;
    SchemePair pair;
  };
  const std::vector<Case> cases = {
      {0x090D, kOstrivalColumn, {kSchemeIndependentVowel, "ea"}},
      {0x0945, kOstrivalColumn, {kSchemeVowelSign, "ea"}},
      {0x0955, kOstrivalColumn, {kSchemeVowelSign, "Ea"}},
      {0x200B, kOstrivalColumn, {kSchemeConsonant, "[dv]"}},
      {0x094D, kOstrivalColumn, {kSchemeViramaOrNukta}},
      {0x093C, kOstrivalColumn, {kSchemeViramaOrNukta, "*"}},
      {0x0901, kOstrivalColumn, {kSchemeModifier, "MM"}},
      {0x093D, kOstrivalColumn, {kSchemeLiteral, "'"}},
      {0x11B05, kOstrivalColumn, {kSchemeLiteral, "[bxh]"}},
      {0x200C, kOstrivalColumn, {kSchemeIgnore}},
      {38, kOstrivalColumn, {kSchemeUntransformable}},
      {45, kOstrivalColumn, {kSchemeCopy}},
      {13, kOstrivalColumn, {kSchemeLineBreak, "\r\n"}},
      {12, kPhoneticColumn, {kSchemeLineBreak, "\r\n"}},
      {0x093C, kWxColumn, {kSchemeViramaOrNukta, "+"}},
      {0x094D, kWxColumn, {kSchemeViramaOrNukta, "_"}},
      {0x200B, kWxColumn, {kSchemeIgnore}},
      {38, kWxColumn, {kSchemeUntransformable}},
      {0x0915, kWxColumn, {kSchemeLiteral, "k"}},
      {0x093C, kInscriptColumn, {kSchemeViramaOrNukta, "]"}},
      {0x0912, kInscriptColumn, {kSchemeLiteral, "~"}},
      {0x094A, kInscriptColumn, {kSchemeLiteral, "`"}},
      {0x094D, kInscriptColumn, {kSchemeViramaOrNukta, "d"}},
      {0x0937, kInscriptColumn, {kSchemeLiteral, "<"}},
      {0x093C, kPhoneticColumn, {kSchemeLiteral, ">"}},
      {0x094D, kPhoneticColumn, {kSchemeLiteral, "f"}},
      {0x0937, kPhoneticColumn, {kSchemeLiteral, "x"}},
      {38, kPhoneticColumn, {kSchemeCopy}},
      {0x200B, kPhoneticColumn, {kSchemeUntransformable}},
      {0x0904, kPhoneticColumn, {kSchemeUntransformable}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scheme.at(c.code).columns[c.column], c.pair) << std::hex << c.code << " column " << c.column;
  }
  // The virama followed by 0x0930 has an Inscript token "#" but no Ostrival pair, while 0x0930
  // followed by the virama writes "$".
  const FollowerMap& viramaFollowers = scheme.at(0x094D).followers.value();
  EXPECT_EQ(viramaFollowers.at(0x0930)[kInscriptColumn], (SchemePair{kSchemeLiteral, "#"}));
  EXPECT_FALSE(viramaFollowers.at(0x0930)[kOstrivalColumn].has_value());
  EXPECT_EQ(scheme.at(0x0930).followers.value().at(0x094D)[kInscriptColumn], (SchemePair{kSchemeLiteral, "$"}));
  // 0x092F followed by 0x093C writes "y*" in Ostrival, the same token as "y" followed by the "*"
  // that 0x093C writes alone.
  EXPECT_EQ(scheme.at(0x092F).followers.value().at(0x093C)[kOstrivalColumn], (SchemePair{kSchemeConsonant, "y*"}));
}

// Every Ostrival pair that writes a token has one; the virama alone writes "="
// by its own rule.
TEST(UniDev2Scheme, OstrivalTokenActionsAlwaysHaveATokenAndOtherColumnsFollowTheirTokens) {
  const SchemeTable scheme = UNIDEV2SCHEME();
  for (const auto& [key, row] : scheme) {
    const CodePoint code = std::get<CodePoint>(key);
    const SchemePair& ostrival = row.columns[kOstrivalColumn];
    // Actions from kSchemeIndependentVowel to kSchemeViramaOrNukta are the ones this test treats
    // as writing a token.
    if (ostrival.action >= kSchemeIndependentVowel && ostrival.action <= kSchemeViramaOrNukta && code != 0x094D) {
      EXPECT_TRUE(ostrival.token.has_value()) << std::hex << code;
    }
    for (const int column : {kWxColumn, kInscriptColumn, kPhoneticColumn}) {
      const SchemePair& pair = row.columns[column];
      if (pair.action == kSchemeUntransformable || pair.action == kSchemeLiteral) {
        // In the other columns a literal pair always has a token and an untransformable pair never
        // has one; comparing !token with the action covers both cases.
        EXPECT_EQ(!pair.token, pair.action == kSchemeUntransformable) << std::hex << code;
      }
    }
  }
}

}  // namespace
}  // namespace veltrana

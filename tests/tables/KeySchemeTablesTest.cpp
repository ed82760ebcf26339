#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LongestMatch.h"
#include "TablePrinter.h"
#include "VeltranaTable.h"

namespace veltrana {
namespace {

struct KeyTableCase {
  const char* name;
  Table (*provider)();
  std::size_t rows;
  std::size_t longestKey;
};

const std::vector<KeyTableCase> kKeyTables = {
    {"OSTRIVAL2UNIDEV", OSTRIVAL2UNIDEV, 217, 6},
    {"WX2UNIDEV", WX2UNIDEV, 108, 3},
    {"INSCRIPT2UNIDEV", INSCRIPT2UNIDEV, 115, 2},
    {"PHONETIC2UNIDEV", PHONETIC2UNIDEV, 108, 2},
};

// The key table of each UNIDEV2SCHEME column.
const std::array<Table (*)(), kSchemeColumns> kColumnTables = {OSTRIVAL2UNIDEV, WX2UNIDEV, INSCRIPT2UNIDEV,
                                                              PHONETIC2UNIDEV};

bool IsNilOrInt(const Value& value) { return value.IsNil() || (value.Int(), true); }

// The code points a key table row writes.
std::vector<CodePoint> CodesOf(const Row& row) {
  std::vector<CodePoint> codes;
  for (std::size_t slot = 1; slot < row.size(); ++slot) {
    if (!row[slot].IsNil()) codes.push_back(row[slot].Int());
  }
  return codes;
}

// Distinct keys: a key written twice in a literal would leave fewer rows.
TEST(KeySchemeTables, KeyTablesHaveTheirRowCountsLongestKeysAndRowShape) {
  for (const KeyTableCase& c : kKeyTables) {
    const Table table = c.provider();
    EXPECT_EQ(table.size(), c.rows) << c.name;
    EXPECT_EQ(LongestMatch(table).LongestKey(), c.longestKey) << c.name;
    for (const auto& [key, row] : table) {
      ASSERT_EQ(row.size(), 3u) << c.name;
      EXPECT_GE(row[0].Int(), kKeyCopy) << c.name;
      EXPECT_LE(row[0].Int(), kKeyConjunct) << c.name;
      EXPECT_TRUE(IsNilOrInt(row[1]) && IsNilOrInt(row[2])) << c.name;
    }
    for (const char* lineBreak : {"\n", "\f", "\r", "\r\n"}) {
      EXPECT_EQ(table.at(lineBreak), (Row{kKeyLineBreak, 0x0D, 0x0A})) << c.name;
    }
  }
}

TEST(KeySchemeTables, EncodingTablesHaveTheirRowCounts) {
  EXPECT_EQ(UNIDEV2SCHEME().size(), 245u);
  EXPECT_EQ(UNIDEV2ISCII().size(), 329u);
  const TextList pairs = OSTRIVALDISJOIN();
  EXPECT_EQ(std::set<std::string>(pairs.begin(), pairs.end()).size(), 26u);
  EXPECT_EQ(pairs.size(), 26u);
}

TEST(KeySchemeTables, OstrivalRowsSpotChecked) {
  const Table table = OSTRIVAL2UNIDEV();
  EXPECT_EQ(table.at("a"), (Row{kKeyVowel, 0x0905, nil}));
  EXPECT_EQ(table.at("[yca]"), (Row{kKeySign, 0x1CF4, nil}));
  EXPECT_EQ(table.at("[ydaa]"), (Row{kKeySign, 0x1CFA, nil}));
  EXPECT_EQ(table.at("[ds]"), (Row{kKeySign, 0xA8FC, nil}));
  EXPECT_EQ(table.at("[bm]"), (Row{kKeySign, 0x11B09, nil}));
  EXPECT_EQ(table.at("[xdl]"), (Row{kKeySign, 0x0FD8, nil}));
  EXPECT_EQ(table.at("9"), (Row{kKeySign, 0x096F, nil}));
  EXPECT_EQ(table.at("\\"), (Row{kKeyIgnore, nil, nil}));
  EXPECT_EQ(table.at("[dv]"), (Row{kKeyTwoMarks, 0x200B, nil}));
}

// Every separator pair is itself an Ostrival key, so two tokens meeting there
// would read as that key.
TEST(KeySchemeTables, DisjoinPairsAreTwoByteOstrivalKeys) {
  const Table table = OSTRIVAL2UNIDEV();
  for (const std::string& pair : OSTRIVALDISJOIN()) {
    EXPECT_EQ(pair.size(), 2u) << pair;
    EXPECT_TRUE(table.contains(pair)) << pair;
  }
}

TEST(Iscii2UniDev, CoversEveryByteWithTheRowOfItsGroup) {
  const ByteTable table = ISCII2UNIDEV();
  const std::vector<CodeRange> invalid = {{0x00, 0x08}, 0x0B, {0x0E, 0x1F}, {0x7F, 0x90},
                                          {0x93, 0xA0}, {0xEB, 0xEF}, {0xFB, 0xFF}};
  for (CodePoint byte = 0; byte < 256; ++byte) {
    const Row& row = table[byte];
    ASSERT_EQ(row.size(), 6u) << byte;
    EXPECT_EQ(row[0].Int() == kIsciiInInvalid, InRanges(byte, invalid)) << byte;
    const bool hasExt = !row[kIsciiExt1].IsNil();
    EXPECT_EQ(hasExt, InRanges(byte, {{0xA1, 0xBF}})) << byte;
  }
  EXPECT_EQ(table[0x09], (Row{kIsciiInCopy, nil, nil, nil, nil, nil}));
  EXPECT_EQ(table[0x0D][0].Int(), kIsciiInLineBreak);
  EXPECT_EQ(table[0xE8], (Row{kIsciiInHalant, 0x094D, 0x200D, 0x200C, nil, nil}));
  EXPECT_EQ(table[0xB3], (Row{kIsciiInNuktaForm, 0x0915, 0x0958, nil, 0x0969, nil}));
  EXPECT_EQ(table[0xB7], (Row{kIsciiInCharacter, 0x0919, nil, nil, 0x0951, 0x0952}));
  EXPECT_EQ(table[0xF0][0].Int(), kIsciiInExt);
  EXPECT_EQ(table[0xF1], (Row{kIsciiInCharacter, 0x0966, nil, nil, nil, nil}));
  EXPECT_EQ(table[0x91], (Row{kIsciiInCharacter, 0x0965, nil, nil, nil, nil}));
}

TEST(UniDev2Iscii, RowsNamedInTheTableRulesCameOutOfTheInverse) {
  const Table table = UNIDEV2ISCII();
  const std::vector<std::pair<CodePoint, Row>> expected = {
      {9, {kIsciiOutCopy, nil, nil, nil, nil, nil}},
      {0x7E, {kIsciiOutCopy, nil, nil, nil, nil, nil}},
      {12, {kIsciiOutLineBreak, nil, nil, nil, nil, nil}},
      {0x0929, {kIsciiOutOneByte, 0xC7, nil, nil, nil, nil}},
      {0x095F, {kIsciiOutOneByte, 0xCE, nil, nil, nil, nil}},
      {0x200B, {kIsciiOutOneByte, 0xD9, nil, nil, nil, nil}},
      {0x0966, {kIsciiOutOneByte, 0xF1, nil, nil, nil, nil}},
      {0x096F, {kIsciiOutOneByte, 0xFA, nil, nil, nil, nil}},
      {0x093C, {kIsciiOutOneByte, 0xE9, nil, nil, nil, nil}},
      {0x0950, {kIsciiOutTwoBytes, 0xA1, 0xE9, nil, nil, nil}},
      {0x093D, {kIsciiOutTwoBytes, 0xEA, 0xE9, nil, nil, nil}},
      {0x0903, {kIsciiOutVisarga, 0xA3, nil, nil, nil, nil}},
      {0x094D, {kIsciiOutVirama, 0xE8, 0xE9, 0xE8, nil, nil}},
      {0x0965, {kIsciiOutTwoBytes, 0xEA, 0xEA, nil, nil, nil}},
      {0x200C, {kIsciiOutIgnore, nil, nil, nil, nil, nil}},
      {0x0951, {kIsciiOutVedic, nil, nil, nil, 0xB5, 0xB7}},
      {0x0952, {kIsciiOutVedic, nil, nil, nil, 0xB8, 0xB7}},
      {0x1CEE, {kIsciiOutVedic, nil, nil, nil, 0xA4, nil}},
      {0x0970, {kIsciiOutVedic, nil, nil, nil, 0xBF, nil}},
      {0x1CE2, {kIsciiOutUntransformable, nil, nil, nil, nil, 0xA1}},
      {0x1CE6, {kIsciiOutUntransformable, nil, nil, nil, nil, 0xAA}},
      {0x0904, {kIsciiOutUntransformable, nil, nil, nil, nil, nil}},
      {0x11B09, {kIsciiOutUntransformable, nil, nil, nil, nil, nil}},
  };
  for (const auto& [code, row] : expected) EXPECT_EQ(table.at(code), row) << std::hex << code;
}

// Each byte sequence UNIDEV2ISCII writes for a code decodes back to it.
TEST(UniDev2Iscii, InvertsIscii2UniDev) {
  const ByteTable decoding = ISCII2UNIDEV();
  const Table encoding = UNIDEV2ISCII();
  for (std::size_t i = 0; i < encoding.size(); ++i) {
    const CodePoint code = std::get<CodePoint>(encoding.keyAt(i));
    const Row& row = encoding.valueAt(i);
    const auto slot = [&](int s) { return row[s].Int(); };
    const auto decoded = [&](int byteSlot, int decodedSlot) { return decoding[slot(byteSlot)][decodedSlot]; };
    SCOPED_TRACE(code);
    switch (row[0].Int()) {
      case kIsciiOutOneByte:
      case kIsciiOutVisarga:
        EXPECT_EQ(decoded(kIsciiB1, kIsciiCp1), Value(code));
        break;
      case kIsciiOutTwoBytes:
        if (code == 0x0965) break;  // written as two dandas; read back from 0x91
        EXPECT_EQ(slot(kIsciiB2), 0xE9);
        EXPECT_EQ(decoded(kIsciiB1, kIsciiCp2), Value(code));
        break;
      case kIsciiOutVirama:
        EXPECT_EQ(decoded(kIsciiB1, kIsciiCp1), Value(code));
        EXPECT_EQ(decoding[slot(kIsciiB2)][kIsciiCp1], Value(0x093C));  // 0xE9 after the halant: ZWJ
        EXPECT_EQ(slot(kIsciiB3), slot(kIsciiB1));                      // 0xE8 0xE8: ZWNJ
        break;
      case kIsciiOutVedic:
        EXPECT_EQ(decoded(kIsciiE1, kIsciiExt1), Value(code));
        if (row[kIsciiE2].IsNil()) {
          EXPECT_TRUE(decoded(kIsciiE1, kIsciiExt2).IsNil());
        }
        break;
      case kIsciiOutUntransformable:
        if (row[kIsciiE2].IsNil()) break;
        EXPECT_EQ(decoded(kIsciiE2, kIsciiExt1), Value(0x0903));
        EXPECT_EQ(decoded(kIsciiE2, kIsciiExt2), Value(code));
        break;
      default:
        break;
    }
  }
}

// Every code that ISCII decodes to has a way back, except the two bytes
// outside ISCII-91 and the values that follow a visarga.
TEST(UniDev2Iscii, EncodesEveryCodeThatIsciiDecodesTo) {
  const ByteTable decoding = ISCII2UNIDEV();
  const Table encoding = UNIDEV2ISCII();
  for (CodePoint byte = 0; byte < 256; ++byte) {
    if (byte == 0x91 || byte == 0x92) continue;
    const Row& row = decoding[byte];
    for (const int slot : {kIsciiCp1, kIsciiCp2}) {
      if (row[0].Int() == kIsciiInHalant || row[slot].IsNil()) continue;
      EXPECT_NE(encoding.at(row[slot].Int())[0].Int(), kIsciiOutUntransformable) << byte;
    }
    if (!row[kIsciiExt1].IsNil() && row[kIsciiExt2].IsNil()) {
      EXPECT_NE(encoding.at(row[kIsciiExt1].Int())[0].Int(), kIsciiOutUntransformable) << byte;
    }
  }
}

TEST(UniDev2Scheme, EveryTokenDecodesBackInItsColumnsKeyTable) {
  const Table scheme = UNIDEV2SCHEME();
  for (int column = 0; column < kSchemeColumns; ++column) {
    const Table keys = kColumnTables[column]();
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      const CodePoint code = std::get<CodePoint>(scheme.keyAt(i));
      const Value& token = scheme.valueAt(i)[column].AsList()[1];
      if (token.IsNil()) continue;
      const Row* row = keys.find(token.Text());
      ASSERT_NE(row, nullptr) << "column " << column << " code " << code;
      if ((*row)[0].Int() == kKeyLineBreak) {
        EXPECT_TRUE(InRanges(code, {10, 12, 13})) << code;
      } else {
        const std::vector<CodePoint> codes = CodesOf(*row);
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << "column " << column << " code " << code;
      }
    }
  }
}

TEST(UniDev2Scheme, FollowerTokensAreKeysOfTheirColumns) {
  const Table scheme = UNIDEV2SCHEME();
  int rowsWithFollowers = 0;
  for (const auto& [code, row] : scheme) {
    if (row[kFollowerSlot].IsNil()) continue;
    ++rowsWithFollowers;
    for (const auto& [next, pairs] : row[kFollowerSlot].AsMap()) {
      for (int column = 0; column < kSchemeColumns; ++column) {
        const Value& pair = pairs.AsList()[column];
        if (!pair.IsNil()) {
          EXPECT_TRUE(kColumnTables[column]().contains(pair.AsList()[1].Text()));
        }
      }
    }
  }
  EXPECT_EQ(rowsWithFollowers, 3);
}

Value P(int action, Value token) { return ValueList{action, std::move(token)}; }

// Pairs whose token or action the table rules single out.
TEST(UniDev2Scheme, PairsSpotChecked) {
  const Table scheme = UNIDEV2SCHEME();
  struct Case {
    CodePoint code;
    int column;
    Value pair;
  };
  const std::vector<Case> cases = {
      {0x090D, kOstrivalColumn, P(kSchemeIndependentVowel, "ea")},
      {0x0945, kOstrivalColumn, P(kSchemeVowelSign, "ea")},
      {0x0955, kOstrivalColumn, P(kSchemeVowelSign, "Ea")},
      {0x200B, kOstrivalColumn, P(kSchemeConsonant, "[dv]")},
      {0x094D, kOstrivalColumn, P(kSchemeViramaOrNukta, nil)},
      {0x093C, kOstrivalColumn, P(kSchemeViramaOrNukta, "*")},
      {0x0901, kOstrivalColumn, P(kSchemeModifier, "MM")},
      {0x093D, kOstrivalColumn, P(kSchemeLiteral, "'")},
      {0x11B05, kOstrivalColumn, P(kSchemeLiteral, "[bxh]")},
      {0x200C, kOstrivalColumn, P(kSchemeIgnore, nil)},
      {38, kOstrivalColumn, P(kSchemeUntransformable, nil)},
      {45, kOstrivalColumn, P(kSchemeCopy, nil)},
      {13, kOstrivalColumn, P(kSchemeLineBreak, "\r\n")},
      {12, kPhoneticColumn, P(kSchemeLineBreak, "\r\n")},
      {0x093C, kWxColumn, P(kSchemeViramaOrNukta, "+")},
      {0x094D, kWxColumn, P(kSchemeViramaOrNukta, "_")},
      {0x200B, kWxColumn, P(kSchemeIgnore, nil)},
      {38, kWxColumn, P(kSchemeUntransformable, nil)},
      {0x0915, kWxColumn, P(kSchemeLiteral, "k")},
      {0x093C, kInscriptColumn, P(kSchemeViramaOrNukta, "]")},
      {0x0912, kInscriptColumn, P(kSchemeLiteral, "~")},
      {0x094A, kInscriptColumn, P(kSchemeLiteral, "`")},
      {0x094D, kInscriptColumn, P(kSchemeViramaOrNukta, "d")},
      {0x0937, kInscriptColumn, P(kSchemeLiteral, "<")},
      {0x093C, kPhoneticColumn, P(kSchemeLiteral, ">")},
      {0x094D, kPhoneticColumn, P(kSchemeLiteral, "f")},
      {0x0937, kPhoneticColumn, P(kSchemeLiteral, "x")},
      {38, kPhoneticColumn, P(kSchemeCopy, nil)},
      {0x200B, kPhoneticColumn, P(kSchemeUntransformable, nil)},
      {0x0904, kPhoneticColumn, P(kSchemeUntransformable, nil)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scheme.at(c.code)[c.column], c.pair) << std::hex << c.code << " column " << c.column;
  }
  const Map& viramaFollowers = scheme.at(0x094D)[kFollowerSlot].AsMap();
  EXPECT_EQ(viramaFollowers.at(0x0930).AsList()[kInscriptColumn], P(kSchemeLiteral, "#"));
  EXPECT_EQ(scheme.at(0x0930)[kFollowerSlot].AsMap().at(0x094D).AsList()[kInscriptColumn], P(kSchemeLiteral, "$"));
  EXPECT_EQ(scheme.at(0x092F)[kFollowerSlot].AsMap().at(0x093C).AsList()[kOstrivalColumn], P(kSchemeConsonant, "y*"));
}

// Every Ostrival pair that writes a token has one; the virama alone writes "="
// by its own rule.
TEST(UniDev2Scheme, OstrivalTokenActionsAlwaysHaveATokenAndOtherColumnsFollowTheirTokens) {
  const Table scheme = UNIDEV2SCHEME();
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const CodePoint code = std::get<CodePoint>(scheme.keyAt(i));
    const Row& row = scheme.valueAt(i);
    const ValueList& ostrival = row[kOstrivalColumn].AsList();
    const int action = ostrival[0].Int();
    if (action >= kSchemeIndependentVowel && action <= kSchemeViramaOrNukta && code != 0x094D) {
      EXPECT_FALSE(ostrival[1].IsNil()) << std::hex << code;
    }
    for (const int column : {kWxColumn, kInscriptColumn, kPhoneticColumn}) {
      const ValueList& pair = row[column].AsList();
      if (pair[0].Int() == kSchemeUntransformable || pair[0].Int() == kSchemeLiteral) {
        EXPECT_EQ(pair[1].IsNil(), pair[0].Int() == kSchemeUntransformable) << std::hex << code;
      }
    }
  }
}

TEST(UniDev2Scheme, ColumnOfEachKeyType) {
  EXPECT_EQ(SchemeColumnOf(1), kOstrivalColumn);
  EXPECT_EQ(SchemeColumnOf(2), kOstrivalColumn);
  EXPECT_EQ(SchemeColumnOf(3), kWxColumn);
  EXPECT_EQ(SchemeColumnOf(4), kInscriptColumn);
  EXPECT_EQ(SchemeColumnOf(5), kPhoneticColumn);
}

}  // namespace
}  // namespace veltrana

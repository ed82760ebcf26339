/*
 * Checks the catalogue of 21 key schemes, numbered from 1. KeySchemeOf(n) must return the element
 * n - 1 of KeySchemes() and throw out_of_range outside 1 to 21. ASCII-group schemes encode through
 * a UNIDEV2SCHEME column and decode through a key table provider. Scheme 6 is ISCII with its own
 * providers. The other schemes take both tables from ScriptTablesOf for a script number.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "KeySchemes.h"

namespace veltrana {
namespace {

TEST(KeySchemes, KeyTypesSevenOnReadTheScriptTablesFromBengali) {
  ASSERT_EQ(KeySchemes().size(), 21u);
  for (int n = 1; n <= static_cast<int>(KeySchemes().size()); ++n) {
    const KeyScheme& scheme = KeySchemeOf(n);
    EXPECT_EQ(&scheme, &KeySchemes()[static_cast<std::size_t>(n - 1)]);
    const bool ascii = scheme.group == KeySchemeGroup::kAscii;
    if (ascii) continue;
    // The script is the scheme number minus six: scheme 7 gives Script(1), and scheme 21 gives
    // Script(15).
    const ScriptTablesOf script{static_cast<Script>(n - 6)};
    EXPECT_EQ(std::get<ScriptTablesOf>(scheme.decoding), script) << scheme.code;
    EXPECT_EQ(std::get<ScriptTablesOf>(scheme.encoding), script) << scheme.code;
  }
}

TEST(KeySchemes, OutsideTheSchemesIsAnError) {
  EXPECT_EQ(std::string(KeySchemeOf(1).code), "OSTRIVAL");
  EXPECT_EQ(std::string(KeySchemeOf(21).code), "BALINESE");
  for (const int n : {0, -1, 22, 9999}) EXPECT_THROW(KeySchemeOf(n), std::out_of_range) << n;
}

// Key text that a scheme writes reads back through the same scheme: every
// token of its encoding column is a key of its decoding table.
TEST(KeySchemes, EncodingColumnWritesKeysOfTheDecodingTable) {
  const SchemeTable encoding = UNIDEV2SCHEME();
  int schemesWithColumns = 0;
  for (const KeyScheme& scheme : KeySchemes()) {
    const auto* column = std::get_if<SchemeColumnNumber>(&scheme.encoding);
    if (!column) continue;
    ++schemesWithColumns;
    // Calls the scheme's decoding provider to build the key table.
    const KeyTable keys = std::get<KeyTableProvider>(scheme.decoding)();
    for (const auto& [code, row] : encoding) {
      const std::optional<std::string>& token = row.columns[*column].token;
      if (token) {
        EXPECT_TRUE(keys.contains(*token)) << scheme.code << " " << *token;
      }
    }
  }
  // Five schemes encode through a column, with schemes 1 and 2 sharing the Ostrival column.
  EXPECT_EQ(schemesWithColumns, 5);
}

TEST(KeySchemes, RulesOfEachAsciiScheme) {
  struct Case {
    int keyType;
    SchemeColumnNumber column;
    bool hindi;
    KeySeparator separator;
  };
  const Case cases[] = {
      {1, kOstrivalColumn, false, KeySeparator::kOstrival}, {2, kOstrivalColumn, true, KeySeparator::kOstrival},
      {3, kWxColumn, false, KeySeparator::kNone},           {4, kInscriptColumn, false, KeySeparator::kNone},
      {5, kPhoneticColumn, false, KeySeparator::kNone},
  };
  for (const Case& c : cases) {
    const KeyScheme& scheme = KeySchemeOf(c.keyType);
    EXPECT_EQ(std::get<SchemeColumnNumber>(scheme.encoding), c.column) << c.keyType;
    EXPECT_EQ(scheme.hindi, c.hindi) << c.keyType;
    EXPECT_EQ(scheme.separator, c.separator) << c.keyType;
  }
  const KeyScheme& iscii = KeySchemeOf(6);
  EXPECT_EQ(std::string(iscii.code), "ISCII");
  EXPECT_TRUE(std::holds_alternative<IsciiDecodingProvider>(iscii.decoding));
  EXPECT_TRUE(std::holds_alternative<IsciiEncodingProvider>(iscii.encoding));
  EXPECT_FALSE(iscii.hindi);
}

}  // namespace
}  // namespace veltrana

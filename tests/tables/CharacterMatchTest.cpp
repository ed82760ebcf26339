#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterMatch.h"
#include "RandomPieces.h"
#include "ScriptTables.h"

namespace veltrana {
namespace {

// Every offset of the text: the index finds what the trie walk finds, and
// no key starts before the next start it gives.
void ExpectAgreement(const std::vector<Key>& keys, std::string_view text) {
  const LongestMatch walk(keys);
  const CharacterMatch match(keys);
  std::vector<std::size_t> nextHit(text.size() + 1, text.size());  // the first offset on where a key starts
  for (std::size_t offset = text.size(); offset-- > 0;) {
    nextHit[offset] = walk.Find(text, offset) ? offset : nextHit[offset + 1];
  }
  for (std::size_t offset = 0; offset <= text.size(); ++offset) {
    const LongestMatch::Hit expected = walk.Find(text, offset);
    const CharacterMatch::Hit found = match.Find(text, offset);
    ASSERT_EQ(found.length, expected.length) << "offset " << offset;
    ASSERT_EQ(found.position, expected.position) << "offset " << offset;
    const std::size_t start = match.NextStart(text, offset);
    ASSERT_GE(start, offset);
    ASSERT_LE(start, nextHit[offset]) << "offset " << offset;
  }
  ASSERT_LE(match.EarliestStart(text), nextHit[0]);
}

// Pieces of keys and texts: whole characters of one to four bytes, and
// pieces of characters (a lead byte alone, a cut-off character, a stray
// continuation byte).
// clang-format off
const std::vector<std::string> kPieces = {
    "a", "k", "\r", " ", "\xC3\xA9", "\xE0\xA4\x95", "\xE0\xA4\xBC", "\xE0\xA5\x8D", "\xE0\xA6\x95",
    "\xE0\xA6\xBE", "\xE2\x82\xB9", "\xF0\x91\xAC\x80", "\xE0", "\xE0\xA4", "\x80", "\xBC", "\xC3",
};
// clang-format on

std::string RandomText(testkit::Random& random, std::size_t pieces) {
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[random() % kPieces.size()];
  return text;
}

TEST(CharacterMatch, AgreesWithTheTrieWalkOnRandomKeys) {
  testkit::Random random(20261215);
  for (int round = 0; round < 300; ++round) {
    std::vector<Key> keys;
    for (int k = 0; k < 25; ++k) keys.emplace_back(RandomText(random, 1 + random() % (k % 5 == 0 ? 3 : 1)));
    keys.emplace_back(0x0915);  // code point keys take no part
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectAgreement(keys, RandomText(random, 120));
  }
}

// The keys of the script tables: every Devanagari and script cell of the
// base table, the normalisation and join maps.
TEST(CharacterMatch, AgreesWithTheTrieWalkOnTheScriptTables) {
  std::vector<std::vector<Key>> tables(kScriptCount);
  for (const BaseScriptRow& row : UNIBASESCRIPT()) {
    tables[kDevanagari].emplace_back(row.devanagari);
    for (std::size_t script = kBengali; script < kScriptCount; ++script) {
      if (row.Cell(script).text) tables[script].emplace_back(*row.Cell(script).text);
    }
  }
  for (const auto& maps : {UNINORMSCRIPT(), UNIJOINSCRIPT()}) {
    for (const RewriteMap& map : maps) tables.push_back(KeysOf(map));
  }
  testkit::Random random(7);
  for (const std::vector<Key>& keys : tables) {
    if (keys.empty()) continue;
    std::string text;
    for (int i = 0; i < 400; ++i) {
      text += random() % 8 == 0 ? kPieces[random() % kPieces.size()]
                                : std::get<std::string>(keys[random() % keys.size()]);
    }
    ExpectAgreement(keys, text);
  }
}

TEST(CharacterMatch, KeysInsideCharactersAreFound) {
  // A key that starts with a continuation byte, and keys shorter than a
  // character: a character is not passed over whole then.
  const std::vector<Key> keys = {"\xA4\x95", "\xE0", "\xE0\xA4\x95\xE0"};
  ExpectAgreement(keys, "\xE0\xA4\x95\xE0\xA4\x96\xE0\xA4\x95\xE0\xA4\x95");
  EXPECT_EQ(CharacterMatch(keys).Find("\xE0\xA4\x96", 0).length, 1u);
}

}  // namespace
}  // namespace veltrana

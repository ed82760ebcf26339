/*
 * Checks LongestMatch, which finds the longest string key of a KeyTable starting at a text offset,
 * against a rule that tries each length. ShortKeyMatch fills packed hits for a range of offsets
 * and may leave an offset unanswered. CodePointIndex maps code-point keys to their table
 * positions. MatchedKey also checks LongestMatch's PairTable slot for the two bytes at the offset.
 * Tests use hand-picked keys, random tables over a small byte alphabet, and text built from real
 * scheme keys.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KeySchemeTables.h"
#include "LongestMatch.h"
#include "RandomPieces.h"
#include "ShortKeyMatch.h"
#include "TablePrinter.h"

namespace veltrana {
namespace {

// The plain rule: try lengths L down to 1 and take the first that is a key.
std::string ReferenceMatch(const KeyTable& table, std::string_view text, std::size_t offset) {
  // Only string keys count toward the longest length; code-point keys are ignored.
  std::size_t longest = 0;
  for (const Key& key : KeysOf(table)) {
    if (const auto* textKey = std::get_if<std::string>(&key)) longest = std::max(longest, textKey->size());
  }
  // Starting at the smaller length keeps the probe inside the text; at the end of the text no
  // length is tried. Example: "abcd" at 0 with longest 6 tries "abcd", then "abc", then "ab",
  // which is a key.
  for (std::size_t length = std::min(longest, text.size() - offset); length > 0; --length) {
    const std::string probe(text.substr(offset, length));
    if (table.contains(probe)) return probe;
  }
  return "";
}

// The key that Find matches; the slot of the matcher's pair table there
// must give the same hit wherever it has an answer.
std::string MatchedKey(const KeyTable& table, const LongestMatch& matcher, std::string_view text, std::size_t offset) {
  const LongestMatch::Hit hit = matcher.Find(text, offset);
  // The pair table needs two bytes, so it is only checked where two remain.
  if (offset + 1 < text.size()) {
    const LongestMatch::PairTable pairs(matcher);
    const std::optional<LongestMatch::Hit> slotHit = pairs.SlotHit(pairs.PairSlot(text.data() + offset));
    // An empty slot is allowed; a filled one must agree on length, and also on position unless
    // there is no hit.
    EXPECT_TRUE(!slotHit || (slotHit->length == hit.length && (!hit || slotHit->position == hit.position)))
        << text << " at " << offset;
  }
  if (!hit) return "";
  // The hit's position indexes the table's key order; a text hit is always a string key.
  const std::string& key = std::get<std::string>(table.keyAt(hit.position));
  EXPECT_EQ(hit.length, key.size());
  return key;
}

KeyTable TableOfKeys(const std::vector<Key>& keys) {
  KeyTable table;
  // Every key gets the same row; these tests only look at keys.
  for (const Key& key : keys) table.set(key, KeyRow{kKeySign});
  return table;
}

// True when a key longer than ShortKeyMatch::kDepth starts with the bytes
// at the offset: there the fast match may leave the answer to LongestMatch.
bool LongerKeyMayStart(const KeyTable& table, std::string_view text, std::size_t offset) {
  // substr clamps at the end of the text, so near the end the head is shorter than kDepth.
  const std::string_view head = text.substr(offset, ShortKeyMatch::kDepth);
  for (const Key& key : KeysOf(table)) {
    const auto* textKey = std::get_if<std::string>(&key);
    if (textKey && textKey->size() > ShortKeyMatch::kDepth && textKey->starts_with(head)) return true;
  }
  return false;
}

// At every position with enough bytes after it the hit is LongestMatch's;
// it has no answer only where no key starts or a longer key may.
void ExpectShortMatchAgreement(const KeyTable& table, const std::string& text) {
  const LongestMatch matcher(table);
  const ShortKeyMatch shortMatch(table);
  // Each checked offset has kDepth bytes from it to the end; the text must hold at least kDepth -
  // 1 bytes, or the subtraction wraps.
  const std::size_t end = text.size() - (ShortKeyMatch::kDepth - 1);
  std::vector<uint32_t> hits(end);
  // Hits writes one packed value per offset in [0, end).
  shortMatch.Hits(text, 0, end, hits.data());
  for (std::size_t offset = 0; offset < end; ++offset) {
    const LongestMatch::Hit expected = matcher.Find(text, offset);
    const std::optional<LongestMatch::Hit> hit = ShortKeyMatch::HitOf(hits[offset]);
    if (!hit) {
      // An offset with no answer is coded with the table size as its position.
      ASSERT_EQ(ShortKeyMatch::PositionOf(hits[offset]), table.size()) << "at " << offset;
      ASSERT_TRUE(!expected || LongerKeyMayStart(table, text, offset)) << "at " << offset;
      continue;
    }
    ASSERT_EQ(hit->length, expected.length) << "at " << offset;
    ASSERT_EQ(hit->position, expected.position) << "at " << offset;
  }
}

TEST(LongestMatch, AgreesWithTryingEachLengthOnCases) {
  // 65 is a code-point key, so the text "A" matches nothing; one key holds an embedded NUL byte.
  const KeyTable table = TableOfKeys(
      {"k", "kh", "kh*", "a", "aa", "[dv]", "[ykss]", "\xE0\xA4\x95", 65, std::string("\0x", 2), "ab", "abcde"});
  const LongestMatch matcher(table);
  struct Case {
    std::string text;
    std::size_t offset;
    std::string expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"kha", 0, "kh"},           {"kh*a", 0, "kh*"},   {"k*", 0, "k"},
      {"[dv", 0, ""},             {"x[dv]e", 1, "[dv]"}, {"[ykss]", 0, "[ykss]"},
      {"abcd", 0, "ab"},          {"abcdef", 0, "abcde"}, {"aaa", 2, "a"},
      {"\xE0\xA4\x95\xE0", 0, "\xE0\xA4\x95"}, {"\xE0\xA4", 0, ""},
      {"A", 0, ""},               {std::string("\0xk", 3), 0, std::string("\0x", 2)},
      {"", 0, ""},                {"k", 1, ""},          {"zk", 0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(MatchedKey(table, matcher, c.text, c.offset), c.expected) << c.text << " at " << c.offset;
    EXPECT_EQ(ReferenceMatch(table, c.text, c.offset), c.expected) << c.text << " at " << c.offset;
  }
  // 6 is the length of "[ykss]".
  EXPECT_EQ(matcher.LongestKey(), 6u);
}

TEST(LongestMatch, FiveByteKeysStillMatchTwoBytesAtTheEndOfText) {
  const KeyTable table = TableOfKeys({"abcde", "de"});
  // At offset 3 only two bytes remain, so "abcde" cannot fit but "de" must still be found.
  EXPECT_EQ(MatchedKey(table, LongestMatch(table), "xxxde", 3), "de");
}

TEST(LongestMatch, AgreesWithTryingEachLengthOnRandomTables) {
  // A fixed seed makes each run the same.
  testkit::Random random(20261214);
  const std::string alphabet = "ab[]*\x80\xFF";
  const auto randomText = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    KeyTable table;
    // Random keys of 1 to 6 bytes drawn from the same alphabet as the text.
    for (int k = 0; k < 30; ++k) table.set(randomText(1 + random() % 6), KeyRow{kKeySign});
    const LongestMatch matcher(table);
    const std::string text = randomText(300);
    ExpectShortMatchAgreement(table, text);
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
      ASSERT_EQ(MatchedKey(table, matcher, text, offset), ReferenceMatch(table, text, offset))
          << "round " << round << " offset " << offset;
      // No key matches before the next start the skip finds.
      const std::size_t start = matcher.NextStart(text, offset);
      // The skip never moves backwards and never passes the end of the text.
      ASSERT_GE(start, offset);
      ASSERT_LE(start, text.size());
      for (std::size_t passed = offset; passed < start; ++passed) {
        ASSERT_EQ(ReferenceMatch(table, text, passed), "") << "round " << round << " offset " << passed;
      }
    }
  }
}

TEST(LongestMatch, SplitsOstrivalTextIntoTokens) {
  const KeyTable table = OSTRIVAL2UNIDEV();
  const LongestMatch matcher(table);
  const std::string text = "kSa [dv]e k\\ha..";
  std::vector<std::string> tokens;
  for (std::size_t offset = 0; offset < text.size();) {
    const std::string token = MatchedKey(table, matcher, text, offset);
    ASSERT_FALSE(token.empty()) << "at " << offset;
    tokens.push_back(token);
    offset += token.size();
  }
  // The tokens cover every byte: ".." is a single key, and the backslash is its own token.
  EXPECT_EQ(tokens, (std::vector<std::string>{"k", "S", "a", " ", "[dv]", "e", " ", "k", "\\", "h", "a", ".."}));
}

TEST(ShortKeyMatch, AgreesWithLongestMatchOnCases) {
  const KeyTable table =
      TableOfKeys({"k", "kh", "kh*", "a", "aa", "[dv]", "[ykss]", "ab", "abcde", "abc", "\xE0\xA4\x95"});
  // Each text ends in ".." so that the keys before it have bytes after them; Hits only covers
  // offsets with kDepth bytes ahead.
  for (const std::string text : {"kha..", "kh*a..", "k*..", "[dv]..", "x[dv]e..", "[ykss]..", "abcdef..", "abcx..",
                                 "aaa..", "\xE0\xA4\x95\xE0..", "zk..", "kk.."}) {
    ExpectShortMatchAgreement(table, text);
  }
}

// Runs of the scheme's own keys, now and then a byte that starts none.
TEST(ShortKeyMatch, AgreesWithLongestMatchOnKeySchemeText) {
  testkit::Random random(15);
  for (const KeyTable& table : {OSTRIVAL2UNIDEV(), WX2UNIDEV(), INSCRIPT2UNIDEV(), PHONETIC2UNIDEV()}) {
    const std::vector<Key> keys = KeysOf(table);
    std::string text;
    for (int n = 0; n < 5000; ++n) {
      // About one piece in 50 is a random byte, which may start no key.
      text += random() % 50 == 0 ? std::string(1, static_cast<char>(random() % 256))
                                 : std::get<std::string>(keys[random() % keys.size()]);
    }
    ExpectShortMatchAgreement(table, text);
  }
}

TEST(CodePointIndex, FindsExactlyTheKeysOfTheTable) {
  // Positions follow insertion order, so 0 is at position 5; "x" is a string key, so 'x' is absent
  // as a code point.
  const KeyTable table = TableOfKeys({0x0915, 9, 0x11B00, 0x10FFFF, "x", 0});
  const CodePointIndex index(table);
  EXPECT_EQ(index.Find(0x0915), 0u);
  EXPECT_EQ(index.Find(9), 1u);
  EXPECT_EQ(index.Find(0x11B00), 2u);
  EXPECT_EQ(index.Find(0x10FFFF), 3u);
  EXPECT_EQ(index.Find(0), 5u);
  // Negative values and values above 0x10FFFF give no position rather than throwing.
  for (const CodePoint absent :
       std::vector<CodePoint>{0x0916, 0x11B01, 10, 'x', -1, -0x0915, 0x110000, INT32_MAX, INT32_MIN}) {
    EXPECT_FALSE(index.Find(absent)) << absent;
  }
}

TEST(CodePointIndex, AgreesWithTheTableOverTheWholeRange) {
  const IsciiEncodingTable table = UNIDEV2ISCII();
  const CodePointIndex index(table);
  for (CodePoint code = 0; code <= 0x10FFFF; ++code) {
    const IsciiOutRow* row = table.find(code);
    const auto position = index.Find(code);
    // Every code in 0 to 0x10FFFF must be found exactly when it is a key, and the found position
    // must give that very row object.
    ASSERT_EQ(row != nullptr, position.has_value()) << code;
    if (row) {
      ASSERT_EQ(&table.valueAt(*position), row) << code;
    }
  }
}

TEST(CodePointIndex, RejectsKeysThatAreNoCodePoints) {
  // Building the index throws on a key outside 0 to 0x10FFFF.
  EXPECT_THROW(CodePointIndex(TableOfKeys({0x110000})), std::out_of_range);
  EXPECT_THROW(CodePointIndex(TableOfKeys({-1})), std::out_of_range);
}

}  // namespace
}  // namespace veltrana

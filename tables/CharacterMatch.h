// Greedy longest match for tables whose keys are mostly one UTF-8 character
// each: the script tables, where a letter maps to a letter.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LongestMatch.h"
#include "TableModel.h"

namespace veltrana {

// The matches of LongestMatch, found through a direct index of characters
// where the character at the offset decides them: a character of one to
// three bytes that no longer key starts with matches the longest key that
// is a prefix of its own bytes (or none), whatever follows it. Elsewhere the
// trie of LongestMatch is walked.
class CharacterMatch {
 public:
  using Hit = LongestMatch::Hit;

  explicit CharacterMatch(const std::vector<Key>& keys);
  template <class V>
  explicit CharacterMatch(const KeyedMap<V>& table) : CharacterMatch(KeysOf(table)) {}

  // What LongestMatch::Find gives.
  Hit Find(std::string_view text, std::size_t offset) const {
    if (offset < text.size()) {
      const Entry& entry = entries_[PlaceAt(text, offset).slot];
      if (entry.decided) return entry.hit;
    }
    return walk_.Find(text, offset);
  }

  // The first offset from `offset` on where a key may start (the text's
  // size when there is none): Find finds nothing before. Characters that
  // decide that no key starts in them are passed over whole.
  std::size_t NextStart(std::string_view text, std::size_t offset) const {
    for (offset = walk_.NextStart(text, offset); offset < text.size(); offset = walk_.NextStart(text, offset)) {
      const Place place = PlaceAt(text, offset);
      const Entry& entry = entries_[place.slot];
      if (!entry.decided || entry.hit) return offset;
      offset += keysStartInCharacters_ ? 1 : place.bytes;
    }
    return text.size();
  }

  // An offset before which no key starts, judged by the bytes that keys end
  // with: every key ends at or after the first such byte of the text. A
  // quick first guess for NextStart where those bytes are rare (a nukta).
  std::size_t EarliestStart(std::string_view text) const {
    const std::size_t end = FirstKeyEnd(text);
    if (end == text.size()) return end;
    return end + 1 >= longestKey_ ? end + 1 - longestKey_ : 0;
  }

  // Calls fn(character, hit) for each character of one to three bytes that
  // decides its match whatever follows it, with the hit it decides (none
  // where no key starts in it). Characters in which no key starts or ends
  // are left out.
  template <class Fn>
  void ForEachDecided(Fn fn) const {
    for (std::size_t page = 0; page < kPageNames; ++page) {
      if (pageOf_[page] == kNothingPage) continue;
      std::string character = BytesBefore(page) + ' ';
      for (std::size_t last = 0; last < kPageSize; ++last) {
        const Entry& entry = entries_[Slot(page, static_cast<uint8_t>(last))];
        character.back() = static_cast<char>(LastByteBase(page) | last);
        if (entry.decided) fn(std::string_view(character), entry.hit);
      }
    }
  }

 private:
  // The slot of the character at `offset` (before the text's end) in the
  // direct index, and its bytes. Characters the index does not hold share
  // one slot, which decides nothing; so do all characters where no key
  // starts or ends, which decides that none starts.
  struct Place {
    std::size_t slot;
    std::size_t bytes;
  };
  Place PlaceAt(std::string_view text, std::size_t offset) const {
    const auto lead = static_cast<uint8_t>(text[offset]);
    const std::size_t rest = text.size() - offset;
    if (lead < 0x80) return {Slot(kAsciiPages + (lead >> 6), lead), 1};
    if (lead >= 0xE0 && lead < 0xF0 && rest >= 3) {
      const auto second = static_cast<uint8_t>(text[offset + 1]);
      const auto last = static_cast<uint8_t>(text[offset + 2]);
      if (!IsContinuation(second) || !IsContinuation(last)) return {notIndexed_, 0};
      return {Slot(((lead & 0x0Fu) << 6) | (second & 0x3Fu), last), 3};
    }
    if (lead >= 0xC0 && lead < 0xE0 && rest >= 2) {
      const auto last = static_cast<uint8_t>(text[offset + 1]);
      if (!IsContinuation(last)) return {notIndexed_, 0};
      return {Slot(kTwoBytePages + (lead & 0x1Fu), last), 2};
    }
    return {notIndexed_, 0};
  }

  // What the character at an offset decides.
  struct Entry {
    Hit hit;
    bool decided = false;
  };

  // Entries come in pages of 64, one per value of a character's last byte.
  // A page is named by what comes before that byte: the lead byte of a
  // two-byte character (kTwoBytePages), the lead and second byte of a
  // three-byte one, or the top bits of an ASCII byte (kAsciiPages).
  static constexpr std::size_t kPageSize = 64;
  static constexpr std::size_t kTwoBytePages = 1 << 10;
  static constexpr std::size_t kAsciiPages = kTwoBytePages + 32;
  static constexpr std::size_t kPageNames = kAsciiPages + 2;
  // The page of characters where no key starts or ends.
  static constexpr uint16_t kNothingPage = 0;

  // The bytes that the characters of a page have before their last one,
  // and the bits of the last one that the page does not index.
  static std::string BytesBefore(std::size_t page);
  // Marks the pages whose characters a key starts or ends in: the page its
  // first bytes name, or every page of a three-byte lead that is the key
  // alone. The ASCII pages are held whatever the keys.
  static void HoldPagesOf(std::string_view key, std::array<bool, kPageNames>& held);
  static uint8_t LastByteBase(std::size_t page);

  static bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

  // The offset of the first byte that some key ends with.
  std::size_t FirstKeyEnd(std::string_view text) const {
    if (soleKeyEnd_) return std::min(text.find(*soleKeyEnd_), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (keyEnds_[static_cast<uint8_t>(text[i])]) return i;
    }
    return text.size();
  }

  std::size_t Slot(std::size_t page, uint8_t last) const {
    return pageOf_[page] * kPageSize + (last & 0x3Fu);
  }

  LongestMatch walk_;
  // True when some key starts with a continuation byte, so that a key may
  // start inside a character.
  bool keysStartInCharacters_ = false;
  std::array<bool, 256> keyEnds_{};  // the last bytes of the keys
  std::optional<char> soleKeyEnd_;   // the one byte all keys end with, found faster
  std::size_t longestKey_ = 0;
  std::array<uint16_t, kPageNames> pageOf_{};
  std::vector<Entry> entries_;
  std::size_t notIndexed_ = 0;  // the slot of the characters not held
};

}  // namespace veltrana

/*
 * Builds the direct index from the keys. It first marks which pages hold a character that some key
 * starts in. Each held page then gets 64 entries, one for each possible last byte, holding the hit
 * the trie finds for that character alone. Finally the decision is undone for the first character
 * of any key that is longer than that character. Every page that no key touches points at page 0,
 * whose entries decide that no key starts there.
 */
#include "CharacterMatch.h"

#include <algorithm>
#include <string>

namespace veltrana {

namespace {

const std::string* TextKey(const Key& key) { return std::get_if<std::string>(&key); }

}  // namespace

CharacterMatch::CharacterMatch(const std::vector<Key>& keys) : walk_(keys), longestKey_(walk_.LongestKey()) {
  std::array<bool, kPageNames> held{};
  // Both ASCII pages are held, so every byte below 0x80 gets an entry looked up in the trie,
  // whatever the keys.
  held[kAsciiPages] = held[kAsciiPages + 1] = true;
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr || text->empty()) continue;
    if (IsContinuation(static_cast<uint8_t>(text->front()))) keysStartInCharacters_ = true;
    keyEnds_[static_cast<uint8_t>(text->back())] = true;
    HoldPagesOf(*text, held);
  }
  if (std::ranges::count(keyEnds_, true) == 1) {
    soleKeyEnd_ = static_cast<char>(std::ranges::find(keyEnds_, true) - keyEnds_.begin());
  }
  pageOf_.fill(kNothingPage);
  // The page of nothing, the pages held and the slot of the characters not held.
  entries_.reserve((1 + static_cast<std::size_t>(std::ranges::count(held, true))) * kPageSize + 1);
  // Page 0 has every entry decided with no hit; it is the page for every page name that pageOf_
  // leaves at kNothingPage.
  entries_.assign(kPageSize, Entry{{}, true});
  for (std::size_t page = 0; page < kPageNames; ++page) {
    if (!held[page]) continue;
    pageOf_[page] = static_cast<uint16_t>(entries_.size() / kPageSize);
    // The trailing blank only reserves the last byte, which each pass overwrites; for E0 A4 95,
    // page 36, BytesBefore gives E0 A4 and the last byte is 0x80 | 0x15.
    std::string character = BytesBefore(page) + ' ';
    for (std::size_t last = 0; last < kPageSize; ++last) {
      character.back() = static_cast<char>(LastByteBase(page) | last);
      entries_.push_back({walk_.Find(character, 0), true});
    }
  }
  notIndexed_ = entries_.size();
  // PlaceAt gives this slot for bytes it cannot index; it decides nothing, so Find falls back to
  // walking the trie.
  entries_.push_back({{}, false});
  // A character that a longer key starts with decides nothing.
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr || text->empty()) continue;
    const Place first = PlaceAt(*text, 0);
    if (first.bytes != 0 && text->size() > first.bytes) entries_[first.slot].decided = false;
  }
}

void CharacterMatch::HoldPagesOf(std::string_view key, std::array<bool, kPageNames>& held) {
  const auto lead = static_cast<uint8_t>(key.front());
  if (lead >= 0xC0 && lead < 0xE0) held[kTwoBytePages + (lead & 0x1Fu)] = true;
  if (lead < 0xE0 || lead >= 0xF0) return;
  // A three-byte lead and the low six bits of the second byte name one of 64 pages; a key that is
  // the lead alone could match in any of them, so all 64 are held.
  const std::size_t firstPage = (lead & 0x0Fu) << 6;
  if (key.size() == 1) {
    std::fill_n(held.begin() + static_cast<std::ptrdiff_t>(firstPage), kPageSize, true);
  } else if (IsContinuation(static_cast<uint8_t>(key[1]))) {
    held[firstPage | (static_cast<uint8_t>(key[1]) & 0x3Fu)] = true;
  }
}

std::string CharacterMatch::BytesBefore(std::size_t page) {
  if (page < kTwoBytePages) {
    return {static_cast<char>(0xE0 | (page >> 6)), static_cast<char>(0x80 | (page & 0x3F))};
  }
  if (page < kAsciiPages) return std::string(1, static_cast<char>(0xC0 | (page - kTwoBytePages)));
  return {};
}

uint8_t CharacterMatch::LastByteBase(std::size_t page) {
  return static_cast<uint8_t>(page < kAsciiPages ? 0x80 : (page - kAsciiPages) << 6);
}

}  // namespace veltrana

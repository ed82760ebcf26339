#include "CharacterMatch.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace veltrana {

namespace {

const std::string* TextKey(const Key& key) { return std::get_if<std::string>(&key); }

}  // namespace

CharacterMatch::CharacterMatch(const std::vector<Key>& keys) : walk_(keys), longestKey_(walk_.LongestKey()) {
  // The texts that some longer key starts with.
  std::unordered_set<std::string> continued;
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr || text->empty()) continue;
    if (IsContinuation(static_cast<uint8_t>(text->front()))) keysStartInCharacters_ = true;
    keyEnds_[static_cast<uint8_t>(text->back())] = true;
    for (std::size_t length = 1; length < text->size(); ++length) continued.insert(text->substr(0, length));
  }
  if (std::ranges::count(keyEnds_, true) == 1) {
    soleKeyEnd_ = static_cast<char>(std::ranges::find(keyEnds_, true) - keyEnds_.begin());
  }
  pageOf_.fill(kNothingPage);
  entries_.assign(kPageSize, Entry{{}, true});
  for (std::size_t page = 0; page < kPageNames; ++page) {
    const std::string before = BytesBefore(page);
    // Where no key goes on from these bytes or ends in them, nothing starts
    // in the page's characters.
    if (!before.empty() && !continued.contains(before) && !walk_.Find(before, 0)) continue;
    pageOf_[page] = static_cast<uint16_t>(entries_.size() / kPageSize);
    for (std::size_t last = 0; last < kPageSize; ++last) {
      std::string character = before;
      character.push_back(static_cast<char>(LastByteBase(page) | last));
      entries_.push_back({walk_.Find(character, 0), !continued.contains(character)});
    }
  }
  notIndexed_ = entries_.size();
  entries_.push_back({{}, false});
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

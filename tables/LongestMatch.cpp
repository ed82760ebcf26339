#include "LongestMatch.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace veltrana {

namespace {

constexpr CodePoint kMaxCodePoint = 0x10FFFF;
constexpr std::size_t kPageSize = 256;

const std::string* TextKey(const Key& key) { return std::get_if<std::string>(&key); }

// At most the rows of the trie of the keys, whose bytes have the classes
// `classOf`: the root and one for each prefix that a longer key goes on
// from. The prefixes of one and two bytes are counted as they are, a longer
// one once for each key that it starts.
std::size_t MostRowsOf(const std::vector<Key>& keys, const std::array<uint16_t, 256>& classOf, std::size_t classCount) {
  std::vector<bool> seen(classCount + classCount * classCount);  // by first byte, then by first pair
  std::size_t rows = 1;
  const auto count = [&rows, &seen](std::size_t prefix) {
    if (!seen[prefix]) ++rows;
    seen[prefix] = true;
  };
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr || text->size() < 2) continue;
    const std::size_t first = classOf[static_cast<uint8_t>((*text)[0])];
    count(first);
    if (text->size() < 3) continue;
    count(classCount + first * classCount + classOf[static_cast<uint8_t>((*text)[1])]);
    rows += text->size() - 3;
  }
  return rows;
}

}  // namespace

LongestMatch::LongestMatch(const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr) continue;
    for (const char byte : *text) {
      uint16_t& byteClass = classOf_[static_cast<uint8_t>(byte)];
      if (byteClass == 0) byteClass = static_cast<uint16_t>(classCount_++);
    }
  }
  // The rows are made in room for all of them, never moved as they grow.
  rows_.reserve(MostRowsOf(keys, classOf_, classCount_) * classCount_);
  AddNode();  // the root
  // First the rows of the prefixes that longer keys go on from, so that the
  // keys placed after them know which of them are leaves.
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr || text->empty()) continue;
    LayPrefix(*text);
    longestKey_ = std::max(longestKey_, text->size());
  }
  for (std::size_t position = 0; position < keys.size(); ++position) {
    const std::string* text = TextKey(keys[position]);
    if (text == nullptr || text->empty()) continue;
    const int32_t row = LayPrefix(*text);
    int32_t& edge = rows_[static_cast<std::size_t>(row) + classOf_[static_cast<uint8_t>(text->back())]];
    if (edge > kNoRow) {
      rows_[static_cast<std::size_t>(edge) + kKeySlot] = static_cast<int32_t>(position);
    } else {
      edge = ~static_cast<int32_t>(position);
    }
  }
  // The first step of every probe goes straight from the byte to its row.
  for (std::size_t byte = 0; byte < classOf_.size(); ++byte) {
    const uint16_t byteClass = classOf_[byte];
    rootChild_[byte] = byteClass == 0 ? kNoRow : rows_[byteClass];
  }
}

LongestMatch::PairTable::PairTable(const LongestMatch& matcher) : classOf_(matcher.classOf_) {
  const std::size_t classCount = matcher.classCount_;
  const auto starts = static_cast<std::size_t>(std::count_if(
      matcher.rootChild_.begin(), matcher.rootChild_.end(), [](int32_t child) { return child != kNoRow; }));
  pairHits_.assign((1 + starts) * classCount, 0);  // the row of no hits first
  std::size_t pairRow = 0;
  for (std::size_t byte = 0; byte < matcher.rootChild_.size(); ++byte) {
    const int32_t first = matcher.rootChild_[byte];
    if (first == kNoRow) continue;
    pairRow += classCount;
    pairRowOf_[byte] = static_cast<uint32_t>(pairRow);
    uint32_t* const hits = pairHits_.data() + pairRow;
    hits[0] = matcher.KeyHit(first, 1);  // the next byte is in no key, or there is none
    for (std::size_t byteClass = 1; byteClass < classCount; ++byteClass) {
      // A leaf has no children; a node with a row has some.
      const int32_t second = first < 0 ? kNoRow : matcher.rows_[static_cast<std::size_t>(first) + byteClass];
      hits[byteClass] = second == kNoRow ? matcher.KeyHit(first, 1)
                        : second > 0     ? kLongerKey
                                         : matcher.KeyHit(second, 2);
    }
  }
}

// The hit of the key ending at the node that `edge` leads to, `length`
// bytes below the root; no hit when none ends there.
uint32_t LongestMatch::KeyHit(int32_t edge, uint32_t length) const {
  const int32_t position =
      edge < 0 ? static_cast<int32_t>(LeafPosition(edge)) : rows_[static_cast<std::size_t>(edge) + kKeySlot];
  return position < 0 ? 0 : static_cast<uint32_t>(position) << kLengthBits | length;
}

// The row that the bytes of `key` before its last lead to, laid where the
// trie lacks it.
int32_t LongestMatch::LayPrefix(std::string_view key) {
  int32_t row = 0;
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    const std::size_t edge = static_cast<std::size_t>(row) + classOf_[static_cast<uint8_t>(key[i])];
    if (rows_[edge] == kNoRow) {
      const int32_t child = AddNode();
      rows_[edge] = child;
    }
    row = rows_[edge];
  }
  return row;
}

int32_t LongestMatch::AddNode() {
  const auto row = static_cast<int32_t>(rows_.size());
  rows_.resize(rows_.size() + classCount_, kNoRow);
  rows_[static_cast<std::size_t>(row) + kKeySlot] = -1;
  return row;
}

CodePointIndex::CodePointIndex(const std::vector<Key>& keys)
    : pageOf_((kMaxCodePoint + 1) / kPageSize, -1) {
  for (std::size_t position = 0; position < keys.size(); ++position) {
    const CodePoint* code = std::get_if<CodePoint>(&keys[position]);
    if (code == nullptr) continue;
    if (*code < 0 || *code > kMaxCodePoint) throw std::out_of_range("table key is not a code point");
    int32_t& page = pageOf_[*code / kPageSize];
    if (page < 0) {
      page = static_cast<int32_t>(slots_.size() / kPageSize);
      slots_.resize(slots_.size() + kPageSize, -1);
    }
    slots_[page * kPageSize + *code % kPageSize] = static_cast<int32_t>(position);
  }
}

std::optional<std::size_t> CodePointIndex::Find(CodePoint code) const {
  if (code < 0 || code > kMaxCodePoint) return std::nullopt;
  const int32_t page = pageOf_[code / kPageSize];
  if (page < 0) return std::nullopt;
  const int32_t position = slots_[page * kPageSize + code % kPageSize];
  if (position < 0) return std::nullopt;
  return static_cast<std::size_t>(position);
}

}  // namespace veltrana

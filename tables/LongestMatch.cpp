#include "LongestMatch.h"

#include <algorithm>
#include <stdexcept>

namespace veltrana {

namespace {

constexpr CodePoint kMaxCodePoint = 0x10FFFF;
constexpr std::size_t kPageSize = 256;

const std::string* TextKey(const Key& key) { return std::get_if<std::string>(&key); }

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
  AddNode();  // the root
  for (std::size_t position = 0; position < keys.size(); ++position) {
    const std::string* text = TextKey(keys[position]);
    if (text == nullptr || text->empty()) continue;
    int32_t row = 0;
    for (const char byte : *text) {
      const std::size_t edge = static_cast<std::size_t>(row) + classOf_[static_cast<uint8_t>(byte)];
      if (rows_[edge] == kNoRow) {
        const int32_t child = AddNode();
        rows_[edge] = child;
      }
      row = rows_[edge];
    }
    rows_[static_cast<std::size_t>(row) + kKeySlot] = static_cast<int32_t>(position);
    longestKey_ = std::max(longestKey_, text->size());
  }
  // The first step of every probe goes straight from the byte to its row.
  for (std::size_t byte = 0; byte < classOf_.size(); ++byte) {
    const uint16_t byteClass = classOf_[byte];
    rootChild_[byte] = byteClass == 0 ? kNoRow : rows_[byteClass];
  }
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

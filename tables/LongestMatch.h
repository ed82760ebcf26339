// Derived lookups that a routine builds from a table for the length of one
// run: greedy longest match over text keys, and a direct index over code
// point keys. Neither allocates while probing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// Greedy longest match over the text keys of a table: at a position of a
// text it yields the row that trying the lengths L, L - 1, ... 1 (L being the
// longest key) would yield, and the number of bytes taken.
//
// The keys are held in a byte trie whose edges are indexed by byte class
// (the bytes that occur in some key), so a probe walks the text once and
// remembers the deepest node that ends a key. On valid UTF-8 with keys made
// of whole characters, the longest match in bytes is also the longest in
// characters.
class LongestMatch {
 public:
  struct Hit {
    std::size_t length = 0;    // bytes taken; 0 when no key matches
    std::size_t position = 0;  // the row's position in the table
    explicit operator bool() const { return length > 0; }
  };

  explicit LongestMatch(const std::vector<Key>& keys);
  template <class V>
  explicit LongestMatch(const KeyedMap<V>& table) : LongestMatch(KeysOf(table)) {}

  // The longest key that starts at byte offset `offset` of `text`.
  Hit Find(std::string_view text, std::size_t offset) const;

  // Length in bytes of the longest text key.
  std::size_t LongestKey() const { return longestKey_; }

 private:
  int32_t AddNode();

  std::array<uint16_t, 256> classOf_{};  // 0: the byte occurs in no key
  std::array<int32_t, 256> rootChild_{};  // the node one byte below the root; 0: none
  std::size_t classCount_ = 1;
  std::vector<int32_t> next_;            // classCount_ entries per node; 0: no edge
  std::vector<int32_t> keyPosition_;     // per node: the table position of the key ending there, or -1
  std::size_t longestKey_ = 0;
};

// Direct index over the code point keys of a table: one 256-entry page per
// block of code points that holds a key.
class CodePointIndex {
 public:
  explicit CodePointIndex(const std::vector<Key>& keys);
  template <class V>
  explicit CodePointIndex(const KeyedMap<V>& table) : CodePointIndex(KeysOf(table)) {}

  // The table position of the row keyed by `code`; empty when there is none
  // (also for negative codes and codes above U+10FFFF).
  std::optional<std::size_t> Find(CodePoint code) const;

 private:
  std::vector<int32_t> pageOf_;  // per block of 256 code points: page number, or -1
  std::vector<int32_t> slots_;   // 256 per page: table position, or -1
};

}  // namespace veltrana

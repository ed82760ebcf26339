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
// remembers the deepest node that ends a key. A key that no longer key goes
// on from is a leaf without a row of its own, so that the trie is sized to
// the prefixes that keys share. On valid UTF-8 with keys made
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

  // The longest key that starts at byte offset `offset` of `text`. Defined
  // here so that a scan calling it once per token can inline the walk.
  Hit Find(std::string_view text, std::size_t offset) const {
    Hit best;
    if (offset >= text.size()) return best;
    int32_t row = rootChild_[static_cast<uint8_t>(text[offset])];
    for (std::size_t i = offset; row != kNoRow;) {
      if (row < 0) return {i - offset + 1, LeafPosition(row)};
      const int32_t position = rows_[static_cast<std::size_t>(row) + kKeySlot];
      if (position >= 0) best = {i - offset + 1, static_cast<std::size_t>(position)};
      if (++i == text.size()) break;
      const uint16_t byteClass = classOf_[static_cast<uint8_t>(text[i])];
      if (byteClass == 0) break;
      row = rows_[static_cast<std::size_t>(row) + byteClass];
    }
    return best;
  }

  // The hits of Find for every byte and the one after it, for a scan of
  // short tokens that keeps answers of its own by slot; made from a matcher
  // only where such a scan runs.
  class PairTable {
   public:
    explicit PairTable(const LongestMatch& matcher);

    // The slot for the byte at `bytes` and the one after it, which must be
    // part of the text: wherever the key found there is at most two bytes
    // long and no longer key starts with the pair, the slot holds Find's
    // hit.
    std::size_t PairSlot(const char* bytes) const {
      return pairRowOf_[static_cast<uint8_t>(bytes[0])] + classOf_[static_cast<uint8_t>(bytes[1])];
    }
    std::size_t PairSlots() const { return pairHits_.size(); }
    // The hit of a slot (length 0: no key); none where a longer key starts
    // with the pair, so that only Find can tell.
    std::optional<Hit> SlotHit(std::size_t slot) const {
      const uint32_t hit = pairHits_[slot];
      if (hit == kLongerKey) return std::nullopt;
      return Hit{hit & kLengthMask, hit >> kLengthBits};
    }

   private:
    std::array<uint16_t, 256> classOf_{};  // the matcher's byte classes
    // One row of pair hits per byte that starts a key, indexed by the byte
    // class of the next byte (class 0 also at the text's end); the row at 0,
    // of no hits, for the other bytes.
    std::array<uint32_t, 256> pairRowOf_{};
    std::vector<uint32_t> pairHits_;
  };

  // The first offset from `offset` on where some key starts with the byte
  // there (the text's size when there is none): Find finds nothing before.
  std::size_t NextStart(std::string_view text, std::size_t offset) const {
    while (offset < text.size() && rootChild_[static_cast<uint8_t>(text[offset])] == kNoRow) ++offset;
    return offset;
  }

  // Length in bytes of the longest text key.
  std::size_t LongestKey() const { return longestKey_; }

 private:
  // A node with children is a row of classCount_ slots in rows_, named by
  // the offset of its first slot. Byte class 0 never has an edge, so that
  // slot holds the table position of the key ending at the node (-1: none);
  // the other slots hold the edge to the child node: its row, or for a leaf
  // the complement of its key's table position (below 0). The root is the
  // row at offset 0, which is no child of any node, so 0 also stands for
  // "no edge".
  static constexpr int32_t kNoRow = 0;
  static constexpr std::size_t kKeySlot = 0;
  static std::size_t LeafPosition(int32_t edge) { return static_cast<std::size_t>(~edge); }

  // A pair hit is the table position shifted past the length (0 to 2), or
  // kLongerKey where a longer key starts with the pair.
  static constexpr uint32_t kLengthBits = 2;
  static constexpr uint32_t kLengthMask = (1u << kLengthBits) - 1;
  static constexpr uint32_t kLongerKey = kLengthMask;

  int32_t AddNode();
  int32_t LayPrefix(std::string_view key);
  uint32_t KeyHit(int32_t edge, uint32_t length) const;

  std::array<uint16_t, 256> classOf_{};   // 0: the byte occurs in no key
  std::array<int32_t, 256> rootChild_{};  // the edge one byte below the root; kNoRow: none
  std::size_t classCount_ = 1;
  std::vector<int32_t> rows_;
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

// Greedy longest match over the short text keys of a table, worked out for
// every position of a stretch of text at once: a scan that goes from key to
// key then reads each key's hit with one load instead of walking the text,
// and the positions, which do not depend on one another, are matched
// without a branch. LongestMatch is the plain reference and takes over
// where a longer key may start.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "LongestMatch.h"
#include "TableModel.h"

namespace veltrana {

class ShortKeyMatch {
 public:
  // The bytes looked at from each position: keys of up to this many are
  // matched here.
  static constexpr std::size_t kDepth = 3;

  explicit ShortKeyMatch(const std::vector<Key>& keys);
  template <class V>
  explicit ShortKeyMatch(const KeyedMap<V>& table) : ShortKeyMatch(KeysOf(table)) {}

  // Writes the hits at the positions from `from` up to `to` of `text` to
  // `out`, one a position; kDepth - 1 bytes must follow `to` in the text.
  void Hits(std::string_view text, std::size_t from, std::size_t to, uint32_t* out) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t second = firstRow_[bytes[i]] + secondClass_[bytes[i + 1]];
      const uint32_t third = thirdHit_[secondRow_[second] + thirdClass_[bytes[i + 2]]];
      *out++ = std::max(std::max(firstHit_[bytes[i]], secondHit_[second]), third);
    }
  }

  // The table position of a hit. Where no key starts, or one longer than
  // kDepth may, it is the number of keys: LongestMatch must tell.
  static std::size_t PositionOf(uint32_t hit) { return hit & kPositionMask; }
  // The length of a hit at a position that PositionOf found.
  static std::size_t LengthOf(uint32_t hit) { return hit >> kLengthShift; }
  // The hit as LongestMatch::Find gives it, where there is one.
  static std::optional<LongestMatch::Hit> HitOf(uint32_t hit) {
    if (LengthOf(hit) == 0 || LengthOf(hit) > kDepth) return std::nullopt;
    return LongestMatch::Hit{LengthOf(hit), PositionOf(hit)};
  }

 private:
  // A hit is the key's length above its table position, so that of the
  // keys along one path the longest has the greatest hit; below them all
  // the hit of no key, and above them all that of a longer key.
  static constexpr uint32_t kLengthShift = 24;
  static constexpr uint32_t kPositionMask = (uint32_t{1} << kLengthShift) - 1;
  static constexpr uint32_t kLonger = uint32_t{0xFF} << kLengthShift;

  // Each row holds one slot per byte class of its level; class 0 (a byte of
  // no key there) and row 0 lead nowhere.
  std::array<uint32_t, 256> firstHit_{};
  std::array<uint16_t, 256> firstRow_{};
  std::array<uint16_t, 256> secondClass_{};
  std::array<uint16_t, 256> thirdClass_{};
  std::vector<uint32_t> secondHit_;
  std::vector<uint16_t> secondRow_;
  std::vector<uint32_t> thirdHit_;
};

}  // namespace veltrana

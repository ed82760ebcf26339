// The separator rule of a key text: what goes between two pieces whose
// junction would read as one longer key. Ostrival text uses the separator
// "\" with the pairs of OSTRIVALDISJOIN, ITRANS text read back from the
// glyph fonts "_" with those of ITRANSDISJOIN; the other schemes use none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GlyphFontTables.h"
#include "KeySchemeTables.h"

namespace veltrana {

class SeparatorRule {
 public:
  // No separator: pieces are appended as they are.
  SeparatorRule() = default;

  // `pairs` are two-byte texts: last byte of the target, first byte of the
  // piece. Texts of another length can never form a junction.
  SeparatorRule(std::string separator, const std::vector<std::string>& pairs) : separator_(std::move(separator)) {
    for (const std::string& pair : pairs) {
      if (pair.size() == 2) {
        const std::size_t junction = Junction(pair[0], pair[1]);
        junctions_[junction >> 6] |= uint64_t{1} << (junction & 63);
      }
    }
  }

  // The text to put between `target` and `piece`: the separator when the
  // last byte of one and the first byte of the other form a pair.
  std::string_view Between(std::string_view target, std::string_view piece) const {
    if (target.empty() || piece.empty()) return {};
    return Between(target.back(), piece.front());
  }
  // The same for the last byte of the target and the first of the piece.
  std::string_view Between(char last, char first) const {
    return Separates(last, first) ? std::string_view(separator_) : std::string_view();
  }
  // What goes between: empty for no separator.
  std::string_view separator() const { return separator_; }
  // True when the separator goes between `last` and `first`, found without
  // a branch.
  bool Separates(char last, char first) const {
    const std::size_t junction = Junction(last, first);
    const bool pair = (junctions_[junction >> 6] & uint64_t{1} << (junction & 63)) != 0;
    return (int{pair} & int{!separator_.empty()}) != 0;
  }
  // The first bytes that the separator goes before after `last`: bit n of
  // word n / 64 for byte n.
  using ByteSet = std::array<uint64_t, 4>;
  ByteSet FirstsAfter(char last) const {
    if (separator_.empty()) return {};
    const std::size_t row = static_cast<unsigned char>(last) * std::size_t{4};
    return {junctions_[row], junctions_[row + 1], junctions_[row + 2], junctions_[row + 3]};
  }

 private:
  static std::size_t Junction(char last, char first) {
    return static_cast<unsigned char>(last) << 8 | static_cast<unsigned char>(first);
  }

  std::string separator_;
  std::array<uint64_t, 1024> junctions_{};  // bit n of word n / 64 for junction n
};

// The separator rule of Ostrival text: "\" between two pieces whose junction
// forms one of the pairs of OSTRIVALDISJOIN, or one of the pairs "MM", ".."
// and "Rs", which would otherwise read back as the longer keys for U+0901,
// U+0965 and U+20A8.
inline SeparatorRule OstrivalSeparatorRule() {
  TextList pairs = OSTRIVALDISJOIN();
  pairs.insert(pairs.end(), {"MM", "..", "Rs"});
  return SeparatorRule("\\", pairs);
}

// The separator rule of ITRANS text: "_" between the pairs of ITRANSDISJOIN.
inline SeparatorRule ItransSeparatorRule() { return SeparatorRule("_", ITRANSDISJOIN()); }

}  // namespace veltrana

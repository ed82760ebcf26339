// The separator rule: appending a piece of key text so that two tokens that
// meet never read as one longer key. Ostrival text uses the separator "\"
// with the pairs of OSTRIVALDISJOIN; the other schemes use no separator.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "KeySchemeTables.h"
#include "TessaronMemory.h"

namespace veltrana {

class SeparatorRule {
 public:
  // No separator: pieces are appended as they are.
  SeparatorRule() = default;

  // `pairs` are two-byte texts: last byte of the target, first byte of the
  // piece. Texts of another length can never form a junction.
  SeparatorRule(std::string separator, const std::vector<std::string>& pairs) : separator_(std::move(separator)) {
    for (const std::string& pair : pairs) {
      if (pair.size() == 2) junctions_.set(Junction(pair[0], pair[1]));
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
    return (int{junctions_[Junction(last, first)]} & int{!separator_.empty()}) != 0;
  }

 private:
  static std::size_t Junction(char last, char first) {
    return static_cast<unsigned char>(last) << 8 | static_cast<unsigned char>(first);
  }

  std::string separator_;
  std::bitset<65536> junctions_;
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

// Appends a piece of key text of a few bytes byte by byte, which at these
// sizes costs a fraction of the general append.
inline void AppendShort(std::string& target, std::string_view piece) {
  for (const char byte : piece) target.push_back(byte);
}
inline void AppendShort(tessaron::ChunkedText& target, std::string_view piece) {
  for (const char byte : piece) target.Put(byte);
}

// Appends `piece` to `target`, with the rule's separator between them where
// their junction forms one of the rule's pairs.
inline void KEYAPPEND(std::string& target, std::string_view piece, const SeparatorRule& rule) {
  AppendShort(target, rule.Between(target, piece));
  AppendShort(target, piece);
}

// The same into a whole output text written in chunks.
inline void KEYAPPEND(tessaron::ChunkedText& target, std::string_view piece, const SeparatorRule& rule) {
  AppendShort(target, rule.Between(target.Last(), piece));
  AppendShort(target, piece);
}

// The same for a pending text, which is emptied once appended.
template <class Target>
void KEYAPPEND(Target& target, std::string* pending, const SeparatorRule& rule) {
  KEYAPPEND(target, std::string_view(*pending), rule);
  pending->clear();
}

}  // namespace veltrana

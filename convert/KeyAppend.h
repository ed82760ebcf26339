// Appending a piece of key text so that two tokens that meet never read as
// one longer key, by a separator rule (SeparatorRule.h).
#pragma once

#include <string>
#include <string_view>

#include "SeparatorRule.h"
#include "TessaronMemory.h"

namespace veltrana {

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

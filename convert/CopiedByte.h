// What the copy flag may write into an output of bytes: a bad character is
// copied as its own byte only where the output holds that byte for it.
// Anything else is reported and marked as without the copy flag, so that
// no copy writes a byte that stands for another character (such as 0x00).
#pragma once

#include <optional>

#include "TableModel.h"

namespace veltrana {

// The highest code that an ASCII output (key text, Ostrival) holds, and the
// highest that a byte holds at all (ISCII output, which copies the codes of
// single bytes as they are).
inline constexpr CodePoint kHighestAsciiCode = 0x7F;
inline constexpr CodePoint kHighestByteCode = 0xFF;

// The byte that copies `code` into an output holding the codes 0 to
// `highest`; none where it holds no byte for it.
constexpr std::optional<char> CopiedByte(CodePoint code, CodePoint highest) {
  if (code < 0 || code > highest) return std::nullopt;
  return static_cast<char>(code);
}

}  // namespace veltrana

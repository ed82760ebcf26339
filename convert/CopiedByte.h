// What the copy flag may write into an output of bytes: a bad character is
// copied as its own byte only where the output holds that byte for it.
// Anything else is reported and marked as without the copy flag, so that
// no copy writes a byte that stands for another character (such as 0x00).
#pragma once

#include <optional>

#include "TableModel.h"

namespace veltrana {

// The highest code that an output of bytes holds as itself: key text,
// Ostrival and the other ASCII romanizations hold ASCII only, and in ISCII
// every byte above it is one of ISCII's own characters.
inline constexpr CodePoint kHighestAsciiCode = 0x7F;

// The byte that copies `code` into such an output; none where it holds no
// byte for it.
constexpr std::optional<char> CopiedByte(CodePoint code) {
  if (code < 0 || code > kHighestAsciiCode) return std::nullopt;
  return static_cast<char>(code);
}

}  // namespace veltrana

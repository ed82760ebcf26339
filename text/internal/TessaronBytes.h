// Small byte helpers used only inside the text library: bytes at 1-based
// positions, ASCII letter and digit tests, and the standard UTF-8 characters
// that the fast paths decode without the rule table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Tessaron.h"
#include "TessaronU8.h"

namespace tessaron::detail {

inline int64_t TextLength(std::string_view text) { return static_cast<int64_t>(text.size()); }

inline bool HoldsPosition(std::string_view text, int64_t p) { return p >= 1 && p <= TextLength(text); }

// The byte at 1-based position p; bytes outside the text count as 0.
inline uint8_t ByteAt(std::string_view text, int64_t p) {
  return HoldsPosition(text, p) ? static_cast<uint8_t>(text[static_cast<size_t>(p - 1)]) : 0;
}

// The byte at 1-based position p, or -1 outside the text.
inline int ByteOrNone(std::string_view text, int64_t p) {
  return HoldsPosition(text, p) ? static_cast<uint8_t>(text[static_cast<size_t>(p - 1)]) : -1;
}

constexpr bool IsLetter(int64_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
constexpr bool IsDigit(int64_t b) { return b >= '0' && b <= '9'; }

// The value of a hexadecimal digit in either case, or -1.
constexpr int HexDigitValue(int64_t b) {
  if (IsDigit(b)) return static_cast<int>(b - '0');
  if (b >= 'a' && b <= 'f') return static_cast<int>(b - 'a' + 10);
  if (b >= 'A' && b <= 'F') return static_cast<int>(b - 'A' + 10);
  return -1;
}

// The standard sequence of two to four bytes at `bytes` (none read beyond
// `available`) when it is a character: the shortest form that a validating
// step decodes as it stands, without error and without a flag; length 0
// for anything else.
inline Utf8Unit StandardCharacter(const uint8_t* bytes, size_t available) {
  const Utf8Unit unit = DecodeStandardUtf8(bytes, available);
  return unit.length > 0 && ISUNICHAR(unit.code) ? unit : Utf8Unit{0, 0};
}

}  // namespace tessaron::detail

// Small byte helpers shared by the sources of the text library: bytes at
// 1-based positions, ASCII letter and digit tests, and the standard UTF-8
// sequences that the fast paths decode without the rule table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Tessaron.h"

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

// A standard UTF-8 sequence: its byte length and code point; length 0 when
// the bytes are none.
struct Utf8Sequence {
  int length;
  int32_t code;
};

// The standard sequence of two to four bytes at `bytes` (none read beyond
// `available`): the shortest form of a character, which a validating step
// decodes as it stands, without error and without a flag.
inline Utf8Sequence StandardSequence(const uint8_t* bytes, size_t available) {
  constexpr Utf8Sequence kNone{0, 0};
  const auto inRange = [](uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; };
  const auto continuation = [&](size_t i) { return i < available && inRange(bytes[i], 0x80, 0xBF); };
  const uint8_t lead = bytes[0];
  Utf8Sequence sequence = kNone;
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (!continuation(1)) return kNone;
    sequence = {2, ((lead & 0x1F) << 6) | (bytes[1] & 0x3F)};
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    const uint8_t lo = lead == 0xE0 ? 0xA0 : 0x80;
    const uint8_t hi = lead == 0xED ? 0x9F : 0xBF;
    if (!continuation(1) || !inRange(bytes[1], lo, hi) || !continuation(2)) return kNone;
    sequence = {3, ((lead & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F)};
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    const uint8_t lo = lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t hi = lead == 0xF4 ? 0x8F : 0xBF;
    if (!continuation(1) || !inRange(bytes[1], lo, hi) || !continuation(2) || !continuation(3)) return kNone;
    sequence = {4, ((lead & 0x07) << 18) | ((bytes[1] & 0x3F) << 12) | ((bytes[2] & 0x3F) << 6) |
                       (bytes[3] & 0x3F)};
  }
  return sequence.length > 0 && ISUNICHAR(sequence.code) ? sequence : kNone;
}

}  // namespace tessaron::detail

// Byte texts written as hex pairs in tests: Hex("C3 A9 41"), and back; and
// a piece repeated.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace tessaron {

inline std::string Hex(std::string_view pairs) {
  std::string bytes;
  std::istringstream in{std::string(pairs)};
  for (std::string pair; in >> pair;) {
    bytes += static_cast<char>(std::strtol(pair.c_str(), nullptr, 16));
  }
  return bytes;
}

// The bytes as hex pairs, for failure messages: ToHex("\xC3\xA9A") is "C3 A9 41".
inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string pairs;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!pairs.empty()) pairs += ' ';
    pairs += kDigits[byte >> 4];
    pairs += kDigits[byte & 0x0F];
  }
  return pairs;
}

inline std::string Repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

}  // namespace tessaron

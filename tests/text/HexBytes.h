// Byte texts written as hex pairs in tests: Hex("C3 A9 41").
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

}  // namespace tessaron

// Texts for the routine tests written as pieces: single code points and
// byte texts, whose bytes are each one code point.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Tessaron.h"

namespace veltrana {

using Piece = std::variant<int32_t, std::string>;

inline tessaron::CodePointArray Codes(const std::vector<Piece>& pieces) {
  tessaron::CodePointArray codes;
  for (const Piece& piece : pieces) {
    if (const int32_t* code = std::get_if<int32_t>(&piece)) {
      codes.push_back(*code);
    } else {
      for (const char c : std::get<std::string>(piece)) codes.push_back(static_cast<unsigned char>(c));
    }
  }
  return codes;
}

}  // namespace veltrana

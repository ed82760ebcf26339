// Texts for the routine tests written as pieces: single code points and
// byte texts, whose bytes are each one code point.
#pragma once

#include <algorithm>
#include <cstddef>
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

// UTF-8 that is not standard, with each of its kinds of unit (a byte that
// does not decode, a truncated sequence, half a surrogate pair, a pair in
// six bytes, an over-long form, five- to seven-byte forms, a noncharacter,
// a value past U+10FFFF) standing across an edge every `every` bytes, each
// unit in turn and with a growing part of it before the edge; ends in a
// sequence cut by the end of the text.
inline std::string NonStandardUtf8AcrossEdges(std::size_t every, std::size_t edges) {
  const std::vector<std::string> units = {"\xA4",
                                          "\xE0\xA4",
                                          "\xED\xA0\x80",
                                          "\xED\xA0\x80\xED\xB0\x80",
                                          "\xC0\x80",
                                          "\xF8\x88\x80\x80\x80",
                                          "\xFE\x83\xBF\xBF\xBF\xBF\xBF",
                                          "\xEF\xBF\xBF",
                                          "\xF4\x90\x80\x80"};
  std::string text;
  for (std::size_t edge = 1; edge <= edges; ++edge) {
    const std::string& unit = units[edge % units.size()];
    const std::size_t before = std::min<std::size_t>(edge % 8, unit.size());
    text.resize(edge * every - before, edge % 2 == 0 ? 'a' : '\x95');
    text += unit;
  }
  return text + "\xE0";
}

}  // namespace veltrana

// Readable test failure messages for table rows.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "KeySchemeTables.h"

namespace veltrana {

namespace detail {

// Writes a set slot in hex and then switches the stream back to decimal, so the numbers printed
// after it stay decimal; an empty slot prints nil.
inline void PrintSlot(const std::optional<CodePoint>& code, std::ostream* out) {
  if (code) {
    *out << "0x" << std::hex << *code << std::dec;
  } else {
    *out << "nil";
  }
}

// Byte slots are widened to CodePoint so that they print in the same format.
inline void PrintSlot(const std::optional<uint8_t>& byte, std::ostream* out) {
  PrintSlot(byte ? std::optional<CodePoint>(*byte) : std::nullopt, out);
}

// The fold prints the action and then each slot after a comma, for example {3, 0x1e39, nil}.
template <class... Slots>
void PrintRow(int action, std::ostream* out, const Slots&... slots) {
  *out << '{' << action;
  ((*out << ", ", PrintSlot(slots, out)), ...);
  *out << '}';
}

}  // namespace detail

// googletest finds these PrintTo overloads through the rows' namespace and uses them in failure
// messages.
inline void PrintTo(const KeyRow& row, std::ostream* out) { detail::PrintRow(row.action, out, row.cp1, row.cp2); }

inline void PrintTo(const IsciiInRow& row, std::ostream* out) {
  detail::PrintRow(row.action, out, row.cp1, row.cp2, row.cp3, row.ext1, row.ext2);
}

inline void PrintTo(const IsciiOutRow& row, std::ostream* out) {
  detail::PrintRow(row.action, out, row.b1, row.b2, row.b3, row.e1, row.e2);
}

inline void PrintTo(const SchemePair& pair, std::ostream* out) {
  *out << '{' << pair.action << ", " << (pair.token ? '"' + *pair.token + '"' : std::string("nil")) << '}';
}

}  // namespace veltrana

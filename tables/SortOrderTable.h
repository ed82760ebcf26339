// The sort-order table of the line sorter: for each code point whether it
// is a line break, is ignored when lines are compared, or adds its weight
// to a line's sort key.
#pragma once

#include <cstdint>
#include <optional>

#include "TableModel.h"

namespace veltrana {

// The class of a code point for the line sorter; a code point without a row
// is invalid for it.
enum SortClass : int {
  kSortIgnored = 1,   // stays in its line, no weight
  kSortWeighted = 2,  // stays in its line and adds its weight to the key
  kSortLineBreak = 3,
};

// Weights run from 33 to 233 and enter a key as the byte of that value, so
// that every weight lies above the blank (0x20) that pads a short key.
struct SortRow {
  int sortClass = kSortIgnored;
  std::optional<uint8_t> weight = std::nullopt;  // class 2 only

  bool operator==(const SortRow&) const = default;
};

using SortTable = KeyedMap<SortRow>;

// The collation of the line sorter, keyed by code point: Devanagari (with
// its extended block, the Vedic extensions and the common Indic number
// forms) before the Latin letters A to Z without regard to case or accent,
// then the ASCII digits; blanks, punctuation and accents are ignored.
SortTable SORTUNIASCCHARS();

}  // namespace veltrana

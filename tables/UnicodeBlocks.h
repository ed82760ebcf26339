// The Unicode block table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// A block: its first and last code points, its name, and the hFonts key of
// the font that shows its characters (nil: no font of the program does).
struct UnicodeBlock {
  CodePoint first;
  CodePoint last;
  std::string name;
  std::optional<std::string> fontKey = {};

  bool operator==(const UnicodeBlock&) const = default;
};

// The blocks of Unicode 15.0 in code point order (327 rows).
std::vector<UnicodeBlock> UNIBLOCKS();

}  // namespace veltrana

// The rows of the Unicode block table as typed values, in the table's order
// (ascending first code point), for a binary search by code point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrana {

struct UnicodeBlock {
  int32_t first;
  int32_t last;
  std::string name;
  std::optional<std::string> fontKey;
};

// The rows of UNIBLOCKS, in their order.
std::vector<UnicodeBlock> UnicodeBlockList();

}  // namespace veltrana

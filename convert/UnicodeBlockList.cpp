/*
 * Copies each UNIBLOCKS row, in table order, into a typed block entry; a row whose font cell is
 * nil gets no font key.
 */
#include "UnicodeBlockList.h"

#include "VeltranaTable.h"

namespace veltrana {

std::vector<UnicodeBlock> UnicodeBlockList() {
  std::vector<UnicodeBlock> blocks;
  for (const Row& row : UNIBLOCKS()) {
    const Value& font = row[kBlockFont];
    blocks.push_back({row[kBlockFirst].Int(), row[kBlockLast].Int(), row[kBlockName].Text(),
                      font.IsNil() ? std::nullopt : std::optional<std::string>(font.Text())});
  }
  return blocks;
}

}  // namespace veltrana

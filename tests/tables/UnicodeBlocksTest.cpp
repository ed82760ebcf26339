/*
 * Checks the block table that UNIBLOCKS returns. Its ranges must run upward from 0 to 0x10FFFF
 * without overlapping. Chosen code points must land in the expected named block with the expected
 * font key, and exactly 38 blocks must carry a key. BlockOf scans the whole list, so a lookup does
 * not depend on the order that the first test checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnicodeBlocks.h"

namespace veltrana {
namespace {

// The block whose first and last code points enclose the code, or nullptr.
const UnicodeBlock* BlockOf(const std::vector<UnicodeBlock>& blocks, CodePoint code) {
  // Both ends are inclusive, so a block's first and last code points belong to it.
  for (const UnicodeBlock& block : blocks) {
    if (block.first <= code && code <= block.last) return &block;
  }
  return nullptr;
}

TEST(UniBlocks, CoversUnicodeInOrderWithoutOverlaps) {
  const std::vector<UnicodeBlock> blocks = UNIBLOCKS();
  // ASSERT rather than EXPECT, so that front() and back() below are never reached on a short or
  // empty table.
  ASSERT_EQ(blocks.size(), 327u);
  EXPECT_EQ(blocks.front().first, 0);
  EXPECT_EQ(blocks.back().last, 0x10FFFF);
  EXPECT_EQ(blocks.back().name, "Supplementary Private Use Area-B");
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_LE(blocks[i].first, blocks[i].last) << i;
    if (i > 0) {
      // Strictly greater: gaps between blocks are allowed (0x2FE0 falls in one), but a block may
      // not start on or before the previous block's last code point.
      EXPECT_GT(blocks[i].first, blocks[i - 1].last) << i;
    }
  }
}

TEST(UniBlocks, FindsTheBlockAndFontKeyOfACode) {
  struct Case {
    CodePoint code;
    std::string name;     // empty: in no block
    std::string fontKey;  // empty: nil
  };
  const std::vector<Case> cases = {
      {0x0041, "Basic Latin (7-bit ASCII)", "Ansi"},
      {0x00E9, "Latin-1 Supplement (8-bit ANSI upper half)", "Ansi"},
      {0x0915, "Devanagari", "UDev"},
      {0x03B1, "Greek and Coptic", ""},
      {0x1CD0, "Vedic Extensions", "UDev"},
      {0x11FFF, "Tamil Supplement", "UTam"},
      {0x2FE0, "", ""},
      // The 15.0.0 block list's ends.
      {0x1174F, "Ahom", ""},
      {0x1345F, "Egyptian Hieroglyph Format Controls", ""},
      {0x18D7F, "Tangut Supplement", ""},
      {0x18D80, "", ""},
  };
  const std::vector<UnicodeBlock> blocks = UNIBLOCKS();
  for (const Case& c : cases) {
    const UnicodeBlock* block = BlockOf(blocks, c.code);
    // An empty name marks a gap. 0x18D80 lies just past the last code point 0x18D7F of "Tangut
    // Supplement".
    if (c.name.empty()) {
      EXPECT_EQ(block, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(block, nullptr) << c.code;
    EXPECT_EQ(block->name, c.name);
    // value_or("") turns a block with no font key into "", so "Greek and Coptic" compares equal to
    // an empty expected key.
    EXPECT_EQ(block->fontKey.value_or(""), c.fontKey) << c.name;
  }
}

TEST(UniBlocks, ThirtyEightBlocksHaveAFontKey) {
  int withKey = 0;
  // A block counts only when its optional fontKey holds a value.
  for (const UnicodeBlock& block : UNIBLOCKS()) withKey += block.fontKey ? 1 : 0;
  EXPECT_EQ(withKey, 38);
}

}  // namespace
}  // namespace veltrana

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VeltranaTable.h"

namespace veltrana {
namespace {

// The row whose first and last code points enclose the code, or nullptr.
const Row* BlockOf(const RowList& blocks, CodePoint code) {
  for (const Row& row : blocks) {
    if (row[kBlockFirst].Int() <= code && code <= row[kBlockLast].Int()) return &row;
  }
  return nullptr;
}

TEST(UniBlocks, CoversUnicodeInOrderWithoutOverlaps) {
  const RowList blocks = UNIBLOCKS();
  ASSERT_EQ(blocks.size(), 327u);
  EXPECT_EQ(blocks.front()[kBlockFirst].Int(), 0);
  EXPECT_EQ(blocks.back()[kBlockLast].Int(), 0x10FFFF);
  EXPECT_EQ(blocks.back()[kBlockName].Text(), "Supplementary Private Use Area-B");
  for (size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(blocks[i].size(), 4u);
    EXPECT_LE(blocks[i][kBlockFirst].Int(), blocks[i][kBlockLast].Int()) << i;
    if (i > 0) {
      EXPECT_GT(blocks[i][kBlockFirst].Int(), blocks[i - 1][kBlockLast].Int()) << i;
    }
  }
}

TEST(UniBlocks, FindsTheBlockAndFontKeyOfACode) {
  struct Case {
    CodePoint code;
    std::string name;  // empty: in no block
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
  const RowList blocks = UNIBLOCKS();
  for (const Case& c : cases) {
    const Row* row = BlockOf(blocks, c.code);
    if (c.name.empty()) {
      EXPECT_EQ(row, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ((*row)[kBlockName].Text(), c.name);
    EXPECT_EQ((*row)[kBlockFont].IsNil() ? "" : (*row)[kBlockFont].Text(), c.fontKey) << c.name;
  }
}

TEST(UniBlocks, ThirtyEightBlocksHaveAFontKey) {
  int withKey = 0;
  for (const Row& row : UNIBLOCKS()) withKey += row[kBlockFont].IsNil() ? 0 : 1;
  EXPECT_EQ(withKey, 38);
}

}  // namespace
}  // namespace veltrana

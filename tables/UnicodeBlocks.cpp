// The Unicode block table: the block list of the Unicode Character Database
// 15.0.0 with the program's names for its first two blocks and the display
// font keys of the blocks that the program's fonts show.
#include "UnicodeBlocks.h"

#include <stdexcept>
#include <string>

namespace veltrana {
namespace {

struct UcdBlock {
  CodePoint first;
  CodePoint last;
  const char* name;
};

constexpr UcdBlock kUcdBlocks[] = {
#include "UnicodeBlocks.inc"
};

// Laid over the block from `first` to `last`: the program's name for it
// (the standard's name, except that the first two explain what they are in
// ANSI text) and the hFonts key of the font that shows it.
struct BlockOverlay {
  CodePoint first;
  CodePoint last;
  const char* name;
  const char* fontKey;
};

constexpr BlockOverlay kFontKeys[] = {
    {0x0000, 0x007F, "Basic Latin (7-bit ASCII)", "Ansi"},
    {0x0080, 0x00FF, "Latin-1 Supplement (8-bit ANSI upper half)", "Ansi"},
    {0x0100, 0x017F, "Latin Extended-A", "UTra"},
    {0x0180, 0x024F, "Latin Extended-B", "UTra"},
    {0x0400, 0x04FF, "Cyrillic", "UCyr"},
    {0x0500, 0x052F, "Cyrillic Supplement", "UCyr"},
    {0x0900, 0x097F, "Devanagari", "UDev"},
    {0x0980, 0x09FF, "Bengali", "UBen"},
    {0x0A00, 0x0A7F, "Gurmukhi", "UGur"},
    {0x0A80, 0x0AFF, "Gujarati", "UGuj"},
    {0x0B00, 0x0B7F, "Oriya", "UOri"},
    {0x0B80, 0x0BFF, "Tamil", "UTam"},
    {0x0C00, 0x0C7F, "Telugu", "UTel"},
    {0x0C80, 0x0CFF, "Kannada", "UKan"},
    {0x0D00, 0x0D7F, "Malayalam", "UMal"},
    {0x0D80, 0x0DFF, "Sinhala", "USin"},
    {0x0E00, 0x0E7F, "Thai", "UTha"},
    {0x0F00, 0x0FFF, "Tibetan", "UTib"},
    {0x1000, 0x109F, "Myanmar", "UMya"},
    {0x1780, 0x17FF, "Khmer", "UKhm"},
    {0x19E0, 0x19FF, "Khmer Symbols", "UKhm"},
    {0x1B00, 0x1B7F, "Balinese", "UBal"},
    {0x1C80, 0x1C8F, "Cyrillic Extended-C", "UCyr"},
    {0x1CD0, 0x1CFF, "Vedic Extensions", "UDev"},
    {0x1E00, 0x1EFF, "Latin Extended Additional", "UTra"},
    {0x2C60, 0x2C7F, "Latin Extended-C", "UTra"},
    {0x2DE0, 0x2DFF, "Cyrillic Extended-A", "UCyr"},
    {0xA640, 0xA69F, "Cyrillic Extended-B", "UCyr"},
    {0xA720, 0xA7FF, "Latin Extended-D", "UTra"},
    {0xA830, 0xA83F, "Common Indic Number Forms", "UDev"},
    {0xA8E0, 0xA8FF, "Devanagari Extended", "UDev"},
    {0xA9E0, 0xA9FF, "Myanmar Extended-B", "UMya"},
    {0xAA60, 0xAA7F, "Myanmar Extended-A", "UMya"},
    {0xAB30, 0xAB6F, "Latin Extended-E", "UTra"},
    {0x111E0, 0x111FF, "Sinhala Archaic Numbers", "USin"},
    {0x11300, 0x1137F, "Grantha", "UGra"},
    {0x11B00, 0x11B5F, "Devanagari Extended-A", "UDev"},
    {0x11FC0, 0x11FFF, "Tamil Supplement", "UTam"},
};

UnicodeBlock& BlockOf(std::vector<UnicodeBlock>& blocks, const BlockOverlay& overlay) {
  for (UnicodeBlock& block : blocks) {
    if (block.first == overlay.first && block.last == overlay.last) return block;
  }
  throw std::logic_error(std::string("no Unicode block for ") + overlay.name);
}

}  // namespace

std::vector<UnicodeBlock> UNIBLOCKS() {
  std::vector<UnicodeBlock> blocks;
  blocks.reserve(std::size(kUcdBlocks));
  for (const UcdBlock& block : kUcdBlocks) blocks.push_back({block.first, block.last, block.name, std::nullopt});
  for (const BlockOverlay& overlay : kFontKeys) {
    UnicodeBlock& block = BlockOf(blocks, overlay);
    block.name = overlay.name;
    block.fontKey = overlay.fontKey;
  }
  return blocks;
}

}  // namespace veltrana

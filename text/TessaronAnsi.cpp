/*
 * Builds 8-bit code page maps and converts single bytes and code points through them. ColumnOf
 * assembles a 256-cell column for a numbered page from the generated table of bytes 0x80 to 0xFF,
 * the older Mac cells and, for 2252 and 3252, the font pairs; ANSICODEPAGE turns that column into
 * a map. The fixed builders 1252, 2252 and 3252 instead take their pairs in order from
 * FixedPagePairs. AddPair decides the direction: a reading map is keyed by byte, a writing map by
 * code point. The ANSI converters run through UNITOARRAY and ARRAYTOUNI, with these maps used one
 * element at a time.
 */
#include "TessaronAnsi.h"

#include "TessaronArray.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace tessaron {
namespace {

// Marks an empty cell in the generated tables and in a column; it has the same value as
// CodePageMap::kNotHeld.
constexpr int32_t kNoPair = -1;

// A standard code page as published: the code points of the bytes 0x80 to 0xFF.
struct GeneratedPage {
  int page;
  std::array<int32_t, 128> high;
};

constexpr GeneratedPage kGeneratedPages[] = {
#include "TessaronCodePages.inc"
};

struct BytePair {
  int byte;
  int32_t codePoint;  // kNoPair: the cell is empty
};

// The older Mac mappings from before the euro sign, where they differ from
// the published Apple tables.
struct PageCell {
  int page;
  BytePair cell;
};
// clang-format off
constexpr PageCell kOlderMacCells[] = {
    {10000, {0xBD, 0x2126}}, {10000, {0xDB, 0x00A4}}, {10000, {0xF0, kNoPair}},
    {10079, {0xBD, 0x2126}}, {10079, {0xDB, 0x00A4}}, {10079, {0xF0, kNoPair}},
    {10081, {0xBD, 0x2126}}, {10081, {0xF0, kNoPair}}, {10081, {0xF5, kNoPair}},
    {10006, {0x9C, 0x00AD}}, {10006, {0xAF, 0x0387}}, {10006, {0xFF, kNoPair}},
    {10007, {0xA2, 0x00A2}}, {10007, {0xB6, 0x2202}}, {10007, {0xFF, 0x00A4}},
};
// clang-format on

// The font pages: 2252 is Windows-1252 with four more pairs, 3252 is 2252
// with the hyphen placed first.
constexpr BytePair kFont2252Extra[] = {
    {0xAD, 0x2212},  // minus sign
    {0xAF, 0x02C9},  // modifier letter macron
    {0xB5, 0x03BC},  // Greek small mu
    {0xB7, 0x2219},  // bullet operator
};
constexpr BytePair kFont3252First = {0x2D, 0x2010};  // hyphen

// The display glyphs of code page 437 for the bytes 0x00 to 0x1F.
constexpr int32_t kControlPictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x2319, 0x2194, 0x25B2, 0x25BC,
};

// The cells of one page column by byte; only 0x2D and 0x80 to 0xFF are ever set.
using PageColumn = std::array<int32_t, 256>;

// Linear search over the generated table; nullptr for a page it does not list.
const GeneratedPage* FindGenerated(int page) {
  for (const GeneratedPage& generated : kGeneratedPages) {
    if (generated.page == page) return &generated;
  }
  return nullptr;
}

std::vector<BytePair> Windows1252Pairs() {
  // Requires the generated table to list page 1252, since the result is dereferenced unchecked.
  const GeneratedPage& cp1252 = *FindGenerated(1252);
  std::vector<BytePair> pairs;
  // Only the bytes 0x80 to 0x9F are taken, and their empty cells are skipped.
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    const int32_t codePoint = cp1252.high[byte - 0x80];
    if (codePoint != kNoPair) pairs.push_back({byte, codePoint});
  }
  return pairs;
}

// The pairs of the fixed builders 1252, 2252 and 3252, in their order.
std::vector<BytePair> FixedPagePairs(int page) {
  std::vector<BytePair> pairs;
  // Added first, so the hyphen pair leads Pairs() of a 3252 map.
  if (page == 3252) pairs.push_back(kFont3252First);
  const std::vector<BytePair> base = Windows1252Pairs();
  pairs.insert(pairs.end(), base.begin(), base.end());
  // Both 2252 and 3252 get the four extra pairs after the Windows-1252 ones.
  if (page != 1252) pairs.insert(pairs.end(), std::begin(kFont2252Extra), std::end(kFont2252Extra));
  return pairs;
}

void LayOver(PageColumn& column, std::span<const BytePair> cells) {
  for (const BytePair& cell : cells) column[cell.byte] = cell.codePoint;
}

std::optional<PageColumn> ColumnOf(int page) {
  const bool fontPage = page == 2252 || page == 3252;
  // Both font pages start from the 1252 table.
  const GeneratedPage* generated = FindGenerated(fontPage ? 1252 : page);
  if (!generated) return std::nullopt;
  PageColumn column;
  column.fill(kNoPair);
  std::copy(generated->high.begin(), generated->high.end(), column.begin() + 0x80);
  // An older cell may also empty a byte by setting kNoPair.
  for (const PageCell& older : kOlderMacCells) {
    if (older.page == page) column[older.cell.byte] = older.cell.codePoint;
  }
  // Laying the font pairs over the column is what sets cell 0x2D for page 3252.
  if (fontPage) LayOver(column, FixedPagePairs(page));
  return column;
}

// In a writing map, a code point reached from two bytes keeps the last byte added, because Add
// replaces. In ANSICODEPAGE's ascending loop, that is the higher byte.
void AddPair(CodePageMap& map, bool reading, int byte, int32_t codePoint) {
  if (reading) {
    map.Add(byte, codePoint);
  } else {
    map.Add(codePoint, byte);
  }
}

CodePageMap MapFromPairs(bool reading, std::span<const BytePair> pairs) {
  CodePageMap map;
  for (const BytePair& pair : pairs) AddPair(map, reading, pair.byte, pair.codePoint);
  return map;
}

// A writing map leaves out the picture of byte 0x00: it is the blank U+0020,
// and writing every blank as a NUL byte would corrupt the text.
bool TakesControlPicture(bool reading, int32_t codePoint) { return reading || codePoint != 0x0020; }

}  // namespace

// blockOfPage_ starts zeroed, so every page points at block 0, which holds only kNotHeld.
// lowResolved_ starts as identity, which is the byte rule for an empty map.
CodePageMap::CodePageMap() : blocks_(1) {
  blocks_[0].fill(kNotHeld);
  for (int byte = 0; byte < 256; ++byte) lowResolved_[byte] = byte;
}

void CodePageMap::Add(int32_t key, int32_t value) {
  if (key < 0 || key > kMaxKey || value < 0) {
    throw std::invalid_argument("CodePageMap: key or value out of range");
  }
  // The high bits select the page and the low byte the slot. For example, key 0x2126 goes to page
  // 0x21, slot 0x26. A page's first key copies the empty block into a new one.
  uint16_t& block = blockOfPage_[static_cast<uint32_t>(key) >> 8];
  if (block == 0) {
    block = static_cast<uint16_t>(blocks_.size());
    blocks_.push_back(blocks_[0]);
  }
  int32_t& slot = blocks_[block][key & 0xFF];
  // A new key is appended to pairs_. A held key is updated in place by a linear search, so
  // first-add order is kept.
  if (slot == kNotHeld) {
    pairs_.emplace_back(key, value);
  } else {
    std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& pair) { return pair.first == key; })->second = value;
  }
  slot = value;
  // Keeps Resolve in step for byte keys.
  if (key < 256) lowResolved_[key] = value;
}

// Function-local statics, built on the first call and shared afterwards.
const CodePageMap& DefaultCodePage(bool reading) {
  static const CodePageMap kReading = ANSICP1252(true);
  static const CodePageMap kWriting = ANSICP1252(false);
  return reading ? kReading : kWriting;
}

CodePageMap ANSICODEPAGE(bool reading, int page, bool controlPictures) {
  const std::optional<PageColumn> column = ColumnOf(page);
  if (!column) {
    UNIRAISEERROR("ANSICODEPAGE", UNIERR_CODEPAGE, std::nullopt,
                  {ArgPreview(reading), ArgPreview(int64_t{page}), ArgPreview(controlPictures)});
    // Reached only when the handler returns; the empty map makes every byte stand for itself.
    return {};
  }
  CodePageMap map;
  if (controlPictures) {
    for (int byte = 0; byte < 32; ++byte) {
      if (TakesControlPicture(reading, kControlPictures[byte])) AddPair(map, reading, byte, kControlPictures[byte]);
    }
  }
  // Cells are added in ascending byte order after any control pictures.
  for (int byte = 0; byte < 256; ++byte) {
    if ((*column)[byte] != kNoPair) AddPair(map, reading, byte, (*column)[byte]);
  }
  return map;
}

CodePageMap ANSICP1252(bool reading) { return MapFromPairs(reading, FixedPagePairs(1252)); }

CodePageMap ANSICP2252(bool reading) { return MapFromPairs(reading, FixedPagePairs(2252)); }

CodePageMap ANSICP3252(bool reading) { return MapFromPairs(reading, FixedPagePairs(3252)); }

CodePageMap ANSIFONTCP(bool reading) { return reading ? ANSICP2252(true) : ANSICP3252(false); }

int64_t ANSITOUNICODE(int64_t value, const CodePageMap* hCP) {
  const CodePageMap& map = hCP ? *hCP : DefaultCodePage(true);
  // A byte value is resolved through the map's own table, which falls back to the byte itself.
  if (value >= 0 && value <= 255) return map.Resolve(static_cast<uint8_t>(value));
  UNIRAISEERROR("ANSITOUNICODE", UNIERR_ANSICODE, std::nullopt, {ArgPreview(value)});
  // After error 11, a map that holds the out-of-range key still gives its value.
  return map.Holds(value) ? map.Find(value) : kReplacementChar;
}

uint8_t UNITOANSICODE(int64_t codePoint, const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl) {
  const CodePageMap& map = hCP ? *hCP : DefaultCodePage(false);
  const int32_t held = map.Find(codePoint);
  // The map is checked first; only afterwards does a code point 0 to 255 stand for its own byte.
  // For example, U+00E9, not held by the 1252 writing map, gives 0xE9.
  if (held != CodePageMap::kNotHeld) return static_cast<uint8_t>(held);
  if (codePoint >= 0 && codePoint <= 255) return static_cast<uint8_t>(codePoint);
  const auto raise = [&](int subCode) {
    UNIRAISEERROR("UNITOANSICODE", subCode, std::nullopt,
                  {ArgPreview(codePoint), ArgPreview(lRepl), ArgPreview(nRepl)});
    return uint8_t{0};
  };
  // Surrogates pass this test and go on to error 10 or the replacement.
  if (!ISUNICHAR(codePoint, true)) return raise(UNIERR_CODEPOINT);
  if (!lRepl) return raise(UNIERR_UNTRANSLATABLE);
  if (!nRepl) return static_cast<uint8_t>(kReplacementByte);
  if (*nRepl >= 0 && *nRepl <= 255) return static_cast<uint8_t>(*nRepl);
  return raise(UNIERR_REPLACEMENT);
}

UniValue ANSITOUNI(std::string_view value, int target, bool lAddBOM, const CodePageMap* hCP, bool lTitle, bool lEscPair,
                   bool lU8Mod) {
  // The map applies only to reading the bytes; any mark is kept.
  return ARRAYTOUNI(UNITOARRAY(value, UNI_ANSI, false, hCP), target, lAddBOM, nullptr, false, std::nullopt, lTitle,
                    lEscPair, lU8Mod);
}

std::string UNITOANSI(UniSource value, std::optional<int> source, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                      std::optional<int64_t> nRepl, bool lTitle) {
  const CodePointArray list = UNITOARRAY(value, source, lDelBOM, nullptr, false, std::nullopt, lTitle);
  // The replacement is resolved once, before the loop, and the same value is passed to every
  // UNITOANSICODE call.
  const int64_t repl = ResolveReplacement("UNITOANSI", lRepl, nRepl, ReplacementKind::Byte, [&] {
    return std::vector<std::string>{SourcePreview(value), ArgPreview(lRepl), ArgPreview(nRepl)};
  });
  std::string out;
  // Each code point becomes exactly one byte.
  out.reserve(list.size());
  for (const int32_t code : list) out += static_cast<char>(UNITOANSICODE(code, hCP, lRepl, repl));
  return out;
}

}  // namespace tessaron

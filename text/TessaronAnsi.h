// Tessaron: 8-bit code pages. Code page maps, their builders, the one-byte
// and one-code-point conversions through a map and the ANSI converters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Tessaron.h"
#include "TessaronValue.h"

namespace tessaron {

// A code page map: a reading map goes from byte to code point, a writing map
// from code point to byte. It holds only the pairs that differ from identity
// (a few builders also hold identity pairs, which change nothing); every key
// the map does not hold stands for itself when it is 0 to 255.
//
// Lookups are constant time without hashing: keys go through a page table of
// 256-entry blocks, so a reading map is one block and a writing map a handful.
class CodePageMap {
 public:
  static constexpr int32_t kNotHeld = -1;
  static constexpr int32_t kMaxKey = 0x10FFFF;

  CodePageMap();

  // Adds a pair; a pair for a key already held replaces it in place.
  // Keys lie in 0 to 0x10FFFF and values are not negative (std::invalid_argument otherwise).
  void Add(int32_t key, int32_t value);

  // The value held for the key, or kNotHeld (also for any key out of range).
  int32_t Find(int64_t key) const {
    if (key < 0 || key > kMaxKey) return kNotHeld;
    return blocks_[blockOfPage_[static_cast<uint32_t>(key) >> 8]][key & 0xFF];
  }
  bool Holds(int64_t key) const { return Find(key) != kNotHeld; }

  // The value of a byte key by the byte rule: the held value, else the byte itself.
  int32_t Resolve(uint8_t byte) const { return lowResolved_[byte]; }

  // The held pairs in the order they were first added.
  const std::vector<std::pair<int32_t, int32_t>>& Pairs() const { return pairs_; }

 private:
  using Block = std::array<int32_t, 256>;
  static constexpr size_t kPages = (kMaxKey + 1) >> 8;

  std::array<uint16_t, kPages> blockOfPage_{};  // 0: the empty block
  std::vector<Block> blocks_;
  std::array<int32_t, 256> lowResolved_{};
  std::vector<std::pair<int32_t, int32_t>> pairs_;
};

// The Windows-1252 maps that every ANSI reader and writer takes when no map
// is given; built once.
const CodePageMap& DefaultCodePage(bool reading);

// The map of a numbered code page (the 34 of the table, among them 1252, 2252
// and 3252); with controlPictures the bytes 0x00 to 0x1F read as the display
// glyphs of code page 437. An unknown page raises error 6 and gives the empty
// map (every byte stands for itself).
CodePageMap ANSICODEPAGE(bool reading, int page, bool controlPictures = false);

CodePageMap ANSICP1252(bool reading);
CodePageMap ANSICP2252(bool reading);
CodePageMap ANSICP3252(bool reading);
// The 2252 reading map for reading, the 3252 writing map for writing.
CodePageMap ANSIFONTCP(bool reading);

// The code point of a byte value through a reading map (absent: Windows-1252).
// A value outside 0 to 255 raises error 11 and gives the map's code point
// when the map holds the value, else U+FFFD.
int64_t ANSITOUNICODE(int64_t value, const CodePageMap* hCP = nullptr);

// The byte of a code point through a writing map (absent: Windows-1252), as
// a number: the map's byte, else the code point itself for 0 to 255; a code
// point that is no character (surrogates allowed) raises error 2, one without
// a byte raises error 10 unless lRepl, when nRepl (absent: "?") is written;
// an nRepl outside 0 to 255 raises error 12. Each error gives the byte 0x00.
// Callers that want the one-byte text take std::string(1, byte).
uint8_t UNITOANSICODE(int64_t codePoint, const CodePageMap* hCP = nullptr, bool lRepl = false,
                      std::optional<int64_t> nRepl = std::nullopt);

// ANSITOUNI: each byte through ANSITOUNICODE with the reading map (absent:
// Windows-1252), then ARRAYTOUNI into the target without a map, lRepl or
// nRepl of its own.
UniValue ANSITOUNI(std::string_view value, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                   bool lTitle = false, bool lEscPair = false, bool lU8Mod = false);
// UNITOANSI: UNITOARRAY of the value (replacement off, Windows-1252 for an
// ANSI source), then each code point through UNITOANSICODE with the writing
// map (absent: Windows-1252), lRepl and nRepl.
std::string UNITOANSI(UniSource value, std::optional<int> source = std::nullopt, bool lDelBOM = false,
                      const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                      bool lTitle = false);

}  // namespace tessaron

// Whole-block UTF-8 validation and character counting, the fast paths of
// StandardPrefixLength and StandardCharacterCount.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaron::detail {

// The bytes a block holds.
constexpr std::size_t kU8BlockBytes = 64;

// A character boundary p such that bytes [0, p) are valid UTF-8 made of
// whole blocks, every byte below 0xEF: the blocks where no character can be
// a non-character, so valid means standard. It stops before the first block
// that breaks either rule (and at the last whole block); the byte-by-byte
// walk goes on from there. 0 where the processor lacks the vector
// instructions.
std::size_t ValidBlocksBelowEF(const uint8_t* bytes, std::size_t size);

// The bytes of a whole number of 32-byte pieces from the start that are no
// continuation byte (0x80 to 0xBF); `*counted` is where the count ends, 0
// where the processor lacks the vector instructions.
std::size_t LeadBytesInPieces(const uint8_t* bytes, std::size_t size, std::size_t* counted);

}  // namespace tessaron::detail

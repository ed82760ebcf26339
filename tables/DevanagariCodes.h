// The code points that the converters test by name: the line-break
// controls, the Devanagari signs, punctuation and digits, and the joiners;
// and the ISCII bytes of the halant and the nukta.
#pragma once

#include <cstdint>

#include "TableModel.h"

namespace veltrana {

constexpr CodePoint kLf = 0x000A;
constexpr CodePoint kCr = 0x000D;
constexpr CodePoint kVisarga = 0x0903;
constexpr CodePoint kNukta = 0x093C;
constexpr CodePoint kVirama = 0x094D;
constexpr CodePoint kDanda = 0x0964;
constexpr CodePoint kDoubleDanda = 0x0965;
constexpr CodePoint kDigitZero = 0x0966;
constexpr CodePoint kDigitNine = 0x096F;
constexpr CodePoint kZwnj = 0x200C;
constexpr CodePoint kZwj = 0x200D;

constexpr uint8_t kIsciiHalant = 0xE8;
constexpr uint8_t kIsciiNukta = 0xE9;

}  // namespace veltrana

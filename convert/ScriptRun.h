// The runs of the script schemes of conversion types 1 and 2: the Unicode
// text of one of the other scripts into Devanagari, or back, through the
// script converter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "RoutineKit.h"
#include "ScriptConversion.h"

namespace veltrana {

// Converts the text of the run, the way `way` (kToScript or kToDevanagari)
// with the converter of `script`, under the copy flag lKeyCType. The text is
// cInBuff as UTF-8, its mark dropped and invalid sequences replaced: from
// here on the input counts as UTF-8 text (nInType), and the output is UTF-8
// text in the font cOutFont.
std::string ConvertScriptRun(const RoutineRun& run, std::string_view cOutFont, std::size_t script, ScriptWays way);

}  // namespace veltrana

// The routines of the glyph fonts: romanized text to a font's glyph bytes
// (KEY2ENCODE) and back (ENCODE2KEY), in the font of nCharType: Ostrival for
// Sarvel97 and SarvelTrans97, ITRANS for the Sanskrit and Translit fonts.
#pragma once

#include "Sys.h"

namespace veltrana {

// The romanized ANSI text of cInBuff as the font's glyph bytes in cOutBuff.
void KEY2ENCODE(Sys& oSys);

// The font's glyph bytes in cInBuff as romanized ASCII text in cOutBuff.
void ENCODE2KEY(Sys& oSys);

}  // namespace veltrana

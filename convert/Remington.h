// The routines of the Remington-layout fonts: font text to Unicode
// Devanagari (REM2UNIDEV) and back (UNIDEV2REM), in the font of nRemType.
#pragma once

#include "Sys.h"

namespace veltrana {

// Reads the font's glyph bytes of cInBuff into UTF-16LE text in cOutBuff
// (without mark). Bytes that are no glyph key are reported invalid through
// ERRORCHAR; the mark "?" goes where the syllable's consonants go.
void REM2UNIDEV(Sys& oSys);

// Writes the Unicode text of cInBuff as the font's glyph bytes in cOutBuff
// (ANSI). Codes the font cannot show are reported untransformable, codes
// that did not decode invalid.
void UNIDEV2REM(Sys& oSys);

}  // namespace veltrana

// KEY2UNIDEV, the routine of conversion type 1: text in a key scheme
// (Ostrival, Ostrival Hindi, WX, Inscript, Phonetic) or in ISCII to Unicode
// Devanagari.
#pragma once

#include "Sys.h"

namespace veltrana {

// Converts the ANSI bytes of cInBuff from the key scheme of nKeyType into
// UTF-16LE text in cOutBuff (without mark). Keys and bytes that decode to
// nothing are reported through ERRORCHAR and marked "?" in the output, or,
// with lKeyCType, copied as the ANSI characters they are. The Unicode
// script schemes (nKeyType above nKeyAscTypes) are not built yet: they stop
// the run with a message naming the scheme.
void KEY2UNIDEV(Sys& oSys);

}  // namespace veltrana

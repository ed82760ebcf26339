// KEY2UNIDEV, the routine of conversion type 1: text in a key scheme
// (Ostrival, Ostrival Hindi, WX, Inscript, Phonetic) or in ISCII to Unicode
// Devanagari.
#pragma once

#include "CoreShape.h"
#include "Sys.h"

namespace veltrana {

// Converts cInBuff from the key scheme of nKeyType into Unicode Devanagari
// in cOutBuff (without mark): the ANSI bytes of a key scheme or ISCII into
// UTF-16LE text, the Unicode text of a script into UTF-8 text. Keys, bytes
// and characters that decode to nothing are reported through ERRORCHAR and
// marked "?" in the output, or, with lKeyCType, copied as they are.
void KEY2UNIDEV(Sys& oSys);

// The same with the key schemes read by their scan (the routine's way) or
// every key by the rules.
void KEY2UNIDEV(Sys& oSys, CoreShape shape);

}  // namespace veltrana

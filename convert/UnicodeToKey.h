// UNIDEV2KEY, the routine of conversion type 2: Unicode Devanagari to a key
// scheme (Ostrival, Ostrival Hindi, WX, Inscript, Phonetic), to ISCII or to
// one of the other Unicode scripts.
#pragma once

#include "CoreShape.h"
#include "Sys.h"

namespace veltrana {

// Converts the Unicode text of cInBuff into the key scheme of nKeyType:
// ASCII key text (output type 2) for the key schemes, ISCII bytes (output
// type 1), or UTF-8 text of a script (output type 3). Codes without a key
// are reported through ERRORCHAR and marked "?" in the output, or, with
// lKeyCType, copied where the output holds them as themselves (ASCII codes,
// in key text and ISCII alike); the others are reported and marked all the
// same. A mark or a copy stands in the place of its code.
void UNIDEV2KEY(Sys& oSys);

// The same with the key schemes written by their scan (the routine's way)
// or every code by the rules.
void UNIDEV2KEY(Sys& oSys, CoreShape shape);

}  // namespace veltrana

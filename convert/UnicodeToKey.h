// UNIDEV2KEY, the routine of conversion type 2: Unicode Devanagari to a key
// scheme (Ostrival, Ostrival Hindi, WX, Inscript, Phonetic) or to ISCII.
#pragma once

#include "Sys.h"

namespace veltrana {

// Converts the Unicode text of cInBuff into the key scheme of nKeyType:
// ASCII key text (output type 2) for key types 1 to 5, ISCII bytes (output
// type 1) for key type 6. Codes without a key are reported through ERRORCHAR
// and marked "?" in the output, or, with lKeyCType, copied (as 0x00 where
// ASCII cannot hold them). The Unicode script schemes (nKeyType above
// nKeyAscTypes) are not built yet: they stop the run with a message naming
// the scheme.
void UNIDEV2KEY(Sys& oSys);

}  // namespace veltrana

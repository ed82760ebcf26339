// The routines between Ostrival and the romanizations: Ostrival to a
// Unicode romanization (KEY2UNITRANS) and back (UNITRANS2KEY), Ostrival to
// an ASCII romanization (KEY2ASCII) and back (ASCII2KEY).
#pragma once

#include "Sys.h"

namespace veltrana {

// Ostrival bytes of cInBuff to the romanization of nUnitType, UTF-16LE text.
void KEY2UNITRANS(Sys& oSys);
// The Unicode romanization of nTuniType in cInBuff to Ostrival ASCII text.
void UNITRANS2KEY(Sys& oSys);
// Ostrival bytes of cInBuff to the ASCII romanization of nTranType.
void KEY2ASCII(Sys& oSys);
// The ASCII romanization of nScheType in cInBuff to Ostrival.
void ASCII2KEY(Sys& oSys);

}  // namespace veltrana

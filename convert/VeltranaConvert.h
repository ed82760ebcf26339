// The conversion engine's entry points around a conversion: the labels of
// the chosen type and subtype, the form in which the type wants its input,
// and the dispatch to the type's conversion routine.
#pragma once

#include <string>

#include "Sys.h"

namespace veltrana {

// Sets cConvType (the type's caption without "&") and cSubType (the type
// with its subtype parts); `sub`, when given, receives the subtype parts
// alone.
void CONVTYPELABEL(Sys& oSys, std::string* sub = nullptr);

// Sets lInUni, cInFont, lErrGen and lOutFileR for nConvType. A selector
// outside the values a type knows leaves the member it decides unchanged; a
// type outside 1-18 changes nothing.
void CONVERTFORMAT(Sys& oSys);

// Runs the conversion routine of nConvType. A type outside 1-18 runs
// nothing; a type whose routine is not part of the engine stops the run
// with a message naming the type.
void CONVERTPROC(Sys& oSys);

// True when the engine holds the conversion routine of the type.
bool HasConversionRoutine(int nConvType);

// True when the run's Unicode input is UTF-8 (lInUni true, nInType 3) that
// its type takes as read, whether or not it decodes: the routine reports the
// bytes that do not.
bool KeepsUtf8Input(const Sys& oSys);

}  // namespace veltrana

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

// The buffer type of the form lInUni asks for: UTF-16LE (true) or ANSI.
int InputFormType(bool unicode);

// Brings the text of a run's input file, read into cInBuff and typed by
// UNICODETYPE (nInType; its byte order mark stripped), into the form that
// lInUni asks for, and sets lInStandardUtf8, nInLen and nInLenC. Both
// programs take a file this way:
// - the form nil, or the form the text is already in: the text as read;
// - UTF-8 that its type reads itself (keepsUtf8Input), in either form: as
//   read, whether or not it decodes, so that the routine reads the bytes as
//   they stand and reports those that do not decode;
// - UTF-16LE asked for: standard UTF-8 as read (lInStandardUtf8), any other
//   text converted;
// - ANSI asked for: the text converted.
// A text kept as read shows the status texts of the conversion it is spared.
// `standardUtf8`: UNICODETYPE found the text standard UTF-8, which is then
// not tested again.
void BringInputFileIntoForm(Sys& oSys, bool standardUtf8 = false);

}  // namespace veltrana

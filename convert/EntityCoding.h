// Conversion type 14: between Unicode text and text with HTML character
// references.
#pragma once

#include "Sys.h"

namespace veltrana {

// nEntDType 1: the Unicode input as ASCII text, every character outside
// printable ASCII (and the ones that have names, with lEntCType) written as
// a reference: its name where the wanted names hold one, else "&#x" and its
// hexadecimal digits (nEntHType 1) or "&#" and its decimal digits (2), and
// ";". TAB, LF, FF and CR stay bytes unless they have a name.
// nEntDType 2: the Unicode input with every named or numeric reference
// replaced by its characters, as UTF-16LE; a reference's ";" may be left
// out, and what is no reference stays as it is. Reports nothing.
void ENTITYCODE(Sys& oSys);

}  // namespace veltrana

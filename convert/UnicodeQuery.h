// Conversion type 18: the Unicode query.
#pragma once

#include "Sys.h"

namespace veltrana {

// Reports what the input holds instead of converting it: its byte order
// mark, whether its contents are valid in the format the mark announces,
// whether it holds only 7-bit, only 8-bit or wider characters, and a table
// of its characters by kind and by Unicode block. The report is cOutBuff:
// an RTF document, or ANSI text when the output goes to a file whose name
// does not end in ".rtf". Also chooses cInFont from the block that holds
// most characters.
void UNICODEQUERY(Sys& oSys);

}  // namespace veltrana

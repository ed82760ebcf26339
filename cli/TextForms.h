// The steps of a run that move text between a file's bytes and the forms a
// conversion works on.
#pragma once

#include <string>

#include "Sys.h"

namespace veltrana {

// Detects the type of the bytes read into cInBuff, strips their byte order
// mark, brings them into the form lInUni asks for (showing the conversion's
// status texts) and sets nInType, nInTypeF, nInLen and nInLenC. An RTF
// document whose groups do not match is a stop message.
void BringInputIntoForm(Sys& oSys);

// Writes the output file cOutFile with FILEWRITE and returns its result: with
// `rtf` an RTF document holding the text of cOutBuff in the font of
// cOutFont, else cOutBuff behind the byte order mark of its type. cOutBuff
// is the same afterwards.
bool WriteOutputText(Sys& oSys, bool rtf);

}  // namespace veltrana

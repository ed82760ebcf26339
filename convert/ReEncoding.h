// The conversion routines that change a text's encoding or its byte order
// mark rather than its script: UNIUTF8 (type 15, between Unicode and unmarked
// UTF-8), UNIANSICONV (type 16, between Unicode and ANSI formats) and
// UNICODEMARK (type 17, adding or removing the Unicode file mark).
#pragma once

#include "Sys.h"

namespace veltrana {

// nUtf8Type 1: the Unicode input as UTF-8 bytes handed on as ANSI text (so
// they are written without a mark); 2: the bytes of an ANSI or UTF-8 input,
// as they stand, read as UTF-8 and written as UTF-16LE (any other input
// gives the bytes of its ANSI text). Input that does not decode (a
// malformed UTF-8 sequence, half a surrogate pair, a noncharacter) is
// reported invalid, with U+FFFD in its place; UTF-8 input comes as read,
// malformed or not.
void UNIUTF8(Sys& oSys);

// The input in the format of nAnunType: 1 ANSI, 2 UTF-8, 3 UTF-16LE. Turning
// Unicode input into ANSI reports every character ANSI cannot hold and puts
// the error mark in its place. Input that does not decode is reported
// invalid whatever the target; in a Unicode target U+FFFD takes its place.
void UNIANSICONV(Sys& oSys);

// nEditType 1 adds the mark of nMarkType (1 UTF-8, 2 UTF-16LE, 3 UTF-16BE)
// to an unmarked input; 2 removes the mark of a marked input, which keeps
// its encoding and byte order (unmarked UTF-16BE stays big-endian). The
// text is handed on as the file held it: the output type tells the front
// end which mark to write. An input already marked (add) or not marked
// (remove) stops the run.
void UNICODEMARK(Sys& oSys);

}  // namespace veltrana

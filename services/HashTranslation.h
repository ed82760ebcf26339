// Hash translation: a text rewritten through a rewrite map by greedy longest
// match, the key lengths tried from the longest key down to one.
//
//  - HASHTRAN rewrites a text quietly (the normalisation and join maps of
//    the script conversions); a key's bytes give way to its value, every
//    other byte is kept.
//  - HASHTRANEXUNI translates UTF-8 text line by line and reports what it
//    cannot translate: a key whose value is nil as untransformable, a
//    character that starts no key as invalid; with the copy flag both are
//    copied instead.
//  - HASHTRANEXBYTE is the same for byte text, with line counting.
//
// All three hand back the text unchanged when it is blank (nothing but
// blanks, TABs, CR and LF) or the map is empty; none changes the map. The
// reporting ones point Sys::bErrMark at their own result while they run, so
// the "?" that the error report hands over takes the bad piece's place in
// the result (nothing is written there once the report is full).
#pragma once

#include <string>
#include <string_view>

#include "Sys.h"
#include "TableModel.h"

namespace veltrana {

// Keys and lengths in bytes. A key with a nil value is taken as a key and
// its piece kept as it stands.
std::string HASHTRAN(std::string_view text, const RewriteMap& map);

// Keys and lengths in UTF-8 characters (a stray continuation byte is one
// character). The text is split at LF; trailing lines that are blank are
// dropped, and every line comes back followed by one LF. A bad piece is
// reported against its own line: ERRORCHAR(oSys, line, 3, piece, line
// number, 1, character index in the line, invalid).
std::string HASHTRANEXUNI(Sys& oSys, std::string_view text, const RewriteMap& map, bool lCopy);

// Keys and lengths in bytes. A bad piece is reported against the whole text
// with byte positions: ERRORCHAR(oSys, text, 1, piece, line, line start, p,
// invalid). A matched piece that is CR, LF or FF ends a line (CR LF ends
// one); bytes that match no key do not count lines.
std::string HASHTRANEXBYTE(Sys& oSys, std::string_view text, const RewriteMap& map, bool lCopy);

}  // namespace veltrana

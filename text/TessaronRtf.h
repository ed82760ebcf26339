// Tessaron RTF reader and writer: RTFCHAR writes one code point as RTF text,
// RTFTOUNI reads the characters of an RTF document into any format type,
// UNITORTF writes a text of any format type as a whole RTF document and
// ISRTF tests whether a text is a well-formed RTF document.
//
// The reader keeps text and drops formatting, and fills in the date and
// time fields itself. It takes the bytes of the document and its \'xx
// escapes as code points 0 to 255, or, given a reading map, those of an
// \ansi document of code page 1252 through it (RtfBytes); a writer given
// the same map writes each character so that it reads back as it was.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronAnsi.h"
#include "TessaronValue.h"

namespace tessaron {

// The RTF text of one code point: "\par" and CR LF for LF, nothing for CR,
// "\tab " for TAB, "\'XX" for other controls and 127 to 255, "\\", "\{" and
// "\}" escaped, "\uN?" for 256 to 65535 (N negative above 32767) and two
// such groups for a supplementary code point. With `ansiReading`, the map
// by which a reader reads the bytes of the document, a code 128 to 255 that
// the map reads from its byte as another character is written "\uN\'XX":
// the character, then its byte as the fallback for an ANSI reader. A code
// point that is no character becomes `nRepl` (absent or 0: U+FFFD, not
// checked) with `lRepl`; without it error 2 is raised and the result is
// empty.
std::string RTFCHAR(int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                    const CodePageMap* ansiReading = nullptr);
// RTFCHAR's text of a code point appended to `out`, without the check: a
// code that is no character is written as RTFCHAR would write it once
// replaced (nothing below 0 or above U+10FFFF).
void AppendRtfChar(std::string& out, int64_t code, const CodePageMap* ansiReading = nullptr);

// The characters of an RTF document in the target format type (a text, or a
// list for UNI_ARRAY). `lAddBOM` puts the target's mark in front; `hCP` is
// the writing map of an ANSI target (absent: Windows-1252); `lEscPair` and
// `lU8Mod` go to the escape and UTF-8 encoders. An ANSI target receives the
// bytes of the document as they stand, the fallback text of each \u and the
// ANSI text of a \upr group; every other target the \u characters, the
// Unicode text, and the bytes as RtfBytes reads them with `ansiReading`.
// Without `lRepl` a document without \rtf1 at depth 1 or with unbalanced
// braces raises error 14 and a broken surrogate pair error 9; the result is
// returned all the same.
UniValue RTFTOUNI(std::string_view text, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                  bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lEscPair = false,
                  bool lU8Mod = false, const CodePageMap* ansiReading = nullptr);

// A whole RTF document holding the characters of `value`: a fixed header
// with one font (name, size in points and family part, each with a default
// that depends on whether the source is ANSI), the characters through
// RTFCHAR with `ansiReading`, and "}". The source type is detected when
// absent; `hCP` reads an ANSI source (absent: Windows-1252).
std::string UNITORTF(UniSource value, std::optional<int> sourceType = std::nullopt, bool lDelBOM = false,
                     const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                     std::string_view fontName = {}, int64_t fontSize = 0, std::string_view fontFamily = {},
                     const CodePageMap* ansiReading = nullptr);

// The codes that a reader (RTF or HTML) collected, written in the target
// format type: RTF and HTML targets character by character (RTFCHAR,
// HTMLCHAR with the named references), without a document frame; the other
// targets as ARRAYTOUNI writes them, with the target's mark when `lAddBOM`.
// `nRepl` must already be resolved by the reader's entry check.
UniValue WriteReaderCodes(const CodePointArray& codes, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                          std::optional<int64_t> nRepl, bool lEscPair, bool lU8Mod);

// True when the text marks itself with \rtf1 inside a group and its braces
// balance.
bool ISRTF(std::string_view text);

// How the groups of an RTF text fall short of a well-formed document: the
// groups still open at its end, the closing braces met outside every group
// (each dropped), and whether \rtf1 stands inside a group. ISRTF is true
// exactly when all three are as they should be.
struct RtfGroups {
  int64_t leftOpen = 0;
  int64_t closedTooOften = 0;
  bool marked = false;

  bool WellFormed() const { return marked && leftOpen == 0 && closedTooOften == 0; }
};
RtfGroups CountRtfGroups(std::string_view text);

// The local date and time that the reader writes into \chdate, \chdpl,
// \chdpa and \chtime. Installs a clock and returns the previous one; an
// empty clock restores the system's local time.
using LocalClock = std::function<std::tm()>;
LocalClock SetRtfClock(LocalClock clock);

}  // namespace tessaron

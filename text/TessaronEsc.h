// Tessaron backslash escape text: a 7-bit-safe way of writing any Unicode
// text as bytes. Printable ASCII stands for itself and every other character
// is a backslash escape in the manner of C string literals ("\n", "\x41",
// "\u0915", "\U0001F600", "\101"); a byte that is not a backslash stands for
// the code point of its value.
//
// The stepper ESCINC, the one-character encoder ESCCHAR, the validity test,
// the byte order mark "\uFEFF" and the character-indexed string operations,
// twins of the UTF-8 ones with ESCINC in place of U8INC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronAnsi.h"

namespace tessaron {

// Moves over `text` by characters from byte position `pos` and returns the
// new position; arguments as for U8INC. Validating steps raise error 7 for a
// malformed or out-of-range escape and error 9 for an unpaired high
// surrogate, at the position of the backslash, or with `lRepl` decode
// `nRepl` and set `lInvalid`; the whole sequence is passed over either way.
// Backward steps never validate. Two "\u" escapes of a high and a low
// surrogate are one character of twelve bytes; a surrogate escape without
// its other half is one character of six, whichever way the step goes, and
// no step leaves the text. `code` receives the code point of the last
// character measured.
int64_t ESCINC(std::string_view text, int64_t pos, int64_t count = 1, bool validate = false, bool lRepl = false,
               std::optional<int64_t> nRepl = std::nullopt, int64_t* code = nullptr, int64_t* length = nullptr,
               bool* lInvalid = nullptr);

// The escape text of one code point: the named escapes for 7 to 13, 34, 39
// and 92, the byte for 32 to 126, "\xHH" up to 255, "\uHHHH" up to 0xFFFF,
// "\UHHHHHHHH" above (two "\u" surrogates with `escapePair`). A
// non-character follows the encoder rule (EncoderCodePoint).
std::string ESCCHAR(int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                    bool escapePair = false);

// The code point at character index `index` (absent: 1) or, with
// `bytePosition`, at that byte position, from a validating measurement;
// `length` receives its byte length.
int64_t ESCCODE(std::string_view text, std::optional<int64_t> index = std::nullopt, bool bytePosition = false,
                bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, int64_t* length = nullptr);

// True when validating steps over the whole text meet no bad sequence.
bool ISESC(std::string_view text);

std::string ESCBOM();  // "\uFEFF"
// True when the text starts with the mark: "\u" followed by FEFF in either
// case. ESCADDBOM and ESCDELBOM go by this test.
bool HasEscMark(std::string_view text);
std::string ESCADDBOM(std::string_view text);
std::string ESCDELBOM(std::string_view text);

// Character-indexed string operations, stepping with the plain ESCINC; see
// the UTF-8 twins (U8LEN ...) for their arguments and results.
int64_t ESCLEN(std::string_view text);
std::string ESCLEFT(std::string_view text, int64_t n);
std::string ESCRIGHT(std::string_view text, int64_t n);
std::string ESCSUBSTR(std::string_view text, std::optional<int64_t> start = std::nullopt,
                      std::optional<int64_t> count = std::nullopt, bool bytePosition = false);
std::string ESCSTUFF(std::string_view text, std::optional<int64_t> start = std::nullopt, int64_t deleteCount = 0,
                     std::string_view insert = {}, bool bytePosition = false);
std::string ESCPADL(std::string_view text, int64_t n, std::string_view fill = {});
std::string ESCPADR(std::string_view text, int64_t n, std::string_view fill = {});
std::string ESCPADC(std::string_view text, int64_t n, std::string_view fill = {});
int64_t ESCCHARBYTE(std::string_view text, int64_t n);

// Character index of the first / last / given occurrence (0: the last;
// a negative occurrence also gives the last) of `find` in `text`, comparing
// decoded code points, so "\x41" finds "A". An empty find text matches at
// every character.
int64_t ESCAT(std::string_view find, std::string_view text);
int64_t ESCRAT(std::string_view find, std::string_view text);
int64_t ESCATNUM(std::string_view find, std::string_view text, int64_t occurrence = 0);

// Each distinct code point once, in order of first appearance, written with
// ESCCHAR; `nRepl` is checked as on entry to a stepper.
std::string ESCCHARLIST(std::string_view text, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                        bool escapePair = false);

// True when every character (plain steps) has a byte in the code page of the
// writing map `hCP` (absent: Windows-1252): the map holds it or it lies in
// 0 to 255. `lRepl` and `nRepl` are taken for the interface's sake: a
// replacement byte does not make a character representable.
bool ESCISANSI(std::string_view text, const CodePageMap* hCP = nullptr, bool lRepl = false,
               std::optional<int64_t> nRepl = std::nullopt);

}  // namespace tessaron

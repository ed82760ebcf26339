// Tessaron: the text encoding library. Core definitions shared by every
// format family: format type codes, the code point array, the library error
// and the replacement conventions.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TessaronMemory.h"

namespace tessaron {

// Byte texts are std::string; positions into them are 1-based, 0 is the
// place before the first byte and length + 1 the place after the last.
using Text = std::string;

// CR LF, the line break of the texts that the library and the program write.
inline const std::string kCrLf = "\r\n";

// A list of code points, one element per character. Entries are signed:
// later stages use negative entries for units that did not decode.
using CodePointArray = std::vector<int32_t>;

// Format type codes.
enum : int {
  UNI_ANSI = 1,
  UNI_UTF8 = 2,
  UNI_UTF16LE = 3,
  UNI_UTF16BE = 4,
  UNI_ARRAY = 5,
  UNI_RTF = 6,
  UNI_HTML = 7,
  UNI_ESC = 8,
};

// Library error numbers (the error's subcode).
enum : int {
  UNIERR_FORMATTYPE = 1,
  UNIERR_CODEPOINT = 2,
  UNIERR_UTF8BYTE = 3,
  UNIERR_UTF16LEBYTE = 4,
  UNIERR_UTF16BEBYTE = 5,
  UNIERR_CODEPAGE = 6,
  UNIERR_ESCAPE = 7,
  UNIERR_SUPPLEMENTARY = 8,
  UNIERR_SURROGATE = 9,
  UNIERR_UNTRANSLATABLE = 10,
  UNIERR_ANSICODE = 11,
  UNIERR_REPLACEMENT = 12,
  UNIERR_SUBTYPE = 13,
  UNIERR_RTF = 14,
};

constexpr int32_t kReplacementChar = 0xFFFD;  // default nRepl for code points
constexpr int32_t kReplacementByte = 63;      // default nRepl for code page bytes ("?")

// The library error object.
struct LibraryError {
  int genCode = 1;
  int subCode = 0;
  int severity = 2;
  std::string subSystem = "TESSARON";
  std::string description;        // "OPERATION: message"
  std::string operation;          // "Byte position N (0xH)" or empty
  std::vector<std::string> args;  // bounded previews of the operation's arguments
};

// The process-wide error handler. The library never stops by itself: when
// the handler returns, the raising operation goes on with its fallback.
using ErrorHandler = std::function<void(const LibraryError&)>;

// Installs a handler and returns the previous one. An empty handler restores
// the default, which throws LibraryException.
ErrorHandler SetErrorHandler(ErrorHandler handler);

// A handler installed for as long as the object lives; the previous one
// comes back when it goes, so that a caller with its own way of taking the
// library's errors (a test, a fuzz target) leaves nothing installed behind.
class ScopedErrorHandler {
 public:
  explicit ScopedErrorHandler(ErrorHandler handler) : previous_(SetErrorHandler(std::move(handler))) {}
  ~ScopedErrorHandler() { SetErrorHandler(std::move(previous_)); }
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

 private:
  ErrorHandler previous_;
};

// Thrown by the default handler only.
struct LibraryException : std::exception {
  explicit LibraryException(LibraryError e) : error(std::move(e)) {}
  const char* what() const noexcept override { return error.description.c_str(); }
  LibraryError error;
};

// The message of a subcode ("Unknown" outside 1 to 14).
std::string_view UNIERRORMESSAGE(int subCode);

// A bounded, printable preview of an argument, never a copy of a large text.
std::string ArgPreview(std::string_view bytes);
std::string ArgPreview(const CodePointArray& list);
std::string ArgPreview(int64_t number);
std::string ArgPreview(bool flag);
template <class T>
std::string ArgPreview(const std::optional<T>& value) {
  return value ? ArgPreview(*value) : std::string("NIL");
}

// Raises the library error of `operation` (its upper-case name) with the
// given subcode, optional byte position and argument previews, and returns
// when the handler returns.
void UNIRAISEERROR(std::string_view operation, int subCode, std::optional<int64_t> bytePos = std::nullopt,
                   std::vector<std::string> args = {});

// ---------------------------------------------------------------------------
// Code points
// ---------------------------------------------------------------------------

constexpr int64_t kMaxCodePoint = 0x10FFFF;
constexpr int64_t kHighSurrogateFirst = 0xD800;
constexpr int64_t kHighSurrogateLast = 0xDBFF;
constexpr int64_t kLowSurrogateFirst = 0xDC00;
constexpr int64_t kLowSurrogateLast = 0xDFFF;

constexpr bool IsHighSurrogate(int64_t code) { return code >= kHighSurrogateFirst && code <= kHighSurrogateLast; }
constexpr bool IsLowSurrogate(int64_t code) { return code >= kLowSurrogateFirst && code <= kLowSurrogateLast; }
constexpr bool IsSurrogate(int64_t code) { return code >= kHighSurrogateFirst && code <= kLowSurrogateLast; }

// True when the code point is a character: 0 to 0x10FFFF, none of the 50
// non-characters (U+FDD0..U+FDDF and the last two code points of every
// plane) and, unless `surrogatesAllowed`, no surrogate.
constexpr bool ISUNICHAR(int64_t code, bool surrogatesAllowed = false) {
  if (code < 0 || code > kMaxCodePoint) return false;
  if (code >= 0xFDD0 && code <= 0xFDDF) return false;
  if ((code & 0xFFFE) == 0xFFFE) return false;
  return surrogatesAllowed || !IsSurrogate(code);
}

// True when every given argument lies in its range: `high` in D800-DBFF,
// `low` in DC00-DFFF, `any` in D800-DFFF; true when none is given.
bool ISSURR(std::optional<int64_t> high = std::nullopt, std::optional<int64_t> low = std::nullopt,
            std::optional<int64_t> any = std::nullopt);

// The supplementary code point of a surrogate pair; error 9 and 0 unless
// `high` is a high and `low` a low surrogate.
int64_t SURRTOUPCODE(int64_t high, int64_t low);

// The two surrogates of a supplementary code point; error 8 and {0, 0}
// unless it lies in 0x10000 to 0x10FFFF.
std::array<int64_t, 2> UPCODETOSURR(int64_t code);

// ---------------------------------------------------------------------------
// Replacement conventions shared by every decoder, encoder and converter
// ---------------------------------------------------------------------------

// What a replacement stands for: a code point (default U+FFFD, must be a
// character) or a code page byte (default 63, must lie in 0 to 255).
enum class ReplacementKind { CodePoint, Byte };

constexpr int64_t DefaultReplacement(ReplacementKind kind) {
  return kind == ReplacementKind::CodePoint ? kReplacementChar : kReplacementByte;
}
constexpr bool IsValidReplacement(int64_t value, ReplacementKind kind) {
  return kind == ReplacementKind::CodePoint ? ISUNICHAR(value) : value >= 0 && value <= 255;
}

// The check of `nRepl` on entry of the steppers, converters and character
// lists: absent gives the default; out of range gives the default with
// `lRepl`, else raises error 12 under `operation` and returns the given
// value as it stands. `makeArgs` builds the argument previews of the
// raising operation, only when the error is raised.
template <class MakeArgs>
int64_t ResolveReplacement(std::string_view operation, bool lRepl, std::optional<int64_t> nRepl, ReplacementKind kind,
                           MakeArgs&& makeArgs) {
  if (!nRepl) return DefaultReplacement(kind);
  if (IsValidReplacement(*nRepl, kind)) return *nRepl;
  if (lRepl) return DefaultReplacement(kind);
  UNIRAISEERROR(operation, UNIERR_REPLACEMENT, std::nullopt, makeArgs());
  return *nRepl;
}

namespace detail {
// Raises the error of a non-character that has no replacement: error 2
// without `lRepl`, error 12 with it.
void RaiseNonCharacter(std::string_view operation, bool lRepl, std::vector<std::string> args);
}  // namespace detail

// The rule of the one-character encoders: returns the code point to encode.
// A character is encoded as it is. Otherwise, with `lRepl`: absent `nRepl`
// gives U+FFFD, a character `nRepl` is used, any other raises error 12 and
// the given code point goes on; without `lRepl`: error 2 and the given code
// point goes on. `makeArgs` builds the argument previews, only when needed.
template <class MakeArgs>
int64_t EncoderCodePoint(std::string_view operation, int64_t code, bool lRepl, std::optional<int64_t> nRepl,
                         MakeArgs&& makeArgs) {
  if (ISUNICHAR(code)) return code;
  if (lRepl && (!nRepl || ISUNICHAR(*nRepl))) return nRepl.value_or(kReplacementChar);
  detail::RaiseNonCharacter(operation, lRepl, makeArgs());
  return code;
}

// ---------------------------------------------------------------------------
// Format types, byte order marks and validity
// ---------------------------------------------------------------------------

// The format type detected for a text; `htmlSubtype` (optional) is set to
// the HTML subtype 1 to 4 beside UNI_HTML and to nullopt otherwise. A text
// without a byte order mark is never taken as UTF-8 or UTF-16.
int UNITYPE(std::string_view value, std::optional<int>* htmlSubtype = nullptr);
// A list is always UNI_ARRAY.
int UNITYPE(const CodePointArray& value, std::optional<int>* htmlSubtype = nullptr);

// The byte order mark of a format type; error 1 and "" for an unknown type.
std::string UNIBOM(int type);

// The text with the type's mark in front, unless the mark is empty or the
// text already begins with it.
std::string UNIADDBOM(std::string_view text, int type);

// The text without the type's mark when it begins with it (exact bytes);
// type absent or 0: detected with UNITYPE.
std::string UNIDELBOM(std::string_view value, std::optional<int> type = std::nullopt);

// True when the value is well formed in the format type; an unknown type
// raises error 1 and gives true. A list is well formed only as UNI_ARRAY and
// a text never is.
bool ISUNI(std::string_view value, int type);
bool ISUNI(const CodePointArray& value, int type);

class CodePageMap;  // TessaronAnsi.h

// The value in the same format with its non-characters replaced by `nRepl`
// (absent: U+FFFD; a non-character given raises error 12 and is used all
// the same). `surrogateMode` absent keeps surrogates; true splits
// supplementary code points into surrogates; false joins surrogate pairs
// and replaces every unpaired surrogate (the element after an unpaired high
// surrogate is then examined on its own). A text is decoded with UNITOARRAY
// of `type` (absent or 0: UNITYPE; mark kept, replacement off) and written
// back with ARRAYTOUNI into the same type; `hCP` is handed to both as it is
// (absent: each takes its Windows-1252 default). A text given the type
// UNI_ARRAY is no list: error 1 and the empty text.
std::string UNIFIX(std::string_view value, std::optional<int> type = std::nullopt,
                   std::optional<bool> surrogateMode = std::nullopt, std::optional<int64_t> nRepl = std::nullopt,
                   const CodePageMap* hCP = nullptr, bool lU8Mod = false);
CodePointArray UNIFIX(const CodePointArray& value, std::optional<bool> surrogateMode = std::nullopt,
                      std::optional<int64_t> nRepl = std::nullopt);

// "Tessaron 3.2".
std::string UNIVERSION();

namespace detail {

// The element a decoded value becomes in a code point array: the value
// clamped to the int32_t range.
inline int32_t ClampToElement(int64_t code) {
  return static_cast<int32_t>(std::clamp<int64_t>(code, INT32_MIN, INT32_MAX));
}

// The frame of the bulk encoders: appends to `out`, for each element of
// `list`, the bytes that `write(dst, element)` puts at `dst` (at most
// `maxBytes`; it returns how many). Room for all is reserved once; the bytes
// of a block of elements are gathered in a local chunk and appended at once,
// so the room is not first filled with zeros only to be overwritten. When
// `write` throws, `out` keeps the bytes written before.
template <class Write>
void AppendEncoded(std::string& out, const CodePointArray& list, size_t maxBytes, Write&& write) {
  ReserveLarge(out, out.size() + maxBytes * list.size());
  std::array<char, 4096> chunk;
  const size_t block = chunk.size() / maxBytes;
  size_t used = 0;
  try {
    for (size_t first = 0; first < list.size(); first += block) {
      const size_t end = std::min(list.size(), first + block);
      for (size_t i = first; i < end; ++i) used += write(chunk.data() + used, list[i]);
      out.append(chunk.data(), used);
      used = 0;
    }
  } catch (...) {
    out.append(chunk.data(), used);
    throw;
  }
}

}  // namespace detail

namespace detail {

// The longest text that padding makes. A width that would need more gives
// the text back unpadded: such a width is no real request, and allocating
// for it would fail.
constexpr uint64_t kMaxPaddedBytes = uint64_t{1} << 30;

// True when `times` copies of a `piece`-byte fill can be added to `text`
// bytes within kMaxPaddedBytes (always when nothing is added).
constexpr bool FitsPadding(size_t text, size_t piece, int64_t times) {
  if (times <= 0 || piece == 0) return true;
  return text <= kMaxPaddedBytes && static_cast<uint64_t>(times) <= (kMaxPaddedBytes - text) / piece;
}

}  // namespace detail

// Number of leading bytes 0x00 to 0x7F, testing eight bytes at a time.
inline size_t AsciiPrefixLength(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// ---------------------------------------------------------------------------
// Small byte tests and number texts
// ---------------------------------------------------------------------------

// False for the empty text; with `firstByteOnly` true, whether the first
// byte is 0x7F or below; else whether every byte is.
bool ISASC(std::string_view text, std::optional<bool> firstByteOnly = std::nullopt);

// Whether the first byte is a hexadecimal / octal digit (false when empty).
bool ISHEXDIGIT(std::string_view text);
bool ISOCTALDIGIT(std::string_view text);

// Substring that accepts start 0 (or absent) as the place before byte 1,
// which then counts as one of the `count` bytes; a negative start counts
// from the end (-1 is the last byte); a negative count gives "".
std::string NSUBSTR(std::string_view text, std::optional<int64_t> start = std::nullopt,
                    std::optional<int64_t> count = std::nullopt);

// Octal digits of the absolute value, with "-" for a negative number; with
// a width the digits are padded with "0" (to width - 1 after the "-").
std::string NUMTOOCTAL(int64_t number, std::optional<int64_t> width = std::nullopt);

// Value of an optional "-" and the octal digits that follow it, up to the
// first other byte; saturates at the int64_t range.
int64_t OCTALTONUM(std::string_view text);

// Upper-case hexadecimal digits of the value (none for 0 and below), padded
// on the left with "0" to the width; width 0: the smallest of 2, 4, 8 and 16
// that holds the digits. A given width too short for the digits gives that
// many "*"; a negative width gives "".
std::string DECTOHEX(int64_t value, int width = 0);
// DECTOHEX appended to `out`, without a text of its own.
void AppendHex(std::string& out, int64_t value, int width = 0);
// The number of hexadecimal digits of a value above 0; 0 for any other.
int HexDigitCount(int64_t value);

}  // namespace tessaron

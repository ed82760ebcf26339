// Tessaron UTF-8 codec: the stepper U8INC, the one-character encoder U8CHAR,
// the validity test ISU8, the byte order mark helpers, the character-indexed
// string operations and the bulk decoder/encoder used by the converters.
//
// Positions are 1-based byte positions; 0 is the place before the first byte
// and length + 1 the place after the last. Besides standard UTF-8 the codec
// knows modified UTF-8 (NUL written C0 80), supplementary characters written
// as two three-byte surrogate halves (six bytes), over-long forms and five-
// to seven-byte forms. Bytes beyond the end of a text count as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronMemory.h"

namespace tessaron {

// Moves over `text` by characters from byte position `pos` and returns the
// new position. `count` 0 measures (and decodes) the character at `pos`
// without moving, above 0 steps forward, below 0 steps back; steps stop
// early at a step of length 0. `validate` (forced false going back) checks
// every forward step, raising errors 3, 9 and 2 at the bad byte or, with
// `lRepl`, decoding `nRepl` (checked on entry: absent or no character gives
// U+FFFD with `lRepl`, else error 12); a bad sequence is always passed over
// by one byte. `code` (in/out) receives the code point of the last character
// passed over; `length` the byte length of the last step. When validating,
// `lInvalid`, `lNotMod` and `lNotStd` are cleared on entry and set as the
// steps find: a bad sequence sets all three, a 0x00 byte sets lNotMod, C0 80
// sets lNotStd, over-long and five- to seven-byte forms set both.
// A plain step takes the length that the lead byte announces, but no step
// leaves the text: a sequence that the text ends inside of ends with it, and
// two three-byte surrogate halves are one six-byte pair only when both are
// there; a half without its other half is a character of its own three
// bytes (a step that would have begun or ended a pair with it raises error
// 9 and decodes 0).
int64_t U8INC(std::string_view text, int64_t pos, int64_t count = 1, bool validate = false, bool lRepl = false,
              std::optional<int64_t> nRepl = std::nullopt, int64_t* code = nullptr, int64_t* length = nullptr,
              bool* lInvalid = nullptr, bool* lNotMod = nullptr, bool* lNotStd = nullptr);

// What U8INC(text, pos, 0) measures: the byte length of the character at
// `pos`, whose code point goes to `code`, without the stepper's arguments
// and checks; for loops that walk a text character by character.
int64_t U8PlainMeasure(std::string_view text, int64_t pos, int64_t& code);

// The UTF-8 bytes of one code point. A non-character follows the encoder
// rule (EncoderCodePoint). `modified` writes U+0000 as C0 80. `byteCount`
// above 0 asks for that many bytes, below 0 for that many extra bytes
// (over-long forms), always at least the minimal length and at most 7.
std::string U8CHAR(int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool modified = false,
                   int64_t byteCount = 0);

// Appends U8CHAR(code, lRepl, nRepl, modified) to `out` without building a
// temporary text.
void AppendU8Char(std::string& out, int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                  bool modified = false);

// The code point at character index `index` (absent: 1) or, with
// `bytePosition`, at that byte position, from a validating measurement;
// `length` receives its byte length.
int64_t U8CODE(std::string_view text, std::optional<int64_t> index = std::nullopt, bool bytePosition = false,
               bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, int64_t* length = nullptr,
               bool* lInvalid = nullptr, bool* lNotMod = nullptr, bool* lNotStd = nullptr);

// True when every validating step over the text meets no bad sequence.
// `isModified` stays true unless something modified UTF-8 forbids is met,
// `isStandard` unless something standard UTF-8 forbids is met.
bool ISU8(std::string_view text, bool* isModified = nullptr, bool* isStandard = nullptr);

// The length of the longest beginning made of 7-bit bytes and standard
// characters: nothing there is invalid, though a 0x00 byte is no modified
// UTF-8. A text of that length is read and written back unchanged.
size_t StandardPrefixLength(std::string_view text);

// The characters of a standard UTF-8 text: its bytes that are no
// continuation byte.
size_t StandardCharacterCount(std::string_view text);

std::string U8BOM();                          // EF BB BF
std::string U8ADDBOM(std::string_view text);  // mark in front unless already there
std::string U8DELBOM(std::string_view text);  // leading mark removed

// Character-indexed string operations. A character is one plain
// (non-validating) step; indexes count characters from 1.

// Number of plain steps from byte 1 until the position passes the last byte.
int64_t U8LEN(std::string_view text);
// The first / last n characters.
std::string U8LEFT(std::string_view text, int64_t n);
std::string U8RIGHT(std::string_view text, int64_t n);
// Substring by character index (or byte position with `bytePosition`);
// start 0 or absent: byte 1; below 0: counted back from the end; count
// absent or 0: to the end.
std::string U8SUBSTR(std::string_view text, std::optional<int64_t> start = std::nullopt,
                     std::optional<int64_t> count = std::nullopt, bool bytePosition = false);
// The text with `deleteCount` characters from `start` replaced by `insert`.
std::string U8STUFF(std::string_view text, std::optional<int64_t> start = std::nullopt, int64_t deleteCount = 0,
                    std::string_view insert = {}, bool bytePosition = false);
// Character index of the first / last / given occurrence (0: the last) of
// `find` in `text`, matched at character starts; 0 when there is none.
int64_t U8AT(std::string_view find, std::string_view text);
int64_t U8RAT(std::string_view find, std::string_view text);
int64_t U8ATNUM(std::string_view find, std::string_view text, int64_t occurrence = 0);
// The text padded to n characters on the left / right / both sides (the
// shortfall halved, the integer half on the left); a longer text is cut to
// its first n characters. Fill: a blank when empty, else its first
// character.
std::string U8PADL(std::string_view text, int64_t n, std::string_view fill = {});
std::string U8PADR(std::string_view text, int64_t n, std::string_view fill = {});
std::string U8PADC(std::string_view text, int64_t n, std::string_view fill = {});
// Byte position of character index n (n > 0), or of n back-steps from the
// end (n < 0); 0 for n = 0 and when the text is too short.
int64_t U8CHARBYTE(std::string_view text, int64_t n);
// Each distinct character once, in order of first appearance.
std::string U8CHARLIST(std::string_view text);

class CodePageMap;  // TessaronAnsi.h

// True when every character has a byte in the code page: the writing map
// `hCP` (absent: Windows-1252) holds it, or it is 0 to 255 (the first two
// rules of UNITOANSICODE). The text is decoded with validating steps
// without replacement, so bad sequences raise their errors. `nRepl` is
// checked on entry by the byte rule (absent: 63; outside 0 to 255: 63 with
// `lRepl`, else error 12); a character without a byte makes the result
// false whatever `lRepl` and `nRepl` say, since a replacement would stand
// for a character that the page cannot hold.
bool U8ISANSI(std::string_view text, const CodePageMap* hCP = nullptr, bool lRepl = false,
              std::optional<int64_t> nRepl = std::nullopt);

// ---------------------------------------------------------------------------
// Bulk paths for the converters. Results are identical to looping the
// stepper or the encoder; they only avoid the per-call overhead.
// ---------------------------------------------------------------------------

// Appends one element per validating U8INC step over `text` from byte
// position `from` (>= 1) to its end, exactly as the loop
//   int64_t code = 0; for (p = from; p <= size; ) p = U8INC(text, p, 1, true, lRepl, nRepl, &code);
// would append `code` after each step, except that `nRepl` is taken as
// already resolved (ResolveReplacement on the caller's entry) and not
// checked again per step. Errors are raised under "U8INC" with the byte
// position of the bad sequence. A decoded value outside the int32_t range
// (possible only after a raised error whose handler returned) is clamped to
// that range; it stays a non-character. `lInvalid` (optional) is set when a
// bad sequence was met.
void U8DecodeAppend(std::string_view text, int64_t from, bool lRepl, int64_t nRepl, CodePointArray& out,
                    bool* lInvalid = nullptr);

// Appends AppendU8Char(out, element, lRepl, nRepl, modified) for each
// element of `list`.
void U8EncodeAppend(const CodePointArray& list, bool lRepl, std::optional<int64_t> nRepl, bool modified,
                    std::string& out);

// ---------------------------------------------------------------------------
// Whole-text walks and writers for callers that keep their own buffers (the
// program's text files, its conversion routines). Each fast path here is
// checked against the plain reference named beside it.
// ---------------------------------------------------------------------------

// One unit of a UTF-8 text: its code point and byte length (0: none).
struct Utf8Unit {
  int32_t code;
  int length;
};

namespace detail {
constexpr bool IsContinuationByte(uint8_t byte) { return (byte & 0xC0) == 0x80; }
}  // namespace detail

// The shortest-form sequence of two to four bytes at `b` (none read beyond
// `left`) of a scalar value, decoded: no over-long form, no surrogate, at
// most U+10FFFF; non-characters such as U+FFFE count here. Length 0 for
// anything else, which the validating rules decide. Three bytes are tried
// first: the Indic scripts are there. Inlined into every whole-text walk.
[[gnu::always_inline]] inline Utf8Unit DecodeStandardUtf8(const uint8_t* b, size_t left) {
  using detail::IsContinuationByte;
  // U+0800 to U+0FFF, where the Indic scripts begin: no surrogate and no
  // non-character lies there, so three byte tests make the whole check.
  if (b[0] == 0xE0 && left >= 3 && (b[1] & 0xE0) == 0xA0 && IsContinuationByte(b[2])) {
    return {(b[1] & 0x3F) << 6 | (b[2] & 0x3F), 3};
  }
  if ((b[0] & 0xF0) == 0xE0 && left >= 3 && IsContinuationByte(b[1]) && IsContinuationByte(b[2])) {
    const int32_t code = (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
    if (code >= 0x800 && !IsSurrogate(code)) return {code, 3};
    return {0, 0};
  }
  if (left >= 2 && b[0] >= 0xC2 && b[0] <= 0xDF && IsContinuationByte(b[1])) {
    return {(b[0] & 0x1F) << 6 | (b[1] & 0x3F), 2};
  }
  if (left >= 4 && b[0] >= 0xF0 && b[0] <= 0xF4 && IsContinuationByte(b[1]) && IsContinuationByte(b[2]) &&
      IsContinuationByte(b[3])) {
    const int32_t code = (b[0] & 0x07) << 18 | (b[1] & 0x3F) << 12 | (b[2] & 0x3F) << 6 | (b[3] & 0x3F);
    if (code >= 0x10000 && code <= kMaxCodePoint) return {code, 4};
  }
  return {0, 0};
}

// The code point of a unit that the lenient walk cannot decode.
constexpr int32_t kUndecodableUnit = -1;

// The unit at byte position p (1-based, within the text) as the lenient
// walk takes it, by the validating rules alone: a character, or a
// non-character within 0 to 0x10FFFF, decodes over the whole sequence that
// a plain step measures (over-long and five- to seven-byte forms included);
// a value beyond that range is kUndecodableUnit over the same length; half
// a surrogate pair without its other half is one undecodable unit of three
// bytes; anything else malformed is one undecodable byte, so that the byte
// after it is read again and no following character is lost.
Utf8Unit U8LenientUnit(std::string_view text, int64_t p);

// The value that the `length` bytes from byte position p spell by the bit
// layout of UTF-8 (the lead byte's low bits, then six bits of each byte
// after it), whether or not it is a character: U+D800 for the lone half ED
// A0 80, a value past U+10FFFF for a long form of one. What a unit of more
// than one byte that the lenient walk cannot decode holds. Raises nothing.
int64_t U8SpelledValue(std::string_view text, int64_t p, int64_t length);

// The unit that the lenient walk takes at byte `i` (from 0, within the
// text): a standard sequence decoded directly, a continuation byte that no
// lead byte went before as one undecodable byte, the rest through
// U8LenientUnit.
[[gnu::always_inline]] inline Utf8Unit U8LenientStep(std::string_view text, size_t i) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (bytes[i] < 0x80) return {bytes[i], 1};
  const Utf8Unit unit = DecodeStandardUtf8(bytes + i, text.size() - i);
  if (unit.length != 0) return unit;
  // A continuation byte that no lead byte went before, which standard UTF-8
  // never starts with, is one undecodable byte.
  if (detail::IsContinuationByte(bytes[i])) return {kUndecodableUnit, 1};
  return U8LenientUnit(text, static_cast<int64_t>(i) + 1);
}

// Walks a UTF-8 text unit by unit as U8LenientUnit takes them from byte 1:
// runs of 7-bit bytes go to `onAscii` whole, every other unit to `onUnit`
// with its code point or kUndecodableUnit.
template <class OnAscii, class OnUnit>
void U8WalkLenient(std::string_view text, OnAscii&& onAscii, OnUnit&& onUnit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    if (bytes[i] < 0x80) {
      const size_t run = AsciiPrefixLength(text.substr(i));
      onAscii(text.substr(i, run));
      i += run;
      continue;
    }
    const Utf8Unit unit = U8LenientStep(text, i);
    onUnit(unit.code);
    i += static_cast<size_t>(unit.length);
  }
}

// A UTF-8 text written code point by code point into memory reserved up
// front: the bytes of U8CHAR(code, true) for each code point, so what is no
// character becomes U+FFFD. Characters below the surrogates are written
// directly, the rest through U8CHAR.
class Utf8Writer {
 public:
  explicit Utf8Writer(std::size_t expectedBytes) : out_(expectedBytes) {}

  // A run of 7-bit bytes, as it stands.
  void PutAscii(std::string_view run) { out_.Append(run); }

  void Put(int32_t code) {
    if (code < 0 || code >= kHighSurrogateFirst) [[unlikely]] {
      PutOther(code);
    } else if (code < 0x80) {
      out_.Put(static_cast<char>(code));
    } else if (code < 0x800) {
      out_.Put(0xC0 | code >> 6, Continuation(code));
    } else {
      out_.Put(0xE0 | code >> 12, Continuation(code >> 6), Continuation(code));
    }
  }

  std::size_t Size() const { return out_.Size(); }
  void DrainTo(const TextDrain* drain) { out_.DrainTo(drain); }
  std::string Take() { return out_.Take(); }

 private:
  static char Continuation(int32_t bits) { return static_cast<char>(0x80 | (bits & 0x3F)); }
  void PutOther(int32_t code);  // out of line, so that Put stays small enough to inline

  ChunkedText out_;
};

namespace detail {

// What one validating forward measurement found, before any error is
// raised or replaced: `error` is 0, 2, 3 or 9; on an error `length` is 1,
// `flags` holds all three flags and `code` the decoded value (error 2).
struct U8Measurement {
  int64_t length;
  int64_t code;
  uint8_t flags;
  int error;
};
enum : uint8_t { kU8NotMod = 1, kU8NotStd = 2, kU8Invalid = 4 };

// The validating measurement at byte position p. Its scan decodes standard
// sequences directly and hands everything else back to its rules.
U8Measurement U8ValidatingMeasure(std::string_view text, int64_t p);
// The same by the rule table alone: the measurement's rules, which its scan
// must match.
U8Measurement U8ValidatingRules(std::string_view text, int64_t p);

// StandardPrefixLength one character at a time, without the vector check
// of whole blocks: the reference the fast path is checked against.
size_t StandardPrefixLengthByteByByte(std::string_view text);
// StandardCharacterCount byte by byte: the reference of its vector count.
size_t StandardCharacterCountByteByByte(std::string_view text);
}  // namespace detail

}  // namespace tessaron

// Tessaron UTF-16 codecs, little-endian (UL16...) and big-endian (UB16...):
// steppers, one-character encoders, code at an index, byte order marks,
// validity tests, the byte-level U16SWAP and U16STRTRAN, and the bulk
// decoder/encoder used by the converters.
//
// A UTF-16 text is a byte string of 16-bit units with 1-based byte
// positions (0 before the first byte, length + 1 after the last). An odd
// byte left over at the end reads as the unit value -1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronMemory.h"

namespace tessaron {

enum class ByteOrder { Little, Big };

// Moves over `text` by characters from byte position `pos` and returns the
// new position; arguments as for U8INC. A character is one unit, or two
// when a high surrogate is followed by a low one. Validating steps raise
// error 9 for an unpaired high surrogate and error 4 (UL16INC) / 5 (UB16INC)
// for any other unit that is no character (a lone low surrogate, U+FFFE,
// the -1 of an odd last byte), or with `lRepl` decode `nRepl` and set
// `lInvalid`; a bad unit is always passed over as one 2-byte unit.
int64_t UL16INC(std::string_view text, int64_t pos, int64_t count = 1, bool validate = false, bool lRepl = false,
                std::optional<int64_t> nRepl = std::nullopt, int64_t* code = nullptr, int64_t* length = nullptr,
                bool* lInvalid = nullptr);
int64_t UB16INC(std::string_view text, int64_t pos, int64_t count = 1, bool validate = false, bool lRepl = false,
                std::optional<int64_t> nRepl = std::nullopt, int64_t* code = nullptr, int64_t* length = nullptr,
                bool* lInvalid = nullptr);

// What UL16INC(text, pos, 0) measures from a code of 0: the byte length of
// the character at `pos`, whose code point goes to `code`, without the
// stepper's arguments and checks; for loops that walk a text character by
// character.
int64_t UL16PlainMeasure(std::string_view text, int64_t pos, int64_t& code);

// Two bytes for a code point up to 0xFFFF, else the four bytes of its
// surrogates. A non-character follows the encoder rule (EncoderCodePoint);
// when it goes on after a raised error whose handler returned, a surrogate
// is written as its one unit, a value above 0x10FFFF as 00 00 00 00 (after
// error 8 from UPCODETOSURR) and a negative value as the unit of U+FFFD.
std::string UL16CHAR(int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt);
std::string UB16CHAR(int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt);

// Appends UL16CHAR / UB16CHAR of `code` to `out`.
void AppendU16Char(ByteOrder order, std::string& out, int64_t code, bool lRepl = false,
                   std::optional<int64_t> nRepl = std::nullopt);

// The code point at character index `index` (absent: 1) or, with
// `bytePosition`, at that byte position, from a validating measurement;
// `length` receives its byte length.
int64_t UL16CODE(std::string_view text, std::optional<int64_t> index = std::nullopt, bool bytePosition = false,
                 bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, int64_t* length = nullptr);
int64_t UB16CODE(std::string_view text, std::optional<int64_t> index = std::nullopt, bool bytePosition = false,
                 bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, int64_t* length = nullptr);

// True when validating steps over the whole text meet no bad unit.
bool ISUL16(std::string_view text);
bool ISUB16(std::string_view text);

std::string UL16BOM();  // FF FE
std::string UB16BOM();  // FE FF

// The two bytes of every pair exchanged; an odd last byte stays last.
std::string U16SWAP(std::string_view text);

// Every occurrence of `find` that begins at an odd byte position (a unit
// boundary) replaced by `replacement`.
std::string U16STRTRAN(std::string_view text, std::string_view find, std::string_view replacement);

// ---------------------------------------------------------------------------
// Bulk paths for the converters. Results are identical to looping the
// stepper or the encoder; they only avoid the per-call overhead.
// ---------------------------------------------------------------------------

// Appends one element per validating UL16INC / UB16INC step over `text`
// from byte position `from` (>= 1) to its end, exactly as the loop
//   int64_t code = 0; for (p = from; p <= size; ) p = UL16INC(text, p, 1, true, lRepl, nRepl, &code);
// would append `code` after each step, except that `nRepl` is taken as
// already resolved and not checked again per step. Errors are raised under
// "UL16INC" / "UB16INC" with the byte position of the bad unit. `lInvalid`
// (optional) is set when a bad unit was met.
void U16DecodeAppend(ByteOrder order, std::string_view text, int64_t from, bool lRepl, int64_t nRepl,
                     CodePointArray& out, bool* lInvalid = nullptr);

// Appends AppendU16Char(order, out, element, lRepl, nRepl) for each element.
void U16EncodeAppend(ByteOrder order, const CodePointArray& list, bool lRepl, std::optional<int64_t> nRepl,
                     std::string& out);

// ---------------------------------------------------------------------------
// Whole-text walks and writers for callers that keep their own buffers (the
// program's text files, its conversion routines). Each fast path here is
// checked against the plain reference named beside it.
// ---------------------------------------------------------------------------

// Walks a UTF-16 text as the plain steps of UL16INC / UB16INC do from byte
// 1, calling `onUnit` with each code: a surrogate pair is one character,
// any other unit (a lone surrogate included) stands for itself, and an odd
// last byte is the unit -1.
template <ByteOrder kOrder, class OnUnit>
void U16WalkPlain(std::string_view text, OnUnit&& onUnit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  const auto unitAt = [&](size_t i) -> int32_t {
    if (i + 1 >= size) return -1;
    return kOrder == ByteOrder::Little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1];
  };
  for (size_t i = 0; i < size;) {
    const int32_t unit = unitAt(i);
    const int32_t next = IsHighSurrogate(unit) ? unitAt(i + 2) : 0;
    if (IsLowSurrogate(next)) {
      onUnit(static_cast<int32_t>(SURRTOUPCODE(unit, next)));
      i += 4;
    } else {
      onUnit(unit);
      i += 2;
    }
  }
}

// A UTF-16 text written code point by code point into memory reserved up
// front: the bytes of UL16CHAR / UB16CHAR(code, true) for each code point,
// so what is no character becomes U+FFFD. A character below the surrogates
// is one unit written directly; the rest goes through the encoder. The last
// unit can be looked at and taken back.
template <ByteOrder kOrder>
class Utf16Writer {
 public:
  explicit Utf16Writer(std::size_t expectedBytes) : out_(expectedBytes) {}

  // A run of 7-bit bytes, one unit each.
  void PutAscii(std::string_view run) {
    for (const char c : run) PutUnit(static_cast<uint8_t>(c));
  }

  void Put(int32_t code) {
    if (code >= 0 && code < kHighSurrogateFirst) [[likely]] {
      PutUnit(code);
      return;
    }
    PutOther(code);
  }

  // True when the text ends with the unit of `unit`, a character below the
  // surrogates.
  bool EndsWithUnit(int32_t unit) const {
    const std::array<char, kUnitBytes> bytes = UnitBytes(unit);
    return out_.EndsWith(std::string_view(bytes.data(), bytes.size()));
  }
  // Takes back the last unit, one that EndsWithUnit found.
  void DropLastUnit() { out_.DropBack(kUnitBytes); }

  std::size_t Size() const { return out_.Size(); }
  void DrainTo(const TextDrain* drain) { out_.DrainTo(drain); }
  std::string Take() { return out_.Take(); }

 private:
  static constexpr std::size_t kUnitBytes = 2;

  static std::array<char, kUnitBytes> UnitBytes(int32_t unit) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    if constexpr (kOrder == ByteOrder::Little) return {low, high};
    return {high, low};
  }

  void PutUnit(int32_t unit) {
    const std::array<char, kUnitBytes> bytes = UnitBytes(unit);
    out_.Put(bytes[0], bytes[1]);
  }

  // Out of line (instantiated in the library for both orders), so that Put
  // stays small enough to inline.
  void PutOther(int32_t code);

  ChunkedText out_;
};

using Utf16LeWriter = Utf16Writer<ByteOrder::Little>;
using Utf16BeWriter = Utf16Writer<ByteOrder::Big>;

namespace detail {

// What one validating forward measurement found, before any error is
// raised or replaced: `error` is 0, 9 or the byte order's error (4 or 5);
// on an error `length` is 2 and `code` the decoded value. Length 1 (the
// step from position 0) decodes nothing.
struct U16Measurement {
  int64_t length;
  int64_t code;
  int error;
};

// The validating measurement at byte position p. Its scan takes a unit
// below the surrogates directly and hands everything else back to its rules.
U16Measurement U16ValidatingMeasure(ByteOrder order, std::string_view text, int64_t p);
// The same by the rules alone: the measurement's rules, which its scan
// must match.
U16Measurement U16ValidatingRules(ByteOrder order, std::string_view text, int64_t p);

}  // namespace detail

}  // namespace tessaron

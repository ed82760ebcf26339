#include "TessaronU8.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TessaronAnsi.h"
#include "TessaronBytes.h"
#include "TessaronCharOps.h"
#include "TessaronMemory.h"
#include "TessaronStep.h"
#include "TessaronU8Blocks.h"

namespace tessaron {
namespace {

using detail::ByteAt;
using detail::kU8Invalid;
using detail::kU8NotMod;
using detail::kU8NotStd;
using detail::TextLength;
using detail::U8Measurement;

constexpr uint8_t kBothFlags = kU8NotMod | kU8NotStd;
constexpr uint8_t kAllFlags = kU8NotMod | kU8NotStd | kU8Invalid;

bool InRange(uint8_t byte, uint8_t lo, uint8_t hi) { return byte >= lo && byte <= hi; }

// decode(n, bytes from position start), using only the low bits of each byte.
int64_t Decode(std::string_view text, int64_t start, int64_t n) {
  static constexpr uint8_t kLeadMask[8] = {0, 0xFF, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00};
  if (n <= 0) return 0;
  int64_t value = ByteAt(text, start) & kLeadMask[n];
  for (int64_t i = 1; i < n; ++i) value = value * 64 + (ByteAt(text, start + i) & 0x3F);
  return value;
}

// What a plain step passed over: one character, a six-byte surrogate pair,
// or half a pair whose other half is missing, a character of its own three
// bytes that the step reports as a broken pair.
enum class StepShape : uint8_t { kCharacter, kPair, kHighHalfAlone, kLowHalfAlone };

struct PlainStep {
  int64_t length;
  StepShape shape;
  // The lead byte's length, all decoded (0s past the text's end): more than `length` where the text ends first.
  int64_t announced = length;
};

bool IsHighHalfAt(std::string_view text, int64_t p) {
  return ByteAt(text, p) == 0xED && InRange(ByteAt(text, p + 1), 0xA0, 0xAF) &&
         InRange(ByteAt(text, p + 2), 0x80, 0xBF);
}

bool IsLowHalfAt(std::string_view text, int64_t p) {
  return ByteAt(text, p) == 0xED && InRange(ByteAt(text, p + 1), 0xB0, 0xBF) &&
         InRange(ByteAt(text, p + 2), 0x80, 0xBF);
}

// The length that the lead byte at p (0xC0 or above) announces; a high half
// is a pair only when the low half follows it.
PlainStep AnnouncedStep(std::string_view text, int64_t p) {
  const uint8_t b1 = ByteAt(text, p);
  if (b1 <= 0xDF) return {2, StepShape::kCharacter};
  if (b1 <= 0xEF) {
    if (!IsHighHalfAt(text, p)) return {3, StepShape::kCharacter};
    if (IsLowHalfAt(text, p + 3)) return {6, StepShape::kPair};
    return {3, StepShape::kHighHalfAlone};
  }
  if (b1 <= 0xF4) return {4, StepShape::kCharacter};
  if (b1 == 0xF8) return {5, StepShape::kCharacter};
  if (b1 == 0xFC || b1 == 0xFD) return {6, StepShape::kCharacter};
  if (b1 == 0xFE || b1 == 0xFF) return {7, StepShape::kCharacter};
  return {1, StepShape::kCharacter};
}

// A sequence that the text ends inside of ends with the text: no step
// passes the place after the last byte.
PlainStep PlainForward(std::string_view text, int64_t p) {
  if (text.empty() || p < 0 || p > TextLength(text)) return {0, StepShape::kCharacter};
  if (p == 0) return {1, StepShape::kCharacter};
  const uint8_t b1 = ByteAt(text, p);
  if (b1 <= 0xBF) return {1, StepShape::kCharacter};  // ASCII, or a stray continuation byte
  const PlainStep step = AnnouncedStep(text, p);
  return {std::min(step.length, TextLength(text) - p + 1), step.shape, step.length};
}

// Reads only bytes of the text before p (those outside count as 0), so no
// step goes back past the first byte.
PlainStep PlainBackward(std::string_view text, int64_t p) {
  if (text.empty() || p < 1 || p > TextLength(text) + 1) return {0, StepShape::kCharacter};
  if (p == 1 || ByteAt(text, p - 1) <= 0x7F) return {1, StepShape::kCharacter};
  if (InRange(ByteAt(text, p - 2), 0xC0, 0xDF)) return {2, StepShape::kCharacter};
  if (InRange(ByteAt(text, p - 3), 0xE0, 0xEF)) {
    if (!IsLowHalfAt(text, p - 3)) return {3, StepShape::kCharacter};
    if (IsHighHalfAt(text, p - 6)) return {6, StepShape::kPair};
    return {3, StepShape::kLowHalfAlone};
  }
  if (InRange(ByteAt(text, p - 4), 0xF0, 0xF4)) return {4, StepShape::kCharacter};
  if (ByteAt(text, p - 5) == 0xF8) return {5, StepShape::kCharacter};
  if (ByteAt(text, p - 6) == 0xFC) return {6, StepShape::kCharacter};
  if (ByteAt(text, p - 7) == 0xFE) return {7, StepShape::kCharacter};
  return {1, StepShape::kCharacter};
}

// The code of the character that a plain step of `length` bytes from
// `start` passed over. A sequence the text ends inside of decodes as its
// lead byte announces, the missing bytes counting as 0. Half a pair
// without its other half is reported through SURRTOUPCODE, which gives 0.
int64_t DecodePlain(std::string_view text, int64_t start, const PlainStep& step) {
  switch (step.shape) {
    case StepShape::kCharacter: return Decode(text, start, step.announced);
    case StepShape::kPair: return SURRTOUPCODE(Decode(text, start, 3), Decode(text, start + 3, 3));
    case StepShape::kHighHalfAlone: return SURRTOUPCODE(Decode(text, start, 3), 0);
    case StepShape::kLowHalfAlone: return SURRTOUPCODE(0, Decode(text, start, 3));
  }
  return 0;
}

// The plain steps of UTF-8, for the character-indexed operations.
struct U8Plain {
  static int64_t Forward(std::string_view text, int64_t p) { return PlainForward(text, p).length; }
  static int64_t Backward(std::string_view text, int64_t p) { return PlainBackward(text, p).length; }
};
using U8Ops = detail::CharOps<U8Plain>;

// The validating rules with a length, in order; the first that matches wins.
enum class Outcome { Character, HighHalf, LowHalf };
struct ByteRange {
  uint8_t lo, hi;
};
struct ValidatingRule {
  int bytes;  // how many of `ranges` are checked
  std::array<ByteRange, 7> ranges;
  Outcome outcome;
  uint8_t flags;
};

constexpr ByteRange kCont{0x80, 0xBF};
constexpr ByteRange kHigh{0x80, 0xFF};
constexpr Outcome kChar = Outcome::Character;
constexpr uint8_t kNone = 0;

// clang-format off
constexpr ValidatingRule kValidatingRules[] = {
    {1, {{{0x00, 0x00}}}, kChar, kU8NotMod},                                                // 3
    {1, {{{0x01, 0x7F}}}, kChar, kNone},                                                    // 4
    {2, {{{0xC2, 0xDF}, kCont}}, kChar, kNone},                                             // 5
    {2, {{{0xC0, 0xC0}, {0x80, 0x80}}}, kChar, kU8NotStd},                                  // 6
    {2, {{{0xC0, 0xDF}, kCont}}, kChar, kBothFlags},                                        // 7
    {3, {{{0xE0, 0xE0}, {0xA0, 0xBF}, kCont}}, kChar, kNone},                               // 8
    {3, {{{0xE1, 0xEC}, kCont, kCont}}, kChar, kNone},                                      // 9
    {3, {{{0xED, 0xED}, {0x80, 0x9F}, kCont}}, kChar, kNone},                               // 10
    {3, {{{0xED, 0xED}, {0xA0, 0xAF}, kCont}}, Outcome::HighHalf, kNone},                   // 11
    {3, {{{0xED, 0xED}, {0xB0, 0xBF}, kCont}}, Outcome::LowHalf, kNone},                    // 12
    {3, {{{0xEE, 0xEF}, kCont, kCont}}, kChar, kNone},                                      // 13
    {3, {{{0xE0, 0xEF}, kCont, kCont}}, kChar, kBothFlags},                                 // 14
    {4, {{{0xF0, 0xF0}, {0x90, 0xBF}, kCont, kCont}}, kChar, kNone},                        // 15
    {4, {{{0xF1, 0xF3}, kCont, kCont, kCont}}, kChar, kNone},                               // 16
    {4, {{{0xF4, 0xF4}, {0x80, 0x8F}, kCont, kCont}}, kChar, kNone},                        // 17
    {4, {{{0xF0, 0xF4}, {0x80, 0x8F}, kCont, kCont}}, kChar, kBothFlags},                   // 18
    {5, {{{0xF8, 0xF8}, {0x80, 0x83}, kCont, kCont, kCont}}, kChar, kBothFlags},            // 19
    {5, {{{0xF8, 0xF8}, {0x84, 0x84}, {0x80, 0x8F}, kCont, kCont}}, kChar, kBothFlags},     // 20
    {6, {{{0xFC, 0xFC}, kHigh, {0x80, 0x83}, kCont, kCont, kCont}}, kChar, kBothFlags},     // 21
    {6, {{{0xFC, 0xFC}, kHigh, {0x84, 0xFF}, {0x80, 0x8F}, kCont, kCont}}, kChar,
     kBothFlags},                                                                           // 22
    {7, {{{0xFE, 0xFE}, kHigh, kHigh, {0x80, 0x83}, kCont, kCont, kCont}}, kChar,
     kBothFlags},                                                                           // 23
    {7, {{{0xFE, 0xFE}, kHigh, kHigh, {0x84, 0xFF}, {0x80, 0x8F}, kCont, kCont}}, kChar,
     kBothFlags},                                                                           // 24
};
// clang-format on

bool Matches(const ValidatingRule& rule, std::string_view text, int64_t p) {
  for (int i = 0; i < rule.bytes; ++i) {
    if (!InRange(ByteAt(text, p + i), rule.ranges[i].lo, rule.ranges[i].hi)) return false;
  }
  return true;
}

constexpr U8Measurement Invalid(int error, int64_t code = 0) { return {1, code, kAllFlags, error}; }

U8Measurement CheckedCharacter(int64_t length, int64_t code, uint8_t flags) {
  if (!ISUNICHAR(code)) return Invalid(UNIERR_CODEPOINT, code);
  return {length, code, flags, 0};
}

U8Measurement SurrogatePair(std::string_view text, int64_t p, uint8_t flags) {
  if (!IsLowHalfAt(text, p + 3)) return Invalid(UNIERR_SURROGATE);
  return CheckedCharacter(6, DecodePlain(text, p, {6, StepShape::kPair}), flags);
}

// Applies one validating measurement at p: accumulates its flags and sets
// the code, replacing or raising on an error. Returns the step's length.
int64_t ApplyValidatingStep(const U8Measurement& m, int64_t p, int64_t repl, const detail::StepperCall& call,
                            int64_t& code, uint8_t& flags) {
  flags |= m.flags;
  if (m.error == 0) {
    if (m.length > 0) code = m.code;
    return m.length;
  }
  if (call.lRepl) {
    code = repl;
  } else {
    UNIRAISEERROR("U8INC", m.error, p, call.Args());
    if (m.error == UNIERR_CODEPOINT) code = m.code;
  }
  return 1;
}

void SetFlag(bool* target, bool value) {
  if (target) *target = value;
}

int MinimalU8Length(int64_t code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  return code < 0x10000 ? 3 : 4;
}

// The byte length U8CHAR gives a character: at least minimal, at most 7.
int U8Length(int64_t code, bool modified, int64_t byteCount) {
  if (code == 0 && modified) byteCount = 2;
  const int minimal = MinimalU8Length(code);
  const int64_t wanted = byteCount > 0 ? byteCount : (byteCount < -7 ? 7 : minimal - byteCount);
  return static_cast<int>(std::clamp<int64_t>(wanted, minimal, 7));
}

// Writes `code` in `n` bytes (over-long when n exceeds the minimal length).
size_t WriteU8(char* dst, int64_t code, int n) {
  static constexpr uint8_t kLead[8] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
  if (n == 1) {
    dst[0] = static_cast<char>(code);
    return 1;
  }
  for (int i = n - 1; i >= 1; --i) {
    dst[i] = static_cast<char>(0x80 + code % 64);
    code /= 64;
  }
  dst[0] = static_cast<char>(kLead[n] + code);
  return static_cast<size_t>(n);
}

// WriteU8 for the minimal length of a character, with the bit operations
// unrolled: the bulk encoder's fast path.
size_t WriteMinimalU8(char* dst, int64_t code) {
  const auto byte = [](int64_t value) { return static_cast<char>(value); };
  if (code < 0x80) {
    dst[0] = byte(code);
    return 1;
  }
  if (code < 0x800) {
    dst[0] = byte(0xC0 | (code >> 6));
    dst[1] = byte(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    dst[0] = byte(0xE0 | (code >> 12));
    dst[1] = byte(0x80 | ((code >> 6) & 0x3F));
    dst[2] = byte(0x80 | (code & 0x3F));
    return 3;
  }
  dst[0] = byte(0xF0 | (code >> 18));
  dst[1] = byte(0x80 | ((code >> 12) & 0x3F));
  dst[2] = byte(0x80 | ((code >> 6) & 0x3F));
  dst[3] = byte(0x80 | (code & 0x3F));
  return 4;
}

// The code point U8CHAR goes on with; outside 0 to 0x10FFFF nothing is written.
int64_t U8CharCode(int64_t code, bool lRepl, std::optional<int64_t> nRepl, bool modified, int64_t byteCount) {
  return EncoderCodePoint("U8CHAR", code, lRepl, nRepl, [&] {
    return std::vector<std::string>{ArgPreview(code), ArgPreview(lRepl), ArgPreview(nRepl), ArgPreview(modified),
                                    ArgPreview(byteCount)};
  });
}

bool Writable(int64_t code) { return code >= 0 && code <= kMaxCodePoint; }

void AppendU8(std::string& out, int64_t code, bool lRepl, std::optional<int64_t> nRepl, bool modified,
              int64_t byteCount) {
  const int64_t c = U8CharCode(code, lRepl, nRepl, modified, byteCount);
  if (!Writable(c)) return;
  char bytes[7];
  out.append(bytes, WriteU8(bytes, c, U8Length(c, modified, byteCount)));
}

}  // namespace

namespace detail {

U8Measurement U8ValidatingRules(std::string_view text, int64_t p) {
  if (text.empty() || p < 0 || p > TextLength(text)) return {0, 0, 0, 0};
  if (p == 0) return {1, 0, 0, 0};
  for (const ValidatingRule& rule : kValidatingRules) {
    if (!Matches(rule, text, p)) continue;
    switch (rule.outcome) {
      case Outcome::Character: return CheckedCharacter(rule.bytes, Decode(text, p, rule.bytes), rule.flags);
      case Outcome::HighHalf: return SurrogatePair(text, p, rule.flags);
      case Outcome::LowHalf: return Invalid(UNIERR_SURROGATE);
    }
  }
  return Invalid(UNIERR_UTF8BYTE);
}

U8Measurement U8ValidatingMeasure(std::string_view text, int64_t p) {
  if (p >= 1 && p <= TextLength(text)) {
    const auto* b = reinterpret_cast<const uint8_t*>(text.data()) + (p - 1);
    if (b[0] >= 0x01 && b[0] <= 0x7F) return {1, b[0], 0, 0};
    // Standard UTF-8 sequences (no over-long, surrogate or five- to seven-byte
    // forms) need no rule table.
    const Utf8Unit standard = StandardCharacter(b, static_cast<size_t>(TextLength(text) - p + 1));
    if (standard.length > 0) return {standard.length, standard.code, 0, 0};
  }
  return U8ValidatingRules(text, p);
}

}  // namespace detail

Utf8Unit U8LenientUnit(std::string_view text, int64_t p) {
  const U8Measurement measured = detail::U8ValidatingRules(text, p);
  switch (measured.error) {
    case 0: return {static_cast<int32_t>(measured.code), static_cast<int>(measured.length)};
    case UNIERR_CODEPOINT: {
      const bool inRange = measured.code >= 0 && measured.code <= kMaxCodePoint;
      return {inRange ? static_cast<int32_t>(measured.code) : kUndecodableUnit,
              static_cast<int>(PlainForward(text, p).length)};
    }
    case UNIERR_SURROGATE: return {kUndecodableUnit, 3};
    default: return {kUndecodableUnit, 1};
  }
}

int64_t U8SpelledValue(std::string_view text, int64_t p, int64_t length) {
  return Decode(text, p, std::clamp<int64_t>(length, 0, 7));
}

void Utf8Writer::PutOther(int32_t code) {
  char bytes[7];
  const int64_t c = U8CharCode(code, true, std::nullopt, false, 0);
  if (Writable(c)) out_.Append(std::string_view(bytes, WriteU8(bytes, c, U8Length(c, false, 0))));
}

int64_t U8INC(std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl,
              std::optional<int64_t> nRepl, int64_t* code, int64_t* length, bool* lInvalid, bool* lNotMod,
              bool* lNotStd) {
  const detail::StepperCall call{text, pos, count, validate, lRepl, nRepl};
  const bool validating = validate && count >= 0;
  const int64_t repl =
      ResolveReplacement("U8INC", lRepl, nRepl, ReplacementKind::CodePoint, [&] { return call.Args(); });
  int64_t value = code ? *code : 0;
  uint8_t flags = 0;
  PlainStep last{0, StepShape::kCharacter};
  auto forward = [&](int64_t p) -> int64_t {
    if (validating) {
      return ApplyValidatingStep(detail::U8ValidatingMeasure(text, p), p, repl, call, value, flags);
    }
    last = PlainForward(text, p);
    return last.length;
  };
  auto backward = [&](int64_t p) {
    last = PlainBackward(text, p);
    return last.length;
  };
  const detail::StepRun run = detail::RunSteps(pos, count, forward, backward);
  if (!validating) value = DecodePlain(text, run.start, last);
  if (code) *code = value;
  if (length) *length = run.length;
  if (validating) {
    SetFlag(lInvalid, flags & kU8Invalid);
    SetFlag(lNotMod, flags & kU8NotMod);
    SetFlag(lNotStd, flags & kU8NotStd);
  }
  return run.position;
}

int64_t U8PlainMeasure(std::string_view text, int64_t pos, int64_t& code) {
  const PlainStep step = PlainForward(text, pos);
  code = DecodePlain(text, pos, step);
  return step.length;
}

std::string U8CHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl, bool modified, int64_t byteCount) {
  std::string out;
  AppendU8(out, code, lRepl, nRepl, modified, byteCount);
  return out;
}

void AppendU8Char(std::string& out, int64_t code, bool lRepl, std::optional<int64_t> nRepl, bool modified) {
  // A character takes its minimal form, U+0000 aside in the modified form:
  // the encoder's checks are for the rest.
  if (ISUNICHAR(code) && !(modified && code == 0)) {
    char bytes[4];
    out.append(bytes, WriteMinimalU8(bytes, code));
    return;
  }
  AppendU8(out, code, lRepl, nRepl, modified, 0);
}

int64_t U8CODE(std::string_view text, std::optional<int64_t> index, bool bytePosition, bool lRepl,
               std::optional<int64_t> nRepl, int64_t* length, bool* lInvalid, bool* lNotMod, bool* lNotStd) {
  const int64_t start = U8Ops::Position(text, index.value_or(1), bytePosition);
  int64_t code = 0;
  U8INC(text, start, 0, true, lRepl, nRepl, &code, length, lInvalid, lNotMod, lNotStd);
  return code;
}

namespace {

// True when the eight bytes at `b` are 7-bit bytes.
bool IsAsciiWord(const uint8_t* b) {
  uint64_t word;
  std::memcpy(&word, b, 8);
  return (word & 0x8080808080808080ULL) == 0;
}

// True for a character from U+0800 to U+0FFF at `b` (`left` bytes): the
// blocks of the Indic scripts, which hold no surrogate and no non-character,
// so three byte tests take it.
bool IsIndicUnit(const uint8_t* b, size_t left) {
  return left >= 3 && b[0] == 0xE0 && (b[1] & 0xE0) == 0xA0 && (b[2] & 0xC0) == 0x80;
}

// One loop with the common steps first: 7-bit bytes eight at a time or one
// by one (the line ends between short words), then Indic characters. Walks
// from `from` until it reaches `until` at a character boundary (the walk
// goes on to the end of a character that crosses it) or meets a character
// that is not standard.
size_t WalkStandard(const uint8_t* bytes, size_t size, size_t from, size_t until) {
  size_t i = from;
  while (i < until) {
    if (bytes[i] < 0x80) {
      i += i + 8 <= size && IsAsciiWord(bytes + i) ? 8 : 1;
      continue;
    }
    if (IsIndicUnit(bytes + i, size - i)) {
      i += 3;
      continue;
    }
    const Utf8Unit unit = DecodeStandardUtf8(bytes + i, size - i);
    if (unit.length == 0 || !ISUNICHAR(unit.code)) break;
    i += static_cast<size_t>(unit.length);
  }
  return i;
}

const uint8_t* BytesOf(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

}  // namespace

size_t detail::StandardPrefixLengthByteByByte(std::string_view text) {
  return WalkStandard(BytesOf(text), text.size(), 0, text.size());
}

size_t detail::StandardCharacterCountByteByByte(std::string_view text) {
  size_t count = 0;
  for (const char byte : text) count += (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
  return count;
}

// Whole blocks by the vector check while they hold nothing but characters
// below U+F000; the block where that check stops byte by byte.
size_t StandardPrefixLength(std::string_view text) {
  const uint8_t* bytes = BytesOf(text);
  const size_t size = text.size();
  for (size_t i = 0;;) {
    i += detail::ValidBlocksBelowEF(bytes + i, size - i);
    const size_t until = std::min(size, i + detail::kU8BlockBytes);
    i = WalkStandard(bytes, size, i, until);
    if (i < until || until == size) return i;
  }
}

size_t StandardCharacterCount(std::string_view text) {
  size_t counted = 0;
  const size_t leads = detail::LeadBytesInPieces(BytesOf(text), text.size(), &counted);
  return leads + detail::StandardCharacterCountByteByByte(text.substr(counted));
}

bool ISU8(std::string_view text, bool* isModified, bool* isStandard) {
  // Asked for validity alone, the standard beginning is passed over with a
  // cheaper test than the validating steps.
  if (!isModified && !isStandard) text.remove_prefix(StandardPrefixLength(text));
  uint8_t flags = 0;
  int64_t p = 1;
  while (p <= TextLength(text) && !(flags & kU8Invalid)) {
    const std::string_view rest = text.substr(static_cast<size_t>(p - 1));
    const size_t ascii = AsciiPrefixLength(rest);
    if (ascii > 0) {
      if (std::memchr(rest.data(), 0, ascii)) flags |= kU8NotMod;
      p += static_cast<int64_t>(ascii);
      continue;
    }
    const U8Measurement m = detail::U8ValidatingMeasure(text, p);
    flags |= m.flags;
    p += m.length;
  }
  SetFlag(isModified, !(flags & kU8NotMod));
  SetFlag(isStandard, !(flags & kU8NotStd));
  return !(flags & kU8Invalid);
}

std::string U8BOM() { return "\xEF\xBB\xBF"; }

std::string U8ADDBOM(std::string_view text) {
  if (text.starts_with(U8BOM())) return std::string(text);
  return U8BOM() + std::string(text);
}

std::string U8DELBOM(std::string_view text) {
  if (text.starts_with(U8BOM())) text.remove_prefix(3);
  return std::string(text);
}

int64_t U8LEN(std::string_view text) { return U8Ops::Len(text); }

std::string U8LEFT(std::string_view text, int64_t n) { return U8Ops::Left(text, n); }

std::string U8RIGHT(std::string_view text, int64_t n) { return U8Ops::Right(text, n); }

std::string U8SUBSTR(std::string_view text, std::optional<int64_t> start, std::optional<int64_t> count,
                     bool bytePosition) {
  return U8Ops::Substr(text, start, count, bytePosition);
}

std::string U8STUFF(std::string_view text, std::optional<int64_t> start, int64_t deleteCount, std::string_view insert,
                    bool bytePosition) {
  return U8Ops::Stuff(text, start, deleteCount, insert, bytePosition);
}

int64_t U8ATNUM(std::string_view find, std::string_view text, int64_t occurrence) {
  return U8Ops::AtNum(find, text, occurrence);
}

int64_t U8AT(std::string_view find, std::string_view text) { return U8ATNUM(find, text, 1); }

int64_t U8RAT(std::string_view find, std::string_view text) { return U8ATNUM(find, text, 0); }

std::string U8PADL(std::string_view text, int64_t n, std::string_view fill) { return U8Ops::PadLeft(text, n, fill); }

std::string U8PADR(std::string_view text, int64_t n, std::string_view fill) { return U8Ops::PadRight(text, n, fill); }

std::string U8PADC(std::string_view text, int64_t n, std::string_view fill) { return U8Ops::PadCenter(text, n, fill); }

int64_t U8CHARBYTE(std::string_view text, int64_t n) { return U8Ops::CharByte(text, n); }

std::string U8CHARLIST(std::string_view text) { return U8Ops::CharList(text); }

bool U8ISANSI(std::string_view text, const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl) {
  const CodePageMap& map = hCP ? *hCP : DefaultCodePage(false);
  ResolveReplacement("U8ISANSI", lRepl, nRepl, ReplacementKind::Byte, [&] {
    return std::vector<std::string>{ArgPreview(text), ArgPreview(lRepl), ArgPreview(nRepl)};
  });
  int64_t code = 0;
  for (int64_t p = 1; p <= TextLength(text);) {
    p = U8INC(text, p, 1, true, false, std::nullopt, &code);
    if (!map.Holds(code) && (code < 0 || code > 255)) return false;
  }
  return true;
}

void U8DecodeAppend(std::string_view text, int64_t from, bool lRepl, int64_t nRepl, CodePointArray& out,
                    bool* lInvalid) {
  detail::StepperCall call{text, 0, 1, true, lRepl, nRepl};
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  size_t i = static_cast<size_t>(std::max<int64_t>(from, 1) - 1);
  if (i < size) ReserveLarge(out, out.size() + (size - i));
  int64_t code = 0;
  uint8_t flags = 0;
  while (i < size) {
    if (bytes[i] < 0x80) {
      const size_t run = AsciiPrefixLength(text.substr(i));
      out.insert(out.end(), bytes + i, bytes + i + run);
      code = bytes[i + run - 1];
      i += run;
      continue;
    }
    const Utf8Unit standard = detail::StandardCharacter(bytes + i, size - i);
    if (standard.length > 0) {
      code = standard.code;
      out.push_back(static_cast<int32_t>(code));
      i += static_cast<size_t>(standard.length);
      continue;
    }
    const int64_t p = static_cast<int64_t>(i) + 1;
    call.pos = p;
    i += static_cast<size_t>(ApplyValidatingStep(detail::U8ValidatingMeasure(text, p), p, nRepl, call, code, flags));
    out.push_back(detail::ClampToElement(code));
  }
  if (lInvalid) *lInvalid = flags & kU8Invalid;
}

void U8EncodeAppend(const CodePointArray& list, bool lRepl, std::optional<int64_t> nRepl, bool modified,
                    std::string& out) {
  // No element takes more than 4 bytes here.
  detail::AppendEncoded(out, list, 4, [&](char* dst, int32_t element) -> size_t {
    if (element > 0 && element < 0x80) {
      *dst = static_cast<char>(element);
      return 1;
    }
    if (element > 0 && ISUNICHAR(element)) return WriteMinimalU8(dst, element);
    const int64_t c = ISUNICHAR(element) ? element : U8CharCode(element, lRepl, nRepl, modified, 0);
    return Writable(c) ? WriteU8(dst, c, U8Length(c, modified, 0)) : 0;
  });
}

}  // namespace tessaron

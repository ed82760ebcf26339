/*
 * Reads, steps through, checks and writes UTF-16 text in either byte order; each public
 * little-endian and big-endian function passes its ByteOrder to one shared helper. Positions are
 * 1-based byte positions, with 0 standing before the text. Plain steps only pair surrogates, while
 * validating steps go through U16ValidatingMeasure and ApplyValidatingStep, which replace or raise
 * errors. Encoders resolve a code through EncoderCodePoint and write it with WriteU16; the bulk
 * decoder and encoder take units below U+D800 directly.
 */
#include "TessaronU16.h"

#include <algorithm>

#include "TessaronBytes.h"
#include "TessaronMemory.h"
#include "TessaronStep.h"

namespace tessaron {
namespace {

using detail::ByteAt;
using detail::TextLength;
using detail::U16Measurement;

// What differs between the twins besides the byte order.
struct Twin {
  // The names under which stepper and encoder errors are reported, and the error code for a
  // decoded value that is not a character.
  std::string_view stepper;
  std::string_view encoder;
  int byteError;
};

const Twin& TwinOf(ByteOrder order) {
  static constexpr Twin kLittle{"UL16INC", "UL16CHAR", UNIERR_UTF16LEBYTE};
  static constexpr Twin kBig{"UB16INC", "UB16CHAR", UNIERR_UTF16BEBYTE};
  return order == ByteOrder::Little ? kLittle : kBig;
}

// The unit value at position p; -1 when p is the last byte (an odd byte
// left over). Bytes outside the text count as 0.
int64_t UnitAt(ByteOrder order, std::string_view text, int64_t p) {
  // Example: the little-endian bytes 41 00 at position 1 give 65; big-endian they give 16640.
  if (p == TextLength(text)) return -1;
  const int64_t first = ByteAt(text, p);
  const int64_t second = ByteAt(text, p + 1);
  return order == ByteOrder::Little ? first + 256 * second : 256 * first + second;
}

int64_t PlainForward(ByteOrder order, std::string_view text, int64_t p) {
  if (text.empty() || p < 0 || p > TextLength(text)) return 0;
  if (p == 0) return 1;
  // A pair is one step of 4 bytes: little-endian 3D D8 00 DE gives units D83D and DE00. Any other
  // unit, a lone surrogate or an odd last byte included, steps 2.
  const bool pair = IsHighSurrogate(UnitAt(order, text, p)) && IsLowSurrogate(UnitAt(order, text, p + 2));
  return pair ? 4 : 2;
}

int64_t PlainBackward(ByteOrder order, std::string_view text, int64_t p) {
  if (text.empty() || p < 1 || p > TextLength(text) + 1) return 0;
  // Going back from p looks at the unit that ends just before p, and at the one before that for a
  // pair; from 1 the step of 1 returns to 0.
  if (p == 1) return 1;
  const bool pair = IsLowSurrogate(UnitAt(order, text, p - 2)) && IsHighSurrogate(UnitAt(order, text, p - 4));
  return pair ? 4 : 2;
}

// The code of the character of `length` bytes (0, 2 or 4) at `start`, as a
// plain step decodes it; 0 for none.
int64_t PlainCode(ByteOrder order, std::string_view text, int64_t start, int64_t length) {
  if (length == 2) return UnitAt(order, text, start);
  if (length == 4) return SURRTOUPCODE(UnitAt(order, text, start), UnitAt(order, text, start + 2));
  return 0;
}

int64_t MovePlain(ByteOrder order, std::string_view text, int64_t pos, int64_t count) {
  auto forward = [&](int64_t p) { return PlainForward(order, text, p); };
  auto backward = [&](int64_t p) { return PlainBackward(order, text, p); };
  return detail::RunSteps(pos, count, forward, backward).position;
}

// Applies one validating measurement at p: sets the code, replacing or
// raising on an error. Returns the step's length.
int64_t ApplyValidatingStep(ByteOrder order, const U16Measurement& m, int64_t p, int64_t repl,
                            const detail::StepperCall& call, int64_t& code, bool& invalid) {
  // A step of 1 from before the text, or of 0 past the end, leaves code as it was.
  if (m.error == 0) {
    if (m.length >= 2) code = m.code;
    return m.length;
  }
  // On error the step still moves by the measured length, 2 for a lone high surrogate, so the unit
  // after it is read on its own; code becomes the replacement, or the measured value once the
  // error is raised.
  invalid = true;
  if (call.lRepl) {
    code = repl;
  } else {
    UNIRAISEERROR(TwinOf(order).stepper, m.error, p, call.Args());
    code = m.code;
  }
  return m.length;
}

int64_t Step(ByteOrder order, std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl,
             std::optional<int64_t> nRepl, int64_t* code, int64_t* length, bool* lInvalid) {
  const detail::StepperCall call{text, pos, count, validate, lRepl, nRepl};
  // Only forward steps validate; backward steps and a negative count always take the plain rules.
  const bool validating = validate && count >= 0;
  const int64_t repl =
      ResolveReplacement(TwinOf(order).stepper, lRepl, nRepl, ReplacementKind::CodePoint, [&] { return call.Args(); });
  // Starting from *code, a validating run that decodes nothing hands back the caller's code
  // unchanged.
  int64_t value = code ? *code : 0;
  bool invalid = false;
  auto forward = [&](int64_t p) -> int64_t {
    if (!validating) return PlainForward(order, text, p);
    return ApplyValidatingStep(order, detail::U16ValidatingMeasure(order, text, p), p, repl, call, value, invalid);
  };
  auto backward = [&](int64_t p) { return PlainBackward(order, text, p); };
  const detail::StepRun run = detail::RunSteps(pos, count, forward, backward);
  // A step of 1 (from before the text) passes over no code.
  if (!validating && run.length != 1) value = PlainCode(order, text, run.start, run.length);
  // Either way *code ends as the code of the last step: a plain run decodes it from run.start and
  // run.length, and a validating run set it step by step.
  if (code) *code = value;
  if (length) *length = run.length;
  if (validating && lInvalid) *lInvalid = invalid;
  return run.position;
}

void WriteUnit(ByteOrder order, char* dst, int64_t unit) {
  const char low = static_cast<char>(unit & 0xFF);
  const char high = static_cast<char>((unit >> 8) & 0xFF);
  dst[0] = order == ByteOrder::Little ? low : high;
  dst[1] = order == ByteOrder::Little ? high : low;
}

// Writes the code point the encoder goes on with; returns the byte count.
size_t WriteU16(ByteOrder order, char* dst, int64_t code) {
  if (code < 0) code = kReplacementChar;
  if (code <= 0xFFFF) {
    WriteUnit(order, dst, code);
    return 2;
  }
  // Example: U+1F600 becomes the units D83D DE00, four bytes.
  const std::array<int64_t, 2> units = UPCODETOSURR(code);
  WriteUnit(order, dst, units[0]);
  WriteUnit(order, dst + 2, units[1]);
  return 4;
}

int64_t U16CharCode(ByteOrder order, int64_t code, bool lRepl, std::optional<int64_t> nRepl) {
  // The call's arguments come as a callable, so their previews are built only if EncoderCodePoint
  // calls it.
  return EncoderCodePoint(TwinOf(order).encoder, code, lRepl, nRepl, [&] {
    return std::vector<std::string>{ArgPreview(code), ArgPreview(lRepl), ArgPreview(nRepl)};
  });
}

std::string U16Char(ByteOrder order, int64_t code, bool lRepl, std::optional<int64_t> nRepl) {
  std::string out;
  AppendU16Char(order, out, code, lRepl, nRepl);
  return out;
}

int64_t U16Code(ByteOrder order, std::string_view text, std::optional<int64_t> index, bool bytePosition, bool lRepl,
                std::optional<int64_t> nRepl, int64_t* length) {
  // An absent index means 1. With bytePosition false the index counts characters, found by plain
  // steps from 0, so character 2 after a surrogate pair starts at byte 5.
  const int64_t at = index.value_or(1);
  const int64_t start = bytePosition ? at : MovePlain(order, text, 0, at);
  int64_t code = 0;
  // Validation is on, so any code that Step reports has passed the error rules; code stays 0 if no
  // step decodes one.
  Step(order, text, start, 0, true, lRepl, nRepl, &code, length, nullptr);
  return code;
}

bool IsU16(ByteOrder order, std::string_view text) {
  // Empty text counts as UTF-16; each measure from position 1 on returns at least 2 bytes, so the
  // loop ends.
  for (int64_t p = 1; p <= TextLength(text);) {
    const U16Measurement m = detail::U16ValidatingMeasure(order, text, p);
    if (m.error) return false;
    p += m.length;
  }
  return true;
}

}  // namespace

namespace detail {

U16Measurement U16ValidatingRules(ByteOrder order, std::string_view text, int64_t p) {
  if (text.empty() || p < 0 || p > TextLength(text)) return {0, 0, 0};
  if (p == 0) return {1, 0, 0};
  const int64_t unit = UnitAt(order, text, p);
  int64_t code = unit;
  int64_t length = 2;
  if (IsHighSurrogate(unit)) {
    const int64_t next = UnitAt(order, text, p + 2);
    // A high surrogate without a low one after it is an error of 2 bytes, so the next unit is
    // measured on its own.
    if (!IsLowSurrogate(next)) return {2, unit, UNIERR_SURROGATE};
    code = SURRTOUPCODE(unit, next);
    length = 4;
  }
  // Any decoded value that ISUNICHAR rejects is reported under this order's byte error.
  if (!ISUNICHAR(code)) return {2, code, TwinOf(order).byteError};
  return {length, code, 0};
}

U16Measurement U16ValidatingMeasure(ByteOrder order, std::string_view text, int64_t p) {
  if (p >= 1 && p < TextLength(text)) {
    const int64_t unit = UnitAt(order, text, p);
    // Fast path: a whole unit below the first high surrogate is taken as it stands, without the
    // rules; the last byte alone still goes to U16ValidatingRules.
    if (unit < kHighSurrogateFirst) return {2, unit, 0};
  }
  return U16ValidatingRules(order, text, p);
}

}  // namespace detail

int64_t UL16INC(std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl,
                std::optional<int64_t> nRepl, int64_t* code, int64_t* length, bool* lInvalid) {
  return Step(ByteOrder::Little, text, pos, count, validate, lRepl, nRepl, code, length, lInvalid);
}

int64_t UL16PlainMeasure(std::string_view text, int64_t pos, int64_t& code) {
  const int64_t length = PlainForward(ByteOrder::Little, text, pos);
  code = PlainCode(ByteOrder::Little, text, pos, length);
  return length;
}

int64_t UB16INC(std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl,
                std::optional<int64_t> nRepl, int64_t* code, int64_t* length, bool* lInvalid) {
  return Step(ByteOrder::Big, text, pos, count, validate, lRepl, nRepl, code, length, lInvalid);
}

void AppendU16Char(ByteOrder order, std::string& out, int64_t code, bool lRepl, std::optional<int64_t> nRepl) {
  char bytes[4];
  out.append(bytes, WriteU16(order, bytes, U16CharCode(order, code, lRepl, nRepl)));
}

template <ByteOrder kOrder>
void Utf16Writer<kOrder>::PutOther(int32_t code) {
  // A character, or U+FFFD in the place of what is none.
  const int64_t character = U16CharCode(kOrder, code, true, std::nullopt);
  if (character <= 0xFFFF) {
    PutUnit(static_cast<int32_t>(character));
    return;
  }
  // Codes above 0xFFFF reach PutUnit as their surrogate pair, high unit first.
  for (const int64_t unit : UPCODETOSURR(character)) PutUnit(static_cast<int32_t>(unit));
}

template class Utf16Writer<ByteOrder::Little>;
template class Utf16Writer<ByteOrder::Big>;

std::string UL16CHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl) {
  return U16Char(ByteOrder::Little, code, lRepl, nRepl);
}

std::string UB16CHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl) {
  return U16Char(ByteOrder::Big, code, lRepl, nRepl);
}

int64_t UL16CODE(std::string_view text, std::optional<int64_t> index, bool bytePosition, bool lRepl,
                 std::optional<int64_t> nRepl, int64_t* length) {
  return U16Code(ByteOrder::Little, text, index, bytePosition, lRepl, nRepl, length);
}

int64_t UB16CODE(std::string_view text, std::optional<int64_t> index, bool bytePosition, bool lRepl,
                 std::optional<int64_t> nRepl, int64_t* length) {
  return U16Code(ByteOrder::Big, text, index, bytePosition, lRepl, nRepl, length);
}

bool ISUL16(std::string_view text) { return IsU16(ByteOrder::Little, text); }

bool ISUB16(std::string_view text) { return IsU16(ByteOrder::Big, text); }

std::string UL16BOM() { return "\xFF\xFE"; }

std::string UB16BOM() { return "\xFE\xFF"; }

std::string U16SWAP(std::string_view text) {
  std::string swapped(text);
  // Swapping each pair of bytes turns one byte order into the other; an odd last byte stays where
  // it is.
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return swapped;
}

std::string U16STRTRAN(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  // Everything from `unchanged` on is still the original text; `out` holds
  // the finished result before it, so a hit's place in the changed text is
  // out.size() + (hit - unchanged).
  std::string out;
  size_t unchanged = 0;
  size_t from = 0;
  for (size_t hit; (hit = text.find(find, from)) != std::string_view::npos;) {
    // Only hits at an even offset of the result, the start of a unit, are replaced: in
    // little-endian "A\0B\0" a search for "\0B" hits at offset 1 and is passed over. Measuring in
    // the result keeps this right after a replacement of odd length.
    const bool atUnitStart = (out.size() + (hit - unchanged)) % 2 == 0;
    if (!atUnitStart) {
      // Searching again one byte later also finds a hit that overlaps the one passed over.
      from = hit + 1;
      continue;
    }
    out.append(text.substr(unchanged, hit - unchanged));
    out.append(replacement);
    unchanged = from = hit + find.size();
  }
  out.append(text.substr(unchanged));
  return out;
}

void U16DecodeAppend(ByteOrder order, std::string_view text, int64_t from, bool lRepl, int64_t nRepl,
                     CodePointArray& out, bool* lInvalid) {
  detail::StepperCall call{text, 0, 1, true, lRepl, nRepl};
  const size_t size = text.size();
  size_t i = static_cast<size_t>(std::max<int64_t>(from, 1) - 1);
  if (i < size) ReserveLarge(out, out.size() + (size - i + 1) / 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // first is the offset of the low byte within each unit: 0 little-endian, 1 big-endian.
  const size_t first = order == ByteOrder::Little ? 0 : 1;
  int64_t code = 0;
  bool invalid = false;
  while (i < size) {
    if (i + 1 < size) {
      const int32_t unit = bytes[i + first] | (bytes[i + 1 - first] << 8);
      // The same fast path as U16ValidatingMeasure: units below U+D800 are pushed without a check.
      if (unit < kHighSurrogateFirst) {
        out.push_back(unit);
        code = unit;
        i += 2;
        continue;
      }
    }
    // Other units, and an odd last byte, take the validating measure at the 1-based position p,
    // with the already resolved nRepl as replacement or the error raised.
    const int64_t p = static_cast<int64_t>(i) + 1;
    call.pos = p;
    i += static_cast<size_t>(
        ApplyValidatingStep(order, detail::U16ValidatingMeasure(order, text, p), p, nRepl, call, code, invalid));
    out.push_back(detail::ClampToElement(code));
  }
  if (lInvalid) *lInvalid = invalid;
}

void U16EncodeAppend(ByteOrder order, const CodePointArray& list, bool lRepl, std::optional<int64_t> nRepl,
                     std::string& out) {
  // No element takes more than 4 bytes.
  detail::AppendEncoded(out, list, 4, [&](char* dst, int32_t element) -> size_t {
    // Elements 0 to U+D7FF are written directly as one unit; every other element goes through the
    // encoder's check and then WriteU16.
    if (element >= 0 && element < kHighSurrogateFirst) {
      WriteUnit(order, dst, element);
      return 2;
    }
    return WriteU16(order, dst, U16CharCode(order, element, lRepl, nRepl));
  });
}

}  // namespace tessaron

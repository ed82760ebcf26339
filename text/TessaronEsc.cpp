#include "TessaronEsc.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "TessaronBytes.h"
#include "TessaronCharOps.h"
#include "TessaronStep.h"

namespace tessaron {
namespace {

using detail::ByteOrNone;
using detail::HexDigitValue;
using detail::TextLength;

// The mark is six bytes; HasEscMark also accepts it with lower-case hex digits.
constexpr std::string_view kEscMark = "\\uFEFF";

struct NamedEscape {
  char letter;
  int64_t code;
};

// The escapes with a name, in both directions.
// clang-format off
constexpr NamedEscape kNamedEscapes[] = {
    {'a', 7},  {'b', 8},  {'t', 9},  {'n', 10},  {'v', 11},
    {'f', 12}, {'r', 13}, {'"', 34}, {'\'', 39}, {'\\', 92},
};
// clang-format on

std::optional<int64_t> NamedCode(int byte) {
  // Only named escapes match; the -1 that ByteOrNone gives past the end matches no letter.
  for (const NamedEscape& named : kNamedEscapes) {
    if (named.letter == byte) return named.code;
  }
  return std::nullopt;
}

// ESCCHAR checks this first, so codes 7 to 13, 34, 39 and 92 are written by name even where they
// are printable.
std::optional<char> NamedLetter(int64_t code) {
  for (const NamedEscape& named : kNamedEscapes) {
    if (named.code == code) return named.letter;
  }
  return std::nullopt;
}

bool IsOctal(int byte) { return byte >= '0' && byte <= '7'; }

// A run of digits read from the text and its value.
struct Digits {
  int64_t count = 0;
  int64_t value = 0;
};

// The hexadecimal digits with which the `limit` bytes from `from` begin.
Digits LeadingHex(std::string_view text, int64_t from, int64_t limit) {
  Digits digits;
  // Stops at the first non-hex byte, at the end of the text (ByteOrNone gives -1, which has no
  // digit value) or at `limit`; for "\x4g" from the byte after x it gives count 1, value 4.
  for (int d; digits.count < limit && (d = HexDigitValue(ByteOrNone(text, from + digits.count))) >= 0;) {
    digits.value = digits.value * 16 + d;
    ++digits.count;
  }
  return digits;
}

// The octal digits with which the three bytes from `from` begin.
Digits LeadingOctal(std::string_view text, int64_t from) {
  Digits digits;
  // At most three digits are taken, so "\1234" reads octal 123 (value 83) and leaves the "4" as
  // the next character.
  for (int b; digits.count < 3 && IsOctal(b = ByteOrNone(text, from + digits.count));) {
    digits.value = digits.value * 8 + (b - '0');
    ++digits.count;
  }
  return digits;
}

// The digits with which the window of `limit` bytes before `p` ends (the
// window never reaches before byte 1).
template <class DigitValue>
Digits TrailingDigits(std::string_view text, int64_t p, int64_t limit, int base, DigitValue digitValue) {
  Digits digits;
  int64_t scale = 1;
  for (int d; digits.count < limit && p - 1 - digits.count >= 1 &&
              (d = digitValue(ByteOrNone(text, p - 1 - digits.count))) >= 0;) {
    digits.value += d * scale;
    scale *= base;
    ++digits.count;
  }
  return digits;
}

Digits TrailingHex(std::string_view text, int64_t p, int64_t limit) {
  return TrailingDigits(text, p, limit, 16, HexDigitValue);
}

Digits TrailingOctal(std::string_view text, int64_t p) {
  return TrailingDigits(text, p, 3, 8, [](int b) { return IsOctal(b) ? b - '0' : -1; });
}

bool IsEscape(std::string_view text, int64_t p, char letter) {
  return ByteOrNone(text, p) == '\\' && ByteOrNone(text, p + 1) == letter;
}

// The surrogate of the "\u" escape with four hex digits at p, when it is
// one of the half that `isHalf` tests for.
std::optional<int64_t> SurrogateEscapeAt(std::string_view text, int64_t p, bool (*isHalf)(int64_t)) {
  // The p < 1 test covers the start computed by a backward step (p - 12), which may lie before the
  // text.
  if (p < 1 || !IsEscape(text, p, 'u')) return std::nullopt;
  const Digits digits = LeadingHex(text, p + 2, 4);
  if (digits.count != 4 || !isHalf(digits.value)) return std::nullopt;
  return digits.value;
}

// One measured character. `error` is 0 or the error number of a
// validating measurement.
struct Measurement {
  // A length of 0 means the step cannot move.
  int64_t length = 0;
  int64_t code = 0;
  int error = 0;
};

// Rules shared by both forward measurements: the ends of the text, a plain
// byte and a named escape.
std::optional<Measurement> MeasureCommon(std::string_view text, int64_t p) {
  // Position 0 steps one byte onto the text with code 0, and a position past the end does not
  // move; nullopt is left only for a backslash that is not followed by a named letter.
  if (text.empty() || p < 0 || p > TextLength(text)) return Measurement{0, 0};
  if (p == 0) return Measurement{1, 0};
  const int c = ByteOrNone(text, p);
  if (c != '\\') return Measurement{1, c};
  if (const auto named = NamedCode(ByteOrNone(text, p + 1))) return Measurement{2, *named};
  return std::nullopt;
}

Measurement ValidatingForward(std::string_view text, int64_t p) {
  if (const auto common = MeasureCommon(text, p)) return *common;
  const int second = ByteOrNone(text, p + 1);
  Measurement m;
  if (second == 'x' || second == 'u' || second == 'U') {
    const Digits digits = LeadingHex(text, p + 2, second == 'x' ? 2 : second == 'u' ? 4 : 8);
    // The length counts every digit read even on error, so "\x" without digits is a two-byte bad
    // escape with code 0.
    m = {2 + digits.count, digits.value};
    if (digits.count == 0) {
      m.error = UNIERR_ESCAPE;
    } else if (second == 'u' && IsHighSurrogate(digits.value)) {
      if (const auto low = SurrogateEscapeAt(text, p + 6, IsLowSurrogate)) {
        m = {12, SURRTOUPCODE(digits.value, *low)};
      } else {
        m.error = UNIERR_SURROGATE;
      }
    } else if (second == 'U' && digits.value > kMaxCodePoint) {
      m.error = UNIERR_ESCAPE;
    }
  } else if (IsOctal(second)) {
    const Digits digits = LeadingOctal(text, p + 1);
    m = {1 + digits.count, digits.value};
    // Three octal digits led by 4 to 7 exceed 255 (octal 477 is 319), which counts as a bad
    // escape.
    if (digits.count == 3 && ByteOrNone(text, p + 1) > '3') m.error = UNIERR_ESCAPE;
  } else if (p == TextLength(text)) {
    m = {1, 0, UNIERR_ESCAPE};  // a lone backslash at the end
  } else {
    // A backslash before any other byte stands for that byte, so "\q" reads as "q" without error.
    m = {2, second};
  }
  // Any decoded code that ISUNICHAR rejects also makes the escape bad.
  if (m.error == 0 && !ISUNICHAR(m.code)) m.error = UNIERR_ESCAPE;
  return m;
}

// Reads the same shapes as the validating step but never reports, so every position inside the
// text moves by at least one byte.
Measurement PlainForward(std::string_view text, int64_t p) {
  if (const auto common = MeasureCommon(text, p)) return *common;
  const int second = ByteOrNone(text, p + 1);
  if (second == 'x' || second == 'U') {
    const Digits digits = LeadingHex(text, p + 2, second == 'x' ? 2 : 8);
    return {2 + digits.count, digits.value};
  }
  if (second == 'u') {
    const Digits digits = LeadingHex(text, p + 2, 4);
    if (!IsHighSurrogate(digits.value)) return {2 + digits.count, digits.value};
    if (const auto low = SurrogateEscapeAt(text, p + 6, IsLowSurrogate)) return {12, SURRTOUPCODE(digits.value, *low)};
    // A high surrogate without its low half is one character of its own
    // escape; SURRTOUPCODE reports the broken pair and gives 0.
    return {6, SURRTOUPCODE(digits.value, 0)};
  }
  if (IsOctal(second)) {
    const Digits digits = LeadingOctal(text, p + 1);
    return {1 + digits.count, digits.value};
  }
  // second is negative only when the backslash is the last byte.
  if (second < 0) return {1, '\\'};  // a backslash at the end stands for itself
  return {2, second};
}

// True when the two bytes before a run of `count` digits that ends at p - 1
// are a backslash and `letter`.
bool EscapeBeforeDigits(std::string_view text, int64_t p, const Digits& digits, char letter) {
  // The digit run must be preceded exactly by the backslash and letter, and the p - count - 2 >= 1
  // test keeps that start inside the text.
  return p - digits.count - 2 >= 1 && IsEscape(text, p - digits.count - 2, letter);
}

Measurement PlainBackward(std::string_view text, int64_t p) {
  if (text.empty() || p < 1 || p > TextLength(text) + 1) return {0, 0};
  if (p == 1) return {1, 0};
  if (const Digits d = TrailingHex(text, p, 8); EscapeBeforeDigits(text, p, d, 'U')) {
    return {d.count + 2, d.value};
  }
  if (const Digits d = TrailingHex(text, p, 4); EscapeBeforeDigits(text, p, d, 'u')) {
    if (d.count < 4 || !IsLowSurrogate(d.value)) return {d.count + 2, d.value};
    // p - 12 is where the high surrogate escape of a twelve-byte pair starts.
    if (const auto high = SurrogateEscapeAt(text, p - 12, IsHighSurrogate)) return {12, SURRTOUPCODE(*high, d.value)};
    // A low surrogate without its high half is one character of its own
    // escape; SURRTOUPCODE reports the broken pair and gives 0.
    return {6, SURRTOUPCODE(0, d.value)};
  }
  if (const Digits d = TrailingHex(text, p, 2); EscapeBeforeDigits(text, p, d, 'x')) {
    return {d.count + 2, d.value};
  }
  if (const Digits d = TrailingOctal(text, p); d.count > 0 && ByteOrNone(text, p - d.count - 1) == '\\') {
    return {d.count + 1, d.value};
  }
  const int last = ByteOrNone(text, p - 1);
  // The mirror of the forward two-byte case: a named letter gives its code, any other byte gives
  // itself.
  if (ByteOrNone(text, p - 2) == '\\') return {2, NamedCode(last).value_or(last)};
  return {1, last};
}

// The plain steps of escape text, for the character-indexed operations.
struct EscPlain {
  static int64_t Forward(std::string_view text, int64_t p) { return PlainForward(text, p).length; }
  static int64_t Backward(std::string_view text, int64_t p) { return PlainBackward(text, p).length; }
};
using EscOps = detail::CharOps<EscPlain>;

// The code points of the text, one per plain step.
std::vector<int64_t> PlainCodes(std::string_view text) {
  // Terminates because a plain step inside the text always moves at least one byte.
  std::vector<int64_t> codes;
  for (int64_t p = 1; p <= TextLength(text);) {
    const Measurement m = PlainForward(text, p);
    codes.push_back(m.code);
    p += m.length;
  }
  return codes;
}

}  // namespace

int64_t ESCINC(std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl,
               std::optional<int64_t> nRepl, int64_t* code, int64_t* length, bool* lInvalid) {
  auto args = [&] {
    return std::vector<std::string>{ArgPreview(text),     ArgPreview(pos),   ArgPreview(count),
                                    ArgPreview(validate), ArgPreview(lRepl), ArgPreview(nRepl)};
  };
  // The replacement is checked on entry, before any step, and reported under ESCINC.
  const int64_t replacement = ResolveReplacement("ESCINC", lRepl, nRepl, ReplacementKind::CodePoint, args);
  // A negative count steps backward, and backward steps are only ever plain, so validation is
  // switched off.
  if (count < 0) validate = false;
  if (validate && lInvalid) *lInvalid = false;
  int64_t lastCode = 0;
  auto forward = [&](int64_t p) {
    Measurement m = validate ? ValidatingForward(text, p) : PlainForward(text, p);
    // With lRepl a bad escape yields the replacement and sets lInvalid; otherwise the error is
    // raised at the escape's byte position p.
    if (m.error != 0) {
      if (lRepl) {
        m.code = replacement;
        if (lInvalid) *lInvalid = true;
      } else {
        UNIRAISEERROR("ESCINC", m.error, p, args());
      }
    }
    // As with U8INC, a validating step that cannot move keeps the code of
    // the step before it; a plain one decodes to 0.
    if (!validate || m.length > 0) lastCode = m.code;
    return m.length;
  };
  auto backward = [&](int64_t p) {
    const Measurement m = PlainBackward(text, p);
    // Backward steps cannot fail, so their code is always taken.
    lastCode = m.code;
    return m.length;
  };
  const detail::StepRun run = detail::RunSteps(pos, count, forward, backward);
  // Both outputs are optional; `code` gets the code of the last step taken.
  if (code) *code = lastCode;
  if (length) *length = run.length;
  return run.position;
}

std::string ESCCHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl, bool escapePair) {
  // EncoderCodePoint checks the code first and, with lRepl, gives the replacement for a code that
  // is not a character.
  code = EncoderCodePoint("ESCCHAR", code, lRepl, nRepl, [&] {
    return std::vector<std::string>{ArgPreview(code), ArgPreview(lRepl), ArgPreview(nRepl), ArgPreview(escapePair)};
  });
  // Every value below fits the width of its escape, so DECTOHEX only pads.
  if (const auto letter = NamedLetter(code)) return std::string{'\\', *letter};
  // Printable ASCII other than the named quote and backslash is written verbatim.
  if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
  if (code >= 0 && code <= 0xFF) return "\\x" + DECTOHEX(code, 2);
  if (code >= 0 && code <= 0xFFFF) return "\\u" + DECTOHEX(code, 4);
  if (code >= 0 && code <= kMaxCodePoint) {
    if (!escapePair) return "\\U" + DECTOHEX(code, 8);
    const auto [high, low] = UPCODETOSURR(code);
    return "\\u" + DECTOHEX(high, 4) + "\\u" + DECTOHEX(low, 4);
  }
  // A code outside 0 to kMaxCodePoint gives the empty text.
  return {};
}

int64_t ESCCODE(std::string_view text, std::optional<int64_t> index, bool bytePosition, bool lRepl,
                std::optional<int64_t> nRepl, int64_t* length) {
  // The index counts characters by plain steps unless bytePosition is set; a validating ESCINC
  // with count 0 then reads the code found there.
  const int64_t at = EscOps::Position(text, index.value_or(1), bytePosition);
  int64_t code = 0;
  ESCINC(text, at, 0, true, lRepl, nRepl, &code, length);
  return code;
}

// True for the empty text; false at the first escape that the validating step reports.
bool ISESC(std::string_view text) {
  for (int64_t p = 1; p <= TextLength(text);) {
    const Measurement m = ValidatingForward(text, p);
    if (m.error != 0) return false;
    p += m.length;
  }
  return true;
}

std::string ESCBOM() { return std::string(kEscMark); }

bool HasEscMark(std::string_view text) {
  // The size test comes first so that substr always has the four digits to read.
  if (!text.starts_with("\\u") || text.size() < kEscMark.size()) return false;
  std::string digits(text.substr(2, 4));
  std::transform(digits.begin(), digits.end(), digits.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return digits == "FEFF";
}

std::string ESCADDBOM(std::string_view text) {
  // Adds the mark only when there is none, so adding twice gives one mark.
  return HasEscMark(text) ? std::string(text) : ESCBOM() + std::string(text);
}

std::string ESCDELBOM(std::string_view text) {
  // Removes at most one leading mark.
  return std::string(HasEscMark(text) ? text.substr(kEscMark.size()) : text);
}

// These operations count characters by plain step lengths, so a twelve-byte surrogate pair is one
// character.
int64_t ESCLEN(std::string_view text) { return EscOps::Len(text); }

std::string ESCLEFT(std::string_view text, int64_t n) { return EscOps::Left(text, n); }

std::string ESCRIGHT(std::string_view text, int64_t n) { return EscOps::Right(text, n); }

std::string ESCSUBSTR(std::string_view text, std::optional<int64_t> start, std::optional<int64_t> count,
                      bool bytePosition) {
  return EscOps::Substr(text, start, count, bytePosition);
}

std::string ESCSTUFF(std::string_view text, std::optional<int64_t> start, int64_t deleteCount, std::string_view insert,
                     bool bytePosition) {
  return EscOps::Stuff(text, start, deleteCount, insert, bytePosition);
}

std::string ESCPADL(std::string_view text, int64_t n, std::string_view fill) { return EscOps::PadLeft(text, n, fill); }

std::string ESCPADR(std::string_view text, int64_t n, std::string_view fill) { return EscOps::PadRight(text, n, fill); }

std::string ESCPADC(std::string_view text, int64_t n, std::string_view fill) {
  return EscOps::PadCenter(text, n, fill);
}

int64_t ESCCHARBYTE(std::string_view text, int64_t n) { return EscOps::CharByte(text, n); }

int64_t ESCATNUM(std::string_view find, std::string_view text, int64_t occurrence) {
  // Both sides are compared as code lists, so "\x41" in `find` matches "A" in `text`; a match is
  // reported at its 1-based character index.
  const std::vector<int64_t> wanted = PlainCodes(find);
  const std::vector<int64_t> codes = PlainCodes(text);
  detail::MatchCount matches(occurrence);
  for (size_t k = 0; k < codes.size(); ++k) {
    // The size test comes first so that std::equal never reads past the end of `codes`.
    const bool match = codes.size() - k >= wanted.size() &&
                       std::equal(wanted.begin(), wanted.end(), codes.begin() + static_cast<ptrdiff_t>(k));
    if (match && matches.Add(static_cast<int64_t>(k) + 1)) break;
  }
  return matches.Result();
}

int64_t ESCAT(std::string_view find, std::string_view text) { return ESCATNUM(find, text, 1); }

int64_t ESCRAT(std::string_view find, std::string_view text) { return ESCATNUM(find, text, 0); }

std::string ESCCHARLIST(std::string_view text, bool lRepl, std::optional<int64_t> nRepl, bool escapePair) {
  // Resolved once here and then passed to every ESCCHAR call.
  const int64_t replacement = ResolveReplacement("ESCCHARLIST", lRepl, nRepl, ReplacementKind::CodePoint, [&] {
    return std::vector<std::string>{ArgPreview(text), ArgPreview(lRepl), ArgPreview(nRepl), ArgPreview(escapePair)};
  });
  std::vector<int64_t> kept;
  for (const int64_t code : PlainCodes(text)) {
    // Keeps each distinct code once, in the order it first appears, before re-escaping them all.
    if (std::find(kept.begin(), kept.end(), code) == kept.end()) kept.push_back(code);
  }
  std::string list;
  for (const int64_t code : kept) list += ESCCHAR(code, lRepl, replacement, escapePair);
  return list;
}

bool ESCISANSI(std::string_view text, const CodePageMap* hCP, bool, std::optional<int64_t>) {
  const CodePageMap& map = hCP ? *hCP : DefaultCodePage(false);
  const std::vector<int64_t> codes = PlainCodes(text);
  return std::all_of(codes.begin(), codes.end(), [&](int64_t code) {
    // Codes 0 to 255 always count; any other code must be held by the map, the default one when
    // hCP is null.
    if (code >= 0 && code <= 255) return true;
    return code <= CodePageMap::kMaxKey && map.Holds(static_cast<int32_t>(code));
  });
}

}  // namespace tessaron

/*
 * Implements format detection, byte-order marks, validation, code point repair, surrogate
 * arithmetic and a few number and substring helpers, all reporting failures through UNIRAISEERROR.
 * One process-wide handler held in CurrentHandler decides whether an error is passed to a callback
 * or thrown as LibraryException; if the callback returns, the failing function continues and
 * returns a fallback such as 0, {0, 0}, "" or true. UNITYPE picks a format from the leading bytes,
 * which UNIDELBOM and UNIFIX use when no type is given. UNIFIX turns text into a code point list
 * with UNITOARRAY, repairs it with FixCodePoints and writes it back with ARRAYTOUNI.
 */
#include "Tessaron.h"

#include "TessaronArray.h"
#include "TessaronBytes.h"
#include "TessaronEsc.h"
#include "TessaronHtml.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <utility>

namespace tessaron {
namespace {

// A function-local static, so every call in the process shares the same handler; an empty handler
// means errors are thrown.
ErrorHandler& CurrentHandler() {
  static ErrorHandler handler;
  return handler;
}

constexpr size_t kPreviewBytes = 48;
constexpr size_t kPreviewElements = 16;

}  // namespace

// Installs the new handler and returns the one it replaces, so a caller can put the old one back
// later.
ErrorHandler SetErrorHandler(ErrorHandler handler) { return std::exchange(CurrentHandler(), std::move(handler)); }

std::string_view UNIERRORMESSAGE(int subCode) {
  static constexpr std::string_view kMessages[] = {
      "Invalid Unicode format type",
      "Invalid Unicode code point",
      "Invalid byte in UTF-8 string",
      "Invalid byte in UTF-16LE string",
      "Invalid byte in UTF-16BE string",
      "Unknown code page number",
      "Invalid escape sequence",
      "Invalid supplemental plane code point",
      "Invalid surrogate code point",
      "Untranslatable Unicode code point",
      "Invalid ANSI code point",
      "Invalid replacement code point",
      "Unknown subtype",
      "Invalid RTF format",
  };
  // Sub-codes are 1-based: 1 gives the first message, and 0, negatives or anything past the table
  // give "Unknown".
  if (subCode < 1 || subCode > static_cast<int>(std::size(kMessages))) return "Unknown";
  return kMessages[subCode - 1];
}

// Quotes at most the first 48 bytes; printable ASCII other than quote and backslash is copied,
// every other byte becomes \xNN, so a 60-byte value ends with "... (60 bytes)".
std::string ArgPreview(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes.substr(0, kPreviewBytes)) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Four characters plus the terminating null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += '"';
  if (bytes.size() > kPreviewBytes) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

// Shows at most 16 elements; a 20-element list ends with ", ... (20 elements)".
std::string ArgPreview(const CodePointArray& list) {
  std::string out = "{";
  const size_t shown = std::min(list.size(), kPreviewElements);
  for (size_t i = 0; i < shown; ++i) {
    if (i) out += ", ";
    out += std::to_string(list[i]);
  }
  if (list.size() > shown) out += ", ... (" + std::to_string(list.size()) + " elements)";
  return out + "}";
}

std::string ArgPreview(int64_t number) { return std::to_string(number); }

std::string ArgPreview(bool flag) { return flag ? ".T." : ".F."; }

// Builds an error with "operation: message" and, when a byte position is given, its decimal and
// hex form, e.g. 255 gives "Byte position 255 (0xFF)".
void UNIRAISEERROR(std::string_view operation, int subCode, std::optional<int64_t> bytePos,
                   std::vector<std::string> args) {
  LibraryError error;
  error.subCode = subCode;
  error.description = std::string(operation) + ": " + std::string(UNIERRORMESSAGE(subCode));
  if (bytePos) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(*bytePos));
    error.operation = "Byte position " + std::to_string(*bytePos) + " (0x" + hex + ")";
  }
  error.args = std::move(args);
  const ErrorHandler& handler = CurrentHandler();
  // With a handler installed this returns normally, so every caller must return a fallback value
  // right after the call.
  if (handler) {
    handler(error);
  } else {
    throw LibraryException(std::move(error));
  }
}

}  // namespace tessaron

namespace tessaron {
namespace {

// Folds only ASCII letters; bytes above 0x7F pass unchanged.
constexpr unsigned char FoldLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Whether `text` holds `pattern` at byte offset `at`, comparing the text's
// bytes after `fold`.
template <class Fold>
bool HasAt(std::string_view text, size_t at, std::string_view pattern, Fold fold) {
  // The offset is checked before subtracting so text.size() - at cannot wrap around.
  if (at > text.size() || text.size() - at < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only the text side is folded, so patterns must already be lowercase; zero bytes fold to
    // themselves, which lets the UTF-16 patterns with interleaved \0 match exactly.
    if (fold(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(pattern[i])) {
      return false;
    }
  }
  return true;
}

bool HasLowerAt(std::string_view text, size_t at, std::string_view pattern) {
  return HasAt(text, at, pattern, FoldLower);
}

bool ContainsLower(std::string_view text, std::string_view pattern) {
  auto equalFolded = [](char a, char b) {
    return FoldLower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  // Case-insensitive substring search, again expecting a lowercase pattern.
  return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), equalFolded) != text.end();
}

using namespace std::string_view_literals;

// The HTML starts that UNITYPE looks for after a UTF-16 mark.
constexpr std::string_view kLeDoc = "<\0!\0d\0o\0c\0"sv;
// Each keeps its embedded zero bytes because the sv literal carries the full length.
constexpr std::string_view kLeHtml = "<\0h\0t\0m\0l\0"sv;
constexpr std::string_view kBeDoc = "\0<\0!\0d\0o\0c"sv;
constexpr std::string_view kBeHtml = "\0<\0h\0t\0m\0l"sv;

bool HasHtmlStartAt(std::string_view text, size_t at) {
  return HasLowerAt(text, at, "<!doc") || HasLowerAt(text, at, "<html");
}

// Finds a UTF-8 charset declaration anywhere in the text, in any letter case; without one the HTML
// is taken as ANSI.
int DetectedHtmlSubtype(std::string_view text) {
  const bool utf8 = ContainsLower(text, "<meta charset=\"utf-8\">") ||
                    ContainsLower(text, "content=\"text/html; charset=utf-8\"");
  return utf8 ? UNI_UTF8 : UNI_ANSI;
}

// Writes the subtype, or clears it, whenever an output pointer is given, so a result from an
// earlier call never lingers.
int TypeWithSubtype(int type, std::optional<int> subtype, std::optional<int>* htmlSubtype) {
  if (htmlSubtype) *htmlSubtype = subtype;
  return type;
}

std::string Digits(uint64_t magnitude, unsigned base) {
  std::string digits;
  do {
    // The do-while emits one digit even for 0, giving "0"; each digit is inserted at the front, so
    // 8 in base 8 gives "10".
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % base));
    magnitude /= base;
  } while (magnitude);
  return digits;
}

// Left-pads `digits` with "0" to `width` bytes, or keeps the leading
// `width` digits when they are longer; a width beyond the padding limit
// leaves them as they are.
std::string PadDigits(const std::string& digits, int64_t width) {
  // A negative width counts as 0, so the substr below yields "".
  const size_t w = static_cast<size_t>(std::max<int64_t>(width, 0));
  if (digits.size() >= w) return digits.substr(0, w);
  const int64_t zeros = width - static_cast<int64_t>(digits.size());
  if (!detail::FitsPadding(digits.size(), 1, zeros)) return digits;
  return std::string(static_cast<size_t>(zeros), '0') + digits;
}

// The automatic width of DECTOHEX: the smallest of 2, 4, 8 and 16 that holds
// `count` digits (a 64-bit value never has more than 16).
size_t StandardHexWidth(size_t count) {
  // Doubles from 2: a count of 0 or 2 gives 2, 3 gives 4, 9 gives 16.
  size_t width = 2;
  while (width < count) width *= 2;
  return width;
}

// UNIFIX without a surrogate mode: every character, surrogates included, is kept.
CodePointArray KeepCharacters(const CodePointArray& list, int32_t repl) {
  CodePointArray out;
  out.reserve(list.size());
  // Values failing ISUNICHAR(code, true) become the replacement; all others stay as they are.
  for (const int32_t code : list) out.push_back(ISUNICHAR(code, true) ? code : repl);
  return out;
}

// UNIFIX split mode: supplementary code points become their two surrogates.
CodePointArray SplitSupplementary(const CodePointArray& list, int32_t repl) {
  CodePointArray out;
  out.reserve(list.size());
  for (const int32_t code : list) {
    if (!ISUNICHAR(code, true)) {
      out.push_back(repl);
    } else if (code <= 0xFFFF) {
      out.push_back(code);
    } else {
      // A supplementary code point such as 0x1F600 is replaced by two elements, so the output can
      // be longer than the input.
      const std::array<int64_t, 2> units = UPCODETOSURR(code);
      out.insert(out.end(), {detail::ClampToElement(units[0]), detail::ClampToElement(units[1])});
    }
  }
  return out;
}

// UNIFIX join mode: surrogate pairs become one code point, every unpaired
// surrogate one replacement; the element after an unpaired high surrogate
// is examined on its own.
CodePointArray JoinSurrogates(const CodePointArray& list, int32_t repl) {
  CodePointArray out;
  out.reserve(list.size());
  std::optional<int32_t> pendingHigh;
  for (const int32_t code : list) {
    if (pendingHigh) {
      // The pending high surrogate is taken and cleared before this element is judged, so a second
      // high surrogate can start a new pair.
      const int32_t high = *std::exchange(pendingHigh, std::nullopt);
      if (IsLowSurrogate(code)) {
        out.push_back(detail::ClampToElement(SURRTOUPCODE(high, code)));
        continue;
      }
      // An unpaired high surrogate yields the replacement and the current element falls through to
      // be handled normally; {high, 0x41} gives {repl, 0x41}.
      out.push_back(repl);
    }
    if (IsHighSurrogate(code)) {
      pendingHigh = code;
    } else {
      out.push_back(ISUNICHAR(code) ? code : repl);
    }
  }
  // A high surrogate left at the end of the list also becomes a replacement.
  if (pendingHigh) out.push_back(repl);
  return out;
}

// No mode keeps characters, true splits supplementary code points, false joins surrogate pairs.
CodePointArray FixCodePoints(const CodePointArray& list, std::optional<bool> surrogateMode, int32_t repl) {
  if (!surrogateMode) return KeepCharacters(list, repl);
  return *surrogateMode ? SplitSupplementary(list, repl) : JoinSurrogates(list, repl);
}

template <class Value>
int32_t FixReplacement(const Value& value, std::optional<int> type, std::optional<bool> surrogateMode,
                       std::optional<int64_t> nRepl) {
  // The replacement is resolved before any conversion; the callback builds argument previews for
  // ResolveReplacement to use in its error.
  const int64_t repl = ResolveReplacement("UNIFIX", false, nRepl, ReplacementKind::CodePoint, [&] {
    return std::vector<std::string>{ArgPreview(value), ArgPreview(int64_t{type.value_or(0)}), ArgPreview(surrogateMode),
                                    ArgPreview(nRepl)};
  });
  return detail::ClampToElement(repl);
}

}  // namespace

bool ISSURR(std::optional<int64_t> high, std::optional<int64_t> low, std::optional<int64_t> any) {
  // Each absent argument passes; all given ones must match, and any only needs to fall within the
  // whole surrogate range.
  return (!high || IsHighSurrogate(*high)) && (!low || IsLowSurrogate(*low)) &&
         (!any || (*any >= kHighSurrogateFirst && *any <= kLowSurrogateLast));
}

int64_t SURRTOUPCODE(int64_t high, int64_t low) {
  if (!IsHighSurrogate(high) || !IsLowSurrogate(low)) {
    UNIRAISEERROR("SURRTOUPCODE", UNIERR_SURROGATE, std::nullopt, {ArgPreview(high), ArgPreview(low)});
    return 0;
  }
  // Example: high 0xD83D and low 0xDE00 give (0x3D + 64) * 1024 + 0x200 = 0x1F600.
  return ((high & 0x3FF) + 64) * 1024 + (low & 0x3FF);
}

std::array<int64_t, 2> UPCODETOSURR(int64_t code) {
  if (code < 0x10000 || code > kMaxCodePoint) {
    UNIRAISEERROR("UPCODETOSURR", UNIERR_SUPPLEMENTARY, std::nullopt, {ArgPreview(code)});
    return {0, 0};
  }
  // The inverse: 0x1F600 >> 10 is 125, minus 64 is 0x3D, combined with kHighSurrogateFirst; the
  // low ten bits 0x200 go with kLowSurrogateFirst.
  return {((code >> 10) - 64) | kHighSurrogateFirst, (code & 0x3FF) | kLowSurrogateFirst};
}

namespace detail {

// Picks the replacement error code when the bad value was a replacement, otherwise the code point
// error.
void RaiseNonCharacter(std::string_view operation, bool lRepl, std::vector<std::string> args) {
  UNIRAISEERROR(operation, lRepl ? UNIERR_REPLACEMENT : UNIERR_CODEPOINT, std::nullopt, std::move(args));
}

}  // namespace detail

int UNITYPE(const CodePointArray&, std::optional<int>* htmlSubtype) {
  return TypeWithSubtype(UNI_ARRAY, std::nullopt, htmlSubtype);
}

int UNITYPE(std::string_view value, std::optional<int>* htmlSubtype) {
  auto plain = [&](int type) { return TypeWithSubtype(type, std::nullopt, htmlSubtype); };
  auto html = [&](int subtype) { return TypeWithSubtype(UNI_HTML, subtype, htmlSubtype); };
  // The marks are tested in order, then RTF, escape and plain HTML starts; anything left is ANSI,
  // and each mark gives its own fixed HTML subtype.
  if (value.starts_with("\xEF\xBB\xBF")) return HasHtmlStartAt(value, 3) ? html(2) : plain(UNI_UTF8);
  if (value.starts_with("\xFF\xFE")) {
    const bool isHtml = HasLowerAt(value, 2, kLeDoc) || HasLowerAt(value, 2, kLeHtml);
    return isHtml ? html(3) : plain(UNI_UTF16LE);
  }
  if (value.starts_with("\xFE\xFF")) {
    const bool isHtml = HasLowerAt(value, 2, kBeDoc) || HasLowerAt(value, 2, kBeHtml);
    return isHtml ? html(4) : plain(UNI_UTF16BE);
  }
  if (value.starts_with("{\\rtf1")) return plain(UNI_RTF);
  if (HasEscMark(value)) return plain(UNI_ESC);
  if (HasHtmlStartAt(value, 0)) return html(DetectedHtmlSubtype(value));
  return plain(UNI_ANSI);
}

std::string UNIBOM(int type) {
  switch (type) {
    case UNI_ANSI: return "";
    case UNI_UTF8: return "\xEF\xBB\xBF";
    case UNI_UTF16LE: return "\xFF\xFE";
    case UNI_UTF16BE: return "\xFE\xFF";
    case UNI_ARRAY: return "";
    case UNI_RTF: return "";
    case UNI_HTML: return "";
    case UNI_ESC: return "\\uFEFF";
  }
  UNIRAISEERROR("UNIBOM", UNIERR_FORMATTYPE, std::nullopt, {ArgPreview(int64_t{type})});
  return "";
}

std::string UNIADDBOM(std::string_view text, int type) {
  const std::string mark = UNIBOM(type);
  // An empty mark always matches, so types without a mark return the text unchanged; an existing
  // mark is not doubled.
  if (text.starts_with(mark)) return std::string(text);
  return mark + std::string(text);
}

std::string UNIDELBOM(std::string_view value, std::optional<int> type) {
  // A type of 0 or none triggers detection; text detected as HTML gets an empty mark, so its mark
  // stays in place.
  const int resolved = type.value_or(0) != 0 ? *type : UNITYPE(value);
  const std::string mark = UNIBOM(resolved);
  if (!mark.empty() && value.starts_with(mark)) value.remove_prefix(mark.size());
  return std::string(value);
}

bool ISUNI(const CodePointArray& value, int type) {
  if (type < UNI_ANSI || type > UNI_ESC) {
    UNIRAISEERROR("ISUNI", UNIERR_FORMATTYPE, std::nullopt, {ArgPreview(value), ArgPreview(int64_t{type})});
    // After the error is handled, an unknown type reports true.
    return true;
  }
  if (type != UNI_ARRAY) return false;
  // A high surrogate must be followed immediately by a low one; every other element must pass
  // ISUNICHAR, and a trailing high surrogate fails the list.
  bool highPending = false;
  for (const int32_t code : value) {
    if (highPending) {
      if (!IsLowSurrogate(code)) return false;
      highPending = false;
    } else if (IsHighSurrogate(code)) {
      highPending = true;
    } else if (!ISUNICHAR(code)) {
      return false;
    }
  }
  return !highPending;
}

bool ISUNI(std::string_view value, int type) {
  switch (type) {
    case UNI_ANSI: return true;
    case UNI_UTF8: return ISU8(value);
    case UNI_UTF16LE: return ISUL16(value);
    case UNI_UTF16BE: return ISUB16(value);
    case UNI_ARRAY: return false;  // a text is no list
    case UNI_RTF: return ISRTF(value);
    case UNI_HTML: return ISHTML(value);
    case UNI_ESC: return ISESC(value);
  }
  UNIRAISEERROR("ISUNI", UNIERR_FORMATTYPE, std::nullopt, {ArgPreview(value), ArgPreview(int64_t{type})});
  return true;
}

std::string UNIFIX(std::string_view value, std::optional<int> type, std::optional<bool> surrogateMode,
                   std::optional<int64_t> nRepl, const CodePageMap* hCP, bool lU8Mod) {
  const int32_t repl = FixReplacement(value, type, surrogateMode, nRepl);
  const int resolved = type.value_or(0) != 0 ? *type : UNITYPE(value);
  const CodePointArray list = UNITOARRAY(value, resolved, false, hCP, false);
  const UniValue fixed = ARRAYTOUNI(FixCodePoints(list, surrogateMode, repl), resolved, false, hCP, false, std::nullopt,
                                    false, false, lU8Mod);
  // A result that is not a string yields "".
  const std::string* text = std::get_if<std::string>(&fixed);
  return text ? *text : "";
}

CodePointArray UNIFIX(const CodePointArray& value, std::optional<bool> surrogateMode, std::optional<int64_t> nRepl) {
  return FixCodePoints(value, surrogateMode, FixReplacement(value, UNI_ARRAY, surrogateMode, nRepl));
}

std::string UNIVERSION() { return "Tessaron 3.2"; }

bool ISASC(std::string_view text, std::optional<bool> firstByteOnly) {
  // Empty text is not ASCII; with firstByteOnly only text[0] is checked.
  if (text.empty()) return false;
  if (firstByteOnly.value_or(false)) return static_cast<unsigned char>(text[0]) <= 0x7F;
  return AsciiPrefixLength(text) == text.size();
}

// Only the first byte is examined, so "Az" passes; empty text fails.
bool ISHEXDIGIT(std::string_view text) { return !text.empty() && detail::HexDigitValue(text[0]) >= 0; }

bool ISOCTALDIGIT(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '7'; }

std::string NSUBSTR(std::string_view text, std::optional<int64_t> start, std::optional<int64_t> count) {
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t from = 1;
  // Example with "abcdef": start 3, count 2 gives "cd"; start -2 gives "ef"; start 0, count 3
  // gives "ab"; a negative count or a start past the end gives "".
  if (count && *count < 0) return "";
  std::optional<int64_t> take = count;
  if (start.value_or(0) == 0) {
    if (take) --*take;  // the place before byte 1 counts as one of the bytes
  } else if (*start < 0) {
    from = std::max<int64_t>(length + *start + 1, 1);
  } else {
    from = *start;
  }
  if ((take && *take < 0) || from > length) return "";
  const size_t available = static_cast<size_t>(length - from + 1);
  const size_t n = take ? std::min(static_cast<size_t>(*take), available) : available;
  return std::string(text.substr(static_cast<size_t>(from - 1), n));
}

std::string NUMTOOCTAL(int64_t number, std::optional<int64_t> width) {
  // Negating in unsigned arithmetic avoids overflow for INT64_MIN.
  const uint64_t magnitude = number < 0 ? uint64_t{0} - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  const std::string digits = Digits(magnitude, 8);
  const std::string sign = number < 0 ? "-" : "";
  if (width.value_or(0) == 0) return sign + digits;
  // The "-" takes one place of the width (none of a width of 0 or below).
  return sign + PadDigits(digits, number < 0 ? std::max<int64_t>(*width, 1) - 1 : *width);
}

int64_t OCTALTONUM(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Negative numbers may reach 2^63 so that INT64_MIN can be produced.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t value = 0;
  for (const char c : text) {
    // Parsing stops at the first non-octal byte, so "17x" gives 15 and "" or "-" gives 0.
    if (c < '0' || c > '7') break;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Saturates before value * 8 + digit could pass the limit.
    if (value > (limit - digit) / 8) return negative ? INT64_MIN : INT64_MAX;
    value = value * 8 + digit;
  }
  return negative ? static_cast<int64_t>(uint64_t{0} - value) : static_cast<int64_t>(value);
}

int HexDigitCount(int64_t value) {
  // Rounds bit_width up to whole hex digits: 255 needs 2, 256 needs 3; zero and negatives need 0.
  return value > 0 ? static_cast<int>((std::bit_width(static_cast<uint64_t>(value)) + 3) / 4) : 0;
}

void AppendHex(std::string& out, int64_t value, int width) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  // A negative width appends nothing; negative values are written as zero.
  if (width < 0) return;
  uint64_t rest = value > 0 ? static_cast<uint64_t>(value) : 0;
  const auto count = static_cast<size_t>(HexDigitCount(value));
  const size_t size = width > 0 ? static_cast<size_t>(width) : StandardHexWidth(count);
  if (count > size) {
    // A value too wide for its width becomes all asterisks: 4096 with width 2 gives "**".
    out.append(size, '*');
    return;
  }
  // The digits are written from the right into the zero padding.
  out.append(size, '0');
  // Counting down from the new end fills only the appended field, so earlier contents of out stay
  // as they were; 256 with width 0 gives "0100", and 0 gives "00".
  for (size_t i = out.size(); rest != 0; rest >>= 4) out[--i] = kHexDigits[rest & 0xF];
}

std::string DECTOHEX(int64_t value, int width) {
  std::string hex;
  AppendHex(hex, value, width);
  return hex;
}

}  // namespace tessaron

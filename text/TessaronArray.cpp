#include "TessaronArray.h"
#include "TessaronMemory.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "TessaronBytes.h"
#include "TessaronEsc.h"
#include "TessaronHtml.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"

namespace tessaron {
namespace {

bool IsKnownType(int type) { return type >= UNI_ANSI && type <= UNI_ESC; }

// A list is only ever read as UNI_ARRAY, and UNI_ARRAY only from a list.
bool KindMatches(const UniSource& value, int type) { return (value.List() != nullptr) == (type == UNI_ARRAY); }

std::vector<std::string> Previews(const UniSource& value, int type) {
  return {SourcePreview(value), ArgPreview(int64_t{type})};
}

void RaiseFormatType(std::string_view operation, const UniSource& value, int type) {
  UNIRAISEERROR(operation, UNIERR_FORMATTYPE, std::nullopt, Previews(value, type));
}

// The entry common to every converter: the mark of the type (which raises
// error 1 for an unknown type) and the replacement checked by its rule.
// Returns the replacement to use.
int64_t Enter(std::string_view operation, const UniSource& value, int type, bool lRepl, std::optional<int64_t> nRepl,
              ReplacementKind kind) {
  UNIBOM(type);
  return ResolveReplacement(operation, lRepl, nRepl, kind, [&] { return Previews(value, type); });
}

// A converter that writes ANSI replaces with a byte, every other one with a code point.
ReplacementKind TargetReplacement(int target) {
  return target == UNI_ANSI ? ReplacementKind::Byte : ReplacementKind::CodePoint;
}

// The byte position where stepping starts: after the source's mark when it
// is to be left out.
int64_t FirstPosition(std::string_view text, int type, bool lDelBOM) {
  if (!lDelBOM) return 1;
  if (type == UNI_ESC) return HasEscMark(text) ? 7 : 1;
  const std::string mark = UNIBOM(type);
  return text.starts_with(mark) ? static_cast<int64_t>(mark.size()) + 1 : 1;
}

// How the code points of a stepped or ANSI text are read.
struct Reading {
  int type;
  const CodePageMap* hCP;  // reading map of an ANSI text
  bool lRepl;
  int64_t nRepl;  // already resolved
};

// How code points are written into a text format.
struct Writing {
  int target;
  const CodePageMap* hCP;  // writing map of an ANSI target
  bool lRepl;
  std::optional<int64_t> nRepl;
  bool lEscPair;
  bool lU8Mod;
};

// The replacement handed to an inner stepper or reader once it was checked.
// Without lRepl it is never used; leaving it out keeps the inner call from
// checking it again.
std::optional<int64_t> InnerReplacement(bool lRepl, int64_t nRepl) {
  return lRepl ? std::optional<int64_t>(nRepl) : std::nullopt;
}

std::optional<int64_t> StepperReplacement(const Reading& reading) {
  return InnerReplacement(reading.lRepl, reading.nRepl);
}

// One validating step (one byte for ANSI) from byte position `pos`; `code`
// holds the code of the step before and receives the new one.
int64_t Step(std::string_view text, int64_t pos, const Reading& reading, int64_t* code, bool* lInvalid = nullptr) {
  switch (reading.type) {
    case UNI_ANSI:
      *code = (reading.hCP ? *reading.hCP : DefaultCodePage(true)).Resolve(static_cast<uint8_t>(text[pos - 1]));
      return pos + 1;
    case UNI_UTF8:
      return U8INC(text, pos, 1, true, reading.lRepl, StepperReplacement(reading), code, nullptr, lInvalid);
    case UNI_UTF16LE:
      return UL16INC(text, pos, 1, true, reading.lRepl, StepperReplacement(reading), code, nullptr, lInvalid);
    case UNI_UTF16BE:
      return UB16INC(text, pos, 1, true, reading.lRepl, StepperReplacement(reading), code, nullptr, lInvalid);
    default:  // UNI_ESC
      return ESCINC(text, pos, 1, true, reading.lRepl, StepperReplacement(reading), code, nullptr, lInvalid);
  }
}

void SteppedDecodeAppend(std::string_view text, int64_t from, const Reading& reading, CodePointArray& out,
                         bool* lInvalid) {
  int64_t code = 0;
  for (int64_t pos = from; pos <= static_cast<int64_t>(text.size());) {
    bool stepInvalid = false;
    pos = Step(text, pos, reading, &code, &stepInvalid);
    if (lInvalid) *lInvalid = *lInvalid || stepInvalid;
    out.push_back(detail::ClampToElement(code));
  }
}

// Appends one code point per validating step (one per byte for ANSI) from
// byte position `from` to the end of `text`; `lInvalid` (optional) is set
// when a bad sequence was met.
void DecodeAppend(std::string_view text, int64_t from, const Reading& reading, CodePointArray& out,
                  bool* lInvalid = nullptr) {
  switch (reading.type) {
    case UNI_UTF8: U8DecodeAppend(text, from, reading.lRepl, reading.nRepl, out, lInvalid); break;
    case UNI_UTF16LE:
    case UNI_UTF16BE:
      U16DecodeAppend(reading.type == UNI_UTF16LE ? ByteOrder::Little : ByteOrder::Big, text, from, reading.lRepl,
                      reading.nRepl, out, lInvalid);
      break;
    default:  // UNI_ANSI, UNI_ESC
      SteppedDecodeAppend(text, from, reading, out, lInvalid);
      break;
  }
}

constexpr size_t kSliceBytes = size_t{1} << 16;

// A UTF-16 unit that always decodes by itself: neither a surrogate, which may
// pair with its neighbour, nor U+FFFE or U+FFFF, which are bad.
bool IsPlainUnit(std::string_view text, size_t index, int type) {
  const auto first = static_cast<uint8_t>(text[index]);
  const auto second = static_cast<uint8_t>(text[index + 1]);
  const int unit = type == UNI_UTF16LE ? first | (second << 8) : (first << 8) | second;
  return unit < kHighSurrogateFirst || (unit > kLowSurrogateLast && unit < 0xFFFE);
}

// Where the slice that begins at byte index `begin` may end: before an ASCII
// byte of UTF-8 or a plain unit of UTF-16, so that no step crosses the cut
// and the first step after it is good (a bad step keeps the code before it).
// Stepping slice by slice then gives exactly the codes of stepping through.
// Escape text is read in one slice.
size_t SliceEnd(std::string_view text, int type, size_t begin) {
  size_t end = std::min(begin + kSliceBytes, text.size());
  switch (type) {
    case UNI_ANSI: return end;
    case UNI_UTF8:
      while (end < text.size() && static_cast<uint8_t>(text[end]) >= 0x80) ++end;
      return end;
    case UNI_UTF16LE:
    case UNI_UTF16BE:
      end -= (end - begin) % 2;
      while (end + 1 < text.size() && !IsPlainUnit(text, end, type)) end += 2;
      return end + 1 < text.size() ? end : text.size();
    default: return text.size();
  }
}

// Appends the list in a text format, each element through its encoder.
void EncodeAppend(const CodePointArray& list, const Writing& writing, std::string& out) {
  switch (writing.target) {
    case UNI_ANSI:
      for (const int32_t code : list) {
        out += static_cast<char>(UNITOANSICODE(code, writing.hCP, writing.lRepl, writing.nRepl));
      }
      break;
    case UNI_UTF8: U8EncodeAppend(list, writing.lRepl, writing.nRepl, writing.lU8Mod, out); break;
    case UNI_UTF16LE:
    case UNI_UTF16BE:
      U16EncodeAppend(writing.target == UNI_UTF16LE ? ByteOrder::Little : ByteOrder::Big, list, writing.lRepl,
                      writing.nRepl, out);
      break;
    default:  // UNI_ESC
      for (const int32_t code : list) out += ESCCHAR(code, writing.lRepl, writing.nRepl, writing.lEscPair);
      break;
  }
}

void PutUnit(ByteOrder order, char* at, uint32_t unit) {
  const auto low = static_cast<char>(unit & 0xFF);
  const auto high = static_cast<char>(unit >> 8);
  at[order == ByteOrder::Little ? 0 : 1] = low;
  at[order == ByteOrder::Little ? 1 : 0] = high;
}

// UTF-8 written as UTF-16 in one pass, without the code point list. ASCII
// (eight bytes at a time) and standard sequences of characters are written
// directly; every other step is the validating stepper's, written by the
// encoder exactly as on the general path, with the code of the step before
// carried over (a bad step keeps it when the handler returns).
std::string Utf8ToUtf16(std::string_view text, int64_t from, const Reading& reading, ByteOrder order, std::string out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  ReserveLarge(out, out.size() + 2 * size);
  std::string buffer(kSliceBytes, '\0');  // stays in cache; at most 16 bytes per round
  char* const first = buffer.data();
  char* dst = first;
  const auto flush = [&] {
    out.append(first, static_cast<size_t>(dst - first));
    dst = first;
  };
  int64_t code = 0;
  for (auto i = static_cast<size_t>(from - 1); i < size;) {
    if (dst - first > static_cast<ptrdiff_t>(kSliceBytes - 16)) flush();
    uint64_t eight = 0x8080808080808080;
    if (i + 8 <= size) std::memcpy(&eight, bytes + i, 8);
    if ((eight & 0x8080808080808080) == 0) {
      for (int k = 0; k < 8; ++k) PutUnit(order, dst + 2 * k, bytes[i + k]);
      dst += 16;
      i += 8;
      code = bytes[i - 1];
      continue;
    }
    const Utf8Unit sequence = bytes[i] < 0x80 ? Utf8Unit{bytes[i], 1} : detail::StandardCharacter(bytes + i, size - i);
    if (sequence.length > 0) {
      const int32_t codePoint = sequence.code;
      if (codePoint < 0x10000) {
        PutUnit(order, dst, static_cast<uint32_t>(codePoint));
        dst += 2;
      } else {
        PutUnit(order, dst, static_cast<uint32_t>(0xD7C0 + (codePoint >> 10)));
        PutUnit(order, dst + 2, static_cast<uint32_t>(0xDC00 | (codePoint & 0x3FF)));
        dst += 4;
      }
      i += static_cast<size_t>(sequence.length);
      code = codePoint;
      continue;
    }
    flush();
    const int64_t next = Step(text, static_cast<int64_t>(i) + 1, reading, &code);
    AppendU16Char(order, out, detail::ClampToElement(code));
    i = static_cast<size_t>(next - 1);
  }
  flush();
  return out;
}

// The plain algorithm over [from, end of text): one step, then its code
// written at once, so that the errors of reading and writing come in text order.
void StepAndWrite(std::string_view text, int64_t from, const Reading& reading, const Writing& writing,
                  std::string& out) {
  CodePointArray one(1);
  int64_t code = 0;
  for (int64_t pos = from; pos <= static_cast<int64_t>(text.size());) {
    pos = Step(text, pos, reading, &code);
    one[0] = detail::ClampToElement(code);
    EncodeAppend(one, writing, out);
  }
}

// A stepped or ANSI text written into a text format, slice by slice, so that
// the code points stay few and in cache. Each slice is first read with
// replacement, which raises nothing; when it holds bad input and the caller
// wants no replacement, it is stepped again by the plain algorithm, which
// raises the errors in order. Otherwise its codes are those of the plain
// algorithm and every one is a character, so writing them raises nothing
// either. Each slice is encoded into a small buffer and then copied to the
// result, whose pages are so touched only once.
std::string Transcode(std::string_view text, int64_t from, const Reading& reading, const Writing& writing,
                      std::string out = {}) {
  if (reading.type == UNI_UTF8 && (writing.target == UNI_UTF16LE || writing.target == UNI_UTF16BE) && !writing.lRepl) {
    const ByteOrder order = writing.target == UNI_UTF16LE ? ByteOrder::Little : ByteOrder::Big;
    return Utf8ToUtf16(text, from, reading, order, std::move(out));
  }
  ReserveLarge(out, out.size() + 2 * text.size());
  Reading silent = reading;
  silent.lRepl = true;
  CodePointArray codes;
  std::string slice;
  for (auto begin = static_cast<size_t>(from - 1); begin < text.size();) {
    const size_t end = SliceEnd(text, reading.type, begin);
    const std::string_view upToEnd = text.substr(0, end);
    const auto first = static_cast<int64_t>(begin) + 1;
    codes.clear();
    bool invalid = false;
    DecodeAppend(upToEnd, first, silent, codes, &invalid);
    if (invalid && !reading.lRepl) {
      StepAndWrite(upToEnd, first, reading, writing, out);
    } else {
      slice.clear();
      EncodeAppend(codes, writing, slice);
      out += slice;
    }
    begin = end;
  }
  return out;
}

// The code points of a value of a known type that matches its kind, as
// UNITOARRAY reads them; `nRepl` is already resolved.
CodePointArray Decode(const UniSource& value, int type, bool lDelBOM, const CodePageMap* hCP, bool lRepl, int64_t nRepl,
                      bool lTitle) {
  const std::string_view text = value.Text();
  switch (type) {
    case UNI_ARRAY: return *value.List();
    case UNI_RTF:
      return std::get<CodePointArray>(RTFTOUNI(text, UNI_ARRAY, false, nullptr, lRepl, InnerReplacement(lRepl, nRepl)));
    case UNI_HTML:
      return std::get<CodePointArray>(
          HTMLTOUNI(text, UNI_ARRAY, false, nullptr, lRepl, InnerReplacement(lRepl, nRepl), lTitle));
    default: {
      CodePointArray out;
      ReserveLarge(out, text.size());
      DecodeAppend(text, FirstPosition(text, type, lDelBOM), {type, hCP, lRepl, nRepl}, out);
      return out;
    }
  }
}

// The list written in a known target type, as ARRAYTOUNI writes it; `nRepl`
// is already resolved.
UniValue Encode(const CodePointArray& list, bool lAddBOM, const Writing& writing, bool lTitle) {
  switch (writing.target) {
    case UNI_ARRAY: return list;
    case UNI_RTF: return UNITORTF(list, UNI_ARRAY, false, nullptr, writing.lRepl, writing.nRepl);
    case UNI_HTML: return UNITOHTML(list, UNI_ARRAY, false, nullptr, writing.lRepl, writing.nRepl, lTitle);
    default: {
      std::string out = lAddBOM ? UNIBOM(writing.target) : std::string();
      EncodeAppend(list, writing, out);
      return out;
    }
  }
}

struct WriteOptions {
  bool lTitle = false;
  bool lEscPair = false;
  bool lU8Mod = false;
};

// <fmt>TOUNI for a source of a stepped format (UTF-8, UTF-16, escape text).
UniValue SteppedToUni(std::string_view operation, int format, std::string_view value, int target, bool lAddBOM,
                      const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl, WriteOptions options) {
  const int64_t repl = Enter(operation, value, target, lRepl, nRepl, TargetReplacement(target));
  switch (target) {
    case UNI_ANSI:  // decoding never replaces for an ANSI target
      return Transcode(value, 1, {format, nullptr, false, kReplacementChar},
                       {UNI_ANSI, hCP, lRepl, repl, false, false});
    case UNI_UTF8:
    case UNI_UTF16LE:
    case UNI_UTF16BE:
    case UNI_ESC:
      return Transcode(value, 1, {format, nullptr, lRepl, repl},
                       {target, nullptr, false, std::nullopt, options.lEscPair, options.lU8Mod},
                       lAddBOM ? UNIBOM(target) : std::string());
    case UNI_ARRAY: return Decode(value, format, true, nullptr, lRepl, repl, false);
    case UNI_RTF: return UNITORTF(value, format, true, nullptr, lRepl, repl);
    case UNI_HTML: return UNITOHTML(value, format, true, nullptr, lRepl, repl, options.lTitle);
    default: RaiseFormatType(operation, value, target); return std::string();
  }
}

// UNITO<fmt> for a text format: UTF-8, UTF-16 or escape text.
std::string UniToText(std::string_view operation, int format, const UniSource& value, std::optional<int> source,
                      bool lDelBOM, const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl,
                      WriteOptions options) {
  const int type = source.value_or(value.DetectType());
  const int64_t repl = Enter(operation, value, type, lRepl, nRepl, ReplacementKind::CodePoint);
  if (!IsKnownType(type) || !KindMatches(value, type)) {
    RaiseFormatType(operation, value, type);
    return std::string();
  }
  const Writing plain{format, nullptr, false, std::nullopt, options.lEscPair, options.lU8Mod};
  // The encoders check the caller's elements, and the code points that an
  // RTF or HTML document spells (such as a lone surrogate).
  const Writing checked{format, nullptr, lRepl, repl, options.lEscPair, options.lU8Mod};
  const auto write = [](const CodePointArray& list, const Writing& writing) {
    std::string out;
    EncodeAppend(list, writing, out);
    return out;
  };
  switch (type) {
    case UNI_ARRAY: return write(*value.List(), checked);
    case UNI_RTF:
      if (format == UNI_ESC) return write(Decode(value, type, false, nullptr, lRepl, repl, false), checked);
      return std::get<std::string>(
          RTFTOUNI(value.Text(), format, false, nullptr, lRepl, repl, options.lEscPair, options.lU8Mod));
    case UNI_HTML:
      if (format == UNI_ESC) return write(Decode(value, type, false, nullptr, lRepl, repl, false), checked);
      return std::get<std::string>(HTMLTOUNI(value.Text(), format, false, nullptr, lRepl, repl, options.lTitle,
                                             options.lEscPair, options.lU8Mod));
    default:
      return Transcode(value.Text(), FirstPosition(value.Text(), type, lDelBOM), {type, hCP, lRepl, repl}, plain);
  }
}

}  // namespace

namespace detail {

ConverterSource ReadConverterSource(std::string_view operation, UniSource value, int source, bool lDelBOM,
                                    const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl) {
  const int64_t repl =
      ResolveReplacement(operation, lRepl, nRepl, ReplacementKind::CodePoint, [&] { return Previews(value, source); });
  if (!IsKnownType(source) || !KindMatches(value, source)) {
    RaiseFormatType(operation, value, source);
    return {};
  }
  return {Decode(value, source, lDelBOM, hCP, lRepl, repl, false), InnerReplacement(lRepl, repl)};
}

}  // namespace detail

UniValue ARRAYTOUNI(const CodePointArray& list, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                    std::optional<int64_t> nRepl, bool lTitle, bool lEscPair, bool lU8Mod) {
  const int64_t repl = Enter("ARRAYTOUNI", list, target, lRepl, nRepl, TargetReplacement(target));
  if (!IsKnownType(target)) {
    RaiseFormatType("ARRAYTOUNI", list, target);
    return std::string();
  }
  return Encode(list, lAddBOM, {target, hCP, lRepl, repl, lEscPair, lU8Mod}, lTitle);
}

CodePointArray UNITOARRAY(UniSource value, std::optional<int> source, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                          std::optional<int64_t> nRepl, bool lTitle) {
  const int type = source.value_or(value.DetectType());
  const int64_t repl = Enter("UNITOARRAY", value, type, lRepl, nRepl, ReplacementKind::CodePoint);
  if (!IsKnownType(type) || !KindMatches(value, type)) {
    RaiseFormatType("UNITOARRAY", value, type);
    return {};
  }
  return Decode(value, type, lDelBOM, hCP, lRepl, repl, lTitle);
}

UniValue U8TOUNI(std::string_view value, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                 std::optional<int64_t> nRepl, bool lTitle, bool lEscPair, bool lU8Mod) {
  return SteppedToUni("U8TOUNI", UNI_UTF8, value, target, lAddBOM, hCP, lRepl, nRepl, {lTitle, lEscPair, lU8Mod});
}

UniValue UL16TOUNI(std::string_view value, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                   std::optional<int64_t> nRepl, bool lTitle, bool lEscPair, bool lU8Mod) {
  return SteppedToUni("UL16TOUNI", UNI_UTF16LE, value, target, lAddBOM, hCP, lRepl, nRepl, {lTitle, lEscPair, lU8Mod});
}

UniValue UB16TOUNI(std::string_view value, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                   std::optional<int64_t> nRepl, bool lTitle, bool lEscPair, bool lU8Mod) {
  return SteppedToUni("UB16TOUNI", UNI_UTF16BE, value, target, lAddBOM, hCP, lRepl, nRepl, {lTitle, lEscPair, lU8Mod});
}

UniValue ESCTOUNI(std::string_view value, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                  std::optional<int64_t> nRepl, bool lTitle, bool lEscPair, bool lU8Mod) {
  return SteppedToUni("ESCTOUNI", UNI_ESC, value, target, lAddBOM, hCP, lRepl, nRepl, {lTitle, lEscPair, lU8Mod});
}

std::string UNITOU8(UniSource value, std::optional<int> source, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                    std::optional<int64_t> nRepl, bool lTitle, bool lU8Mod) {
  return UniToText("UNITOU8", UNI_UTF8, value, source, lDelBOM, hCP, lRepl, nRepl, {lTitle, false, lU8Mod});
}

std::string UNITOUL16(UniSource value, std::optional<int> source, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                      std::optional<int64_t> nRepl, bool lTitle) {
  return UniToText("UNITOUL16", UNI_UTF16LE, value, source, lDelBOM, hCP, lRepl, nRepl, {lTitle, false, false});
}

std::string UNITOUB16(UniSource value, std::optional<int> source, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                      std::optional<int64_t> nRepl, bool lTitle) {
  return UniToText("UNITOUB16", UNI_UTF16BE, value, source, lDelBOM, hCP, lRepl, nRepl, {lTitle, false, false});
}

std::string UNITOESC(UniSource value, std::optional<int> source, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                     std::optional<int64_t> nRepl, bool lEscPair) {
  return UniToText("UNITOESC", UNI_ESC, value, source, lDelBOM, hCP, lRepl, nRepl, {false, lEscPair, false});
}

}  // namespace tessaron

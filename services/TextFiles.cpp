#include "TextFiles.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "FrontEnd.h"
#include "Sys.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using tessaron::ByteOrder;
using tessaron::CodePointArray;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kRtfOpening = "{\\rtf1";

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The format type of each file-type code, code 1 first.
constexpr std::array<int, 9> kFormatTypes = {
    tessaron::UNI_ANSI,    tessaron::UNI_ANSI,    tessaron::UNI_UTF8,
    tessaron::UNI_UTF8,    tessaron::UNI_UTF16LE, tessaron::UNI_UTF16LE,
    tessaron::UNI_UTF16BE, tessaron::UNI_UTF16BE, tessaron::UNI_ANSI,
};

ByteOrder OrderOf(int fileType) {
  return fileType == FILE_UTF16BE || fileType == FILE_UTF16BE_NOMARK ? ByteOrder::Big : ByteOrder::Little;
}

constexpr int64_t kSurrogateHalfLength = 3;

struct Utf8Unit {
  int32_t code;
  int64_t length;
};

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A well-formed sequence of standard UTF-8 of two to four bytes at `b`, with
// `left` bytes left in the text, decoded; length 0 for anything else (over-
// long forms, surrogate halves, broken sequences), which the library's
// measurement decides. Three bytes are tried first: the Indic scripts are
// there. Every whole-text walk calls this once per character, so it is
// inlined into them.
[[gnu::always_inline]] inline Utf8Unit StandardUnit(const uint8_t* b, size_t left) {
  // U+0800 to U+0FFF, where the Indic scripts begin: no surrogate and no
  // non-character lies there, so three byte tests make the whole check.
  if (b[0] == 0xE0 && left >= 3 && (b[1] & 0xE0) == 0xA0 && IsContinuation(b[2])) {
    return {(b[1] & 0x3F) << 6 | (b[2] & 0x3F), 3};
  }
  if ((b[0] & 0xF0) == 0xE0 && left >= 3 && IsContinuation(b[1]) && IsContinuation(b[2])) {
    const int32_t code = (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
    if (code >= 0x800 && !(code >= tessaron::kHighSurrogateFirst && code <= tessaron::kLowSurrogateLast)) {
      return {code, 3};
    }
    return {0, 0};
  }
  if (left >= 2 && b[0] >= 0xC2 && b[0] <= 0xDF && IsContinuation(b[1])) {
    return {(b[0] & 0x1F) << 6 | (b[1] & 0x3F), 2};
  }
  if (left >= 4 && b[0] >= 0xF0 && b[0] <= 0xF4 && IsContinuation(b[1]) && IsContinuation(b[2]) &&
      IsContinuation(b[3])) {
    const int32_t code = (b[0] & 0x07) << 18 | (b[1] & 0x3F) << 12 | (b[2] & 0x3F) << 6 | (b[3] & 0x3F);
    if (code >= 0x10000 && code <= tessaron::kMaxCodePoint) return {code, 4};
  }
  return {0, 0};
}

// The unit at byte position p (1-based) of a UTF-8 text where neither a
// 7-bit byte nor a standard character begins: a non-character, which
// decodes over the whole sequence as the library's stepper decodes it; half
// a surrogate pair without its other half, one undecodable unit of three
// bytes; anything else malformed, one undecodable byte, so that the byte
// after it is read again and no following character is lost.
Utf8Unit NonStandardUnitAt(std::string_view text, int64_t p) {
  const auto measured = tessaron::detail::U8ValidatingMeasure(text, p);
  switch (measured.error) {
    case 0: return {static_cast<int32_t>(measured.code), measured.length};
    case tessaron::UNIERR_CODEPOINT: {
      int64_t length = 0;
      tessaron::U8INC(text, p, 0, false, false, std::nullopt, nullptr, &length);
      const bool inRange = measured.code >= 0 && measured.code <= tessaron::kMaxCodePoint;
      return {inRange ? static_cast<int32_t>(measured.code) : kUndecodable, length};
    }
    case tessaron::UNIERR_SURROGATE: return {kUndecodable, kSurrogateHalfLength};
    default: return {kUndecodable, 1};
  }
}

// Walks a UTF-8 text unit by unit: runs of 7-bit bytes go to `onAscii` as a
// whole, every other unit to `onUnit` with its code point or kUndecodable.
template <class OnAscii, class OnUnit>
void WalkUtf8(std::string_view text, OnAscii&& onAscii, OnUnit&& onUnit) {
  const uint8_t* bytes = Bytes(text);
  size_t i = 0;
  while (i < text.size()) {
    if (bytes[i] < 0x80) {
      const size_t run = tessaron::AsciiPrefixLength(text.substr(i));
      onAscii(text.substr(i, run));
      i += run;
      continue;
    }
    Utf8Unit unit = StandardUnit(bytes + i, text.size() - i);
    if (unit.length == 0) unit = NonStandardUnitAt(text, static_cast<int64_t>(i) + 1);
    onUnit(unit.code);
    i += static_cast<size_t>(unit.length);
  }
}

// The length of the longest beginning of the text made of 7-bit bytes and
// well-formed standard UTF-8 characters, all of which ISU8 accepts.
size_t StandardUtf8PrefixLength(std::string_view text) {
  const uint8_t* bytes = Bytes(text);
  size_t i = 0;
  while (i < text.size()) {
    if (bytes[i] < 0x80) {
      i += tessaron::AsciiPrefixLength(text.substr(i));
      continue;
    }
    const Utf8Unit unit = StandardUnit(bytes + i, text.size() - i);
    if (unit.length == 0 || !tessaron::ISUNICHAR(unit.code)) break;
    i += static_cast<size_t>(unit.length);
  }
  return i;
}

// ISU8 of the text. ISU8 tests a text unit by unit from its start, so the
// standard beginning is passed over here with a cheaper test and ISU8 only
// sees the rest.
bool IsUtf8(std::string_view text) { return tessaron::ISU8(text.substr(StandardUtf8PrefixLength(text))); }

// The 16-bit unit at byte offset i, or kUndecodable when only one byte is left.
int32_t UnitAt(const uint8_t* bytes, size_t size, size_t i, ByteOrder order) {
  if (i + 1 >= size) return kUndecodable;
  return order == ByteOrder::Little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1];
}

// Walks a UTF-16 text by the library's plain steps: a surrogate pair is one
// character, any other unit (a lone surrogate included) stands for itself.
template <class OnUnit>
void WalkUtf16(std::string_view text, ByteOrder order, OnUnit&& onUnit) {
  const uint8_t* bytes = Bytes(text);
  for (size_t i = 0; i < text.size();) {
    const int32_t unit = UnitAt(bytes, text.size(), i, order);
    const int32_t next = tessaron::IsHighSurrogate(unit) ? UnitAt(bytes, text.size(), i + 2, order) : 0;
    if (tessaron::IsLowSurrogate(next)) {
      onUnit(static_cast<int32_t>(tessaron::SURRTOUPCODE(unit, next)));
      i += 4;
    } else {
      onUnit(unit);
      i += 2;
    }
  }
}

// Sinks take the code points of a text one by one, runs of 7-bit characters
// as a whole. Each writes one buffer type into memory reserved up front, so a
// whole-text conversion touches its result once and allocates nothing per
// character.

struct ArraySink {
  explicit ArraySink(size_t maxCount) { ReserveLarge(list, maxCount); }
  void Ascii(std::string_view run) { list.insert(list.end(), Bytes(run), Bytes(run) + run.size()); }
  void operator()(int32_t code) { list.push_back(code); }
  CodePointArray list;
};

// Each code point as one ANSI byte: the writing map's byte, the code point
// itself up to 255, else "?".
struct AnsiSink {
  explicit AnsiSink(size_t maxBytes) : out(maxBytes) {}
  void Ascii(std::string_view run) {
    for (const char c : run) (*this)(c);
  }
  void operator()(int32_t code) {
    const int32_t held = writing.Find(code);
    const bool identity = code >= 0 && code <= 255;
    out.Put(static_cast<char>(held != tessaron::CodePageMap::kNotHeld ? held : identity ? code : '?'));
  }
  const tessaron::CodePageMap writing = AnsiWritingCodePage();
  tessaron::ChunkedText out;
};

// True for the characters of the Basic Multilingual Plane below the
// surrogates, where the scripts of the program live: the sinks write them
// directly and leave the rest to the library's encoders.
bool IsLowBmpCharacter(int32_t code) { return code >= 0 && code < tessaron::kHighSurrogateFirst; }

// UTF-8 with U+FFFD for what is no character.
struct Utf8Sink {
  explicit Utf8Sink(size_t maxBytes) : out(maxBytes) {}
  void Ascii(std::string_view run) { out.Append(run); }
  void operator()(int32_t code) {
    if (!IsLowBmpCharacter(code)) [[unlikely]] {
      PutOther(code);
    } else if (code < 0x80) {
      out.Put(static_cast<char>(code));
    } else if (code < 0x800) {
      out.Put(0xC0 | code >> 6, Continuation(code));
    } else {
      out.Put(0xE0 | code >> 12, Continuation(code >> 6), Continuation(code));
    }
  }
  void PutOther(int32_t code) { out.Append(tessaron::U8CHAR(code, true)); }
  static char Continuation(int32_t bits) { return static_cast<char>(0x80 | (bits & 0x3F)); }
  tessaron::ChunkedText out;
};

// UTF-16 in the given byte order with U+FFFD for what is no character.
struct Utf16Sink {
  Utf16Sink(ByteOrder byteOrder, size_t maxBytes) : order(byteOrder), out(maxBytes) {}
  void Ascii(std::string_view run) {
    for (const char c : run) (*this)(c);
  }
  void operator()(int32_t code) {
    if (!IsLowBmpCharacter(code)) [[unlikely]] {
      PutOther(code);
      return;
    }
    const char low = static_cast<char>(code & 0xFF);
    const char high = static_cast<char>(code >> 8);
    if (order == ByteOrder::Little) {
      out.Put(low, high);
    } else {
      out.Put(high, low);
    }
  }
  void PutOther(int32_t code) {
    out.Append(order == ByteOrder::Little ? tessaron::UL16CHAR(code, true) : tessaron::UB16CHAR(code, true));
  }
  ByteOrder order;
  tessaron::ChunkedText out;
};

// The code points handed to a sink. Every character below the surrogates is
// written as one character that UNICODELEN counts once; for anything else
// the count is not sure.
struct CodeCount {
  int64_t codes = 0;
  bool sure = true;
};

// Passes the code points on to a sink and counts them.
template <class Sink>
struct CountingSink {
  void Ascii(std::string_view run) {
    sink.Ascii(run);
    count.codes += static_cast<int64_t>(run.size());
  }
  void operator()(int32_t code) {
    sink(code);
    ++count.codes;
    if (!IsLowBmpCharacter(code)) [[unlikely]] count.sure = false;
  }
  Sink& sink;
  CodeCount& count;
};

// The most bytes one code point takes in UTF-8 or UTF-16. The sinks reserve
// that much for every code point they may get: reserved memory that is never
// written costs nothing, and the result is never moved while it grows.
constexpr size_t kMaxBytesPerCode = 4;

// Calls `feed` with the sink of the buffer type and returns what it wrote;
// the empty text for a type that no sink writes.
template <class Feed>
std::string Encode(int fileType, size_t maxCodes, Feed&& feed) {
  const size_t maxBytes = maxCodes * kMaxBytesPerCode;
  switch (fileType) {
    case FILE_ANSI: {
      AnsiSink sink(maxCodes);
      feed(sink);
      return sink.out.Take();
    }
    case FILE_UTF8: {
      Utf8Sink sink(maxBytes);
      feed(sink);
      return sink.out.Take();
    }
    case FILE_UTF16LE:
    case FILE_UTF16BE: {
      Utf16Sink sink(OrderOf(fileType), maxBytes);
      feed(sink);
      return sink.out.Take();
    }
    default: return "";
  }
}

CodePointArray DecodeRtf(std::string_view text) {
  return std::get<CodePointArray>(tessaron::RTFTOUNI(text, tessaron::UNI_ARRAY, false, nullptr, true));
}

template <class Sink>
void FeedCodes(const CodePointArray& list, Sink& sink) {
  for (const int32_t code : list) sink(code);
}

// Hands the code points of a text of the type to the sink.
template <class Sink>
void Decode(std::string_view text, int fileType, Sink& sink) {
  switch (fileType) {
    case FILE_ANSI:
    case FILE_ASCII: {
      const tessaron::CodePageMap reading = AnsiReadingCodePage();
      for (const uint8_t byte : text) sink(reading.Resolve(byte));
      return;
    }
    case FILE_UTF8:
    case FILE_UTF8_NOMARK:
      WalkUtf8(text, [&](std::string_view run) { sink.Ascii(run); }, sink);
      return;
    case FILE_UTF16LE:
    case FILE_UTF16LE_NOMARK:
    case FILE_UTF16BE:
    case FILE_UTF16BE_NOMARK: WalkUtf16(text, OrderOf(fileType), sink); return;
    case FILE_RTF: FeedCodes(DecodeRtf(text), sink); return;
    default: return;
  }
}

void AppendRtfChars(const CodePointArray& list, std::string& rtf) {
  for (const int32_t code : list) rtf += tessaron::RTFCHAR(code, true);
}

std::string RtfDocument(const CodePointArray& list, std::optional<bool> lUni,
                        std::optional<std::string> fontName, std::optional<int> fontSize, const Sys* oSys) {
  if (!oSys) throw std::invalid_argument("ARRAY2UNICODE: an RTF document needs the settings object");
  const bool unicode = lUni.value_or(true);
  const std::string font = fontName.value_or(unicode ? "Arial" : "Times New Roman");
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0";
  rtf += unicode ? "\\fnil\\fcharset1" : "\\froman";
  rtf += " " + font + ";}}\r\n{\\*\\generator Veltrana " + oSys->cVersion + ";}";
  rtf += "\\viewkind4\\uc1\\pard\\f0\\fs" + std::to_string(2 * fontSize.value_or(10)) + " ";
  rtf.reserve(rtf.size() + list.size() * 2);
  AppendRtfChars(list, rtf);
  return rtf + "}";
}

}  // namespace

int UNICODETYPE(std::string& text, int* fileType) {
  int found = FILE_ANSI;
  int type = FILE_ANSI;
  if (text.starts_with(kUtf8Mark)) {
    text.erase(0, kUtf8Mark.size());
    found = type = FILE_UTF8;
  } else if (text.starts_with(kUtf16LeMark)) {
    text.erase(0, kUtf16LeMark.size());
    found = type = FILE_UTF16LE;
  } else if (text.starts_with(kUtf16BeMark)) {
    text = tessaron::U16SWAP(std::string_view(text).substr(kUtf16BeMark.size()));
    found = FILE_UTF16BE;
    type = FILE_UTF16LE;
  } else if (text.starts_with(kRtfOpening)) {
    found = type = FILE_RTF;
  } else if (tessaron::ISASC(text) && !IsBlankText(text)) {
    // Plain 7-bit ASCII is ANSI.
  } else if (IsUtf8(text)) {
    type = FILE_UTF8;  // also a text that is empty or nothing but blanks and line breaks
  }
  if (fileType) *fileType = found;
  return type;
}

std::string UNICODEBOF(int fileType) {
  switch (fileType) {
    case FILE_UTF8: return std::string(kUtf8Mark);
    case FILE_UTF16LE: return std::string(kUtf16LeMark);
    case FILE_UTF16BE: return std::string(kUtf16BeMark);
    case FILE_RTF: return std::string(kRtfOpening) + " ";
    default: return "";
  }
}

int UNICODETYPETOUNITYPE(int fileType) { return kFormatTypes.at(static_cast<size_t>(fileType - 1)); }

int64_t UNICODELEN(std::string_view text, int fileType) {
  int64_t count = 0;
  switch (fileType) {
    case FILE_ANSI: return static_cast<int64_t>(text.size());
    case FILE_UTF8:
      WalkUtf8(text, [&](std::string_view run) { count += static_cast<int64_t>(run.size()); }, [&](int32_t) { ++count; });
      return count;
    case FILE_UTF16LE:
    case FILE_UTF16BE:
      WalkUtf16(text, OrderOf(fileType), [&](int32_t) { ++count; });
      return count;
    case FILE_RTF: return static_cast<int64_t>(DecodeRtf(text).size());
    default: return 0;
  }
}

bool ISUNICODE(std::string_view text) {
  for (size_t i = 1; i < text.size(); i += 2) {
    if (text[i] != '\0') return true;
  }
  return false;
}

CodePointArray UNICODE2ARRAY(std::string_view text, int fileType, bool status) {
  if (status) STAT("Converting text to array");
  ArraySink sink(text.size());
  Decode(text, fileType, sink);
  return std::move(sink.list);
}

std::string ARRAY2UNICODE(const CodePointArray& list, int fileType, bool status, std::optional<bool> lUni,
                          std::optional<std::string> fontName, std::optional<int> fontSize, const Sys* oSys) {
  if (status) STAT("Converting array to text");
  if (fileType == FILE_RTF) return RtfDocument(list, lUni, std::move(fontName), fontSize, oSys);
  return Encode(fileType, list.size(), [&](auto& sink) { FeedCodes(list, sink); });
}

std::string ConvertText(std::string_view text, int fromType, int toType, bool status, int64_t* length) {
  if (status) {
    STAT("Converting text to array");
    STAT("Converting array to text");
  }
  if (!length) return Encode(toType, text.size(), [&](auto& sink) { Decode(text, fromType, sink); });
  CodeCount count;
  std::string converted = Encode(toType, text.size(), [&](auto& sink) {
    CountingSink counting{sink, count};
    Decode(text, fromType, counting);
  });
  // A target that no sink writes gives the empty text, which is counted at no cost.
  *length = count.sure && !converted.empty() ? count.codes : UNICODELEN(converted, toType);
  return converted;
}

std::string ANSITORTF(std::string_view text) {
  std::string rtf;
  AppendRtfChars(UNICODE2ARRAY(text, FILE_ANSI, false), rtf);
  return rtf;
}


}  // namespace veltrana

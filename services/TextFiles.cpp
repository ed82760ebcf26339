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
using tessaron::kCrLf;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kRtfOpening = "{\\rtf1";

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The format type of each file-type code, code 1 first.
// clang-format off
constexpr std::array<int, 9> kFormatTypes = {
    tessaron::UNI_ANSI,    tessaron::UNI_ANSI,    tessaron::UNI_UTF8,
    tessaron::UNI_UTF8,    tessaron::UNI_UTF16LE, tessaron::UNI_UTF16LE,
    tessaron::UNI_UTF16BE, tessaron::UNI_UTF16BE, tessaron::UNI_ANSI,
};
// clang-format on

ByteOrder OrderOf(int fileType) {
  return fileType == FILE_UTF16BE || fileType == FILE_UTF16BE_NOMARK ? ByteOrder::Big : ByteOrder::Little;
}

// Walks a UTF-16 text of the file type by the library's plain steps.
template <class OnUnit>
void WalkUtf16(std::string_view text, int fileType, OnUnit&& onUnit) {
  if (OrderOf(fileType) == ByteOrder::Little) {
    tessaron::U16WalkPlain<ByteOrder::Little>(text, onUnit);
  } else {
    tessaron::U16WalkPlain<ByteOrder::Big>(text, onUnit);
  }
}

// Sinks take the code points of a text one by one, runs of 7-bit characters
// as a whole. Each writes one buffer type into memory reserved up front, so a
// whole-text conversion touches its result once and allocates nothing per
// character.

struct ArraySink {
  explicit ArraySink(size_t maxCount) { ReserveLarge(list, maxCount); }
  void PutAscii(std::string_view run) { list.insert(list.end(), Bytes(run), Bytes(run) + run.size()); }
  void Put(int32_t code) { list.push_back(code); }
  CodePointArray list;
};

// Each code point as one ANSI byte: the writing map's byte, the code point
// itself up to 255, else "?".
struct AnsiSink {
  explicit AnsiSink(size_t maxBytes) : out(maxBytes) {}
  void PutAscii(std::string_view run) {
    for (const char c : run) Put(c);
  }
  void Put(int32_t code) {
    const int32_t held = writing.Find(code);
    const bool identity = code >= 0 && code <= 255;
    out.Put(static_cast<char>(held != tessaron::CodePageMap::kNotHeld ? held : identity ? code : '?'));
  }
  std::string Take() { return out.Take(); }
  const tessaron::CodePageMap writing = AnsiWritingCodePage();
  tessaron::ChunkedText out;
};

// True for the characters of the Basic Multilingual Plane below the
// surrogates, where the scripts of the program live.
bool IsLowBmpCharacter(int32_t code) { return code >= 0 && code < tessaron::kHighSurrogateFirst; }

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
  void PutAscii(std::string_view run) {
    sink.PutAscii(run);
    count.codes += static_cast<int64_t>(run.size());
  }
  void Put(int32_t code) {
    sink.Put(code);
    ++count.codes;
    if (!IsLowBmpCharacter(code)) [[unlikely]]
      count.sure = false;
  }
  Sink& sink;
  CodeCount& count;
};

// The most bytes one code point takes in UTF-8 or UTF-16. The sinks reserve
// that much for every code point they may get: reserved memory that is never
// written costs nothing, and the result is never moved while it grows.
constexpr size_t kMaxBytesPerCode = 4;

template <class Sink, class Feed>
std::string Fed(Sink&& sink, Feed& feed) {
  feed(sink);
  return sink.Take();
}

// Calls `feed` with the sink of the buffer type and returns what it wrote;
// the empty text for a type that no sink writes.
template <class Feed>
std::string Encode(int fileType, size_t maxCodes, Feed&& feed) {
  const size_t maxBytes = maxCodes * kMaxBytesPerCode;
  switch (fileType) {
    case FILE_ANSI: return Fed(AnsiSink(maxCodes), feed);
    case FILE_UTF8: return Fed(tessaron::Utf8Writer(maxBytes), feed);
    case FILE_UTF16LE: return Fed(tessaron::Utf16LeWriter(maxBytes), feed);
    case FILE_UTF16BE: return Fed(tessaron::Utf16BeWriter(maxBytes), feed);
    default: return "";
  }
}

// The characters of an RTF document, its bytes read as ANSI text is read.
CodePointArray DecodeRtf(std::string_view text) {
  const tessaron::CodePageMap reading = AnsiReadingCodePage();
  return std::get<CodePointArray>(
      tessaron::RTFTOUNI(text, tessaron::UNI_ARRAY, false, nullptr, true, std::nullopt, false, false, &reading));
}

// The ANSI text of an RTF document, as its reader gives it to an ANSI
// target: its bytes as they stand, the fallback of each \u and the ANSI
// text of an \upr group.
std::string RtfAnsiText(std::string_view text) {
  const tessaron::CodePageMap writing = AnsiWritingCodePage();
  return std::get<std::string>(tessaron::RTFTOUNI(text, tessaron::UNI_ANSI, false, &writing, true));
}

template <class Sink>
void FeedCodes(const CodePointArray& list, Sink& sink) {
  for (const int32_t code : list) sink.Put(code);
}

// Hands the code points of a text of the type to the sink.
template <class Sink>
void Decode(std::string_view text, int fileType, Sink& sink) {
  switch (fileType) {
    case FILE_ANSI:
    case FILE_ASCII: {
      const tessaron::CodePageMap reading = AnsiReadingCodePage();
      for (const uint8_t byte : text) sink.Put(reading.Resolve(byte));
      return;
    }
    case FILE_UTF8:
    case FILE_UTF8_NOMARK:
      tessaron::U8WalkLenient(
          text, [&](std::string_view run) { sink.PutAscii(run); }, [&](int32_t code) { sink.Put(code); });
      return;
    case FILE_UTF16LE:
    case FILE_UTF16LE_NOMARK:
    case FILE_UTF16BE:
    case FILE_UTF16BE_NOMARK: WalkUtf16(text, fileType, [&](int32_t code) { sink.Put(code); }); return;
    case FILE_RTF: FeedCodes(DecodeRtf(text), sink); return;
    default: return;
  }
}

// The RTF text of the code points; with `ansiReading`, for a document whose
// bytes read through it.
void AppendRtfChars(const CodePointArray& list, std::string& rtf, const tessaron::CodePageMap* ansiReading = nullptr) {
  for (const int32_t code : list) rtf += tessaron::RTFCHAR(code, true, std::nullopt, ansiReading);
}

std::string RtfDocument(const CodePointArray& list, std::optional<bool> lUni, std::optional<std::string> fontName,
                        std::optional<int> fontSize, const Sys* oSys) {
  if (!oSys) throw std::invalid_argument("ARRAY2UNICODE: an RTF document needs the settings object");
  const bool unicode = lUni.value_or(true);
  const std::string font = fontName.value_or(unicode ? "Arial" : "Times New Roman");
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0";
  rtf += unicode ? "\\fnil\\fcharset1" : "\\froman";
  rtf += " " + font + ";}}" + kCrLf + "{\\*\\generator Veltrana " + oSys->cVersion + ";}";
  rtf += "\\viewkind4\\uc1\\pard\\f0\\fs" + std::to_string(2 * fontSize.value_or(10)) + " ";
  rtf.reserve(rtf.size() + list.size() * 2);
  const tessaron::CodePageMap reading = AnsiReadingCodePage();
  AppendRtfChars(list, rtf, &reading);
  return rtf + "}";
}

}  // namespace

int UNICODETYPE(std::string& text, int* fileType, bool* standardUtf8) {
  if (standardUtf8) *standardUtf8 = false;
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
  } else if (const size_t standard = tessaron::StandardPrefixLength(text);
             standard == text.size() || tessaron::ISU8(std::string_view(text).substr(standard))) {
    // ISU8 itself passes over the standard beginning first.
    type = FILE_UTF8;  // also a text that is empty or nothing but blanks and line breaks
    if (standardUtf8) *standardUtf8 = standard == text.size();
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
      tessaron::U8WalkLenient(
          text, [&](std::string_view run) { count += static_cast<int64_t>(run.size()); }, [&](int32_t) { ++count; });
      return count;
    case FILE_UTF16LE:
    case FILE_UTF16BE: WalkUtf16(text, fileType, [&](int32_t) { ++count; }); return count;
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
  if (fromType == FILE_RTF && toType == FILE_ANSI) {
    std::string converted = RtfAnsiText(text);
    if (length) *length = static_cast<int64_t>(converted.size());
    return converted;
  }
  if (!length) return Encode(toType, text.size(), [&](auto& sink) { Decode(text, fromType, sink); });
  CodeCount count;
  std::string converted = Encode(toType, text.size(), [&](auto& sink) {
    CountingSink<std::remove_reference_t<decltype(sink)>> counting{sink, count};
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

#include "ReEncoding.h"

#include <algorithm>
#include <array>
#include <string>

#include "RoutineKit.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

struct OutputSettings {
  int nOutType;
  bool lOutUni;
  const char* cOutFont;
};

// UNIANSICONV's output for nAnunType 1, 2 and 3.
constexpr std::array<OutputSettings, 3> kAnsiConvOutputs = {{
    {FILE_ANSI, false, "Ansi"},
    {FILE_UTF8, true, "UDev"},
    {FILE_UTF16LE, true, "UDev"},
}};

// UNICODEMARK's output type when adding the mark of nMarkType 1, 2 and 3.
constexpr std::array<int, 3> kMarkedTypes = {FILE_UTF8, FILE_UTF16LE, FILE_UTF16BE};

void SetOutput(const RoutineRun& run, const OutputSettings& output) {
  run.SetOutput(output.nOutType, output.lOutUni, output.cOutFont);
}

std::string InputFont(const Sys& s) { return s.nInType == FILE_ANSI ? "Ansi" : "UDev"; }

// True for a code that the input held but no Unicode encoder writes: a unit
// that did not decode (kUndecodable), half a surrogate pair or a
// noncharacter. It is reported invalid.
bool IsUndecodable(int32_t code) { return !tessaron::ISUNICHAR(code); }

// Walks the code points for the report: CR and LF end a line (CR LF ends
// one) after `visit` has seen them; `visit` gets every code point with its
// position, counted from 1, and the run's reporter.
template <typename Visit>
void WalkLines(Sys& s, const CodeStream& codes, Visit visit) {
  BadCharacters bad(s, codes, false);
  for (size_t k = 0; codes.Has(k); ++k) {
    const int32_t code = codes[k];
    const int64_t position = static_cast<int64_t>(k) + 1;
    visit(code, position, bad);
    if (code == '\r' || code == '\n') bad.lines().Break(code, codes.At(k + 1), position);
  }
}

// Writes the code points as ANSI bytes into cOutBuff: a code point the ANSI
// map or identity cannot write is reported with its line and position, and
// the report's mark takes its place. An undecodable code is invalid, any
// other code point without a byte untransformable.
void WriteAnsiChecked(Sys& s, const CodeStream& codes) {
  const tessaron::CodePageMap writing = AnsiWritingCodePage();
  s.cOutBuff.reserve(codes.MostCodes());
  WalkLines(s, codes, [&](int32_t code, int64_t position, BadCharacters& bad) {
    const int32_t held = writing.Find(code);
    if (code == '\r' || code == '\n') {
      s.cOutBuff.push_back(static_cast<char>(code));
    } else if (held != tessaron::CodePageMap::kNotHeld) {
      s.cOutBuff.push_back(static_cast<char>(held));
    } else if (code >= 0 && code <= 255) {
      s.cOutBuff.push_back(static_cast<char>(code));
    } else {
      s.cOutBuff += bad.Report(int64_t{code}, position, IsUndecodable(code));
    }
  });
}

// True when a UTF-8 or UTF-16 text holds U+FFFD: what a conversion writes
// for a unit that did not decode.
bool HoldsReplacement(std::string_view text, int type) {
  std::string_view replacement;
  size_t unit = 2;
  switch (type) {
    case FILE_UTF8:
      replacement = "\xEF\xBF\xBD";
      unit = 1;
      break;
    case FILE_UTF16LE: replacement = "\xFD\xFF"; break;
    case FILE_UTF16BE: replacement = "\xFF\xFD"; break;
    default: return false;
  }
  for (size_t at = text.find(replacement); at != std::string_view::npos; at = text.find(replacement, at + 1)) {
    if (at % unit == 0) return true;
  }
  return false;
}

// The bytes of UTF-8 text converted at a time where the output is drained.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Where the first unit of the lenient walk that ends at or past `limit`
// ends, stepping from `start`, the start of a unit: a piece of UTF-8 that
// ends there decodes as it does within the whole text.
std::size_t UnitEndFrom(std::string_view text, std::size_t start, std::size_t limit) {
  std::size_t at = start;
  while (at < limit) {
    // A run of standard characters is passed at once; a continuation byte
    // here is a unit of its own, which starts none.
    const bool continuation = (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80;
    if (!continuation) at += tessaron::StandardPrefixLength(text.substr(at, limit - at));
    if (at < limit) at += static_cast<std::size_t>(tessaron::U8LenientStep(text, at).length);
  }
  return std::min(at, text.size());
}

// The last 7-bit byte of the few before `limit`, past `start`, the start of
// a unit: a unit of more than one byte holds none. Else `start` itself.
std::size_t UnitStartNear(std::string_view text, std::size_t start, std::size_t limit) {
  constexpr std::size_t kLookBack = 4096;
  const std::size_t from = limit - std::min(limit - start, kLookBack);
  for (std::size_t at = limit; at > from; --at) {
    if (static_cast<uint8_t>(text[at - 1]) < 0x80) return at - 1;
  }
  return start;
}

// ConvertText into cOutBuff, where the output is kept whole; a UTF-8 text
// converted a piece at a time, each piece handed to the output's drain.
// True when the output holds U+FFFD.
bool ConvertIntoOutput(Sys& s, std::string_view text, int fromType, int toType, bool status) {
  const OutDrainFn* drain = OutputDrain(s);
  if (!drain || fromType != FILE_UTF8 || text.empty()) {
    s.cOutBuff = ConvertText(text, fromType, toType, status);
    return HoldsReplacement(s.cOutBuff, toType);
  }
  s.cOutBuff.clear();
  bool replaced = false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t limit = std::min(text.size(), start + kPieceBytes);
    const std::size_t end = UnitEndFrom(text, UnitStartNear(text, start, limit), limit);
    const std::string converted = ConvertText(text.substr(start, end - start), fromType, toType, status && start == 0);
    replaced = replaced || HoldsReplacement(converted, toType);
    (*drain)(converted);
    start = end;
  }
  return replaced;
}

// ConvertIntoOutput into a Unicode type, with each undecodable code of the
// input reported invalid with its line and position; the U+FFFD written in
// its place is its mark. Only an output that holds U+FFFD is looked into.
void ConvertReportingUndecodable(Sys& s, std::string_view text, int fromType, int toType, bool status) {
  if (!ConvertIntoOutput(s, text, fromType, toType, status)) return;
  const CodeStream codes(text, fromType, false);
  WalkLines(s, codes, [](int32_t code, int64_t position, BadCharacters& bad) {
    if (IsUndecodable(code)) bad.Report(int64_t{code}, position, true);
  });
}

}  // namespace

void UNIUTF8(Sys& oSys) {
  const RoutineRun run(oSys);
  run.InProgress();
  if (oSys.nUtf8Type == 1) {
    oSys.cInFont = "UDev";
    SetOutput(run, {FILE_ANSI, false, "Ansi"});
    // The UTF-8 bytes are handed on as ANSI text, written without a mark.
    ConvertReportingUndecodable(oSys, oSys.cInBuff, oSys.nInType, FILE_UTF8, true);
  } else {
    oSys.cInFont = "Ansi";
    SetOutput(run, {FILE_UTF16LE, true, "UDev"});
    // The bytes of an ANSI or UTF-8 input as they stand; any other input
    // through its ANSI text.
    const bool asTheyStand = oSys.nInType == FILE_ANSI || oSys.nInType == FILE_UTF8;
    std::string converted;
    const std::string_view bytes = asTheyStand
                                       ? std::string_view(oSys.cInBuff)
                                       : (converted = ConvertText(oSys.cInBuff, oSys.nInType, FILE_ANSI, false));
    ConvertReportingUndecodable(oSys, bytes, FILE_UTF8, FILE_UTF16LE, false);
  }
  run.Completed();
}

void UNIANSICONV(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = InputFont(oSys);
  SetOutput(run, kAnsiConvOutputs.at(static_cast<size_t>(oSys.nAnunType - 1)));
  oSys.cOutBuff.clear();
  if (oSys.nInType != FILE_ANSI && oSys.nOutType == FILE_ANSI) {
    const CodeStream codes = InputCodes(oSys);
    run.InProgress();
    WriteAnsiChecked(oSys, codes);
  } else {
    // U+FFFD stands in the place of each character reported.
    ConvertReportingUndecodable(oSys, oSys.cInBuff, oSys.nInType, oSys.nOutType, true);
  }
  run.Completed();
}

void UNICODEMARK(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = InputFont(oSys);
  oSys.cOutBuff.clear();
  // A file tells its mark by the type it was found with; text from the
  // window has no file type as found and tells it by the buffer's type.
  const int found = oSys.lInFile ? oSys.nInTypeF.value_or(oSys.nInType) : oSys.nInType;
  int outType = 0;
  if (oSys.nEditType == 1) {
    if (IsMarkedType(found) || found == FILE_RTF) run.Stop(oSys.cInFile + " is already marked as a Unicode file.");
    outType = kMarkedTypes.at(static_cast<size_t>(oSys.nMarkType - 1));
  } else {
    if (!IsMarkedType(found)) run.Stop(oSys.cInFile + " is not marked as a Unicode file.");
    outType = found + 1;  // the unmarked twin of the type found
  }
  run.SetOutput(outType, true, "UDev");
  // The text in the byte order it had: a UTF-16BE file was turned
  // little-endian on reading.
  const bool turned = outType == FILE_UTF16BE_NOMARK && oSys.nInType == FILE_UTF16LE;
  oSys.cOutBuff = turned ? tessaron::U16SWAP(oSys.cInBuff) : oSys.cInBuff;
  run.Completed();
}

}  // namespace veltrana

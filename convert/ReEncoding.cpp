#include "ReEncoding.h"

#include <array>
#include <functional>
#include <string>

#include "ErrorReport.h"
#include "FrontEnd.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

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

void SetOutput(Sys& s, const OutputSettings& output) {
  s.nOutType = output.nOutType;
  s.lOutUni = output.lOutUni;
  s.cOutFont = output.cOutFont;
}

std::string InputFont(const Sys& s) { return s.nInType == FILE_ANSI ? "Ansi" : "UDev"; }

void ReportInProgress(const Sys& s) { STAT(s.cConvType + ": in progress"); }
void ReportCompleted(const Sys& s) { STATEND(s.cConvType + " completed"); }

// Writes the code points as ANSI bytes into cOutBuff, counting lines as it
// goes: CR and LF end a line (CR LF ends one), a code point the ANSI map or
// identity cannot write is reported with its line and position, and
// ERRORCHAR's mark takes its place. A unit that did not decode is invalid,
// any other code point without a byte untransformable.
void WriteAnsiChecked(Sys& s, const CodePointArray& list) {
  const tessaron::CodePageMap writing = AnsiWritingCodePage();
  s.cOutBuff.reserve(list.size());
  int64_t line = 1;
  int64_t lineStart = 1;
  for (size_t k = 0; k < list.size(); ++k) {
    const int32_t code = list[k];
    const int64_t position = static_cast<int64_t>(k) + 1;
    if (code == '\r' || code == '\n') {
      s.cOutBuff.push_back(static_cast<char>(code));
      const bool crBeforeLf = code == '\r' && k + 1 < list.size() && list[k + 1] == '\n';
      if (!crBeforeLf) {
        ++line;
        lineStart = position + 1;
      }
      continue;
    }
    const int32_t held = writing.Find(code);
    if (held != tessaron::CodePageMap::kNotHeld) {
      s.cOutBuff.push_back(static_cast<char>(held));
    } else if (code >= 0 && code <= 255) {
      s.cOutBuff.push_back(static_cast<char>(code));
    } else {
      ERRORCHAR(s, ErrorText{std::cref(list)}, std::nullopt, ErrorChar{int64_t{code}}, line, lineStart, position,
                code == kUndecodable);
    }
  }
}

}  // namespace

void UNIUTF8(Sys& oSys) {
  CallFrame frame;
  ReportInProgress(oSys);
  if (oSys.nUtf8Type == 1) {
    oSys.cInFont = "UDev";
    SetOutput(oSys, {FILE_ANSI, false, "Ansi"});
    oSys.cOutBuff = ConvertText(oSys.cInBuff, oSys.nInType, FILE_UTF8, true);
  } else {
    oSys.cInFont = "Ansi";
    SetOutput(oSys, {FILE_UTF16LE, true, "UDev"});
    const std::string bytes = ConvertText(oSys.cInBuff, oSys.nInType, FILE_ANSI, false);
    oSys.cOutBuff = ConvertText(bytes, FILE_UTF8, FILE_UTF16LE, false);
  }
  ReportCompleted(oSys);
}

void UNIANSICONV(Sys& oSys) {
  CallFrame frame;
  oSys.cInFont = InputFont(oSys);
  SetOutput(oSys, kAnsiConvOutputs.at(static_cast<size_t>(oSys.nAnunType - 1)));
  oSys.cOutBuff.clear();
  oSys.bErrMark = [&oSys](const std::string& mark) { oSys.cOutBuff += mark; };
  if (oSys.nInType != FILE_ANSI && oSys.nOutType == FILE_ANSI) {
    const CodePointArray list = UNICODE2ARRAY(oSys.cInBuff, oSys.nInType, true);
    ReportInProgress(oSys);
    WriteAnsiChecked(oSys, list);
  } else {
    oSys.cOutBuff = ConvertText(oSys.cInBuff, oSys.nInType, oSys.nOutType, true);
  }
  ReportCompleted(oSys);
}

void UNICODEMARK(Sys& oSys) {
  CallFrame frame;
  oSys.cInFont = InputFont(oSys);
  oSys.cOutBuff.clear();
  // A file tells its mark by the type it was found with; text from the
  // window has no file type as found and tells it by the buffer's type.
  const int found = oSys.lInFile ? oSys.nInTypeF.value_or(oSys.nInType) : oSys.nInType;
  if (oSys.nEditType == 1) {
    if (IsMarkedType(found) || found == FILE_RTF) {
      MSGSTOP(oSys.cInFile + " is already marked as a Unicode file.", oSys.cConvType);
      RUNBREAK();
    }
    oSys.nOutType = kMarkedTypes.at(static_cast<size_t>(oSys.nMarkType - 1));
  } else {
    if (!IsMarkedType(found)) {
      MSGSTOP(oSys.cInFile + " is not marked as a Unicode file.", oSys.cConvType);
      RUNBREAK();
    }
    oSys.nOutType = oSys.nInType + 1;  // the unmarked twin of the buffer's type
  }
  oSys.lOutUni = true;
  oSys.cOutFont = "UDev";
  oSys.cOutBuff = oSys.cInBuff;
  ReportCompleted(oSys);
}

}  // namespace veltrana

#include "TextForms.h"

#include <optional>
#include <string_view>

#include "Console.h"
#include "FileChecks.h"
#include "FrontEnd.h"
#include "TextFiles.h"
#include "VeltranaBack.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

// The byte order mark that goes ahead of the output in a text file.
std::string OutputMark(const Sys& oSys) { return IsMarkedType(oSys.nOutType) ? UNICODEBOF(oSys.nOutType) : ""; }

std::string RtfOutput(const Sys& oSys) {
  const Font& font = oSys.hFonts.at(oSys.cOutFont);
  return ARRAY2UNICODE(UNICODE2ARRAY(oSys.cOutBuff, oSys.nOutType, false), FILE_RTF, false, oSys.lOutUni, font.Name,
                       font.Size, &oSys);
}

// An RTF input that is not well formed is read all the same, and the run
// ends with the exit code of a conversion that met bad input.
void WarnOfMalformedInput(const Sys& oSys) {
  const std::optional<std::string> warning = MalformedRtfInput(oSys);
  if (!warning) return;
  if (!IsQuiet()) ConsoleWriteError("\n" + *warning + "\n");
  SetExitCode(kExitBadCharacters);
}

}  // namespace

void BringInputIntoForm(Sys& oSys) {
  int typeFound = FILE_ANSI;
  bool standardUtf8 = false;
  oSys.nInType = UNICODETYPE(oSys.cInBuff, &typeFound, &standardUtf8);
  oSys.nInTypeF = typeFound;
  WarnOfMalformedInput(oSys);
  BringInputFileIntoForm(oSys, standardUtf8);
}

bool WriteOutputText(Sys& oSys, bool rtf) {
  if (rtf) return FILEWRITE(oSys.cOutFile, RtfOutput(oSys), oSys);
  // The mark is written ahead of the buffer, so the buffer is never moved.
  return FILEWRITE(oSys.cOutFile, OutputMark(oSys), oSys.cOutBuff, oSys);
}

OutputStream::OutputStream(Sys& oSys) : sys_(oSys) {
  if (!oSys.lOutFile || !HasExtension(oSys.cOutFile, ".rtf")) {
    oSys.bOutDrain = [this](std::string_view piece) { Take(piece); };
  }
}

OutputStream::~OutputStream() { sys_.bOutDrain = nullptr; }

void OutputStream::Take(std::string_view piece) {
  if (!sys_.lOutFile) return;
  if (!file_) {
    file_.emplace(sys_.cOutFile, sys_);
    file_->Append(OutputMark(sys_));
  }
  file_->Append(piece);
}

bool OutputStream::Write(bool rtf) {
  if (!file_) return WriteOutputText(sys_, rtf);
  return file_->Append(sys_.cOutBuff) && file_->Commit();
}

}  // namespace veltrana

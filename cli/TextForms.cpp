#include "TextForms.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "Console.h"
#include "FileChecks.h"
#include "FrontEnd.h"
#include "TessaronU8.h"
#include "TextFiles.h"
#include "VeltranaBack.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

// The buffer type that the form lInUni asks for.
int WantedType(bool unicode) { return unicode ? FILE_UTF16LE : FILE_ANSI; }

// The byte order mark that goes ahead of the output in a text file.
std::string OutputMark(const Sys& oSys) { return IsMarkedType(oSys.nOutType) ? UNICODEBOF(oSys.nOutType) : ""; }

std::string RtfOutput(const Sys& oSys) {
  const Font& font = oSys.hFonts.at(oSys.cOutFont);
  return ARRAY2UNICODE(UNICODE2ARRAY(oSys.cOutBuff, oSys.nOutType, false), FILE_RTF, false, oSys.lOutUni, font.Name,
                       font.Size, &oSys);
}

// The characters of a standard UTF-8 text.
int64_t CharacterCount(std::string_view utf8) { return static_cast<int64_t>(tessaron::StandardCharacterCount(utf8)); }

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
  int64_t characters = 0;
  const bool standard = oSys.lInUni == true && oSys.nInType == FILE_UTF8 &&
                        (standardUtf8 || tessaron::StandardPrefixLength(oSys.cInBuff) == oSys.cInBuff.size());
  oSys.lInStandardUtf8 = standard;
  if (standard || KeepsUtf8Input(oSys)) {
    // Standard UTF-8 holds the same characters as the UTF-16LE it would
    // become, and every routine reads its input through nInType: it stays as
    // it is, with the status texts of the conversion it is spared. So does
    // the UTF-8 of a type that reports what does not decode.
    STAT("Converting text to array");
    STAT("Converting array to text");
    characters = standard ? CharacterCount(oSys.cInBuff) : UNICODELEN(oSys.cInBuff, FILE_UTF8);
  } else if (oSys.lInUni && oSys.nInType != WantedType(*oSys.lInUni)) {
    // The conversion counts the characters as it goes.
    const int wanted = WantedType(*oSys.lInUni);
    oSys.cInBuff = ConvertText(oSys.cInBuff, oSys.nInType, wanted, true, &characters);
    oSys.nInType = wanted;
  } else {
    characters = oSys.nInType == FILE_UTF8 && standardUtf8 ? CharacterCount(oSys.cInBuff)
                                                           : UNICODELEN(oSys.cInBuff, oSys.nInType);
  }
  oSys.nInLen = static_cast<int64_t>(oSys.cInBuff.size());
  oSys.nInLenC = characters;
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

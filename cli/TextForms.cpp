#include "TextForms.h"

#include <cstdint>

#include "FrontEnd.h"
#include "TessaronRtf.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

// The buffer type that the form lInUni asks for.
int WantedType(bool unicode) { return unicode ? FILE_UTF16LE : FILE_ANSI; }

std::string RtfOutput(const Sys& oSys) {
  const Font& font = oSys.hFonts.at(oSys.cOutFont);
  return ARRAY2UNICODE(UNICODE2ARRAY(oSys.cOutBuff, oSys.nOutType, false), FILE_RTF, false, oSys.lOutUni, font.Name,
                       font.Size, &oSys);
}

}  // namespace

void BringInputIntoForm(Sys& oSys) {
  int typeFound = FILE_ANSI;
  oSys.nInType = UNICODETYPE(oSys.cInBuff, &typeFound);
  oSys.nInTypeF = typeFound;
  // Reading a document whose groups do not match would lose text unseen.
  if (oSys.nInType == FILE_RTF && !tessaron::ISRTF(oSys.cInBuff)) {
    MSGSTOP("Input file " + oSys.cInFile + " is not a well-formed RTF document: its groups are not balanced.");
  }
  int64_t characters = 0;
  if (oSys.lInUni && oSys.nInType != WantedType(*oSys.lInUni)) {
    // The conversion counts the characters as it goes.
    const int wanted = WantedType(*oSys.lInUni);
    oSys.cInBuff = ConvertText(oSys.cInBuff, oSys.nInType, wanted, true, &characters);
    oSys.nInType = wanted;
  } else {
    characters = UNICODELEN(oSys.cInBuff, oSys.nInType);
  }
  oSys.nInLen = static_cast<int>(oSys.cInBuff.size());
  oSys.nInLenC = static_cast<int>(characters);
}

bool WriteOutputText(Sys& oSys, bool rtf) {
  if (rtf) return FILEWRITE(oSys.cOutFile, RtfOutput(oSys), oSys);
  // The mark is written ahead of the buffer, so the buffer is never moved.
  const std::string mark = IsMarkedType(oSys.nOutType) ? UNICODEBOF(oSys.nOutType) : "";
  return FILEWRITE(oSys.cOutFile, mark, oSys.cOutBuff, oSys);
}

}  // namespace veltrana

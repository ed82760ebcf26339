#include "TextForms.h"

#include "TextFiles.h"

namespace veltrana {
namespace {

// The buffer type that the form lInUni asks for.
int WantedType(bool unicode) { return unicode ? FILE_UTF16LE : FILE_ANSI; }

}  // namespace

void BringInputIntoForm(Sys& oSys) {
  int typeFound = FILE_ANSI;
  oSys.nInType = UNICODETYPE(oSys.cInBuff, &typeFound);
  oSys.nInTypeF = typeFound;
  if (oSys.lInUni && oSys.nInType != WantedType(*oSys.lInUni)) {
    const int wanted = WantedType(*oSys.lInUni);
    oSys.cInBuff = ARRAY2UNICODE(UNICODE2ARRAY(oSys.cInBuff, oSys.nInType, true), wanted, true);
    oSys.nInType = wanted;
  }
  oSys.nInLen = static_cast<int>(oSys.cInBuff.size());
  oSys.nInLenC = static_cast<int>(UNICODELEN(oSys.cInBuff, oSys.nInType));
}

std::string OutputFileText(const Sys& oSys, bool rtf) {
  if (rtf) {
    const Font& font = oSys.hFonts.at(oSys.cOutFont);
    return ARRAY2UNICODE(UNICODE2ARRAY(oSys.cOutBuff, oSys.nOutType, false), FILE_RTF, false, oSys.lOutUni, font.Name,
                         font.Size, &oSys);
  }
  const bool marked = oSys.nOutType == FILE_UTF8 || oSys.nOutType == FILE_UTF16LE || oSys.nOutType == FILE_UTF16BE;
  return marked ? UNICODEBOF(oSys.nOutType) + oSys.cOutBuff : oSys.cOutBuff;
}

}  // namespace veltrana

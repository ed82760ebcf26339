#include "VeltranaConvert.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "FrontEnd.h"
#include "KeyToUnicode.h"
#include "ReEncoding.h"
#include "RoutineKit.h"
#include "SyllableCount.h"
#include "UnicodeQuery.h"
#include "UnicodeToKey.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using SubtypeParts = std::array<std::string, 3>;
using ConversionRoutine = void (*)(Sys&);

// The routine of each conversion type, in type order. A type whose routine is
// not part of the engine yet has none, and CONVERTPROC refuses to run it.
constexpr std::array<ConversionRoutine, 18> kRoutines = {
    KEY2UNIDEV,  // 1 KEY2UNIDEV
    UNIDEV2KEY,  // 2 UNIDEV2KEY
    nullptr,  // 3 REM2UNIDEV
    nullptr,  // 4 UNIDEV2REM
    nullptr,  // 5 KEY2UNITRANS
    nullptr,  // 6 UNITRANS2KEY
    nullptr,  // 7 KEY2ENCODE
    nullptr,  // 8 ENCODE2KEY
    nullptr,  // 9 KEY2ASCII
    nullptr,  // 10 ASCII2KEY
    nullptr,  // 11 CUSTCONV
    nullptr,  // 12 SORTUNIASC
    SYLCOUNT,  // 13 SYLCOUNT
    nullptr,  // 14 ENTITYCODE
    UNIUTF8,  // 15 UNIUTF8
    UNIANSICONV,  // 16 UNIANSICONV
    UNICODEMARK,  // 17 UNICODEMARK
    UNICODEQUERY,  // 18 UNICODEQUERY
};

// Whether each type produces an error report and whether its output must go
// to a file, in type order.
struct ReportAndFile {
  bool lErrGen;
  bool lOutFileR;
};
constexpr std::array<ReportAndFile, 18> kReportAndFile = {{
    {true, false},   // 1
    {true, false},   // 2
    {true, false},   // 3
    {true, false},   // 4
    {true, false},   // 5
    {true, false},   // 6
    {true, false},   // 7
    {true, false},   // 8
    {true, false},   // 9
    {true, false},   // 10
    {true, false},   // 11
    {false, false},  // 12
    {true, false},   // 13
    {false, false},  // 14
    {false, false},  // 15
    {true, true},    // 16
    {false, true},   // 17
    {false, false},  // 18
}};

bool IsKnownType(int type) { return type >= 1 && type <= 18; }

std::string CopyWord(bool copy) { return copy ? "Copy" : "No copy"; }

SubtypeParts EntityParts(const Sys& s) {
  if (s.nEntDType != 1) return {LessAmpersand(s.aEntDTypesS[s.nEntDType])};
  return {LessAmpersand(s.aEntDTypesS[s.nEntDType]), LessAmpersand(s.aEntHTypes[s.nEntHType]).substr(0, 3),
          s.lEntCType ? "Char" : "No char"};
}

SubtypeParts MarkParts(const Sys& s) {
  if (s.nEditType != 1) return {LessAmpersand(s.aEditTypes[s.nEditType])};
  return {LessAmpersand(s.aEditTypes[s.nEditType]), LessAmpersand(s.aMarkTypesS[s.nMarkType])};
}

SubtypeParts PartsOf(const Sys& s) {
  switch (s.nConvType) {
    case 1:
    case 2: return {LessAmpersand(s.aKeyTypes[s.nKeyType]), CopyWord(s.lKeyCType)};
    case 3:
    case 4: return {LessAmpersand(s.aRemTypes[s.nRemType])};
    case 5: return {LessAmpersand(s.aUnitTypes[s.nUnitType]), CopyWord(s.lKeyCType)};
    case 6: return {LessAmpersand(s.aTuniTypes[s.nTuniType]), CopyWord(s.lKeyCType)};
    case 7: return {LessAmpersand(s.aCharTypesE[s.nCharType])};
    case 8: return {LessAmpersand(s.aCharTypesD[s.nCharType])};
    case 9: return {LessAmpersand(s.aTranTypes[s.nTranType]), CopyWord(s.lKeyCType)};
    case 10: return {LessAmpersand(s.aScheTypes[s.nScheType]), CopyWord(s.lKeyCType)};
    case 11: return {s.cCustTitle};
    case 12: return {"Begin column " + std::to_string(s.nBegCol), "End column " + std::to_string(s.nEndCol)};
    case 13: return {LessAmpersand(s.aSylDTypes[s.nSylDType]), CopyWord(s.lSylCType)};
    case 14: return EntityParts(s);
    case 15: return {LessAmpersand(s.aUtf8TypesL[s.nUtf8Type])};
    case 16: return {LessAmpersand(s.aAnunTypes[s.nAnunType])};
    case 17: return MarkParts(s);
    default: return {};
  }
}

// The parts that are not empty, joined with " - "; a first part that is empty
// leaves the separator in front of the second.
std::string JoinParts(const SubtypeParts& parts) {
  std::string joined = IsBlankText(parts[0]) ? "" : parts[0];
  for (size_t n = 1; n < parts.size(); ++n) {
    if (!IsBlankText(parts[n])) joined += " - " + parts[n];
  }
  return joined;
}

void SetInput(Sys& s, std::optional<bool> inUni, std::string_view font) {
  s.lInUni = inUni;
  s.cInFont = font;
}

// The input form of a type whose selector picks Unicode (1) or ANSI (2)
// input; any other value keeps the current form.
void SetInputByDirection(Sys& s, int direction) {
  if (direction == 1) SetInput(s, true, "UDev");
  if (direction == 2) SetInput(s, false, "Ansi");
}

void SetRomanizationFont(Sys& s) {
  if (s.nTuniType == 1 || s.nTuniType == 3) s.cInFont = "UTra";
  if (s.nTuniType == 2) s.cInFont = "UCyr";
}

void SetInputForm(Sys& s) {
  switch (s.nConvType) {
    case 1: SetInput(s, s.nKeyType > s.nKeyAscTypes, s.cKeyFont); break;
    case 2:
    case 4:
    case 12:
    case 13: SetInput(s, true, "UDev"); break;
    case 3: SetInput(s, false, s.cRemFont); break;
    case 5:
    case 7:
    case 9:
    case 10: SetInput(s, false, "Ansi"); break;
    case 6:
      s.lInUni = true;
      SetRomanizationFont(s);
      break;
    case 8: SetInput(s, false, s.cCharFont); break;
    case 11: SetInput(s, std::nullopt, "UDev"); break;
    case 14: SetInputByDirection(s, s.nEntDType); break;
    case 15: SetInputByDirection(s, s.nUtf8Type); break;
    default: SetInput(s, std::nullopt, "Ansi"); break;  // 16, 17, 18
  }
}

}  // namespace

void CONVTYPELABEL(Sys& oSys, std::string* sub) {
  const std::string joined = JoinParts(PartsOf(oSys));
  oSys.cConvType = LessAmpersand(oSys.aConvTypes[oSys.nConvType]);
  oSys.cSubType = IsBlankText(joined) ? oSys.cConvType : oSys.cConvType + " - " + joined;
  if (sub) *sub = joined;
}

void CONVERTFORMAT(Sys& oSys) {
  if (!IsKnownType(oSys.nConvType)) return;
  SetInputForm(oSys);
  const ReportAndFile& format = kReportAndFile[static_cast<size_t>(oSys.nConvType - 1)];
  oSys.lErrGen = format.lErrGen;
  oSys.lOutFileR = format.lOutFileR;
}

bool HasConversionRoutine(int nConvType) {
  return IsKnownType(nConvType) && kRoutines[static_cast<size_t>(nConvType - 1)] != nullptr;
}

void CONVERTPROC(Sys& oSys) {
  CallFrame frame;
  if (!IsKnownType(oSys.nConvType)) return;
  const ConversionRoutine routine = kRoutines[static_cast<size_t>(oSys.nConvType - 1)];
  if (!routine) {
    StopRun(oSys, "Conversion type " + oSys.aConvCodes[oSys.nConvType] + " (" + oSys.cConvType +
                      ") is not built yet.");
  }
  routine(oSys);
}

}  // namespace veltrana


#include "VeltranaConvert.h"

#include <algorithm>
#include <string_view>

#include "ConversionTypes.h"
#include "CustomConversion.h"
#include "EntityCoding.h"
#include "FrontEnd.h"
#include "GlyphFont.h"
#include "KeyToUnicode.h"
#include "LineSorting.h"
#include "ReEncoding.h"
#include "Remington.h"
#include "Romanization.h"
#include "RoutineKit.h"
#include "SyllableCount.h"
#include "TextFiles.h"
#include "UnicodeQuery.h"
#include "UnicodeToKey.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using ConversionRoutine = void (*)(Sys&);

struct RoutineBinding {
  std::string_view code;
  ConversionRoutine routine;
};

// The routines that the engine holds, by the code of their conversion type.
// A type without one here is not built yet, and CONVERTPROC refuses to run
// it.
// clang-format off
constexpr RoutineBinding kRoutines[] = {
    {"KEY2UNIDEV", KEY2UNIDEV},   {"UNIDEV2KEY", UNIDEV2KEY},   {"SYLCOUNT", SYLCOUNT},
    {"UNIUTF8", UNIUTF8},         {"UNIANSICONV", UNIANSICONV}, {"UNICODEMARK", UNICODEMARK},
    {"UNICODEQUERY", UNICODEQUERY}, {"REM2UNIDEV", REM2UNIDEV},   {"UNIDEV2REM", UNIDEV2REM},
    {"KEY2UNITRANS", KEY2UNITRANS}, {"UNITRANS2KEY", UNITRANS2KEY}, {"KEY2ASCII", KEY2ASCII},
    {"ASCII2KEY", ASCII2KEY},       {"KEY2ENCODE", KEY2ENCODE},     {"ENCODE2KEY", ENCODE2KEY},
    {"CUSTCONV", CUSTCONV},
    {"SORTUNIASC", SORTUNIASC},
    {"ENTITYCODE", ENTITYCODE},
};
// clang-format on

ConversionRoutine RoutineOf(const ConversionType& type) {
  const auto bound = std::ranges::find(kRoutines, std::string_view(type.code), &RoutineBinding::code);
  return bound == std::end(kRoutines) ? nullptr : bound->routine;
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

}  // namespace

void CONVTYPELABEL(Sys& oSys, std::string* sub) {
  const ConversionType* type = ConversionTypeOf(oSys.nConvType);
  const std::string joined = type ? JoinParts(type->subtypeParts(oSys)) : "";
  oSys.cConvType = LessAmpersand(oSys.aConvTypes[oSys.nConvType]);
  oSys.cSubType = IsBlankText(joined) ? oSys.cConvType : oSys.cConvType + " - " + joined;
  if (sub) *sub = joined;
}

void CONVERTFORMAT(Sys& oSys) {
  const ConversionType* type = ConversionTypeOf(oSys.nConvType);
  if (!type) return;
  type->inputForm(oSys);
  oSys.lErrGen = type->lErrGen;
  oSys.lOutFileR = type->lOutFileR;
}

bool HasConversionRoutine(int nConvType) {
  const ConversionType* type = ConversionTypeOf(nConvType);
  return type && RoutineOf(*type);
}

bool KeepsUtf8Input(const Sys& oSys) {
  const ConversionType* type = ConversionTypeOf(oSys.nConvType);
  return type && type->keepsUtf8Input && oSys.lInUni == true && oSys.nInType == FILE_UTF8;
}

void CONVERTPROC(Sys& oSys) {
  CallFrame frame;
  const ConversionType* type = ConversionTypeOf(oSys.nConvType);
  if (!type) return;
  const ConversionRoutine routine = RoutineOf(*type);
  if (!routine) {
    StopRun(oSys, "Conversion type " + oSys.aConvCodes[oSys.nConvType] + " (" + oSys.cConvType + ") is not built yet.");
  }
  routine(oSys);
}

}  // namespace veltrana

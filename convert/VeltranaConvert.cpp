#include "VeltranaConvert.h"

#include <algorithm>
#include <string_view>

#include "CodeStream.h"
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
#include "TessaronU8.h"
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

// The characters of the input as read, counted the quick way when it is
// known to be standard UTF-8.
int64_t CharactersAsRead(const Sys& oSys, bool standardUtf8) {
  if (standardUtf8) return static_cast<int64_t>(tessaron::StandardCharacterCount(oSys.cInBuff));
  return UNICODELEN(oSys.cInBuff, oSys.nInType);
}

// True when the run's input is UTF-8 (nInType 3) that its type reads
// itself, whatever form it asks for.
bool KeepsUtf8Input(const Sys& oSys) {
  const ConversionType* type = ConversionTypeOf(oSys.nConvType);
  return type && type->keepsUtf8Input && oSys.nInType == FILE_UTF8;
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

int InputFormType(bool unicode) { return unicode ? FILE_UTF16LE : FILE_ANSI; }

void BringInputFileIntoForm(Sys& oSys, bool standardUtf8) {
  const bool standard =
      oSys.lInUni == true && oSys.nInType == FILE_UTF8 && (standardUtf8 || IsStandardUtf8(oSys.cInBuff));
  oSys.lInStandardUtf8 = standard;
  int64_t characters = 0;
  if (!oSys.lInUni || oSys.nInType == InputFormType(*oSys.lInUni)) {
    characters = CharactersAsRead(oSys, oSys.nInType == FILE_UTF8 && standardUtf8);
  } else if (standard || KeepsUtf8Input(oSys)) {
    // Standard UTF-8 holds the same characters as the UTF-16LE it would
    // become, and every routine reads its input through nInType.
    STAT("Converting text to array");
    STAT("Converting array to text");
    characters = CharactersAsRead(oSys, standard);
  } else {
    // The conversion counts the characters as it goes.
    const int wanted = InputFormType(*oSys.lInUni);
    oSys.cInBuff = ConvertText(oSys.cInBuff, oSys.nInType, wanted, true, &characters);
    oSys.nInType = wanted;
  }
  oSys.nInLen = static_cast<int64_t>(oSys.cInBuff.size());
  oSys.nInLenC = characters;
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

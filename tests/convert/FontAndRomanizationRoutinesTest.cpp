// The routines of the Remington fonts, the romanizations and the glyph
// fonts as the
// dispatcher runs them: the output form and fonts they set, their status
// texts, and a bad character reported and marked "?" in the output (or
// copied under the copy flag).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

using tessaron::Hex;
using tessaron::ToHex;

struct RoutineCase {
  const char* name;
  std::function<void(Sys&)> choose;  // type and subtype
  std::string input;
  int inType;
  std::string output;
  int outType;
  std::string inFont;
  std::string outFont;
  int invalid = 0;
  int untransformable = 0;
};

void RunRoutine(Sys& sys, const RoutineCase& c) {
  c.choose(sys);
  sys.cRemFont = sys.aRemFonts[sys.nRemType];
  sys.cCharFont = sys.aCharFonts[sys.nCharType];
  CONVTYPELABEL(sys);
  CONVERTFORMAT(sys);
  sys.cInBuff = c.input;
  sys.nInLen = static_cast<int>(c.input.size());
  sys.nInType = c.inType;
  sys.cInFile = "in.txt";
  sys.nErrType = FILE_UTF8;
  CONVERTPROC(sys);
}

TEST(FontAndRomanizationRoutines, ConvertMarkAndSetTheirOutput) {
  // clang-format off
  const std::vector<RoutineCase> cases = {
      // Kruti Dev 010: "d" is KA, "k" the AA sign; 0x01 is no glyph.
      {"Remington font text to Devanagari", [](Sys& s) { s.nConvType = 3, s.nRemType = 2; }, "\x01" "dk", FILE_ANSI,
       Hex("3F 00 15 09 3E 09"), FILE_UTF16LE, "RK01", "UDev", 1, 0},
      {"Devanagari to Remington font text", [](Sys& s) { s.nConvType = 4, s.nRemType = 2; },
       Hex("78 00 15 09 3E 09"), FILE_UTF16LE, "?dk", FILE_ANSI, "UDev", "RK01", 0, 1},
      {"Ostrival to IAST", [](Sys& s) { s.nConvType = 5, s.nUnitType = 1; }, "kA\x01", FILE_ANSI,
       Hex("6B 00 01 01 3F 00"), FILE_UTF16LE, "Ansi", "UTra", 1, 0},
      {"IAST to Ostrival", [](Sys& s) { s.nConvType = 6, s.nTuniType = 1; }, Hex("6B 00 01 01 15 09"),
       FILE_UTF16LE, "kA?", FILE_ASCII, "UTra", "Ansi", 0, 1},
      {"Ostrival to Velthuis", [](Sys& s) { s.nConvType = 9, s.nTranType = 3; }, "kA\x01", FILE_ANSI, "kaa?",
       FILE_ASCII, "Ansi", "Ansi", 1, 0},
      {"Ostrival to Velthuis, copied", [](Sys& s) { s.nConvType = 9, s.nTranType = 3, s.lKeyCType = true; },
       "kA\x01", FILE_ANSI, "kaa\x01", FILE_ASCII, "Ansi", "Ansi", 0, 0},
      {"Velthuis to Ostrival", [](Sys& s) { s.nConvType = 10, s.nScheType = 3; }, "kaa\x01", FILE_ANSI, "kA?",
       FILE_ASCII, "Ansi", "Ansi", 1, 0},
          // SarvelTrans97 writes "ka" as its letters and has no glyph for "=".
      {"Ostrival to SarvelTrans97", [](Sys& s) { s.nConvType = 7, s.nCharType = 2; }, "ka=", FILE_ANSI, "ka?",
       FILE_ANSI, "Ansi", "STra", 1, 0},
      // Sarvel97's glyph 0x6B is "ka"; 0x69, a pre-base i, ends the text; "\\" keeps "a" and "i" apart.
      {"Sarvel97 to Ostrival", [](Sys& s) { s.nConvType = 8, s.nCharType = 1; }, "\x6B\x69", FILE_ANSI, "ka\\i?",
       FILE_ASCII, "SDev", "Ansi", 1, 0},
  };
  // clang-format on
  for (const RoutineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearStatusCalls();
    Sys sys(false);
    RunRoutine(sys, c);
    EXPECT_EQ(ToHex(sys.cOutBuff), ToHex(c.output));
    EXPECT_EQ(sys.nOutType, c.outType);
    EXPECT_EQ(sys.lOutUni, c.outType == FILE_UTF16LE);
    EXPECT_EQ(sys.cInFont, c.inFont);
    EXPECT_EQ(sys.cOutFont, c.outFont);
    EXPECT_EQ(sys.nInv, c.invalid);
    EXPECT_EQ(sys.nUnt, c.untransformable);
    ASSERT_FALSE(StatusCalls().empty());
    EXPECT_EQ(StatusCalls().back(), (StatusCall{StatusCall::kStatEnd, sys.cConvType + " completed"}));
  }
}

}  // namespace
}  // namespace veltrana

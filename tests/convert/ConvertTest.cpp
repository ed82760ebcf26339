/*
 * Tests the label, format and dispatch steps of a run, each on a fresh Sys. CONVTYPELABEL fills
 * cConvType and, when given a second argument, also the subtype label and cSubType. CONVERTFORMAT
 * sets the input form, font key, error flag and output flag from nConvType and its selector.
 * CONVERTPROC dispatches to the type's routine. Stop messages gather in a shared list
 * (ClearStopMessages, StopMessages), so the tests that count them empty it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "RecordingFrontEnd.h"
#include "VeltranaConvert.h"

namespace veltrana {

namespace {

// One label case. choose sets the selectors on a fresh Sys. sub is the subtype label that
// CONVTYPELABEL writes through its pointer. subType is the full cSubType: the type label, then " -
// " and sub, or the type label alone when sub is empty.
struct LabelCase {
  const char* name;
  std::function<void(Sys&)> choose;
  std::string sub;
  std::string subType;
};

// Covers each label shape. Key schemes add the copy flag. Column sorting prints numbers as given,
// so -3 stays -3. From-entity mode drops the decimal and name parts. A custom title is used as
// written, & included, unless it is all blank; then sub comes out empty.
TEST(ConvTypeLabel, BuildsTypeAndSubtypeLabels) {
  // clang-format off
  const std::vector<LabelCase> cases = {
      {"key scheme, no copy", [](Sys& s) { s.nConvType = 1; },
       "Ostrival - No copy", "Roman/Indic/Asian script to Unicode Devanagari - Ostrival - No copy"},
      {"script, copy",
       [](Sys& s) {
         // Type 2 with key type 21 and lKeyCType on gives "Unicode Balinese - Copy", so the copy
         // part is read from lKeyCType.
         s.nConvType = 2;
         s.nKeyType = 21;
         s.lKeyCType = true;
       },
       "Unicode Balinese - Copy", "Unicode Devanagari to Roman/Indic/Asian script - Unicode Balinese - Copy"},
      {"Remington font", [](Sys& s) { s.nConvType = 3, s.nRemType = 2; },
       "Remington Kruti Dev 010", "Remington font text to Unicode Devanagari - Remington Kruti Dev 010"},
      {"romanization", [](Sys& s) { s.nConvType = 6, s.nTuniType = 2; },
       "IAST cyrillization - No copy", "Unicode Roman/Cyrillic script to Ostrival - IAST cyrillization - No copy"},
      {"glyph decoding", [](Sys& s) { s.nConvType = 8, s.nCharType = 3; },
       "Sanskrit 99 to ITrans", "Non-Unicode font text to Romanization - Sanskrit 99 to ITrans"},
      {"ASCII romanization", [](Sys& s) { s.nConvType = 10, s.nScheType = 4; },
       "SLP1 - No copy", "Other ASCII romanization to Ostrival - SLP1 - No copy"},
      {"custom, empty title", [](Sys& s) { s.nConvType = 11; }, "", "Custom conversion"},
      {"custom, title keeps &", [](Sys& s) { s.nConvType = 11, s.cCustTitle = "Mine & yours"; },
       "Mine & yours", "Custom conversion - Mine & yours"},
      {"custom, blank title", [](Sys& s) { s.nConvType = 11, s.cCustTitle = " \t"; }, "", "Custom conversion"},
      {"sort columns", [](Sys& s) { s.nConvType = 12, s.nBegCol = 5; },
       "Begin column 5 - End column 0", "Sort Unicode Devanagari and Roman lines - Begin column 5 - End column 0"},
      {"negative column", [](Sys& s) { s.nConvType = 12, s.nBegCol = -3; },
       "Begin column -3 - End column 0", "Sort Unicode Devanagari and Roman lines - Begin column -3 - End column 0"},
      {"syllables", [](Sys& s) { s.nConvType = 13, s.nSylDType = 3; },
       "Count between line breaks - Copy", "Count syllables in Unicode Devanagari text - Count between line breaks - Copy"},
      {"to entities, decimal, names",
       [](Sys& s) { s.nConvType = 14, s.nEntHType = 2; },
       "To entity codes - Dec - Char", "Convert between Unicode and HTML entity codes - To entity codes - Dec - Char"},
      {"to entities, hexadecimal, no names",
       [](Sys& s) { s.nConvType = 14, s.lEntCType = false; },
       "To entity codes - Hex - No char",
       "Convert between Unicode and HTML entity codes - To entity codes - Hex - No char"},
      {"from entities ignores the rest",
       [](Sys& s) { s.nConvType = 14, s.nEntDType = 2, s.nEntHType = 2; },
       "From entity codes", "Convert between Unicode and HTML entity codes - From entity codes"},
      {"unmarked UTF-8", [](Sys& s) { s.nConvType = 15, s.nUtf8Type = 2; },
       "Unmarked UTF-8 to Unicode", "Convert between Unicode and unmarked UTF-8 - Unmarked UTF-8 to Unicode"},
      {"ANSI re-encoding", [](Sys& s) { s.nConvType = 16; },
       "16-bit Unicode", "Convert file between Unicode and ANSI formats - 16-bit Unicode"},
      {"add mark", [](Sys& s) { s.nConvType = 17; }, "Add - UTF-16LE", "Add or remove Unicode file mark - Add - UTF-16LE"},
      {"remove mark", [](Sys& s) { s.nConvType = 17, s.nEditType = 2; },
       "Remove", "Add or remove Unicode file mark - Remove"},
      {"query", [](Sys& s) { s.nConvType = 18; }, "", "Unicode query"},
  };
  // clang-format on
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sys sys(false);
    c.choose(sys);
    // Preset to a non-empty string, so the cases that expect an empty sub (custom with no title,
    // query) prove that CONVTYPELABEL clears it rather than leaving it alone.
    std::string sub = "stale";
    CONVTYPELABEL(sys, &sub);
    EXPECT_EQ(sub, c.sub);
    EXPECT_EQ(sys.cSubType, c.subType);
    // cSubType must start with the type label that the same call stored in cConvType.
    EXPECT_EQ(sys.cSubType.substr(0, sys.cConvType.size()), sys.cConvType);
  }
}

// With no subtype pointer, only cConvType is set; the expected labels carry no accelerator marks.
TEST(ConvTypeLabel, TypeLabelDropsEveryAccelerator) {
  Sys sys(false);
  sys.nConvType = 18;
  CONVTYPELABEL(sys);
  EXPECT_EQ(sys.cConvType, "Unicode query");
  sys.nConvType = 5;
  CONVTYPELABEL(sys);
  EXPECT_EQ(sys.cConvType, "Ostrival to Unicode Roman/Cyrillic script");
}

// The expected format of one type. inUni is optional because types 11 and 16 to 18 end with lInUni
// as nullopt, even though it was true before the call.
struct Format {
  std::optional<bool> inUni;
  std::string inFont;
  bool errGen;
  bool outFileR;
};

TEST(ConvertFormat, GivesEachTypeItsFormat) {
  // With the default selectors, and the font keys as the front end sets them.
  // clang-format off
  const std::vector<Format> expected = {
      {false, "Ansi", true, false},         // 1
      {true, "UDev", true, false},          // 2
      {false, "RK04", true, false},         // 3
      {true, "UDev", true, false},          // 4
      {false, "Ansi", true, false},         // 5
      {true, "UTra", true, false},          // 6
      {false, "Ansi", true, false},         // 7
      {false, "9Dev", true, false},         // 8
      {false, "Ansi", true, false},         // 9
      {false, "Ansi", true, false},         // 10
      {std::nullopt, "UDev", true, false},  // 11
      {true, "UDev", false, false},         // 12
      {true, "UDev", true, false},          // 13
      {true, "UDev", false, false},         // 14
      {true, "UDev", false, false},         // 15
      {std::nullopt, "Ansi", true, true},   // 16
      {std::nullopt, "Ansi", false, true},  // 17
      {std::nullopt, "Ansi", false, false}, // 18
  };
  // clang-format on
  for (int type = 1; type <= 18; ++type) {
    SCOPED_TRACE(type);
    Sys sys(false);
    sys.nConvType = type;
    // Types 3 and 8 take their font keys from these members, so type 3 expects "RK04" and type 8
    // expects "9Dev".
    sys.cRemFont = "RK04";
    sys.cCharFont = "9Dev";
    sys.lInUni = true;
    // Each flag starts opposite to its expected value and cInFont starts stale, so a passing case
    // shows CONVERTFORMAT wrote the member rather than kept it.
    sys.cInFont = "stale";
    sys.lErrGen = !expected[type - 1].errGen;
    sys.lOutFileR = !expected[type - 1].outFileR;
    CONVERTFORMAT(sys);
    EXPECT_EQ(sys.lInUni, expected[type - 1].inUni);
    EXPECT_EQ(sys.cInFont, expected[type - 1].inFont);
    EXPECT_EQ(sys.lErrGen, expected[type - 1].errGen);
    EXPECT_EQ(sys.lOutFileR, expected[type - 1].outFileR);
  }
}

TEST(ConvertFormat, KeySchemesAboveTheAsciiOnesWantUnicode) {
  Sys sys(false);
  sys.nConvType = 1;
  // Key types 1 to 6 read byte input (lInUni false); key types 7 to 21 read Unicode.
  for (sys.nKeyType = 1; sys.nKeyType <= 21; ++sys.nKeyType) {
    CONVERTFORMAT(sys);
    EXPECT_EQ(sys.lInUni, sys.nKeyType > 6) << sys.nKeyType;
  }
}

TEST(ConvertFormat, SelectorsDecideTheirMembers) {
  struct Case {
    int type;
    std::function<void(Sys&)> choose;
    std::optional<bool> inUni;
    std::string inFont;
  };
  const std::vector<Case> cases = {
      {6, [](Sys& s) { s.nTuniType = 2; }, true, "UCyr"},
      {6, [](Sys& s) { s.nTuniType = 3; }, true, "UTra"},
      {6, [](Sys& s) { s.nTuniType = 4; }, true, "kept"},
      {14, [](Sys& s) { s.nEntDType = 2; }, true, "Ansi"},  // references may stand beside any character
      {14, [](Sys& s) { s.nEntDType = 3; }, std::nullopt, "kept"},
      {15, [](Sys& s) { s.nUtf8Type = 2; }, false, "Ansi"},
      {15, [](Sys& s) { s.nUtf8Type = 3; }, std::nullopt, "kept"},
  };
  for (const Case& c : cases) {
    Sys sys(false);
    sys.nConvType = c.type;
    // lInUni starts as nullopt and cInFont as "kept". The cases that expect "kept" show the
    // selector leaves the font key alone, as nTuniType 4 does for type 6.
    sys.lInUni = std::nullopt;
    sys.cInFont = "kept";
    c.choose(sys);
    CONVERTFORMAT(sys);
    EXPECT_EQ(sys.lInUni, c.inUni) << c.type;
    EXPECT_EQ(sys.cInFont, c.inFont) << c.type;
  }
}

// Types 0 and 19 lie outside 1 to 18. Every checked member is preset and must come back exactly as
// it was.
TEST(ConvertFormat, UnknownTypeChangesNothing) {
  for (int type : {0, 19}) {
    Sys sys(false);
    sys.nConvType = type;
    sys.lInUni = std::nullopt;
    sys.cInFont = "kept";
    sys.lErrGen = false;
    sys.lOutFileR = true;
    CONVERTFORMAT(sys);
    EXPECT_EQ(sys.lInUni, std::nullopt);
    EXPECT_EQ(sys.cInFont, "kept");
    EXPECT_FALSE(sys.lErrGen);
    EXPECT_TRUE(sys.lOutFileR);
  }
}

// For each in-range type with no routine, CONVERTPROC posts one stop message, titled with
// cConvType and naming the code from aConvCodes. It then throws RunBreak and writes no output.
// CONVTYPELABEL runs first because the message quotes cConvType.
TEST(ConvertProc, TypeWithoutRoutineStopsNamingItAndBreaks) {
  for (int type = 1; type <= 18; ++type) {
    if (HasConversionRoutine(type)) continue;
    Sys sys(false);
    sys.nConvType = type;
    CONVTYPELABEL(sys);
    // The shared list keeps messages from earlier runs, so it is emptied here and the count covers
    // this call alone.
    ClearStopMessages();
    EXPECT_THROW(CONVERTPROC(sys), RunBreak);
    ASSERT_EQ(StopMessages().size(), 1u);
    EXPECT_EQ(StopMessages()[0].text,
              "Conversion type " + sys.aConvCodes[type] + " (" + sys.cConvType + ") is not built yet.");
    EXPECT_EQ(StopMessages()[0].title, sys.cConvType);
    EXPECT_TRUE(sys.cOutBuff.empty());
  }
}

// Collects the codes of the types that have routines, in type order, and expects all eighteen.
TEST(ConvertProc, HoldsTheRoutinesOfTheBuiltTypes) {
  const Sys sys(false);
  std::vector<std::string> built;
  for (int type = 1; type <= 18; ++type) {
    if (HasConversionRoutine(type)) built.push_back(sys.aConvCodes[type]);
  }
  // clang-format off
  const std::vector<std::string> expected = {"KEY2UNIDEV", "UNIDEV2KEY", "REM2UNIDEV",  "UNIDEV2REM",
                                             "KEY2UNITRANS", "UNITRANS2KEY", "KEY2ENCODE", "ENCODE2KEY",
                                             "KEY2ASCII",  "ASCII2KEY",  "CUSTCONV",   "SORTUNIASC",
                                             "SYLCOUNT",   "ENTITYCODE", "UNIUTF8",    "UNIANSICONV", "UNICODEMARK",
                                             "UNICODEQUERY"};
  // clang-format on
  EXPECT_EQ(built, expected);
}

// Out-of-range types differ from unbuilt ones. They have no routine, yet CONVERTPROC returns
// without throwing and posts no message.
TEST(ConvertProc, TypeOutsideTheRangeRunsNothing) {
  for (int type : {0, 19}) {
    EXPECT_FALSE(HasConversionRoutine(type));
    Sys sys(false);
    sys.nConvType = type;
    ClearStopMessages();
    EXPECT_NO_THROW(CONVERTPROC(sys));
    EXPECT_TRUE(StopMessages().empty());
  }
}

}  // namespace
}  // namespace veltrana

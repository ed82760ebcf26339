// Sys: the one settings-and-state object of a process, with the fixed
// catalogues of conversion types, subtypes, codes, fonts and help topics.
#pragma once

#include "Containers.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrana {

// A display font of hFonts: the font name (nil until New suggests one) and
// the size in points.
struct Font {
  std::optional<std::string> Name;
  int Size = 12;

  bool operator==(const Font&) const = default;
};

// The saved geometry of a window of hWindows: the centre row and column
// (0 = centre on the screen) and, where the window keeps them, half its
// width and height, whether it was maximized, and the last tab page.
struct Geometry {
  int Row = 0;
  int Col = 0;
  std::optional<int> Width;
  std::optional<int> Height;
  std::optional<bool> Max;
  std::optional<int> Page;

  bool operator==(const Geometry&) const = default;
};

// Three font names indexed by the Windows-version index 1..3.
using VersionFonts = List<std::optional<std::string>>;

// A file-dialog filter: description and mask.
using FileSpec = std::pair<std::string, std::string>;

// Takes the output of a conversion piece by piece from its start while the
// routine writes it, for a front end that writes it to a file as it comes.
using OutDrainFn = std::function<void(std::string_view piece)>;

// The fixed catalogues of the system: the same values in every Sys object,
// built once per process. No caller assigns them; only New fills hSysFonts.
struct SysCatalogues {
  std::string cTitle;
  std::string cExeFolder;
  std::string cVersion;
  std::string cCopyright;
  std::string cInfoAddr;
  std::string cIconName;
  std::string cFontName;
  int nFontSize = 0;
  std::string cExpandHelp;
  std::string cEditHelp;
  std::string cChartHelp;
  std::string cTypesHelp;
  std::string cFontsHelp;
  std::string cLicHelp;
  int nKeyAscTypes = 0;
  int nKeyIndTypes = 0;
  int nKeyAsiTypes = 0;
  int nRemLfTypes = 0;
  int nRemRtTypes = 0;
  std::string cKeyCType;
  std::string cSylCType;
  std::string cEntCType;

  List<std::string> aConvTypes;
  List<std::string> aConvCodes;
  List<std::string> aConvPages;

  List<std::string> aKeyTypes;
  List<std::string> aKeyCodes;
  List<std::string> aKeyFonts;
  List<std::string> aKeyCharts;
  List<std::string> aKeyCCodes;

  List<std::string> aRemTypes;
  List<std::string> aRemCodes;
  List<std::string> aRemFonts;

  List<std::string> aUnitTypes;
  List<std::string> aUnitCodes;
  List<std::string> aUnitCharts;
  List<std::string> aTuniTypes;
  List<std::string> aTuniCodes;
  List<std::string> aTuniCharts;

  List<std::string> aTranTypes;
  List<std::string> aTranCodes;
  List<std::string> aTranCharts;
  List<std::string> aScheTypes;
  List<std::string> aScheCodes;
  List<std::string> aScheCharts;

  List<std::string> aCharTypesE;
  List<std::string> aCharTypesD;
  List<std::string> aCharCodes;
  List<std::string> aCharFonts;
  List<std::string> aCharCharts;

  List<std::string> aUtf8TypesL;
  List<std::string> aUtf8TypesS;
  List<std::string> aUtf8Codes;
  List<std::string> aAnunTypes;
  List<std::string> aAnunCodes;
  List<std::string> aSylDTypes;
  List<std::string> aSylDCodes;
  List<std::string> aSylCCodes;
  List<std::string> aEntDTypesL;
  List<std::string> aEntDTypesS;
  List<std::string> aEntDCodes;
  List<std::string> aEntHTypes;
  List<std::string> aEntHCodes;
  List<std::string> aEntCCodes;
  List<std::string> aEditTypes;
  List<std::string> aEditCodes;
  List<std::string> aMarkTypesL;
  List<std::string> aMarkTypesS;
  List<std::string> aMarkCodes;

  List<std::string> aInTypes;
  List<std::string> aErrTypes;
  List<std::string> aOutTypes;
  List<FileSpec> aFileSpec;

  List<std::string> aFileTypes;  // descriptions of the file-type codes 1-9

  OrderedMap<std::string, VersionFonts> hWinFonts;
  OrderedMap<std::string, VersionFonts> hAltFonts;
  OrderedMap<std::string, std::optional<std::string>> hSysFonts;  // filled by New
};

// What the platform knows of the fonts installed on this system: for a
// font key whose text an installed font can draw (ANSI, the romanizations,
// Cyrillic and the Unicode scripts), given the font the settings would name
// for it (`wanted`, nil where they name none), `wanted` itself where it is
// installed and draws that text, else an installed font that draws it; nil
// where no installed font does.
using InstalledFontFn =
    std::function<std::optional<std::string>(std::string_view key, const std::optional<std::string>& wanted)>;

class Sys : public SysCatalogues {
 public:
  // New: lRead true is the windowed program's start-up (Documents-folder
  // rule for the default folder, then the registry read); false is the
  // console program's (built-in defaults, the current folder).
  //
  // The fonts suggested for this system (hSysFonts) and the default names
  // of the script keys come from the built-in table by the Windows-version
  // index. Where `installedFont` is given (the windowed program's platform
  // layer), the installed font it names takes the place of each suggestion
  // and of each default name of a key whose text an installed font can
  // draw; the Remington and glyph-font keys keep their names. A name read
  // from the store stays as it was stored.
  explicit Sys(bool lRead, const InstalledFontFn& installedFont = {});

  // The settings store (RegistryStore.h). Read loads every stored persisted
  // setting, font and window geometry over the current members; a missing
  // value keeps the member's current value and a number outside its
  // setting's range is clamped to it. Write saves them all, with the status texts "Saving
  // settings" and "Settings saved" ("" when the save failed).
  Sys& Read();
  Sys& Write();

  // Help topics of the character charts of the input and output side of the
  // current conversion type; "Charts" outside 1-18.
  std::string InChart() const;
  std::string OutChart() const;

  // ---- Persisted settings -------------------------------------------------
  std::string cDefFolder;
  int nConvType = 1;
  int nKeyType = 1;
  bool lKeyCType = false;
  int nRemType = 1;
  int nUnitType = 1;
  int nTuniType = 1;
  int nTranType = 1;
  int nScheType = 1;
  int nCharType = 1;
  int nUtf8Type = 1;
  int nAnunType = 3;
  int nSylDType = 1;
  bool lSylCType = true;
  int nEntDType = 1;
  int nEntHType = 1;
  bool lEntCType = true;
  int nEditType = 1;
  int nMarkType = 2;
  std::string cCustFile;
  std::string cCustTitle;
  int nBegCol = 1;
  int nEndCol = 0;
  int nHelpOpt = 1;
  std::string cInFile;
  int nInMode = 2;
  std::string cErrFile;
  int nErrMode = 2;
  std::string cOutFile;
  int nOutMode = 2;
  OrderedMap<std::string, Font> hFonts;
  OrderedMap<std::string, Geometry> hWindows;

  // ---- Per-conversion state -----------------------------------------------
  std::string cKeyFont = "Ansi";
  std::string cRemFont = "Ansi";
  std::string cCharFont = "Ansi";
  bool lCustRead = false;
  int nCustLines = 0;
  std::string cConvType;
  std::string cSubType;
  std::string cInBuff;
  bool lInFile = false;
  std::optional<bool> lInUni = false;  // nil: as read; true: UTF-16LE; false: ANSI
  int nInType = 1;
  std::optional<int> nInTypeF = 1;  // nil for text typed into the window
  // True when the front end found cInBuff, of nInType 3, to be standard
  // UTF-8 as it read it: a routine need not test the whole text again.
  bool lInStandardUtf8 = false;
  std::string cInFont = "Ansi";
  // Lengths and counts of a text are 64-bit: an input may hold more than
  // 2^31 bytes or characters.
  int64_t nInLen = 0;
  int64_t nInLenC = 0;
  std::string cErrBuff;
  // False when no one reads the report's entries (the console writes no
  // error file): bad characters are then counted and marked, and no entry
  // is made.
  bool lErrEntries = true;
  bool lErrFile = false;
  bool lErrGen = true;
  int nErrType = 1;
  bool lErrCust = false;
  // Empty: the routine leaves its whole output in cOutBuff. Else a routine
  // that writes its output piece by piece may hand it here as it grows and
  // leave only the rest in cOutBuff.
  OutDrainFn bOutDrain;
  std::string cOutBuff;
  bool lOutFile = false;
  bool lOutFileR = true;
  // True where output that goes to no file is shown as plain text (the
  // console's standard output), false where a rich text box shows it.
  bool lOutPlain = false;
  bool lOutUni = false;
  int nOutType = 1;
  std::string cOutFont = "Ansi";
  int64_t nInv = 0;
  int64_t nUnt = 0;
  int64_t nOth = 0;
};

// The Windows-version index (1, 2 or 3) that selects the suggested script
// fonts, from the operating system's name text; any other name gives 1.
int WINVER(std::string_view osName);
// The same for the running system.
int WINVER();

}  // namespace veltrana

/*
 * Checks what a Sys object builds when constructed: its catalogues, default settings, font tables,
 * chart paths and start folders, along with the WINVER and DocumentsFolder helpers. Most tests
 * read one shared console Sys from ConsoleSys, while tests that change selectors or need a fresh
 * constructor run build their own. The catalogue tests compare parallel lists with each other and
 * with the font maps, so a new subtype entry must go into every list of its group and into the
 * counts here. The StartFolder fixture points HOME, XDG_CONFIG_HOME and the working folder into a
 * scratch folder and restores them after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "Platform.h"
#include "Sys.h"
#include "TempFolder.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// Built once on first call and shared by every test that only reads it; the false argument gives
// the console start, which StartFolder's tests contrast with Sys(true).
const Sys& ConsoleSys() {
  static const Sys sys(false);
  return sys;
}

// One subtype's parallel catalogue lists, indexed by the same selector.
struct ListGroup {
  // Label printed with each failed size check.
  const char* name;
  // Pointers into the Sys given to ParallelGroups, so that object must outlive the group; the
  // static object from ConsoleSys does.
  std::vector<const List<std::string>*> lists;
  // Entry count that each list of the group must have.
  int expectedSize;
};

// Pairs each subtype's parallel lists with their shared count; a list added to a subtype needs
// adding to its group here, or its length is never compared.
std::vector<ListGroup> ParallelGroups(const Sys& s) {
  // clang-format off
  return {
      {"conversion types", {&s.aConvTypes, &s.aConvCodes, &s.aConvPages}, 18},
      {"key schemes", {&s.aKeyTypes, &s.aKeyCodes, &s.aKeyFonts, &s.aKeyCharts}, 21},
      {"Remington fonts", {&s.aRemTypes, &s.aRemCodes, &s.aRemFonts}, 13},
      {"Unicode romanizations", {&s.aUnitTypes, &s.aUnitCodes, &s.aUnitCharts}, 5},
      {"romanizations to Ostrival", {&s.aTuniTypes, &s.aTuniCodes, &s.aTuniCharts}, 3},
      {"ASCII romanizations", {&s.aTranTypes, &s.aTranCodes, &s.aTranCharts}, 4},
      {"ASCII schemes", {&s.aScheTypes, &s.aScheCodes, &s.aScheCharts}, 4},
      {"glyph fonts",
       {&s.aCharTypesE, &s.aCharTypesD, &s.aCharCodes, &s.aCharFonts, &s.aCharCharts},
       6},
      {"UTF-8 direction", {&s.aUtf8TypesL, &s.aUtf8TypesS, &s.aUtf8Codes}, 2},
      {"ANSI/Unicode target", {&s.aAnunTypes, &s.aAnunCodes}, 3},
      {"syllable count position", {&s.aSylDTypes, &s.aSylDCodes}, 3},
      {"entity direction", {&s.aEntDTypesL, &s.aEntDTypesS, &s.aEntDCodes}, 2},
      {"entity numbers", {&s.aEntHTypes, &s.aEntHCodes}, 2},
      {"mark edit", {&s.aEditTypes, &s.aEditCodes}, 2},
      {"mark type", {&s.aMarkTypesL, &s.aMarkTypesS, &s.aMarkCodes}, 3},
      {"copy flags", {&s.aKeyCCodes, &s.aSylCCodes, &s.aEntCCodes}, 2},
      {"File/Text choices", {&s.aInTypes, &s.aErrTypes, &s.aOutTypes}, 2},
  };
  // clang-format on
}

TEST(SysCatalogues, ParallelListsHaveTheirSubtypeCount) {
  for (const ListGroup& group : ParallelGroups(ConsoleSys())) {
    for (const List<std::string>* list : group.lists) {
      EXPECT_EQ(list->size(), group.expectedSize) << group.name;
    }
  }
  const Sys& s = ConsoleSys();
  // Key schemes split into three consecutive ranges whose counts must add up to the list size: 6 +
  // 9 + 6 = 21, the key-scheme count in ParallelGroups.
  EXPECT_EQ(s.nKeyAscTypes + s.nKeyIndTypes + s.nKeyAsiTypes, s.aKeyTypes.size());
  EXPECT_EQ(s.nKeyAscTypes, 6);
  EXPECT_EQ(s.nKeyIndTypes, 9);
  EXPECT_EQ(s.nKeyAsiTypes, 6);
  // Remington fonts split into left and right counts that together cover all 13 entries.
  EXPECT_EQ(s.nRemLfTypes + s.nRemRtTypes, s.aRemTypes.size());
  EXPECT_EQ(s.aFileTypes.size(), 9);
}

// Command-line codes are matched against the user's switch values, so
// within a subtype they must be distinct, upper-case and free of "&".
TEST(SysCatalogues, CodesAreDistinctUpperCaseWords) {
  const Sys& s = ConsoleSys();
  for (const List<std::string>* codes :
       {&s.aConvCodes, &s.aKeyCodes, &s.aKeyCCodes, &s.aRemCodes, &s.aUnitCodes, &s.aTuniCodes, &s.aTranCodes,
        &s.aScheCodes, &s.aCharCodes, &s.aUtf8Codes, &s.aAnunCodes, &s.aSylDCodes, &s.aSylCCodes, &s.aEntDCodes,
        &s.aEntHCodes, &s.aEntCCodes, &s.aEditCodes, &s.aMarkCodes}) {
    // A fresh set for each list, so a code only has to be distinct within its own subtype; two
    // subtypes may share a code.
    std::set<std::string> seen;
    for (const std::string& code : *codes) {
      EXPECT_TRUE(seen.insert(code).second) << "duplicate code " << code;
      // Only upper-case letters and digits pass, which also rules out "&", blanks and lower-case
      // codes.
      for (char c : code) EXPECT_TRUE(std::isupper(c) || std::isdigit(c)) << code;
    }
  }
}

// A caption of a dialog choice carries exactly one "&" before a letter or
// digit, and no two choices of one dialog share their accelerator.
TEST(SysCatalogues, CaptionsHaveOneDistinctAccelerator) {
  const Sys& s = ConsoleSys();
  for (const List<std::string>* captions :
       {&s.aConvTypes, &s.aKeyTypes, &s.aRemTypes, &s.aUnitTypes, &s.aTuniTypes, &s.aTranTypes, &s.aScheTypes,
        &s.aCharTypesE, &s.aCharTypesD, &s.aUtf8TypesL, &s.aAnunTypes, &s.aSylDTypes, &s.aEntDTypesL, &s.aEntHTypes,
        &s.aEditTypes, &s.aMarkTypesL, &s.aInTypes, &s.aErrTypes, &s.aOutTypes}) {
    // Accelerators are collected per dialog list and upper-cased before insertion, so "&a" and
    // "&A" in one list count as a clash.
    std::set<char> accelerators;
    for (const std::string& caption : *captions) {
      // ASSERT rather than EXPECT, because the next line reads the character after "&" and needs
      // one to be there.
      ASSERT_EQ(OCCURS("&", caption), 1) << caption;
      // A caption ending in "&" makes this read the string's terminating null, which then fails
      // the isalnum check.
      const char key = caption[caption.find('&') + 1];
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key))) << caption;
      EXPECT_TRUE(accelerators.insert(static_cast<char>(std::toupper(key))).second)
          << "accelerator shared by " << caption;
    }
  }
}

TEST(SysCatalogues, FontKeysOfSubtypesAreKeysOfTheFontMap) {
  const Sys& s = ConsoleSys();
  // hSysFonts holds 35 of the 38 font keys. Every one of its keys is in hFonts and the three named
  // keys below are absent, so it is exactly hFonts less Ansi, UTra and UCyr.
  EXPECT_EQ(s.hFonts.size(), 38);
  for (const List<std::string>* fonts : {&s.aKeyFonts, &s.aRemFonts, &s.aCharFonts}) {
    for (const std::string& key : *fonts) EXPECT_TRUE(s.hFonts.contains(key)) << key;
  }
  EXPECT_EQ(s.hSysFonts.size(), 35);
  for (const auto& [key, name] : s.hSysFonts) EXPECT_TRUE(s.hFonts.contains(key)) << key;
  EXPECT_FALSE(s.hSysFonts.contains("Ansi"));
  EXPECT_FALSE(s.hSysFonts.contains("UTra"));
  EXPECT_FALSE(s.hSysFonts.contains("UCyr"));
  // Both per-version maps hold 16 keys with three names each, and every key must also be a key of
  // hSysFonts.
  for (const auto* versions : {&s.hWinFonts, &s.hAltFonts}) {
    EXPECT_EQ(versions->size(), 16);
    for (const auto& [key, names] : *versions) {
      EXPECT_EQ(names.size(), 3) << key;
      EXPECT_TRUE(s.hSysFonts.contains(key)) << key;
    }
  }
}

// Every key scheme above the ASCII schemes is a Unicode script with a font
// of its own; the key-scheme fonts are exactly the script keys less UDev.
TEST(SysCatalogues, ScriptSchemesUseTheScriptFonts) {
  const Sys& s = ConsoleSys();
  std::vector<std::string> scriptKeys;
  // Keys in hWinFonts' iteration order; the next line asserts that the first of them is UDev.
  for (const auto& [key, names] : s.hWinFonts) scriptKeys.push_back(key);
  ASSERT_EQ(scriptKeys.front(), "UDev");
  // Indexes run from 1 through size(). The first nKeyAscTypes schemes use Ansi, and a scheme n
  // after them takes scriptKeys[n - nKeyAscTypes]. With 6 ASCII schemes, scheme 7 takes
  // scriptKeys[1], which skips UDev at index 0, and scheme 21 takes scriptKeys[15], the last of
  // the 16 keys.
  for (int n = 1; n <= s.aKeyFonts.size(); ++n) {
    const std::string expected = n <= s.nKeyAscTypes ? "Ansi" : scriptKeys[n - s.nKeyAscTypes];
    EXPECT_EQ(s.aKeyFonts[n], expected) << n;
  }
}

TEST(SysNew, SuggestsAScriptFontForEveryScriptKey) {
  const Sys& s = ConsoleSys();
  // ASSERT, so the name checks below, which expect the names this platform yields, stop when
  // WINVER() reports another index.
  ASSERT_EQ(WINVER(), 1);  // not Windows
  // Every font entry must have a name and a positive size.
  for (const auto& [key, font] : s.hFonts) {
    EXPECT_TRUE(font.Name.has_value()) << key;
    EXPECT_GT(font.Size, 0) << key;
  }
  EXPECT_EQ(s.hFonts.at("UTha").Name, "CordiaUPC");
  EXPECT_EQ(s.hFonts.at("UMya").Name, "Noto Sans Myanmar");
  EXPECT_EQ(s.hFonts.at("UGra").Name, "Noto Sans Grantha");
  EXPECT_EQ(s.hFonts.at("UBal").Name, "Noto Sans Balinese");
  // UDev keeps its own default; the suggestion is recorded beside it.
  EXPECT_EQ(s.hFonts.at("UDev").Name, "Sanskrit 2003");
  // The suggestion for UDev is recorded in hSysFonts and differs from the UDev default kept in
  // hFonts.
  EXPECT_EQ(s.hSysFonts.at("UDev"), "Kokila");
  // For RK13 the suggestion is the same as the table name.
  EXPECT_EQ(s.hSysFonts.at("RK13"), s.hFonts.at("RK13").Name);
}

// Where the platform tells the installed fonts, they take the place of the
// table's names for every key of text that an installed font can draw, its
// suggestion included; a font it finds none for keeps the table's name, and
// the Remington and glyph-font keys are never asked about. "Sanskrit 2003"
// stays the Devanagari default only where it is installed.
TEST(SysNew, InstalledFontsTakeThePlaceOfTheTablesNames) {
  const Sys& table = ConsoleSys();
  // The whole check runs twice, once with the UDev default reported as installed and once without,
  // because only UDev's hFonts name depends on that answer.
  for (const bool sanskrit2003Installed : {true, false}) {
    SCOPED_TRACE(sanskrit2003Installed);
    std::set<std::string> asked;
    // Every key's text is drawn by "Installed <key>", but for Tibetan.
    const InstalledFontFn installed = [&](std::string_view key, const std::optional<std::string>& wanted) {
      asked.emplace(key);
      // Only a query that passes the UDev default as the wanted name can get it back unchanged,
      // and only in the installed pass.
      if (sanskrit2003Installed && wanted == "Sanskrit 2003") return wanted;
      return key == "UTib" ? std::nullopt : std::optional<std::string>("Installed " + std::string(key));
    };
    // The second constructor argument supplies the font lookup; ConsoleSys is built without one
    // and serves as the unaltered table.
    const Sys s(false, installed);
    for (const char* key : {"Ansi", "UTra", "UCyr", "UBen", "UGra", "UTha", "UMya", "UBal"}) {
      EXPECT_EQ(s.hFonts.at(key).Name, "Installed " + std::string(key));
    }
    // In the installed pass UDev keeps its default; in the other pass the lookup's answer replaces
    // it.
    EXPECT_EQ(s.hFonts.at("UDev").Name, sanskrit2003Installed ? "Sanskrit 2003" : "Installed UDev");
    // The suggestion takes the lookup's answer in both passes, even when the default itself is
    // kept.
    EXPECT_EQ(s.hSysFonts.at("UDev"), "Installed UDev");
    EXPECT_EQ(s.hSysFonts.at("UBen"), "Installed UBen");
    // A nullopt answer leaves both the table name and the suggestion as ConsoleSys has them.
    EXPECT_EQ(s.hFonts.at("UTib").Name, table.hFonts.at("UTib").Name);
    EXPECT_EQ(s.hSysFonts.at("UTib"), table.hSysFonts.at("UTib"));
    // Pins how many distinct keys were queried; asked is a set, so a key queried twice counts
    // once.
    EXPECT_EQ(asked.size(), 19u);
    // Keys outside hWinFonts are never queried, and both their suggestion and their whole font
    // entry must match ConsoleSys.
    for (const auto& [key, suggestion] : s.hSysFonts) {
      if (s.hWinFonts.contains(key)) continue;
      EXPECT_FALSE(asked.contains(key)) << key;
      EXPECT_EQ(suggestion, table.hSysFonts.at(key)) << key;
      EXPECT_EQ(s.hFonts.at(key), table.hFonts.at(key)) << key;
    }
  }
}

TEST(SysNew, StartsWithTheDocumentedDefaults) {
  const Sys& s = ConsoleSys();
  // Pins the constructor's starting selectors, input and output modes and window layout; changing
  // any of these defaults means changing this list.
  EXPECT_EQ(s.nConvType, 1);
  EXPECT_EQ(s.nAnunType, 3);
  EXPECT_EQ(s.nMarkType, 2);
  EXPECT_TRUE(s.lSylCType);
  EXPECT_EQ(s.nInMode, 2);
  EXPECT_EQ(s.lInUni, false);
  EXPECT_EQ(s.nInTypeF, 1);
  EXPECT_TRUE(s.lOutFileR);
  // Nine saved window entries: wMain starts 235 wide, wFonts starts on page 1, and wHelp has no
  // width.
  EXPECT_EQ(s.hWindows.size(), 9);
  EXPECT_EQ(s.hWindows.at("wMain").Width, 235);
  EXPECT_EQ(s.hWindows.at("wFonts").Page, 1);
  EXPECT_FALSE(s.hWindows.at("wHelp").Width.has_value());
}

TEST(SysNew, ProgramFolderIsTheRunningExecutablesFolder) {
  // Reads the Linux /proc/self/exe link. Both the Sys field and STARTUPFOLDER must name the parent
  // folder of the running test binary.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(ConsoleSys().cExeFolder, exe.parent_path().string());
  EXPECT_EQ(STARTUPFOLDER(), exe.parent_path().string());
}

struct ChartCase {
  int convType;
  int selector;  // value given to every subtype selector
  // Expected InChart result, a backslash-separated path that starts with Charts.
  const char* inChart;
  const char* outChart;
};

TEST(SysCharts, FollowTheTypeAndItsSelector) {
  // Each row sets nConvType and one selector value, then checks both chart paths. Type 1 with
  // selector 7 reads the Bengali chart and writes the Devanagari one, and type 2 with 21, the last
  // key scheme, writes the Balinese chart. Types 11, 14 and 18, and the out-of-catalogue 0 and 19,
  // give only the bare Charts folder.
  const ChartCase cases[] = {
      {1, 7, "Charts\\UnicodeBengaliChart", "Charts\\UnicodeDevanagariChart"},
      {2, 21, "Charts\\UnicodeDevanagariChart", "Charts\\UnicodeBalineseChart"},
      {3, 1, "Charts\\RemingtonRomanizationChart", "Charts\\UnicodeDevanagariChart"},
      {4, 1, "Charts\\UnicodeDevanagariChart", "Charts\\RemingtonRomanizationChart"},
      {5, 5, "Charts\\OstrivalRomanizationChart", "Charts\\IrptCyrillizationChart"},
      {6, 3, "Charts\\KolkataRomanizationChart", "Charts\\OstrivalRomanizationChart"},
      {7, 3, "Charts\\ItransRomanizationChart", "Charts\\AnsiChart"},
      {8, 2, "Charts\\AnsiChart", "Charts\\OstrivalRomanizationChart"},
      {9, 4, "Charts\\OstrivalRomanizationChart", "Charts\\Slp1RomanizationChart"},
      {10, 2, "Charts\\HarvardKyotoRomanizationChart", "Charts\\OstrivalRomanizationChart"},
      {11, 1, "Charts", "Charts"},
      {12, 1, "Charts\\SortOrderChart", "Charts\\SortOrderChart"},
      {13, 1, "Charts\\UnicodeDevanagariChart", "Charts\\UnicodeDevanagariChart"},
      {14, 1, "Charts", "Charts"},
      {18, 1, "Charts", "Charts"},
      {0, 1, "Charts", "Charts"},
      {19, 1, "Charts", "Charts"},
  };
  // One Sys is reused for all rows, since each row overwrites nConvType and every selector before
  // reading.
  Sys s(false);
  for (const ChartCase& c : cases) {
    s.nConvType = c.convType;
    // The same value goes to every selector, so whichever selector a type consults sees it.
    s.nKeyType = s.nUnitType = s.nTuniType = s.nCharType = s.nTranType = s.nScheType = c.selector;
    EXPECT_EQ(s.InChart(), c.inChart) << "type " << c.convType;
    EXPECT_EQ(s.OutChart(), c.outChart) << "type " << c.convType;
  }
}

TEST(SysCharts, SelectorOutsideItsCatalogueIsAnError) {
  Sys s(false);
  // The romanizations-to-Ostrival group has 3 entries, so type 6 with selector 4 must throw
  // out_of_range rather than return a path.
  s.nConvType = 6;
  s.nTuniType = 4;  // type 6 has three romanizations
  EXPECT_THROW(s.InChart(), std::out_of_range);
}

TEST(Winver, MapsTheSystemNameToAVersionIndex) {
  // Windows 7 and Server 2008 R2 give 1; 8, 8.1 and both Server 2012 names give 2; 10 and Server
  // 2016 give 3. Server 2019, older names, "Windows10" with no space, other systems and the empty
  // string all give 1. "Windows 10" without a trailing space still gives 3.
  const std::pair<const char*, int> cases[] = {
      {"Windows 7 ", 1},
      {"Windows 8 ", 2},
      {"Windows 8.1 ", 2},
      {"Windows 10 ", 3},
      {"Windows Server 2008 R2 ", 1},
      {"Windows Server 2012 ", 2},
      {"Windows Server 2012 R2 ", 2},
      {"Windows Server 2016 ", 3},
      {"Windows Server 2019 ", 1},
      {"Windows Vista ", 1},
      {"Windows XP ", 1},
      {"Windows 10", 3},
      {"Windows10 ", 1},
      {"Windows", 1},
      {"Unknown Operating System", 1},
      {"Linux 6.1.0 ", 1},
      {"", 1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(WINVER(name), index) << name;
}

// Environment and working folder of one test, restored afterwards.
class StartFolder : public ::testing::Test {
 protected:
  // Saves the working folder and both variables, recording a missing variable as nullopt so that
  // TearDown unsets it rather than setting it empty. It then points HOME at the scratch folder and
  // XDG_CONFIG_HOME at a config subfolder, which exists only once WriteUserDirs creates it.
  void SetUp() override {
    saved_ = fs::current_path();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home_.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_.Path() + "/config").c_str(), 1);
  }
  // Restores the working folder before home_ is destroyed, so the process has left the scratch
  // folder by the time it is removed.
  void TearDown() override {
    fs::current_path(saved_);
    for (const auto& [name, value] : savedEnv_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  // Writes a user-dirs.dirs file under XDG_CONFIG_HOME that holds a comment line and the given
  // entry, for DocumentsFolder to read.
  void WriteUserDirs(const std::string& line) {
    fs::create_directories(home_.Path() + "/config");
    std::ofstream(home_.Path() + "/config/user-dirs.dirs") << "# user folders\n" << line << "\n";
  }

  TempFolder home_;
  fs::path saved_;
  // Each variable's value before SetUp, or nullopt if it was unset.
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

// DocumentsFolder gives HOME alone, then HOME/Documents once that folder exists. After that it
// gives the XDG_DOCUMENTS_DIR folder, but only once that folder exists, with $HOME in the entry
// expanded to the scratch home.
TEST_F(StartFolder, DocumentsFolderPrefersXdgThenDocumentsThenHome) {
  EXPECT_EQ(DocumentsFolder(), home_.Path());
  fs::create_directory(home_.Path() + "/Documents");
  EXPECT_EQ(DocumentsFolder(), home_.Path() + "/Documents");
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"");
  EXPECT_EQ(DocumentsFolder(), home_.Path() + "/Documents");  // Papers does not exist
  fs::create_directory(home_.Path() + "/Papers");
  EXPECT_EQ(DocumentsFolder(), home_.Path() + "/Papers");
}

// A console Sys takes the working folder as cDefFolder, even when that is the program folder.
TEST_F(StartFolder, ConsoleUsesTheCurrentFolder) {
  fs::current_path(home_.Path());
  EXPECT_EQ(Sys(false).cDefFolder, home_.Path());
  fs::current_path(STARTUPFOLDER());
  EXPECT_EQ(Sys(false).cDefFolder, STARTUPFOLDER());
}

// A windowed Sys started in the program folder switches to the documents folder; started anywhere
// else, it keeps the working folder.
TEST_F(StartFolder, WindowedStartInTheProgramFolderUsesDocuments) {
  fs::create_directory(home_.Path() + "/Documents");
  fs::current_path(STARTUPFOLDER());
  EXPECT_EQ(Sys(true).cDefFolder, home_.Path() + "/Documents");
  fs::current_path(home_.Path());
  EXPECT_EQ(Sys(true).cDefFolder, home_.Path());
}

}  // namespace
}  // namespace veltrana

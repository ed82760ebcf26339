/*
 * Tests the RegistryStore text format, the TReg32 accessor over a store, and the settings file
 * that Sys reads and writes. The first tests check that Format and Parse round-trip awkward names
 * and values at one line per value, and that any damage makes Parse return an empty store. Before
 * each test, the SettingsStore fixture points VELTRANA_SETTINGS at a file in a fresh TempFolder
 * and clears the recorded status calls, so the test starts with no settings file. Sys(true) reads
 * the file when it is constructed and Sys(false) does not, so tests on the console form call Read
 * themselves.
 */
#include "RegistryStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Environment.h"
#include "RecordingFrontEnd.h"
#include "Sys.h"
#include "TempFolder.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// Each text contains something the line format itself uses or could misread: an equals sign,
// brackets, backslashes, line breaks, a leading semicolon, percent signs, edge blanks, a kind-like
// prefix, multi-byte UTF-8 and raw non-text bytes.
const char* const kTexts[] = {
    "",
    "plain",
    "a=b=c",
    "[Software\\Veltrana]",
    "C:\\Users\\x\\",
    "line one\nline two\r\nline three\r",
    "; not a comment",
    "100% %41 %zz %",
    "\t leading and trailing blanks \t",
    "sz:dword:12",
    "Devanagari \xE0\xA4\xA6\xE0\xA5\x87\xE0\xA4\xB5 and \xC3\xBC",
    "\x01\x1A\x7F\xFF\xFE",
};

// The bytes of a literal, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // Subtracting one drops only the terminating NUL, so embedded NULs are kept; a std::string built
  // from a bare const char* would stop at the first one. For example, Bytes("nul\0inside") has N =
  // 11 and yields 10 bytes.
  return std::string(literal, N - 1);
}

const std::string kNulText = Bytes("nul\0inside");

// Both int32 extremes are included, so the signed decimal form must survive at full range; the
// value named "number -2147483648" is read back below.
const int32_t kNumbers[] = {0, 1, -1, 12, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};

// A store with awkward key names, value names, texts and numbers.
RegistryStore AwkwardStore() {
  RegistryStore store;
  TReg32 reg(store);
  // The key name holds brackets, '=', ';' and '%', which the section syntax uses, and Create also
  // makes its two parent keys.
  reg.Create("Software\\Odd [key]=;%\\Sub");
  int n = 0;
  for (const char* text : kTexts) reg.Set("text " + std::to_string(++n), text);
  reg.Set("nul", kNulText);
  for (const int32_t number : kNumbers) reg.Set("number " + std::to_string(number), number);
  reg.Set("[name]=;%\n", "value");
  // This key has no values, so Format must write a section header with nothing under it.
  reg.Create("Empty key");
  return store;
}

// Only '\n' is counted, so a value whose line break was written raw instead of escaped would add a
// line and fail the check below.
size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(RegistryStoreText, RoundTripsAnyTextAndNumberOnOneLineEach) {
  const RegistryStore store = AwkwardStore();
  const std::string text = store.Format();
  EXPECT_EQ(RegistryStore::Parse(text), store);

  // Each key, including parents that have no values, adds one section line, and each value adds
  // one more line; the multi-line text and the NUL text must therefore each fit on a single line.
  size_t entries = 1;  // the header comment
  for (const auto& [key, values] : store.Keys()) entries += 1 + values.size();
  EXPECT_EQ(LineCount(text), entries) << text;

  RegistryStore copy = RegistryStore::Parse(text);
  TReg32 reg(copy);
  // New only opens a key that exists and sets lError when it is absent, so a false lError here
  // shows that Parse recreated the key.
  reg.New("Software\\Odd [key]=;%\\Sub");
  ASSERT_FALSE(reg.lError);
  EXPECT_EQ(reg.Get("nul", "?"), kNulText);
  EXPECT_EQ(reg.Get("text 6", "?"), "line one\nline two\r\nline three\r");
  EXPECT_EQ(reg.Get("number -2147483648", 0), std::numeric_limits<int32_t>::min());
}

TEST(RegistryStoreText, ReadsCommentsBlankLinesAndCrLf) {
  // A key named twice gathers the values of both sections.
  const RegistryStore store =
      RegistryStore::Parse("; comment\r\n\r\n[A\\B]\r\nn=dword:-7\r\nt=sz:x%0Ay\r\n[A\\B]\nu=sz:\n");
  ASSERT_EQ(store.Keys().size(), 1u);
  // Only "A\\B" exists: unlike TReg32::Create, Parse adds no parent key. "%0A" decodes to a line
  // break, and "sz:" with nothing after it gives an empty text.
  EXPECT_EQ(store.Keys().at("A\\B"), (RegValues{{"n", -7}, {"t", std::string("x\ny")}, {"u", std::string()}}));
}

TEST(RegistryStoreText, DamagedTextReadsAsTheEmptyStore) {
  // A single fault anywhere rejects the whole text, including lines that are valid. The faults
  // are: a value before any section, a missing '=', an unclosed or empty bracket, digits followed
  // by more characters, INT32_MAX + 1, an empty or unknown kind, no kind at all, a short or
  // non-hex escape (including one in a key name), and binary bytes.
  const std::string damaged[] = {
      "value=sz:before any key\n",
      "[Key]\nno equals sign\n",
      "[Key\nn=dword:1\n",
      "[\n",
      "[Key]\nn=dword:12x\n",
      "[Key]\nn=dword:2147483648\n",
      "[Key]\nn=dword:\n",
      "[Key]\nn=qword:1\n",
      "[Key]\nt=plain text\n",
      "[Key]\nt=sz:%4\n",
      "[Key]\nt=sz:%g0\n",
      "[K%ey]\nt=sz:x\n",
      Bytes("\x00\xFF\xFE binary \x01"),
  };
  for (const std::string& text : damaged) {
    EXPECT_TRUE(RegistryStore::Parse(text).Keys().empty()) << text;
  }
}

TEST(TReg32, CreatesParentsAndGetsInTheDefaultsKind) {
  RegistryStore store;
  TReg32 reg(store);
  EXPECT_TRUE(reg.New("A\\B\\C").lError);
  // Create makes each missing ancestor, and Keys lists them in creation order, parents first.
  EXPECT_FALSE(reg.Create("A\\B\\C").lError);
  std::vector<std::string> keys;
  for (const auto& [key, values] : store.Keys()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "A\\B", "A\\B\\C"}));

  reg.Set("number", 42);
  reg.Set("digits", "-17");
  reg.Set("words", "forty");
  struct NumberCase {
    const char* name;
    int32_t expected;
    bool read;
  };
  // A numeric Get converts stored digit text, but returns the default and sets nError for
  // non-numeric text or a missing value; nError == 0 marks a successful read.
  for (const NumberCase& c : {NumberCase{"number", 42, true}, NumberCase{"digits", -17, true},
                              NumberCase{"words", 5, false}, NumberCase{"missing", 5, false}}) {
    EXPECT_EQ(reg.Get(c.name, 5), c.expected) << c.name;
    EXPECT_EQ(reg.nError == 0, c.read) << c.name;
  }
  // A text Get of a number gives its decimal form.
  EXPECT_EQ(reg.Get("number", "default"), "42");
  EXPECT_EQ(reg.nError, 0);
  EXPECT_EQ(reg.Get("missing", "default"), "default");
  EXPECT_NE(reg.nError, 0);

  // After Close, Get falls back to the default and sets nError, and Set leaves the store
  // untouched.
  reg.Close();
  EXPECT_EQ(reg.Get("number", 5), 5);
  EXPECT_NE(reg.nError, 0);
  reg.Set("after close", 1);
  EXPECT_FALSE(store.Keys().at("A\\B\\C").contains("after close"));
}

// ---- The store behind Sys::Read and Sys::Write ----------------------------------

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("VELTRANA_SETTINGS", Path());
    ClearStatusCalls();
  }

  std::string Path() const { return folder_ / "settings"; }

  // Binary mode writes the bytes as given, NULs included; the temporary stream closes and flushes
  // at the end of the statement.
  void StoreText(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }

  std::string FileText() const {
    std::ifstream file(Path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  RegistryStore Stored() const { return RegistryStore::Parse(FileText()); }

  // Lets tests check that a save leaves nothing beside the settings file.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempFolder folder_;
  Environment env_;
};

std::vector<std::string> ValueNames(const RegValues& values) {
  std::vector<std::string> names;
  for (const auto& [name, value] : values) names.push_back(name);
  return names;
}

TEST_F(SettingsStore, SettingsPathFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> settings, configHome, home;
    std::string expected;
  };
  // VELTRANA_SETTINGS wins when it is non-empty, and an empty value counts as unset.
  // XDG_CONFIG_HOME is used only when it is absolute; otherwise HOME/.config is used; with
  // neither, the path is empty.
  const Case cases[] = {
      {"/tmp/s/file", "/cfg", "/home/u", "/tmp/s/file"},
      {std::nullopt, "/cfg", "/home/u", "/cfg/veltrana/settings"},
      {"", "/cfg", "/home/u", "/cfg/veltrana/settings"},
      {std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/veltrana/settings"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/veltrana/settings"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    Environment env;
    env.Set("VELTRANA_SETTINGS", c.settings);
    env.Set("XDG_CONFIG_HOME", c.configHome);
    env.Set("HOME", c.home);
    EXPECT_EQ(SettingsPath(), c.expected) << c.expected;
  }
  Environment env;
  // A relative VELTRANA_SETTINGS is resolved against the current directory.
  env.Set("VELTRANA_SETTINGS", "bare-name");
  EXPECT_EQ(SettingsPath(), (fs::current_path() / "bare-name").string());
}

TEST_F(SettingsStore, FirstStartChangesNothingAndTheFirstWriteCreatesEveryKey) {
  Sys sys(false);
  const Sys before = sys;
  // With no file, Read leaves every field as the constructor set it and creates no file.
  sys.Read();
  EXPECT_EQ(sys.hFonts, before.hFonts);
  EXPECT_EQ(sys.hWindows, before.hWindows);
  EXPECT_EQ(sys.nConvType, before.nConvType);
  EXPECT_EQ(sys.cDefFolder, before.cDefFolder);
  EXPECT_FALSE(fs::exists(Path()));

  sys.Write();
  std::vector<std::string> keys;
  const RegistryStore stored = Stored();
  for (const auto& [key, values] : stored.Keys()) keys.push_back(key);
  // Keys are expected in creation order, not sorted order: the root keys, then each font key in
  // Write's order, then each window key.
  std::vector<std::string> expected = {"Software", "Software\\Veltrana", "Software\\Veltrana\\hFonts"};
  for (const char* font :
       {"Ansi", "UDev", "UTra", "UCyr", "UBen", "UGur", "UGuj", "UOri", "UTam", "UGra", "UTel", "UKan", "UMal",
        "USin", "UTha", "UTib", "UMya", "UKhm", "UBal", "RDev", "RK01", "RK04", "RK05", "RK06", "RK07", "RK08",
        "RK09", "RK10", "RK12", "RK13", "RKri", "RAgr", "9Dev", "9Tra", "8Dev", "8Tra", "SDev", "STra"}) {
    expected.push_back(std::string("Software\\Veltrana\\hFonts\\") + font);
  }
  expected.push_back("Software\\Veltrana\\hWindows");
  for (const char* window :
       {"wMain", "wExpandIn", "wExpandErr", "wExpandOut", "wConvType", "wSubType", "wFonts", "wHelp", "wAbout"}) {
    expected.push_back(std::string("Software\\Veltrana\\hWindows\\") + window);
  }
  EXPECT_EQ(keys, expected);
  // That is 3 root keys, 38 fonts, hWindows and 9 windows: 51 keys in all, which also checks the
  // length of the hand-written lists.
  EXPECT_EQ(expected.size(), 3u + 38 + 1 + 9);
}

TEST_F(SettingsStore, WriteStoresEveryValueInOrderWithItsKind) {
  Sys sys(false);
  sys.lKeyCType = true;
  sys.lSylCType = false;
  sys.Write();
  const RegistryStore stored = Stored();
  // Values appear in the order Write sets them; flags are stored as the numbers 1 and 0, and the
  // version as text.
  const RegValues& root = stored.Keys().at("Software\\Veltrana");
  // clang-format off
  EXPECT_EQ(ValueNames(root),
            (std::vector<std::string>{
                "cVersion",  "cDefFolder", "nConvType", "nKeyType",  "lKeyCType", "nRemType",
                "nUnitType", "nTuniType",  "nTranType", "nScheType", "nCharType", "nUtf8Type",
                "nAnunType", "nSylDType",  "lSylCType", "nEntDType", "nEntHType", "lEntCType",
                "nEditType", "nMarkType",  "cCustFile", "cCustTitle", "nBegCol",  "nEndCol",
                "nHelpOpt",  "cInFile",    "nInMode",   "cErrFile",  "nErrMode",  "cOutFile",
                "nOutMode"}));
  // clang-format on
  EXPECT_EQ(root.at("cVersion"), RegValue(std::string("6.4")));
  EXPECT_EQ(root.at("cDefFolder"), RegValue(sys.cDefFolder));
  EXPECT_EQ(root.at("nAnunType"), RegValue(3));
  EXPECT_EQ(root.at("lKeyCType"), RegValue(1));
  EXPECT_EQ(root.at("lSylCType"), RegValue(0));

  const auto& keys = stored.Keys();
  const RegValues& font = keys.at("Software\\Veltrana\\hFonts\\UTha");
  EXPECT_EQ(ValueNames(font), (std::vector<std::string>{"Name", "Size"}));
  EXPECT_EQ(font.at("Size"), RegValue(16));
  const RegValues& main = keys.at("Software\\Veltrana\\hWindows\\wMain");
  // Windows store different value sets: an optional Geometry member that has no value, such as
  // Page for wMain, is left out of the key.
  EXPECT_EQ(ValueNames(main), (std::vector<std::string>{"Name", "Row", "Col", "Width", "Height", "Max"}));
  EXPECT_EQ(main.at("Name"), RegValue(std::string("wMain")));
  EXPECT_EQ(main.at("Max"), RegValue(0));
  EXPECT_EQ(ValueNames(keys.at("Software\\Veltrana\\hWindows\\wFonts")),
            (std::vector<std::string>{"Name", "Row", "Col", "Page"}));
  EXPECT_EQ(ValueNames(keys.at("Software\\Veltrana\\hWindows\\wAbout")),
            (std::vector<std::string>{"Name", "Row", "Col"}));
}

// Every persisted setting moved off its default, within its range.
void ChangeEverySetting(Sys& sys) {
  // Each value differs from its default and lies within the range that Read clamps to; nConvType
  // 18 and nKeyType 21 are the upper bounds. The texts hold brackets, '=', a line break,
  // multi-byte UTF-8 and a literal "%20", which must come back undecoded.
  sys.cDefFolder = "/data/texts [old]";
  sys.nConvType = 18;
  sys.nKeyType = 21;
  sys.lKeyCType = true;
  sys.nRemType = 13;
  sys.nUnitType = 5;
  sys.nTuniType = 3;
  sys.nTranType = 4;
  sys.nScheType = 2;
  sys.nCharType = 6;
  sys.nUtf8Type = 2;
  sys.nAnunType = 1;
  sys.nSylDType = 3;
  sys.lSylCType = false;
  sys.nEntDType = 2;
  sys.nEntHType = 2;
  sys.lEntCType = false;
  sys.nEditType = 2;
  sys.nMarkType = 3;
  sys.cCustFile = "/data/rules=1.txt";
  sys.cCustTitle = "Title\nwith a line break";
  sys.nBegCol = 4;
  sys.nEndCol = 9;
  sys.nHelpOpt = 0;
  sys.cInFile = "in \xE0\xA4\x95.txt";
  sys.nInMode = 1;
  sys.cErrFile = "err.rtf";
  sys.nErrMode = 1;
  sys.cOutFile = "out%20.txt";
  sys.nOutMode = 1;
  sys.hFonts.at("UCyr") = Font{"PT Serif", 15};
  sys.hFonts.at("UTha") = Font{"My Thai", 18};
  sys.hWindows.at("wMain") = Geometry{400, 500, 300, 350, true, std::nullopt};
  sys.hWindows.at("wFonts").Page = 5;
  // Row is not clamped, so a negative Row must survive.
  sys.hWindows.at("wHelp").Row = -20;
}

TEST_F(SettingsStore, EverySettingSurvivesARestart) {
  Sys before(false);
  ChangeEverySetting(before);
  before.Write();
  const std::string firstFile = FileText();

  // The windowed constructor reads the file that the console object wrote.
  Sys after(true);
  EXPECT_EQ(after.hFonts, before.hFonts);
  EXPECT_EQ(after.hFonts.at("UCyr").Name, "PT Serif");
  EXPECT_EQ(after.hFonts.at("UTha").Name, "My Thai");  // not replaced by the suggestion
  EXPECT_EQ(after.hWindows, before.hWindows);
  EXPECT_EQ(after.cDefFolder, "/data/texts [old]");
  EXPECT_EQ(after.cCustTitle, "Title\nwith a line break");
  EXPECT_TRUE(after.lKeyCType);
  EXPECT_FALSE(after.lEntCType);
  EXPECT_EQ(after.nHelpOpt, 0);

  // Writing what was read gives the same file: every one of the 30 settings
  // came back, since each differs from its default.
  after.Write();
  // A byte-identical file also shows that Format's output depends only on the stored values.
  EXPECT_EQ(FileText(), firstFile);
}

// The installed fonts that the platform names never replace a stored name,
// installed or not; the suggestions are the platform's.
TEST_F(SettingsStore, StoredFontNamesStayWhateverIsInstalled) {
  Sys before(false);
  before.hFonts.at("UBen").Name = "My Bengali";
  before.Write();
  // The callback receives each font key and its stored name, and its suggestion goes only into
  // hSysFonts; "Ansi" keeps the default name even though a suggestion was returned.
  const Sys after(true, [](std::string_view key, const std::optional<std::string>&) {
    return std::optional<std::string>("Installed " + std::string(key));
  });
  EXPECT_EQ(after.hFonts, before.hFonts);
  EXPECT_EQ(after.hFonts.at("Ansi").Name, "Times New Roman");
  EXPECT_EQ(after.hSysFonts.at("UBen"), "Installed UBen");
}

TEST_F(SettingsStore, ConsoleNeverReadsTheStore) {
  StoreText("[Software\\Veltrana]\nnConvType=dword:5\ncDefFolder=sz:/stored\n");
  const Sys console(false);
  // 1 is the default that the console object keeps, because its constructor does not read the
  // store.
  EXPECT_EQ(console.nConvType, 1);
  EXPECT_NE(console.cDefFolder, "/stored");
  const Sys windowed(true);
  EXPECT_EQ(windowed.nConvType, 5);
  EXPECT_EQ(windowed.cDefFolder, "/stored");
}

TEST_F(SettingsStore, FlagsReadAsTrueWhenNotZero) {
  const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"-1", true}, {"7", true}};
  for (const auto& [stored, expected] : cases) {
    StoreText(std::string("[Software\\Veltrana]\nlKeyCType=dword:") + stored + "\nlSylCType=dword:" + stored + "\n");
    Sys sys(false);
    // Each flag starts as the opposite of the expected value, so the check shows that Read
    // assigned it.
    sys.lKeyCType = !expected;
    sys.lSylCType = !expected;
    sys.Read();
    EXPECT_EQ(sys.lKeyCType, expected) << stored;
    EXPECT_EQ(sys.lSylCType, expected) << stored;
  }
}

TEST_F(SettingsStore, ReadSkipsVersionAndWindowNamesAndKeepsMissingValues) {
  StoreText(
      "[Software\\Veltrana]\ncVersion=sz:0.1\n"
      "[Software\\Veltrana\\hWindows\\wMain]\nName=dword:5\nRow=dword:40\nWidth=dword:333\n"
      "[Software\\Veltrana\\hWindows\\wFonts]\nName=sz:wOther\nRow=dword:7\n");
  Sys sys(false);
  sys.hWindows.at("wMain").Max = true;
  sys.Read();
  // cVersion is never taken from the store.
  EXPECT_EQ(sys.cVersion, "6.4");
  // A window's stored Name is ignored, whether it is a number or another window's name. Missing
  // values keep what the object held before: Max stays true, and Col and Height keep the
  // constructor's values.
  EXPECT_EQ(sys.hWindows.at("wMain"), (Geometry{40, 0, 333, 310, true, std::nullopt}));
  EXPECT_EQ(sys.hWindows.at("wFonts"), (Geometry{7, 0, std::nullopt, std::nullopt, std::nullopt, 1}));
  EXPECT_FALSE(sys.hWindows.contains("wOther"));
}

TEST_F(SettingsStore, NumbersOutsideTheirRangeAreClamped) {
  struct Case {
    const char* key;  // below Software\Veltrana
    const char* line;
    std::function<int(const Sys&)> member;
    int expected;
  };
  const auto conv = [](const Sys& s) { return s.nConvType; };
  const auto udevSize = [](const Sys& s) { return s.hFonts.at("UDev").Size; };
  const auto mainWidth = [](const Sys& s) { return *s.hWindows.at("wMain").Width; };
  // Out-of-range numbers are clamped, not rejected. For example, nConvType 0 becomes 1 and 19
  // becomes 18, nOutMode INT32_MIN becomes 1, and sizes, widths and pages below 1 become 1. Text
  // holding digits is read as a number, while other text leaves the default of 1.
  const Case cases[] = {
      {"", "nConvType=dword:0", conv, 1},
      {"", "nConvType=dword:19", conv, 18},
      {"", "nConvType=dword:18", conv, 18},
      {"", "nConvType=sz:17", conv, 17},
      {"", "nConvType=sz:seventeen", conv, 1},
      {"", "nKeyType=dword:22", [](const Sys& s) { return s.nKeyType; }, 21},
      {"", "nKeyType=dword:21", [](const Sys& s) { return s.nKeyType; }, 21},
      {"", "nTuniType=dword:4", [](const Sys& s) { return s.nTuniType; }, 3},
      {"", "nMarkType=dword:4", [](const Sys& s) { return s.nMarkType; }, 3},
      {"", "nInMode=dword:0", [](const Sys& s) { return s.nInMode; }, 1},
      {"", "nOutMode=dword:-2147483648", [](const Sys& s) { return s.nOutMode; }, 1},
      {"", "nHelpOpt=dword:4", [](const Sys& s) { return s.nHelpOpt; }, 3},
      {"", "nHelpOpt=dword:0", [](const Sys& s) { return s.nHelpOpt; }, 0},
      {"", "nBegCol=dword:0", [](const Sys& s) { return s.nBegCol; }, 1},
      {"", "nEndCol=dword:-1", [](const Sys& s) { return s.nEndCol; }, 0},
      {"", "nEndCol=dword:80", [](const Sys& s) { return s.nEndCol; }, 80},
      {"\\hFonts\\UDev", "Size=dword:0", udevSize, 1},
      {"\\hFonts\\UDev", "Size=dword:20", udevSize, 20},
      {"\\hWindows\\wMain", "Width=dword:-3", mainWidth, 1},
      {"\\hWindows\\wFonts", "Page=dword:0", [](const Sys& s) { return *s.hWindows.at("wFonts").Page; }, 1},
  };
  for (const Case& c : cases) {
    StoreText(std::string("[Software\\Veltrana") + c.key + "]\n" + c.line + "\n");
    Sys sys(false);
    sys.Read();
    EXPECT_EQ(c.member(sys), c.expected) << c.key << " " << c.line;
  }
}

TEST_F(SettingsStore, DamagedOrUnreadableFileStartsWithTheDefaults) {
  // The NUL line makes Parse reject everything, so even the valid nConvType=5 before it is lost.
  StoreText("[Software\\Veltrana]\nnConvType=dword:5\n" + Bytes("\x00\xFF garbage\n"));
  const Sys damaged(true);
  EXPECT_EQ(damaged.nConvType, 1);
  EXPECT_EQ(damaged.hFonts, Sys(false).hFonts);

  fs::remove(Path());
  // A directory at the settings path reads as the defaults; Write then ends with an empty STATEND
  // text instead of "Settings saved".
  fs::create_directory(Path());
  Sys folder(true);
  EXPECT_EQ(folder.nConvType, 1);
  folder.Write();
  EXPECT_EQ(StatusCalls().back(), (StatusCall{StatusCall::kStatEnd, ""}));
}

TEST_F(SettingsStore, WriteReplacesADamagedFileAndKeepsKeysItDoesNotOwn) {
  StoreText("[Other\\Key]\nx=sz:kept\n");
  Sys sys(false);
  sys.nConvType = 7;
  sys.Write();
  RegistryStore stored = Stored();
  TReg32 reg(stored);
  // Write merges into the stored keys and keeps keys it does not set.
  EXPECT_EQ(reg.New("Other\\Key").Get("x", ""), "kept");
  EXPECT_EQ(reg.New("Software\\Veltrana").Get("nConvType", 0), 7);

  StoreText("damaged");
  // Unparsable text counts as an empty store, so afterwards only the 51 keys that Write sets
  // remain.
  sys.Write();
  EXPECT_EQ(Stored().Keys().size(), 3u + 38 + 1 + 9);
}

TEST_F(SettingsStore, WriteReportsItsStatusTexts) {
  Sys(false).Write();
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, "Saving settings"},
                                                    {StatusCall::kStatEnd, "Settings saved"}}));
}

// Limits the size of files written by this process while it lives, so that
// writing the settings fails part way, as on a full disk.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, so the destructor can raise it again. With SIGXFSZ ignored, a
  // write past the limit fails with an error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit first, then the earlier handler.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST_F(SettingsStore, AFailedSaveKeepsThePreviousFileAndLeavesNoTemporaryFile) {
  const std::string previous = "[Software\\Veltrana]\nnConvType=dword:5\n";
  StoreText(previous);
  Sys sys(true);
  sys.nConvType = 9;
  {
    // 64 bytes is far less than a full settings text, so the write stops part way. The inner scope
    // lifts the limit before the file is read back.
    const FileSizeLimit limit(64);
    sys.Write();
  }
  EXPECT_EQ(FileText(), previous);
  // Besides the previous text staying intact, the folder must hold only "settings", with no file
  // left from the failed write.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings"});
  EXPECT_EQ(StatusCalls().back(), (StatusCall{StatusCall::kStatEnd, ""}));

  // A folder that cannot be made: its parent is a file.
  env_.Set("VELTRANA_SETTINGS", folder_ / "settings/sub/settings");
  ClearStatusCalls();
  sys.Write();
  EXPECT_EQ(FileText(), previous);
  EXPECT_EQ(StatusCalls().back(), (StatusCall{StatusCall::kStatEnd, ""}));
}

TEST_F(SettingsStore, WriteCreatesTheSettingsFolder) {
  // None of these folders exist yet; Write creates them and still reports "Settings saved".
  env_.Set("VELTRANA_SETTINGS", folder_ / "new/folder/settings");
  Sys(false).Write();
  EXPECT_TRUE(fs::is_regular_file(folder_ / "new/folder/settings"));
  EXPECT_EQ(StatusCalls().back(), (StatusCall{StatusCall::kStatEnd, "Settings saved"}));
}

}  // namespace
}  // namespace veltrana

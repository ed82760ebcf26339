/*
 * Builds the settings object Sys in three layers. The first is fixed catalogues of captions,
 * codes, fonts and chart topics. The second is default fonts and window geometry. The third, for
 * the windowed program, is the values that Read restores. The catalogue lists come from row tables
 * here and in the conversion-type, key-scheme and glyph-font modules, each split into parallel
 * lists so that one index picks a caption, its code and its font or chart alike. Font defaults
 * then follow the system's version index from WINVER. InChart and OutChart derive help topics from
 * the chosen conversion type.
 */
#include "Sys.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "ConversionTypes.h"
#include "GlyphFonts.h"
#include "KeySchemes.h"
#include "Platform.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

// ---- Row tables: one row per catalogue index, split into parallel lists ----

struct RemTypeRow {
  const char* caption;
  const char* code;
  const char* font;
};

// Row order is the selection index. A row's caption, code and font land at the same position in
// aRemTypes, aRemCodes and aRemFonts, and each font code is the key of a row in kFonts.
const RemTypeRow kRemTypes[] = {
    {"Remington &DevLys 010", "DEVLYS010", "RDev"},
    {"Remington Kruti Dev 0&10", "KRUTIDEV010", "RK01"},
    {"Remington Kruti Dev 0&40", "KRUTIDEV040", "RK04"},
    {"Remington Kruti Dev 0&55", "KRUTIDEV055", "RK05"},
    {"Remington Kruti Dev 0&60", "KRUTIDEV060", "RK06"},
    {"Remington Kruti Dev 0&70", "KRUTIDEV070", "RK07"},
    {"Remington Kruti Dev 0&80", "KRUTIDEV080", "RK08"},
    {"Remington Kruti Dev 0&90", "KRUTIDEV090", "RK09"},
    {"Remington Kruti Dev 1&00", "KRUTIDEV100", "RK10"},
    {"Remington Kruti Dev 1&20", "KRUTIDEV120", "RK12"},
    {"Remington Kruti Dev 1&30", "KRUTIDEV130", "RK13"},
    {"Remington &Krishna", "KRISHNA", "RKri"},
    {"Remington &Agra", "AGRA", "RAgr"},
};

struct RomanizationRow {
  const char* caption;
  const char* code;
  const char* chart;
};

// Type 5 uses all five rows, type 6 the first three.
const RomanizationRow kUniRomanizations[] = {
    {"&IAST romanization", "IAST", "Charts\\IastRomanizationChart"},
    {"IAST &cyrillization", "IASTCYR", "Charts\\IastCyrillizationChart"},
    {"&Kolkata romanization", "KOLKATA", "Charts\\KolkataRomanizationChart"},
    {"&Hunterian romanization", "HUNTER", "Charts\\HunterianRomanizationChart"},
    {"I&RPT cyrillization", "IRPT", "Charts\\IrptCyrillizationChart"},
};
// A view onto the first three rows, not a copy, so reordering those rows changes the lists of both
// types.
const std::span<const RomanizationRow> kTuniRomanizations = std::span(kUniRomanizations).first(3);

// Types 9 and 10 share these rows.
const RomanizationRow kAsciiRomanizations[] = {
    {"&ITrans", "ITRANS", "Charts\\ItransRomanizationChart"},
    {"&Harvard-Kyoto", "HARVARD", "Charts\\HarvardKyotoRomanizationChart"},
    {"&Velthuis", "VELTHUIS", "Charts\\VelthuisRomanizationChart"},
    {"&SLP1", "SLP1", "Charts\\Slp1RomanizationChart"},
};

// Script keys get their name suggested by New from the version fonts;
// Remington and glyph-font keys have a suggestion equal to their default;
// the others have none.
enum class FontKind { kPlain, kScript, kSuggested };

using VersionNames = std::array<const char*, 3>;  // nullptr = nil
// One entry for each of the three version positions; kNone gives no font for any version.
constexpr VersionNames kNone = {nullptr, nullptr, nullptr};
constexpr VersionNames All(const char* name) { return {name, name, name}; }

// key names the entry in hFonts, name the default face and size the default point size. winFonts
// and altFonts matter only for script rows, which SuggestFonts reads at the version index.
struct FontRow {
  const char* key;
  const char* name;  // nullptr = nil
  int size;
  FontKind kind;
  VersionNames winFonts;
  VersionNames altFonts;
};

constexpr FontKind kPlain = FontKind::kPlain;
constexpr FontKind kScript = FontKind::kScript;
constexpr FontKind kSuggested = FontKind::kSuggested;

// clang-format off
const FontRow kFonts[] = {
    {"Ansi", "Times New Roman", 12, kPlain, kNone, kNone},
    {"UDev", "Sanskrit 2003", 12, kScript, All("Kokila"), kNone},
    {"UTra", "Noto Sans", 12, kPlain, kNone, kNone},
    {"UCyr", "Noto Sans", 12, kPlain, kNone, kNone},
    {"UBen", nullptr, 12, kScript, All("Shonar Bangla"), kNone},
    {"UGur", nullptr, 12, kScript, All("Raavi"), kNone},
    {"UGuj", nullptr, 12, kScript, All("Shruti"), kNone},
    {"UOri", nullptr, 12, kScript, All("Kalinga"), kNone},
    {"UTam", nullptr, 12, kScript, All("Vijaya"), kNone},
    {"UGra", nullptr, 12, kScript, kNone, All("Noto Sans Grantha")},
    {"UTel", nullptr, 12, kScript, All("Vani"), kNone},
    {"UKan", nullptr, 12, kScript, All("Tunga"), kNone},
    {"UMal", nullptr, 12, kScript, All("Kartika"), kNone},
    {"USin", nullptr, 12, kScript, All("Iskoola Pota"), kNone},
    {"UTha", nullptr, 16, kScript, {"CordiaUPC", "Leelawadee UI", "Leelawadee UI"}, kNone},
    {"UTib", nullptr, 16, kScript, All("Microsoft Himalaya"), kNone},
    {"UMya", nullptr, 12, kScript, {nullptr, "Myanmar Text", "Myanmar Text"},
     {"Noto Sans Myanmar", nullptr, nullptr}},
    {"UKhm", nullptr, 12, kScript, All("DaunPenh"), kNone},
    {"UBal", nullptr, 12, kScript, kNone, All("Noto Sans Balinese")},
    {"RDev", "DevLys 010", 14, kSuggested, kNone, kNone},
    {"RK01", "Kruti Dev 010", 14, kSuggested, kNone, kNone},
    {"RK04", "Kruti Dev 040 Wide", 14, kSuggested, kNone, kNone},
    {"RK05", "Kruti Dev 055", 14, kSuggested, kNone, kNone},
    {"RK06", "Kruti Dev 060 Wide", 14, kSuggested, kNone, kNone},
    {"RK07", "Kruti Dev 070 Wide", 14, kSuggested, kNone, kNone},
    {"RK08", "Kruti Dev 080", 14, kSuggested, kNone, kNone},
    {"RK09", "Kruti Dev 090", 14, kSuggested, kNone, kNone},
    {"RK10", "Kruti Dev 100", 14, kSuggested, kNone, kNone},
    {"RK12", "Kruti Dev 120", 14, kSuggested, kNone, kNone},
    {"RK13", "Kruti Dev 130 Wide", 14, kSuggested, kNone, kNone},
    {"RKri", "Krishna Wide", 14, kSuggested, kNone, kNone},
    {"RAgr", "Agra Wide", 14, kSuggested, kNone, kNone},
    {"9Dev", "Sanskrit 99", 12, kSuggested, kNone, kNone},
    {"9Tra", "URW Palladio IT", 12, kSuggested, kNone, kNone},
    {"8Dev", "Sanskrit 98", 12, kSuggested, kNone, kNone},
    {"8Tra", "Translit 98", 12, kSuggested, kNone, kNone},
    {"SDev", "Sarvel97", 16, kSuggested, kNone, kNone},
    {"STra", "SarvelTrans97", 12, kSuggested, kNone, kNone},
};
// clang-format on

// ---- Building the lists and maps from the rows ----------------------------

std::optional<std::string> Nil(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

// One field of every row, in row order.
template <class Rows, class Row>
List<std::string> Column(const Rows& rows, const char* const Row::*field) {
  // Each field becomes a std::string as it is pushed, and rows keep their order. This keeps the
  // lists built from one table aligned index by index.
  List<std::string> list;
  for (const Row& row : rows) list.push_back(row.*field);
  return list;
}

// The number of key schemes shown in one group of the scheme choice.
int KeySchemesIn(KeySchemeGroup group) {
  // Counts the schemes whose group matches. The three group counts in the catalogues come from
  // this.
  return static_cast<int>(
      std::ranges::count_if(KeySchemes(), [group](const KeyScheme& scheme) { return scheme.group == group; }));
}

// Only script rows enter the map, keyed by the row key. Nil names become nullopt, so a script key
// with kNone in this column maps to three empty entries.
OrderedMap<std::string, VersionFonts> ScriptFonts(const VersionNames FontRow::*names) {
  OrderedMap<std::string, VersionFonts> map;
  for (const FontRow& row : kFonts) {
    if (row.kind != kScript) continue;
    const VersionNames& v = row.*names;
    map.set(row.key, VersionFonts{Nil(v[0]), Nil(v[1]), Nil(v[2])});
  }
  return map;
}

// Script keys start with no system font, and SuggestFonts fills it in later. Suggested keys take
// their own name, and plain keys get no entry at all.
OrderedMap<std::string, std::optional<std::string>> DefaultSysFonts() {
  OrderedMap<std::string, std::optional<std::string>> map;
  for (const FontRow& row : kFonts) {
    if (row.kind == kScript) map.set(row.key, std::nullopt);
    if (row.kind == kSuggested) map.set(row.key, Nil(row.name));
  }
  return map;
}

OrderedMap<std::string, Font> DefaultFonts() {
  OrderedMap<std::string, Font> map;
  // Every row gets an entry, including script keys whose name is nil; SuggestFonts later gives
  // those the chosen system font.
  for (const FontRow& row : kFonts) map.set(row.key, Font{Nil(row.name), row.size});
  return map;
}

// Geometry of a window that keeps only its centre; of a sizable window; of
// a window that also keeps its last tab page.
Geometry Placed() { return Geometry{}; }
Geometry Sizable(int width, int height) {
  Geometry geometry;
  geometry.Width = width;
  geometry.Height = height;
  geometry.Max = false;
  return geometry;
}
// Only Page is set, so wFonts opens on page 1 by default.
Geometry Paged(int page) {
  Geometry geometry;
  geometry.Page = page;
  return geometry;
}

OrderedMap<std::string, Geometry> DefaultWindows() {
  // Nine windows. The main window and the three expanded-text windows are sizable, wFonts also
  // keeps its page, and the rest keep only their place.
  return {
      {"wMain", Sizable(235, 310)},
      {"wExpandIn", Sizable(300, 250)},
      {"wExpandErr", Sizable(300, 250)},
      {"wExpandOut", Sizable(300, 250)},
      {"wConvType", Placed()},
      {"wSubType", Placed()},
      {"wFonts", Paged(1)},
      {"wHelp", Placed()},
      {"wAbout", Placed()},
  };
}

// The program's folder, looked up once per process.
const std::string& ProgramFolder() {
  // A function-local static, so STARTUPFOLDER runs on the first call only and later calls share
  // its text; the language makes that first initialization thread-safe.
  static const std::string folder = STARTUPFOLDER();
  return folder;
}

SysCatalogues BuildCatalogues() {
  // Designated initializers must follow the member order of SysCatalogues, so a field added or
  // moved there must take the same position here. The two Remington counts, 8 and 5, add up to the
  // 13 rows of kRemTypes.
  return {
      .cTitle = "Veltrana",
      .cExeFolder = ProgramFolder(),
      .cVersion = "6.4",
      .cCopyright = "Copyright (C) 2026 The Veltrana developers",
      .cInfoAddr = "https://veltrana.example/",  // the project has no public home page yet
      .cIconName = "MAINICON",
      .cFontName = "MS Sans Serif",
      .nFontSize = 9,
      .cExpandHelp = "UsingVeltrana\\ExpandedTextWindow",
      .cEditHelp = "UsingVeltrana\\TextWindowEditingKeys",
      .cChartHelp = "Charts",
      .cTypesHelp = "ConversionTypes",
      .cFontsHelp = "UsingVeltrana\\ConfigurationWindow",
      .cLicHelp = "License",
      .nKeyAscTypes = KeySchemesIn(KeySchemeGroup::kAscii),
      .nKeyIndTypes = KeySchemesIn(KeySchemeGroup::kIndian),
      .nKeyAsiTypes = KeySchemesIn(KeySchemeGroup::kAsian),
      .nRemLfTypes = 8,
      .nRemRtTypes = 5,
      .cKeyCType = "&Copy invalid and untransformable input characters to output",
      .cSylCType = "Copy input lines to output",
      .cEntCType = "Use available named character entities",

      .aConvTypes = Column(ConversionTypes(), &ConversionType::caption),
      .aConvCodes = Column(ConversionTypes(), &ConversionType::code),
      .aConvPages = Column(ConversionTypes(), &ConversionType::page),

      .aKeyTypes = Column(KeySchemes(), &KeyScheme::caption),
      .aKeyCodes = Column(KeySchemes(), &KeyScheme::code),
      .aKeyFonts = Column(KeySchemes(), &KeyScheme::font),
      .aKeyCharts = Column(KeySchemes(), &KeyScheme::chart),
      .aKeyCCodes = {"COPY", "NOCOPY"},

      .aRemTypes = Column(kRemTypes, &RemTypeRow::caption),
      .aRemCodes = Column(kRemTypes, &RemTypeRow::code),
      .aRemFonts = Column(kRemTypes, &RemTypeRow::font),

      .aUnitTypes = Column(kUniRomanizations, &RomanizationRow::caption),
      .aUnitCodes = Column(kUniRomanizations, &RomanizationRow::code),
      .aUnitCharts = Column(kUniRomanizations, &RomanizationRow::chart),
      .aTuniTypes = Column(kTuniRomanizations, &RomanizationRow::caption),
      .aTuniCodes = Column(kTuniRomanizations, &RomanizationRow::code),
      .aTuniCharts = Column(kTuniRomanizations, &RomanizationRow::chart),

      .aTranTypes = Column(kAsciiRomanizations, &RomanizationRow::caption),
      .aTranCodes = Column(kAsciiRomanizations, &RomanizationRow::code),
      .aTranCharts = Column(kAsciiRomanizations, &RomanizationRow::chart),
      .aScheTypes = Column(kAsciiRomanizations, &RomanizationRow::caption),
      .aScheCodes = Column(kAsciiRomanizations, &RomanizationRow::code),
      .aScheCharts = Column(kAsciiRomanizations, &RomanizationRow::chart),

      .aCharTypesE = Column(GlyphFonts(), &GlyphFont::captionE),
      .aCharTypesD = Column(GlyphFonts(), &GlyphFont::captionD),
      .aCharCodes = Column(GlyphFonts(), &GlyphFont::code),
      .aCharFonts = Column(GlyphFonts(), &GlyphFont::font),
      .aCharCharts = Column(GlyphFonts(), &GlyphFont::chart),

      .aUtf8TypesL = {"Unicode to u&nmarked UTF-8", "Unmarked UTF-8 to Uni&code"},
      .aUtf8TypesS = {"From Unicode", "To Unicode"},
      .aUtf8Codes = {"FROMUNICODE", "TOUNICODE"},
      .aAnunTypes = {"&ANSI", "8-&bit Unicode", "16-b&it Unicode"},
      .aAnunCodes = {"ANSI", "8BIT", "16BIT"},
      .aSylDTypes = {"Count between &dandas", "Count between &numerals", "Count between &line breaks"},
      .aSylDCodes = {"DANDAS", "NUMERALS", "LINEBREAKS"},
      .aSylCCodes = {"COPY", "NOCOPY"},
      .aEntDTypesL = {"&Unicode to HTML entity codes", "&HTML entity codes to Unicode"},
      .aEntDTypesS = {"To entity codes", "From entity codes"},
      .aEntDCodes = {"TOENTITY", "FROMENTITY"},
      .aEntHTypes = {"&Hexadecimal", "&Decimal"},
      .aEntHCodes = {"HEXADECIMAL", "DECIMAL"},
      .aEntCCodes = {"CHAR", "NOCHAR"},
      .aEditTypes = {"&Add", "&Remove"},
      .aEditCodes = {"ADD", "REMOVE"},
      .aMarkTypesL = {"&UTF-8", "UTF-16&LE (Windows default)", "UTF-16&BE"},
      .aMarkTypesS = {"UTF-8", "UTF-16LE", "UTF-16BE"},
      .aMarkCodes = {"UTF8", "UTF16LE", "UTF16BE"},

      .aInTypes = {"&File", "&Text"},
      .aErrTypes = {"&File", "&Text"},
      .aOutTypes = {"Fi&le", "T&ext"},
      .aFileSpec = {{"Text Files (*.txt)", "*.txt"}, {"Rich Text Format (*.rtf)", "*.rtf"}, {"All Files (*.*)", "*.*"}},

      .aFileTypes = {"an ANSI file", "an ASCII file", "a UTF-8 file (8-bit Unicode)",
                     "an unmarked UTF-8 file (8-bit Unicode)", "a UTF-16LE file (16-bit Unicode, little endian type)",
                     "an unmarked UTF-16LE file (16-bit Unicode, little endian type)",
                     "a UTF-16BE file (16-bit Unicode, big endian type)",
                     "an unmarked UTF-16BE file (16-bit Unicode, big endian type)",
                     "an RTF file (Rich Text Format document)"},

      .hWinFonts = ScriptFonts(&FontRow::winFonts),
      .hAltFonts = ScriptFonts(&FontRow::altFonts),
      .hSysFonts = DefaultSysFonts(),
  };
}

// The windowed program started from its own folder defaults to the user's
// Documents folder; started elsewhere, to that folder.
std::string WindowedDefaultFolder() {
  // Both folders pass through UpperCase, so the same folder spelled with different letter case
  // still counts as the program's own.
  const std::string current = CurrentFolder();
  return UpperCase(current) == UpperCase(STARTUPFOLDER()) ? DocumentsFolder() : current;
}

std::string ChartTopic(const Sys& sys, ChartRef ConversionType::*side) {
  const ConversionType* type = ConversionTypeOf(sys.nConvType);
  // An unknown conversion type number falls back to the general chart topic.
  if (!type) return sys.cChartHelp;
  const ChartRef& ref = type->*side;
  // A type whose chart depends on a choice names a list member and a selector member of Sys, and
  // the topic is that list's entry at the selected index. Otherwise the type gives a fixed topic.
  return ref.list ? (sys.*ref.list)[sys.*ref.selector] : ref.topic;
}

std::string_view TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  // Only blanks are trimmed; an empty text, or one of blanks alone, gives an empty view.
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The characters from 1-based position `from` for at most `count` bytes,
// trailing blanks removed.
std::string_view Part(std::string_view text, size_t from, size_t count = std::string_view::npos) {
  // from is 1-based. Part("Windows 10", 1, 8) is "Windows" after trimming, and Part("Windows 10",
  // 9) is "10". A start past the end gives an empty view.
  return from > text.size() ? std::string_view() : TrimRight(text.substr(from - 1, count));
}

struct VersionIndex {
  std::string_view version;
  int index;
};

// Version texts map to the index that picks from each VersionNames entry; "8" and "8.1" share
// index 2.
constexpr VersionIndex kDesktopVersions[] = {{"7", 1}, {"8", 2}, {"8.1", 2}, {"10", 3}};
constexpr VersionIndex kServerVersions[] = {{"2008 R2", 1}, {"2012", 2}, {"2012 R2", 2}, {"2016", 3}};

template <size_t N>
int LookUpVersion(const VersionIndex (&table)[N], std::string_view version) {
  // Matching is exact, so any version text not in the table gets index 1.
  for (const VersionIndex& row : table) {
    if (row.version == version) return row.index;
  }
  return 1;
}

// The suggested fonts of the script keys by the version index v, and the
// default font names: a script key without a name of its own takes its
// suggestion. Where the platform tells the installed fonts, its installed
// font takes the place of every such name; a Remington or glyph-font key
// keeps its own, since no font but its own draws its encoding.
void SuggestFonts(Sys& sys, int v, const InstalledFontFn& installedFont) {
  // Without an installedFont function, or when it finds nothing, the given name is kept.
  const auto installedOr = [&](const std::string& key, const std::optional<std::string>& name) {
    std::optional<std::string> found = installedFont ? installedFont(key, name) : std::nullopt;
    return found ? found : name;
  };
  for (const FontRow& row : kFonts) {
    if (row.kind == kSuggested) continue;
    const std::string key = row.key;
    if (row.kind == kScript) {
      // An alternative name at v wins over the win name, so a key whose winFonts is kNone and
      // whose altFonts is All(...) always takes its alternative.
      const std::optional<std::string>& alternative = sys.hAltFonts.at(key)[v];
      sys.hSysFonts.at(key) = installedOr(key, alternative ? alternative : sys.hWinFonts.at(key)[v]);
    }
    std::optional<std::string>& name = sys.hFonts.at(key).Name;
    // A key that already has a name only has it swapped for an installed match. A key without one
    // takes the system font chosen just above for the same row, so each key's system font is set
    // before it is needed.
    name = name ? installedOr(key, name) : sys.hSysFonts.at(key);
  }
}

}  // namespace

Sys::Sys(bool lRead, const InstalledFontFn& installedFont)
    : SysCatalogues(BuildCatalogues()), hFonts(DefaultFonts()), hWindows(DefaultWindows()) {
  // The console program (lRead false) works from its current folder and restores no stored
  // settings.
  cDefFolder = lRead ? WindowedDefaultFolder() : CurrentFolder();
  // SuggestFonts needs the catalogue maps from the base class and hFonts from the member
  // initializers, so it can only run here in the body.
  SuggestFonts(*this, WINVER(), installedFont);
  // The stored names replace the defaults.
  if (lRead) Read();
}

std::string Sys::InChart() const { return ChartTopic(*this, &ConversionType::inChart); }

std::string Sys::OutChart() const { return ChartTopic(*this, &ConversionType::outChart); }

int WINVER(std::string_view osName) {
  // The name must start with "Windows" in its first eight bytes; any other name gets index 1.
  if (Part(osName, 1, 8) != "Windows") return 1;
  const std::string_view version = Part(osName, 9);
  // For example, "Windows Server 2012 R2 " gives the version "Server 2012 R2", then the prefix
  // "Server", and looks up "2012 R2", which is index 2. "Windows 10 " gives index 3.
  if (Part(version, 1, 6) == "Server") return LookUpVersion(kServerVersions, Part(version, 8));
  return LookUpVersion(kDesktopVersions, version);
}

// Part trims the trailing blank that OsName adds, so it does not disturb the table lookups.
int WINVER() { return WINVER(OsName()); }

}  // namespace veltrana

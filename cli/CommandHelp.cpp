#include "CommandHelp.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Console.h"

namespace veltrana {
namespace {

using CodeList = List<std::string> Sys::*;

constexpr size_t kCodeColumnWidth = 12;
constexpr std::string_view kFilesLine = "  /I=infile [/E=errfile] [/O=outfile] [/Q] [/W]";
constexpr std::string_view kOutLine = "  /I=infile [/O=outfile] [/Q] [/W]";

// A code table of a type page. A flag's two codes have no caption list: they
// are captioned from the flag's option caption (`option`) instead.
struct CodeTableSpec {
  std::string_view header;
  CodeList codes = nullptr;
  CodeList captions = nullptr;
  std::string Sys::*option = nullptr;
};

struct TypePage {
  std::array<std::string_view, 2> form;  // a one-line form leaves the second empty
  std::array<CodeTableSpec, 3> tables;   // unused ones have no header
  bool withErrFile;
  bool withOutFile;
  std::array<std::pair<std::string_view, std::string_view>, 2> extraRows;  // unused ones are empty
};

constexpr CodeTableSpec kKeyCopyTable = {"subcode2", &Sys::aKeyCCodes, nullptr, &Sys::cKeyCType};

// The page of each conversion type, in type order. The copy option that the
// run of types 1, 2, 5, 6, 9 and 10 requires is shown as a second subcode.
const std::array<TypePage, 18> kTypePages = {{
    {{"VELTRANACMD /T=KEY2UNIDEV /S=subcode /S2=subcode2", kFilesLine},
     {{{"subcode", &Sys::aKeyCodes, &Sys::aKeyTypes}, kKeyCopyTable}}, true, true, {}},
    {{"VELTRANACMD /T=UNIDEV2KEY /S=subcode /S2=subcode2", kFilesLine},
     {{{"subcode", &Sys::aKeyCodes, &Sys::aKeyTypes}, kKeyCopyTable}}, true, true, {}},
    {{"VELTRANACMD /T=REM2UNIDEV /S=subcode", kFilesLine},
     {{{"subcode", &Sys::aRemCodes, &Sys::aRemTypes}}}, true, true, {}},
    {{"VELTRANACMD /T=UNIDEV2REM /S=subcode", kFilesLine},
     {{{"subcode", &Sys::aRemCodes, &Sys::aRemTypes}}}, true, true, {}},
    {{"VELTRANACMD /T=KEY2UNITRANS /S=subcode /S2=subcode2", kFilesLine},
     {{{"subcode", &Sys::aUnitCodes, &Sys::aUnitTypes}, kKeyCopyTable}}, true, true, {}},
    {{"VELTRANACMD /T=UNITRANS2KEY /S=subcode /S2=subcode2", kFilesLine},
     {{{"subcode", &Sys::aTuniCodes, &Sys::aTuniTypes}, kKeyCopyTable}}, true, true, {}},
    {{"VELTRANACMD /T=KEY2ENCODE /S=subcode", kFilesLine},
     {{{"subcode", &Sys::aCharCodes, &Sys::aCharTypesE}}}, true, true, {}},
    {{"VELTRANACMD /T=ENCODE2KEY /S=subcode", kFilesLine},
     {{{"subcode", &Sys::aCharCodes, &Sys::aCharTypesD}}}, true, true, {}},
    {{"VELTRANACMD /T=KEY2ASCII /S=subcode /S2=subcode2", kFilesLine},
     {{{"subcode", &Sys::aTranCodes, &Sys::aTranTypes}, kKeyCopyTable}}, true, true, {}},
    {{"VELTRANACMD /T=ASCII2KEY /S=subcode /S2=subcode2", kFilesLine},
     {{{"subcode", &Sys::aScheCodes, &Sys::aScheTypes}, kKeyCopyTable}}, true, true, {}},
    {{"VELTRANACMD /T=CUSTCONV /S=subcode", kFilesLine}, {}, true, true,
     {{{"subcode", "Name of custom conversion control file"}}}},
    {{"VELTRANACMD /T=SORTUNIASC /S1=subcode1 /S2=subcode2", kOutLine}, {}, false, true,
     {{{"subcode1", "Beginning column number"}, {"subcode2", "Ending column number"}}}},
    {{"VELTRANACMD /T=SYLCOUNT /S1=subcode1 /S2=subcode2", kOutLine},
     {{{"subcode1", &Sys::aSylDCodes, &Sys::aSylDTypes}, {"subcode2", &Sys::aSylCCodes, nullptr, &Sys::cSylCType}}},
     false, true, {}},
    {{"VELTRANACMD /T=ENTITYCODE /S1=subcode1 /S2=subcode2 /S3=subcode3", kOutLine},
     {{{"subcode1", &Sys::aEntDCodes, &Sys::aEntDTypesL},
       {"subcode2", &Sys::aEntHCodes, &Sys::aEntHTypes},
       {"subcode3", &Sys::aEntCCodes, nullptr, &Sys::cEntCType}}},
     false, true, {}},
    {{"VELTRANACMD /T=UNIUTF8 /S=subcode /I=infile [/O=outfile] [/Q] [/W]"},
     {{{"subcode", &Sys::aUtf8Codes, &Sys::aUtf8TypesL}}}, false, true, {}},
    {{"VELTRANACMD /T=UNIANSICONV /S=subcode", kFilesLine},
     {{{"subcode", &Sys::aAnunCodes, &Sys::aAnunTypes}}}, true, true, {}},
    {{"VELTRANACMD /T=UNICODEMARK /S1=subcode1 /S2=subcode2", kOutLine},
     {{{"subcode1", &Sys::aEditCodes, &Sys::aEditTypes}, {"subcode2", &Sys::aMarkCodes, &Sys::aMarkTypesL}}},
     false, true, {}},
    {{"VELTRANACMD /T=UNICODEQUERY /I=infile [/Q] [/W]"}, {}, false, false, {}},
}};

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text += std::string(line) + "\n";
  return text;
}

// Two blanks, the first column padded to the code column (a longer one is
// shown whole), two blanks and the second column.
std::string TableRow(std::string_view first, std::string_view second) {
  std::string row = "  ";
  row += first;
  row.resize(std::max(row.size(), kCodeColumnWidth + 2), ' ');
  return row + "  " + std::string(second) + "\n";
}

std::string Table(std::string_view header, const std::vector<HelpRow>& rows) {
  std::string text = "\n";
  text += TableRow(header, "Meaning") + "\n";
  for (const auto& [first, second] : rows) text += TableRow(first, second);
  return text;
}

// The captions of a flag's two codes: the option, and the option declined.
List<std::string> FlagCaptions(std::string option) {
  std::erase(option, '&');
  std::string declined = option;
  if (!declined.empty()) declined[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(declined[0])));
  return {option, "Do not " + declined};
}

std::string CodeTable(const Sys& s, const CodeTableSpec& spec) {
  const List<std::string> captions = spec.captions ? s.*spec.captions : FlagCaptions(s.*spec.option);
  return COMMANDHELPCODES(spec.header, s.*spec.codes, captions);
}

std::string GeneralPage(const Sys& s) {
  return Lines({"", "Converts between several types of Devanagari, romanizations of ",
                "Devanagari, and other related scripts of India and southeast Asia."}) +
         Lines({"", "VELTRANA [infile]", "  Runs Veltrana in GUI mode"}) +
         Lines({"", "VELTRANACMD /?", "  Displays this message"}) +
         Lines({"", "VELTRANACMD /T=convcode /?", "  Displays help message for specific conversion code; see below"}) +
         Lines({"", "VELTRANACMD /T=convcode [/S=subcode [/S2=subcode2 [/S3=subcode3]]]", kFilesLine}) +
         COMMANDHELPARGS(true, true,
                         {{"convcode", "Conversion type code; see below"},
                          {"subcodes", "One or more subcodes for certain conversion types"}}) +
         Lines({"", "Conversion type codes"}) + COMMANDHELPCODES("convcode", s.aConvCodes, s.aConvTypes) +
         Lines({"", "VELTRANACMD /T=convcode /?", "  Displays help message for specific conversion code"});
}

std::string TypePageText(const Sys& s, int type) {
  const TypePage& page = kTypePages[static_cast<size_t>(type - 1)];
  std::string text = Lines({"", s.aConvTypes[type], ""});
  for (std::string_view line : page.form) {
    if (!line.empty()) text += Lines({line});
  }
  for (const CodeTableSpec& table : page.tables) {
    if (!table.header.empty()) text += CodeTable(s, table);
  }
  std::vector<HelpRow> extraRows;
  for (const auto& [name, meaning] : page.extraRows) {
    if (!name.empty()) extraRows.emplace_back(name, meaning);
  }
  return text + COMMANDHELPARGS(page.withErrFile, page.withOutFile, extraRows);
}

}  // namespace

int CodeIndex(const List<std::string>& codes, std::string_view code) {
  const auto found = std::ranges::find(codes, code);
  return found == codes.end() ? 0 : static_cast<int>(found - codes.begin()) + 1;
}

std::string COMMANDHELPCODES(std::string_view header, const List<std::string>& codes,
                             const List<std::string>& captions) {
  std::vector<HelpRow> rows;
  for (int n = 1; n <= codes.size(); ++n) rows.emplace_back(codes[n], captions[n]);
  return Table(header, rows);
}

std::string COMMANDHELPARGS(bool withErrFile, bool withOutFile, const std::vector<HelpRow>& extraRows) {
  std::vector<HelpRow> parameters = extraRows;
  parameters.emplace_back("infile", "Name of input file");
  if (withErrFile) parameters.emplace_back("errfile", "Name of error file");
  if (withOutFile) parameters.emplace_back("outfile", "Name of output file");
  return Table("Parameter", parameters) +
         Table("Switch", {{"/Q", "Quiet mode, no status messages"}, {"/W", "Wait for keypress after conversion complete"}});
}

void COMMANDHELP(const Sys& oSys, std::string_view typeCode) {
  const int type = CodeIndex(oSys.aConvCodes, typeCode);
  const std::string page = type == 0 ? GeneralPage(oSys) : TypePageText(oSys, type);
  ConsoleWrite("\n" + page +
               Lines({"", "See VELTRANA.CHM for more information.", "Veltrana version " + oSys.cVersion}));
  WAITKEY();
}

}  // namespace veltrana

#include "CommandHelp.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Console.h"
#include "ConversionTypes.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

constexpr size_t kCodeColumnWidth = 12;

// The file switches of a command form: /E for a type that makes an error
// report, and /O, required unless /E may take its place.
std::string FilesSwitches(bool withErrFile, bool withOutFile) {
  std::string files = "/I=infile";
  if (withErrFile) files += " [/E=errfile]";
  if (withOutFile) files += withErrFile ? " [/O=outfile]" : " /O=outfile";
  return files + " [/Q] [/W]";
}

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
List<std::string> FlagCaptions(std::string_view caption) {
  const std::string option = LessAmpersand(caption);
  std::string declined = option;
  if (!declined.empty()) declined[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(declined[0])));
  return {option, "Do not " + declined};
}

std::string CodeTable(const Sys& s, const Subcode& subcode) {
  const List<std::string> captions = subcode.captions ? s.*subcode.captions : FlagCaptions(s.*subcode.option);
  return COMMANDHELPCODES(subcode.header, s.*subcode.codes, captions);
}

// "/S=subcode" for the header "subcode", "/S2=subcode2" for "subcode2".
std::string SubcodeSwitch(std::string_view header) {
  std::string name = "/S";
  name.append(header.substr(std::string_view("subcode").size())).append("=").append(header);
  return name;
}

// The command form of a type: its code and subcode switches, then the file
// switches on the same line or on a second one.
std::string CommandForm(const ConversionType& type) {
  std::string form = "VELTRANACMD /T=" + std::string(type.code);
  for (const Subcode& subcode : type.subcodes) {
    if (!subcode.header.empty()) form.append(" ").append(SubcodeSwitch(subcode.header));
  }
  const std::string files = FilesSwitches(type.lErrGen, type.helpOutFile);
  const std::string text = type.helpOneLine ? Lines({form + " " + files}) : Lines({form, "  " + files});
  return type.lErrGen && type.helpOutFile ? text + Lines({"  At least one of /E and /O is required."}) : text;
}

std::string GeneralPage(const Sys& s) {
  return Lines({"", "Converts between several types of Devanagari, romanizations of ",
                "Devanagari, and other related scripts of India and southeast Asia."}) +
         Lines({"", "VELTRANA [infile]", "  Runs Veltrana in GUI mode"}) +
         Lines({"", "VELTRANACMD /?", "  Displays this message"}) +
         Lines({"", "VELTRANACMD /T=convcode /?", "  Displays help message for specific conversion code; see below"}) +
         Lines({"", "VELTRANACMD /T=convcode [/S=subcode [/S2=subcode2 [/S3=subcode3]]]",
                "  " + FilesSwitches(true, true), "  Each type's page shows which of /E and /O it requires."}) +
         COMMANDHELPARGS(true, true,
                         {{"convcode", "Conversion type code; see below"},
                          {"subcodes", "One or more subcodes for certain conversion types"}}) +
         Lines({"", "Conversion type codes"}) + COMMANDHELPCODES("convcode", s.aConvCodes, s.aConvTypes) +
         Lines({"", "VELTRANACMD /T=convcode /?", "  Displays help message for specific conversion code"});
}

// The code tables of the subcodes that are looked up; the others are listed
// among the parameters.
std::string TypePageText(const Sys& s, int number) {
  const ConversionType& type = *ConversionTypeOf(number);
  std::string text = Lines({"", s.aConvTypes[number], ""}) + CommandForm(type);
  std::vector<HelpRow> extraRows;
  for (const Subcode& subcode : type.subcodes) {
    if (subcode.codes) {
      text += CodeTable(s, subcode);
    } else if (!subcode.header.empty()) {
      extraRows.emplace_back(subcode.header, subcode.meaning);
    }
  }
  return text + COMMANDHELPARGS(type.lErrGen, type.helpOutFile, extraRows);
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
  return Table("Parameter", parameters) + Table("Switch", {{"/Q", "Quiet mode, no status messages"},
                                                           {"/W", "Wait for keypress after conversion complete"}});
}

void COMMANDHELP(const Sys& oSys, std::string_view typeCode) {
  const int type = CodeIndex(oSys.aConvCodes, typeCode);
  const std::string page = type == 0 ? GeneralPage(oSys) : TypePageText(oSys, type);
  ConsoleWrite("\n" + page +
               Lines({"", "See Help in the windowed program Veltrana for more information.",
                      "Veltrana version " + oSys.cVersion}));
  WAITKEY();
}

}  // namespace veltrana

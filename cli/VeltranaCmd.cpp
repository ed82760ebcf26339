#include "VeltranaCmd.h"

#include <algorithm>
#include <array>

#include "CommandError.h"
#include "CommandHelp.h"
#include "Console.h"
#include "ConversionTypes.h"
#include "CustomConversion.h"
#include "ErrorReport.h"
#include "FileChecks.h"
#include "FrontEnd.h"
#include "TextFiles.h"
#include "TextForms.h"
#include "VeltranaBack.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

// Every switch once: /T, /S, /S2, /S3, /I, /E, /O, /Q and /W.
constexpr size_t kMaxArguments = 9;

// The switches that store a value, each with its names and the message for a
// second use.
enum Slot : size_t { kType, kSub1, kSub2, kSub3, kIn, kErr, kOut, kSlotCount };

struct ValueSwitch {
  std::array<std::string_view, 4> names;
  bool upperCased;
  std::string_view repeated;
};

constexpr std::array<ValueSwitch, kSlotCount> kValueSwitches = {{
    {{"/T:", "/T="}, true, "/T switch must be used only once."},
    // Subcodes are upper-cased where they are matched against the codes, so
    // that a control file name (type 11) keeps its case on a case-sensitive
    // file system.
    {{"/S:", "/S=", "/S1:", "/S1="}, false, "/S or /S1 switch must be used only once."},
    {{"/S2:", "/S2="}, false, "/S2 switch must be used only once."},
    {{"/S3:", "/S3="}, false, "/S3 switch must be used only once."},
    {{"/I:", "/I="}, false, "/I switch must be used only once."},
    {{"/E:", "/E="}, false, "/E switch must be used only once."},
    {{"/O:", "/O="}, false, "/O switch must be used only once."},
}};

struct CommandLine {
  std::array<std::string, kSlotCount> values;
  bool help = false;
  bool quiet = false;
  bool wait = false;
};

constexpr std::array<std::string_view, 3> kCountWords = {"One conversion type subcode", "Two conversion type subcodes",
                                                         "Three conversion type subcodes"};
constexpr std::array<std::string_view, 3> kOrdinals = {"first", "second", "third"};

// ---- Parsing ----------------------------------------------------------------

// A switch's name (upper-cased) and value: "/S1=x" and "/S1:x" are long
// switches named by their first four characters, others by their first three.
struct Switch {
  std::string name;
  std::string value;
};

Switch SplitSwitch(std::string_view argument) {
  const bool isLong = argument.size() >= 4 && (argument[3] == ':' || argument[3] == '=');
  const size_t nameLength = std::min<size_t>(isLong ? 4 : 3, argument.size());
  return {UpperCase(argument.substr(0, nameLength)), std::string(argument.substr(nameLength))};
}

bool AsksForHelp(std::string_view argument, const Switch& sw) {
  return argument == "/?" || sw.name == "/?:" || sw.name == "/?=" || sw.value == "?";
}

const ValueSwitch* FindValueSwitch(const std::string& name, size_t* slot) {
  for (size_t n = 0; n < kValueSwitches.size(); ++n) {
    if (std::ranges::find(kValueSwitches[n].names, name) != kValueSwitches[n].names.end()) {
      *slot = n;
      return &kValueSwitches[n];
    }
  }
  return nullptr;
}

// Sets a switch without a value, given at most once.
void TakeFlagOnce(bool& flag, std::string_view name) {
  if (flag) MSGSTOP(std::string(name) + " switch must be used only once.");
  flag = true;
}

void ParseArgument(std::string_view argument, CommandLine& line) {
  const Switch sw = SplitSwitch(argument);
  size_t slot = 0;
  if (AsksForHelp(argument, sw)) {
    line.help = true;
  } else if (const ValueSwitch* valueSwitch = FindValueSwitch(sw.name, &slot)) {
    if (!IsBlankText(line.values[slot])) MSGSTOP(valueSwitch->repeated);
    line.values[slot] = valueSwitch->upperCased ? UpperCase(sw.value) : sw.value;
  } else if (sw.name == "/Q") {
    TakeFlagOnce(line.quiet, sw.name);
    SetQuiet(true);
  } else if (sw.name == "/W") {
    TakeFlagOnce(line.wait, sw.name);
  } else {
    MSGSTOP("Syntax error: " + std::string(argument));
  }
}

void ParseArguments(const std::vector<std::string>& args, CommandLine& line) {
  line.help = args.empty() || IsBlankText(args.front());
  for (size_t n = 0; n < std::min(args.size(), kMaxArguments); ++n) {
    if (!IsBlankText(args[n])) ParseArgument(args[n], line);
  }
  // A switch past the limit would be lost, and with it perhaps the result.
  if (args.size() > kMaxArguments && !std::all_of(args.begin() + kMaxArguments, args.end(), IsBlankText)) {
    MSGSTOP("Too many switches: at most " + std::to_string(kMaxArguments) + " can be given.");
  }
}

// ---- Type, subcodes and checks -------------------------------------------------

void SetConversionType(Sys& s, const std::string& code) {
  if (IsBlankText(code)) MSGSTOP("Conversion type code must be specified.");
  s.nConvType = CodeIndex(s.aConvCodes, code);
  if (s.nConvType == 0) MSGSTOP("Unknown conversion type code " + code + ".");
}

void SetSubcodes(Sys& s, const std::string& code, const std::array<std::string, 3>& subcodes) {
  const ConversionType& type = *ConversionTypeOf(s.nConvType);
  const int required = type.RequiredSubcodes();
  if (std::any_of(subcodes.begin(), subcodes.begin() + required, IsBlankText)) {
    MSGSTOP(std::string(kCountWords[static_cast<size_t>(required - 1)]) + " must be specified for " + code +
            " conversion type code.");
  }
  for (size_t n = 0; n < static_cast<size_t>(required); ++n) {
    const Subcode& rule = type.subcodes[n];
    const std::string subcode = rule.codes ? UpperCase(subcodes[n]) : subcodes[n];
    const int index = rule.codes ? CodeIndex(s.*rule.codes, subcode) : 0;
    if (rule.codes && index == 0) {
      MSGSTOP("Unknown " + std::string(kOrdinals[n]) + " conversion type subcode " + subcode + " for " + code +
              " conversion type code.");
    }
    rule.set(s, index, subcode);
  }
}

// True when the console prints the output of a run without an output file:
// the report of a type that describes its input.
bool PrintsOutput(const Sys& s) { return !s.lOutFile && ConversionTypeOf(s.nConvType)->describesInput; }

void CheckFiles(Sys& s) {
  if (const std::optional<std::string> message = FailedFileCheck(s)) MSGSTOP(*message);
  // A run needs a file to keep its result: the output file, or the error
  // file of a type that checks its input for bad characters.
  if (!s.lOutFile && !(s.lErrGen && s.lErrFile) && !PrintsOutput(s)) MSGSTOP("Output file must be specified.");
  if (ControlFileClashes(s)) MSGSTOP(kControlFileClash);
}

// ---- The run ----------------------------------------------------------------

void ReadInput(Sys& s) {
  s.cInBuff = FILEREAD(s.cInFile, s);
  if (IsBlankText(s.cInBuff)) MSGSTOP("Cannot read input file " + s.cInFile + ".");
  STAT("Input file " + s.cInFile + " read");
}

void ReportBadCharacters(Sys& s) {
  if (s.nInv == 0 && s.nUnt == 0) return;
  if (!s.lErrCust) MSGINFO(ERRORFINISH(s));
  SetExitCode(kExitBadCharacters);
}

// The conversion itself. A control file with bad lines stops the run, and
// its report still goes to the error file.
void ConvertKeepingControlFileReport(Sys& s) {
  try {
    CONVERTPROC(s);
  } catch (const RunBreak&) {
    if (s.lErrCust && s.lErrEntries) WriteErrorFile(s);
    throw;
  }
}

// The output on standard output, quiet or not, on lines of its own; its
// ANSI text becomes the console's UTF-8.
void PrintOutput(const Sys& s) {
  const std::string text = s.nOutType == FILE_ANSI ? ConvertText(s.cOutBuff, FILE_ANSI, FILE_UTF8, false) : s.cOutBuff;
  ConsoleWrite((IsQuiet() ? "" : "\n") + text);
}

void Convert(Sys& s) {
  CallFrame frame;
  ReadInput(s);
  BringInputIntoForm(s);
  s.nErrType = ErrorReportType(HasExtension(s.cErrFile, ".rtf"), s.lErrFile, s.nInType);
  s.lErrEntries = s.lErrGen && s.lErrFile;
  OutputStream output(s);
  ConvertKeepingControlFileReport(s);
  ReportBadCharacters(s);
  // A report that cannot be written still lets the output be written.
  const std::string reportFailure = s.lErrEntries ? WriteErrorFile(s) : "";
  if (s.lOutFile) WriteOutputFile(s, &output);
  if (!reportFailure.empty()) MSGSTOP(reportFailure);
  if (PrintsOutput(s)) {
    PrintOutput(s);
  } else if (!IsQuiet()) {
    ConsoleWrite("\n");
  }
}

// Everything of a run that a stop message or a runtime error can break off.
void Run(Sys& s, const std::vector<std::string>& args, CommandLine& line) {
  CallFrame frame;
  ParseArguments(args, line);
  if (line.help) {
    line.wait = false;  // the help page waits by itself
    COMMANDHELP(s, line.values[kType]);
    return;
  }
  SetConversionType(s, line.values[kType]);
  SetSubcodes(s, line.values[kType], {line.values[kSub1], line.values[kSub2], line.values[kSub3]});
  s.cInFile = line.values[kIn];
  s.cErrFile = line.values[kErr];
  s.cOutFile = line.values[kOut];

  CONVTYPELABEL(s);
  STAT(s.cSubType);
  CONVERTFORMAT(s);

  s.lInFile = true;
  s.lOutPlain = true;
  s.lErrFile = !IsBlankText(s.cErrFile);
  s.lOutFile = !IsBlankText(s.cOutFile);
  CheckFiles(s);
  Convert(s);
}

}  // namespace

std::string WriteErrorFile(Sys& s) {
  if (const std::optional<std::string_view> failed = PutErrorFile(s)) return FileFailure(*failed, " ", s.cErrFile);
  if (!s.cErrBuff.empty()) STAT("Error  file " + s.cErrFile + " written");
  return "";
}

void WriteOutputFile(Sys& s, OutputStream* output) {
  const bool rtf = HasExtension(s.cOutFile, ".rtf");
  if (!(output ? output->Write(rtf) : WriteOutputText(s, rtf))) {
    MSGSTOP(FileFailure("Cannot write output file", " ", s.cOutFile));
  }
  STAT("Output file " + s.cOutFile + " written");
}

void MAIN(const std::vector<std::string>& args) {
  CallFrame frame;
  Sys sys(false);
  CommandLine line;
  if (!RunRecovering([&] { Run(sys, args, line); }) && !IsQuiet()) line.wait = true;
  if (line.wait) WAITKEY();
}

}  // namespace veltrana

// Runs VeltranaCmd as a user does: in a fresh scratch folder per case, with
// fixture files, standard input that is no terminal and its own
// configuration and home folders, and checks the exit code, the standard
// output, the files the folder holds afterwards, byte for byte, and that no
// settings file appeared.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

// Runs the program on a terminal, with its standard output redirected to
// /dev/null when asked. Once it asks for a key, `key` is typed (an empty
// key: nothing is typed). A program still running after some seconds is
// killed and reported with exit code -1.
RunResult RunOnTerminal(const fs::path& scratch, const std::vector<std::string>& args, const std::string& key,
                        bool outputRedirected = false) {
  // forkpty gives the child a new pseudo-terminal as its standard streams; the parent reads and
  // writes the other side through `terminal`.
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // Only standard output is moved to /dev/null, so standard input stays on the terminal and a
    // prompt can still be answered.
    if (outputRedirected) dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    // The child runs the program in the scratch folder with the given arguments.
    ExecProgram(scratch, args);
  }
  RunResult result;
  // With no key to type, keyTyped starts true so the prompt is never answered; a program that
  // waits anyway runs until the deadline, is killed and gives -1, which fails the exit-code check.
  bool keyTyped = key.empty();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {terminal, POLLIN, 0};
    // Polling waits at most 100 ms, so the deadline is checked regularly even while the program
    // prints nothing.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    // Reading gives 0 or fails once the child's side of the terminal is closed, which ends the
    // loop before the deadline.
    if (count <= 0) break;
    result.out.append(buffer, static_cast<size_t>(count));
    // The whole output so far is searched, because the prompt may arrive split across reads. A
    // short or failed write leaves keyTyped false, so the key is typed again after the next read.
    if (!keyTyped && result.out.find("Press any key to continue...") != std::string::npos) {
      keyTyped = write(terminal, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    }
  }
  // Only a program still running when the loop hit the deadline is killed.
  if (std::chrono::steady_clock::now() >= deadline) kill(child, SIGKILL);
  close(terminal);
  int status = 0;
  // A killed child has not exited normally, so WIFEXITED is false and the exit code becomes -1.
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The terminal turns each line break into "\r\n", so carriage returns are dropped before the
  // text is compared with the expected text.
  std::erase(result.out, '\r');
  return result;
}

// The label a KeyCommand run prints first: Ostrival keys to Unicode Devanagari, without copying.
constexpr const char* kLabel = "\nRoman/Indic/Asian script to Unicode Devanagari - Ostrival - No copy";
const std::string kInput = "nAmaste\r\n";

// The two lines a type that wants Unicode input prints while it converts in.txt first.
const std::string kConverting = "\nConverting text to array\nConverting array to text";

// The output of a run that reaches the dispatcher with in.txt, which a type
// that wants Unicode input converts first.
Printed Refused(const std::string& label, const std::string& refusal, bool converted = false) {
  // For example, Refused(label, "x", true) gives the label, "Input file in.txt read", the two
  // conversion lines and then Stop("x").
  return label + "\nInput file in.txt read" + (converted ? kConverting : "") + Stop(refusal);
}

// A custom conversion with the control file my.ctl, which no case provides:
// its runs reach the routine, which stops once it looks for the file.
const Printed kMissingControlFile =
    "\nCustom conversion\nInput file in.txt read\nReading control file\nControl file read" +
    Stop("Cannot find control file\nmy.ctl.");

// An ASCII text as UTF-16LE.
std::string Utf16(const std::string& ascii) {
  std::string wide;
  // Each ASCII byte followed by a zero byte is its UTF-16LE unit, so "ab" becomes "a\0b\0".
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

// The re-encoding runs: a Unicode input with one character that ANSI lacks.
const std::string kUnicodeInput = "\xEF\xBB\xBFnamaste \xE0\xA4\x95\r\n";
const std::string kToAnsi =
    "\nConvert file between Unicode and ANSI formats - ANSI\nInput file uni.txt read"
    "\nConverting text to array\nConvert file between Unicode and ANSI formats: in progress"
    "\nConvert file between Unicode and ANSI formats completed";
// The summary for kUnicodeInput; the one character ANSI lacks becomes "?" in the output files of
// these cases.
const std::string kUntransformable = "\nInput file uni.txt:\nOut of 11 characters, 1 was untransformable.";
// What adding a UTF-16LE mark prints; the output file is in.txt with the bytes FF FE in front.
const std::string kMarkAdded =
    "\nAdd or remove Unicode file mark - Add - UTF-16LE\nInput file in.txt read"
    "\nAdd or remove Unicode file mark completed";

// Takes args by value, so the base list is copied and extended, with the extra switches last and
// in their given order.
std::vector<std::string> WithSwitches(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// KEY2UNIDEV with both subcodes given, so a run gets past the subcode checks to the file checks
// and prints kLabel first.
std::vector<std::string> KeyCommand(const std::vector<std::string>& more) {
  return WithSwitches({"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY"}, more);
}

// CUSTCONV naming my.ctl, which no case creates, so a run with a readable input stops at the
// control-file lookup.
std::vector<std::string> MissingControlCommand(const std::vector<std::string>& more) {
  return WithSwitches({"/T=CUSTCONV", "/S=my.ctl"}, more);
}

// The opening lines of the general page and of the UNIDEV2KEY page, which show which page a help
// case printed.
const std::string kGeneralHelp = "\n\nConverts between several types of Devanagari, romanizations of \n";
const std::string kUnidev2KeyHelp =
    "\n\nUnicode Devanagari to Roman/Indic/Asian scri&pt\n\nVELTRANACMD /T=UNIDEV2KEY /S=subcode /S2=subcode2\n";

// clang-format off
const std::vector<RunCase> kCases = {
    // Help.
    {"no arguments give the general help", {}, 0, kGeneralHelp, true},
    {"an empty first argument gives the general help", {"", "/I=in.txt"}, 0, kGeneralHelp, true},
    {"an empty first argument asks for the page of the type", {" ", "/T=UNIDEV2KEY"}, 0, kUnidev2KeyHelp, true},
    {"help after the type code", {"/T=UNIDEV2KEY", "/?"}, 0, kUnidev2KeyHelp, true},
    {"help before the type code", {"/?", "/T=UNIDEV2KEY"}, 0, kUnidev2KeyHelp, true},
    {"a value of ? asks for help", {"/I:?"}, 0, kGeneralHelp, true},
    {"/?= asks for help", {"/?=x", "/t=unidev2key"}, 0, kUnidev2KeyHelp, true},
    {"an unknown code gives the general help", {"/T=NOSUCH", "/?"}, 0, kGeneralHelp, true},
    {"help after a syntax error is not given", {"/?", "/X"}, 2, Stop("Syntax error: /X")},
    {"quiet mode still prints help", {"/Q", "/?"}, 0, kGeneralHelp, true},

    // Switch syntax.
    {"an unknown switch", {"/X=1"}, 2, Stop("Syntax error: /X=1")},
    {"/Q takes no value", {"/Q:"}, 2, Stop("Syntax error: /Q:")},
    {"/QUIET is no switch", {"/QUIET"}, 2, Stop("Syntax error: /QUIET")},
    {"/q is quiet", {"/q"}, 2, ""},
    {"a stop before /Q is printed", {"/I=a.txt", "/I=b.txt", "/Q"}, 2, Stop("/I switch must be used only once.")},
    {"a stop after /Q is not", {"/T=NOSUCH", "/Q"}, 2, ""},
    {"/T twice", {"/T=A", "/T:B"}, 2, Stop("/T switch must be used only once.")},
    {"/S and /S1", {"/S=A", "/S1=B"}, 2, Stop("/S or /S1 switch must be used only once.")},
    {"/S2 twice", {"/S2=A", "/S2=B"}, 2, Stop("/S2 switch must be used only once.")},
    {"/S3 twice", {"/S3=A", "/S3=B"}, 2, Stop("/S3 switch must be used only once.")},
    {"/E twice", {"/E=a.txt", "/E=b.txt"}, 2, Stop("/E switch must be used only once.")},
    {"/O twice", {"/O=a.txt", "/O=b.txt"}, 2, Stop("/O switch must be used only once.")},
    {"/W twice", KeyCommand({"/I=in.txt", "/O=out.txt", "/W", "/w"}), 2, Stop("/W switch must be used only once."),
     false, {{"in.txt", kInput}}},
    {"/Q twice, quietly", KeyCommand({"/I=in.txt", "/O=out.txt", "/Q", "/q"}), 2, "", false, {{"in.txt", kInput}}},
    {"an empty value may be replaced", MissingControlCommand({"/I=", "/I=in.txt", "/O=out.txt"}), 2,
     kMissingControlFile, false, {{"in.txt", kInput}}},
    {"codes are case-blind", {"/t:custconv", "/s1=my.ctl", "/i:in.txt", "/o:out.txt"}, 2, kMissingControlFile, false,
     {{"in.txt", kInput}}},
    {"an eighth argument is a switch like the others",
     MissingControlCommand({"/S2=unused", "/I=in.txt", "/E=err.txt", "/O=out.txt", "/W", "/BAD"}), 2,
     Stop("Syntax error: /BAD"), false, {{"in.txt", kInput}}},
    {"blank arguments are skipped", {"/T=CUSTCONV", " ", "/S=my.ctl", "\t\r\n", "/I=in.txt", "/O=out.txt"}, 2,
     kMissingControlFile, false, {{"in.txt", kInput}}},

    // Type and subcodes.
    {"no type code", {"/I=in.txt"}, 2, Stop("Conversion type code must be specified.")},
    {"an unknown type code", {"/T=nosuch"}, 2, Stop("Unknown conversion type code NOSUCH.")},
    {"one subcode missing", {"/T=REM2UNIDEV"}, 2,
     Stop("One conversion type subcode must be specified for REM2UNIDEV conversion type code.")},
    {"two subcodes required", {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/I=a.txt"}, 2,
     Stop("Two conversion type subcodes must be specified for KEY2UNIDEV conversion type code.")},
    {"three subcodes required even for the other direction", {"/T=ENTITYCODE", "/S1=FROMENTITY", "/S2=DECIMAL"}, 2,
     Stop("Three conversion type subcodes must be specified for ENTITYCODE conversion type code.")},
    {"an unknown first subcode", {"/T=KEY2UNIDEV", "/S=NOSUCH", "/S2=maybe"}, 2,
     Stop("Unknown first conversion type subcode NOSUCH for KEY2UNIDEV conversion type code.")},
    {"an unknown second subcode", {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=maybe"}, 2,
     Stop("Unknown second conversion type subcode MAYBE for KEY2UNIDEV conversion type code.")},
    {"an unknown third subcode", {"/T=ENTITYCODE", "/S1=TOENTITY", "/S2=DECIMAL", "/S3=x"}, 2,
     Stop("Unknown third conversion type subcode X for ENTITYCODE conversion type code.")},

    // File checks, in their order.
    {"no input file", KeyCommand({}), 2, kLabel + Stop("Input file must be specified.")},
    {"an input file of another type", KeyCommand({"/I=in.doc"}), 2,
     kLabel + Stop("Input file type must be either Text (*.txt) or Rich Text (*.rtf).")},
    {"an error file that is a hard link to the input", KeyCommand({"/I=in.txt", "/E=err.txt"}), 2,
     kLabel + Stop("Input and error files must be different."), false, {{"in.txt", kInput}}, {}, {}, {}, {},
     {{"err.txt", "in.txt"}}},
    {"an error file that links to the input", KeyCommand({"/I=in.txt", "/E=err.txt"}), 2,
     kLabel + Stop("Input and error files must be different."), false, {{"in.txt", kInput}}, {},
     {{"err.txt", "in.txt"}}},
    {"input and output files alike", KeyCommand({"/I=in.txt", "/O=in.txt"}), 2,
     kLabel + Stop("Input and output files must be different."), false, {{"in.txt", kInput}}},
    {"an output file named through the current folder", KeyCommand({"/I=in.txt", "/O=./in.txt"}), 2,
     kLabel + Stop("Input and output files must be different."), false, {{"in.txt", kInput}}},
    {"an output file that links to the input", KeyCommand({"/I=in.txt", "/O=out.txt"}), 2,
     kLabel + Stop("Input and output files must be different."), false, {{"in.txt", kInput}}, {},
     {{"out.txt", "in.txt"}}},
    {"a missing input file", KeyCommand({"/I=missing.txt"}), 2, kLabel + Stop("Cannot find input file\nmissing.txt.")},
    {"an input name that is a folder", KeyCommand({"/I=dir.txt"}), 2, kLabel + Stop("Cannot find input file\ndir.txt."),
     false, {{"dir.txt/", ""}}},
    {"error and output files alike", KeyCommand({"/I=in.txt", "/E=x.txt", "/O=x.txt"}), 2,
     kLabel + Stop("Error and output files must be different."), false, {{"in.txt", kInput}}},
    {"error and output files that resolve to one file", KeyCommand({"/I=in.txt", "/E=x.txt", "/O=./x.txt"}), 2,
     kLabel + Stop("Error and output files must be different."), false, {{"in.txt", kInput}}},
    {"an error file of another type", KeyCommand({"/I=in.txt", "/E=err.doc"}), 2,
     kLabel + Stop("Error file type must be either Text (*.txt) or Rich Text (*.rtf)."), false, {{"in.txt", kInput}}},
    {"an output file of another type", KeyCommand({"/I=in.txt", "/E=err.rtf", "/O=out"}), 2,
     kLabel + Stop("Output file type must be either Text (*.txt) or Rich Text (*.rtf)."), false, {{"in.txt", kInput}}},
    {"an error file is not checked for a type without report",
     {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF16LE", "/I=in.txt", "/E=in.txt", "/O=out.txt"}, 0,
     kMarkAdded + "\nOutput file out.txt written\n", false, {{"in.txt", kInput}},
     {{"out.txt", "\xFF\xFE" + kInput}}},

    // The run.
    {"an input of blanks and line breaks", KeyCommand({"/I=blank.txt", "/O=out.txt"}), 2,
     kLabel + Stop("Cannot read input file blank.txt."), false, {{"blank.txt", "  \r\n\t\r\n"}}},
    {"a stopped run writes nothing",
     MissingControlCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt"}), 2, kMissingControlFile, false,
     {{"in.txt", kInput}, {"err.txt", "old report"}, {"out.txt", "old output"}}},
    {"quiet mode stops silently", MissingControlCommand({"/I=in.txt", "/Q"}), 2, "", false, {{"in.txt", kInput}}},
    {"subcodes choose the subtype: script and copy",
     {"/T=UNIDEV2KEY", "/S=bengali", "/S2=COPY", "/I=in.txt", "/O=out.txt"}, 0,
     "\nUnicode Devanagari to Roman/Indic/Asian script - Unicode Bengali - Copy\nInput file in.txt read" +
         kConverting +
         "\nUnicode Devanagari to Roman/Indic/Asian script: in progress"
         "\nUnicode Devanagari to Roman/Indic/Asian script completed\nOutput file out.txt written\n",
     false, {{"in.txt", kInput}}, {{"out.txt", "\xEF\xBB\xBF" + kInput.substr(0, 7) + "\r\n"}}},
    {"subcodes choose the subtype: Remington font", {"/T=UNIDEV2REM", "/S=KRISHNA", "/I=in.txt", "/O=out.txt"}, 3,
     "\nUnicode Devanagari to Remington font text - Remington Krishna\nInput file in.txt read" + kConverting +
         "\nConverting text to array\nUnicode Devanagari to Remington font text: in progress"
         "\nUnicode Devanagari to Remington font text completed"
         "\nInput file in.txt:\nOut of 9 characters, 7 were untransformable.\nOutput file out.txt written\n",
     false, {{"in.txt", kInput}}, {{"out.txt", "???????\r\n"}}},
    {"subcodes choose the subtype: glyph font", {"/T=KEY2ENCODE", "/S=PALLADIO", "/I=in.txt", "/O=out.txt"}, 0,
     "\nRomanization to non-Unicode font text - ITrans to Palladio IT\nInput file in.txt read"
     "\nRomanization to non-Unicode font text: in progress\nRomanization to non-Unicode font text completed"
     "\nOutput file out.txt written\n",
     false, {{"in.txt", kInput}}, {{"out.txt", "n\xE4maste\r\n"}}},
    {"subcodes choose the subtype: romanization",
     {"/T=KEY2UNITRANS", "/S=HUNTER", "/S2=NOCOPY", "/I=in.txt", "/O=out.txt"}, 0,
     "\nOstrival to Unicode Roman/Cyrillic script - Hunterian romanization - No copy\nInput file in.txt read"
     "\nOstrival to Unicode Roman/Cyrillic script: in progress\nOstrival to Unicode Roman/Cyrillic script completed"
     "\nOutput file out.txt written\n",
     false, {{"in.txt", kInput}}, {{"out.txt", "\xFF\xFE" + Utf16("namaste\r\n")}}},
    {"subcodes choose the subtype: columns are numbers",
     {"/T=SORTUNIASC", "/S1= 12abc", "/S2=-3", "/I=in.txt", "/O=out.txt"}, 2,
     Refused("\nSort Unicode Devanagari and Roman lines - Begin column 12 - End column -3",
             "Columns of the sort key cannot be negative.", true),
     false,
     {{"in.txt", kInput}}},
    {"subcodes choose the subtype: entities",
     {"/T=ENTITYCODE", "/S1=TOENTITY", "/S2=DECIMAL", "/S3=NOCHAR", "/I=in.txt", "/O=out.txt"}, 0,
     "\nConvert between Unicode and HTML entity codes - To entity codes - Dec - No char\nInput file in.txt read" +
         kConverting +
         "\nConvert between Unicode and HTML entity codes: in progress"
         "\nConvert between Unicode and HTML entity codes completed\nOutput file out.txt written\n",
     false, {{"in.txt", kInput}}, {{"out.txt", kInput}}},
    {"without /O a type without error report stops before its result is thrown away",
     {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF16BE", "/I=in.txt", "/E=err.txt"}, 2,
     "\nAdd or remove Unicode file mark - Add - UTF-16BE" + Stop("Output file must be specified."), false,
     {{"in.txt", kInput}}},
    {"a type without subcodes", {"/T=UNICODEQUERY", "/I=in.txt", "/O=out.txt"}, 0,
     "\nUnicode query\nInput file in.txt read\nUnicode query completed\nOutput file out.txt written\n", false,
     {{"in.txt", kInput}}, {}, {}, {}, {{"out.txt", "Veltrana -- Unicode query\r\nQuery started "}}},
    {"a control file name is taken as it is", {"/T=CUSTCONV", "/S=My.Ctl", "/I=in.txt", "/O=out.txt"}, 2,
     "\nCustom conversion\nInput file in.txt read\nReading control file\nControl file read" +
         Stop("Cannot find control file\nMy.Ctl."),
     false, {{"in.txt", kInput}}},
    {"the file-mark editor's refusal is a stop", {"/T=UNICODEMARK", "/S1=REMOVE", "/S2=UTF8", "/I=in.RTF", "/O=o.txt"}, 2,
     "\nAdd or remove Unicode file mark - Remove\nInput file in.RTF read" + Stop("in.RTF is not marked as a Unicode file."),
     false, {{"in.RTF", "{\\rtf1 x}"}}},

    // Writing the error report and the output.
    {"a mark is written before the output", {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF16LE", "/I=in.txt", "/O=out.txt"}, 0,
     kMarkAdded + "\nOutput file out.txt written\n", false, {{"in.txt", kInput}},
     {{"out.txt", "\xFF\xFE" + kInput}}},
    {"an unwritable output file", {"/T=UNICODEMARK", "/S1=ADD", "/S2=UTF16LE", "/I=in.txt", "/O=no/out.txt"}, 2,
     kMarkAdded + Stop("Cannot write output file no/out.txt: No such file or directory."), false,
     {{"in.txt", kInput}}},
    {"an RTF output file", {"/T=UNIANSICONV", "/S=ANSI", "/I=in.txt", "/O=out.rtf"}, 0,
     "\nConvert file between Unicode and ANSI formats - ANSI\nInput file in.txt read" + kConverting +
         "\nConvert file between Unicode and ANSI formats completed\nOutput file out.rtf written\n",
     false, {{"in.txt", kInput}},
     {{"out.rtf", "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
                  "{\\*\\generator Veltrana 6.4;}\\viewkind4\\uc1\\pard\\f0\\fs24 nAmaste\\par\r\n}"}}},
    {"bad characters give a text report and exit code 3",
     {"/T=UNIANSICONV", "/S=ANSI", "/I=uni.txt", "/E=err.TXT", "/O=out.txt"}, 3,
     kToAnsi + kUntransformable + "\nError  file err.TXT written\nOutput file out.txt written\n", false,
     {{"uni.txt", kUnicodeInput}}, {{"out.txt", "namaste ?\r\n"}}, {}, {},
     {{"err.TXT", "Veltrana \xE2\x80\x94 Convert file between Unicode and ANSI formats - ANSI\r\n"
                  "Errors in input file uni.txt\r\nConversion started "}}},
    {"bad characters give an RTF report", {"/T=UNIANSICONV", "/S=ANSI", "/I=uni.txt", "/E=err.rtf", "/O=out.txt"}, 3,
     kToAnsi + kUntransformable + "\nError  file err.rtf written\nOutput file out.txt written\n", false,
     {{"uni.txt", kUnicodeInput}}, {{"out.txt", "namaste ?\r\n"}}, {}, {}, {{"err.rtf", "{\\rtf1{\\fonttbl"}}},
    {"without /E the summary is still printed", {"/T=UNIANSICONV", "/S=ANSI", "/I=uni.txt", "/O=out.txt"}, 3,
     kToAnsi + kUntransformable + "\nOutput file out.txt written\n", false, {{"uni.txt", kUnicodeInput}},
     {{"out.txt", "namaste ?\r\n"}}},
    {"a report that cannot be written still lets the output be written",
     {"/T=UNIANSICONV", "/S=ANSI", "/I=uni.txt", "/E=no/err.txt", "/O=out.txt"}, 2,
     kToAnsi + kUntransformable + "\nOutput file out.txt written" +
         Stop("Cannot write error file no/err.txt: No such file or directory."),
     false, {{"uni.txt", kUnicodeInput}}, {{"out.txt", "namaste ?\r\n"}}},
    {"a clean run deletes an old error file", {"/T=UNIANSICONV", "/S=16BIT", "/I=in.txt", "/E=err.txt", "/O=out.txt"}, 0,
     "\nConvert file between Unicode and ANSI formats - 16-bit Unicode\nInput file in.txt read" + kConverting +
         "\nConvert file between Unicode and ANSI formats completed\nOutput file out.txt written\n",
     false, {{"in.txt", kInput}, {"err.txt", "old report"}}, {{"out.txt", "\xFF\xFE" + Utf16(kInput)}}, {},
     {"err.txt"}},
};
// clang-format on

class CommandLine : public testing::TestWithParam<RunCase> {};

// Each case runs as its own test through ExpectRun.
TEST_P(CommandLine, RunsAsSpecified) { ExpectRun(GetParam()); }

// CaseName gives each instantiated case its test name.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(kCases), CaseName);

// On a terminal the program waits for a key after a stop unless quiet, with
// "/W" also when quiet, and after help; never when its standard output is
// redirected, where nobody would see the prompt.
TEST(OnATerminal, WaitsForAKeyWhenAsked) {
  struct TerminalCase {
    std::vector<std::string> args;
    // An empty key also means no prompt may be answered; a run that waits anyway is killed at the
    // deadline.
    std::string key;  // empty: the program must end without one
    int exitCode;
    std::string out;
    bool outputRedirected = false;
  };
  // Starts with a line break, so a prompt that follows a message sits on its own line.
  const std::string prompt = "\nPress any key to continue...";
  // Not quiet, the stop waits and the typed "k" appears after the prompt; quiet without /W it
  // prints nothing and does not wait; with /W it waits while quiet, showing only the prompt; help
  // with /W waits after the closing lines; with standard output redirected the stop message still
  // reaches the terminal, so it is not sent to standard output, yet no prompt follows.
  const std::vector<TerminalCase> cases = {
      {{"/X"}, "k", 2, "\nSyntax error: /X\n" + prompt + "k"},
      {{"/Q", "/X"}, "", 2, ""},
      {{"/Q", "/W", "/X"}, "\x1b", 2, prompt},
      {{"/T=UNICODEQUERY", "/?", "/W"},
       "y",
       0,
       "\nSee Help in the windowed program Veltrana for more information.\nVeltrana version 6.4\n" + prompt + "y"},
      {{"/W", "/X"}, "", 2, "\nSyntax error: /X\n", true},
  };
  for (const TerminalCase& c : cases) {
    // Labels failures with the case's last argument.
    SCOPED_TRACE(c.args.back());
    // Each case runs in a fresh scratch folder, so no file from an earlier case can affect it.
    const Scratch scratch("terminal");
    const RunResult result = RunOnTerminal(scratch.root(), c.args, c.key, c.outputRedirected);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // Checks only the end of the output, because earlier text such as the help page comes before
    // the part that matters.
    EXPECT_TRUE(result.out.ends_with(c.out)) << result.out;
    // The first and last positions of the prompt match only if it appears at most once; when it is
    // absent both are npos.
    EXPECT_EQ(result.out.find(prompt), result.out.rfind(prompt)) << "waited twice";
    // No case may leave a settings file behind, whether the run waited or not.
    scratch.ExpectNoSettingsWritten();
  }
}

}  // namespace
}  // namespace veltrana::testing_cli

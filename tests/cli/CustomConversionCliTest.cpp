// Whole runs of the custom conversion: the control file read from the work
// folder as typed, the output type it gives, and a control file that cannot
// be used stopping the run with the output and error files untouched (but
// for the report of bad lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

const std::string kKa = "\xE0\xA4\x95";   // U+0915
const std::string kKha = "\xE0\xA4\x96";  // U+0916
// The UTF-8 mark that the expected output files start with when the control file's text is UTF-8.
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// Each printed line begins with "\n", so the pieces join into whole lines.
const std::string kLabel = "\nCustom conversion";
const std::string kRead = "\nInput file in.txt read\nReading control file\nControl file read";
const std::string kConverted = "\nCustom conversion: in progress\nCustom conversion completed";

// A UTF-8 control file without mark: its type (3) is the output's for ANSI input.
const std::string kRules = "TITLE=Demo\r\n[SUBSTITUTIONS]\r\nka " + kKa + "\r\nkha " + kKha + "\r\n";
const std::string kBadRules = "[SUBSTITUTIONS]\n\"a\"\n[X]\n";
const std::string kBadLinesStop = "\nCustom conversion control file rules.ini:\nOut of 4 lines, 2 were invalid.\n";
// Both substitutions apply, giving ka, kha, a space and ka, with the "\r\n" kept.
const std::string kInput = "kakha ka\r\n";

// The type and the control file come first; the case's own arguments follow in order.
std::vector<std::string> Command(const std::string& control, const std::vector<std::string>& more) {
  std::vector<std::string> args = {"/T=CUSTCONV", "/S=" + control};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<RunCase> kCases = {
    {.name = "converts ANSI input into the UTF-8 of the control file",
     .args = Command("rules.ini", {"/I=in.txt", "/E=err.txt", "/O=out.txt"}),
     .exitCode = 0,
     .out = kLabel + kRead + kConverted + "\nOutput file out.txt written\n",
     .fixtures = {{"in.txt", kInput}, {"rules.ini", kRules}, {"err.txt", "old report"}},
     .after = {{"out.txt", kUtf8Mark + kKa + kKha + " " + kKa + "\r\n"}},
     .removed = {"err.txt"}},
    {.name = "a control file name keeps its case",
     .args = Command("Rules.INI", {"/I=in.txt", "/O=out.txt"}),
     .exitCode = 0,
     .out = kLabel + kRead + kConverted + "\nOutput file out.txt written\n",
     .fixtures = {{"in.txt", kInput}, {"Rules.INI", kRules}, {"rules.ini", "[X]"}},
     .after = {{"out.txt", kUtf8Mark + kKa + kKha + " " + kKa + "\r\n"}}},
    {.name = "bad characters are reported and marked",
     .args = Command("rules.ini", {"/I=in.txt", "/E=err.txt", "/O=out.txt"}),
     .exitCode = 3,
     .out = kLabel + kRead + kConverted +
            "\nInput file in.txt:\nOut of 4 characters, 1 was invalid.\nError  file err.txt written"
            "\nOutput file out.txt written\n",
     .fixtures = {{"in.txt", "ac\r\n"}, {"rules.ini", "EXCLUSIVE=Y\n[SUBSTITUTIONS]\na b\n"}},
     .after = {{"out.txt", "b?\r\n"}},
     .timed = {{"err.txt",
                "Veltrana -- Custom conversion\r\nErrors in input file in.txt\r\n",
                {"Line 1: ac\r\nPosition 2:  Character \"c\" (U+0063) is invalid.\r\n"}}}},
    {.name = "RTF input and an RTF control file are read as their text",
     .args = Command("rules.rtf", {"/I=in.rtf", "/O=out.txt"}),
     .exitCode = 0,
     .out = kLabel + "\nInput file in.rtf read\nReading control file\nControl file read" + kConverted +
            "\nOutput file out.txt written\n",
     .fixtures = {{"in.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 kaf\\par}"},
                  {"rules.rtf",
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 [SUBSTITUTIONS]\\par ka \\u2325?\\par f F}"}},
     .after = {{"out.txt", kUtf8Mark + kKa + "F\r\n"}}},
    {.name = "bad lines stop the run and only the report is written",
     .args = Command("rules.ini", {"/I=in.txt", "/E=err.txt", "/O=out.txt"}),
     .exitCode = 2,
     .out = Printed(kLabel + kRead + "\nError  file err.txt written", kBadLinesStop),
     .fixtures = {{"in.txt", kInput}, {"rules.ini", kBadRules}, {"err.txt", "old report"}, {"out.txt", "old output"}},
     .timed = {{"err.txt",
                "Veltrana -- Custom conversion\r\nErrors in custom conversion control file rules.ini\r\n",
                {"Line 2: \"a\"\r\nis invalid: Quote error.\r\n", "Line 3: [X]\r\nis invalid: Unknown keyword.\r\n",
                 "Out of 4 lines, 2 were invalid.\r\n"}}}},
    {.name = "bad lines stop a quiet run silently",
     .args = Command("rules.ini", {"/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q"}),
     .exitCode = 2,
     .out = "",
     .fixtures = {{"in.txt", kInput}, {"rules.ini", kBadRules}},
     .timed = {{"err.txt", "Veltrana -- Custom conversion\r\n", {"Out of 4 lines, 2 were invalid."}}}},
    {.name = "a missing control file stops the run and leaves the files",
     .args = Command("rules.ini", {"/I=in.txt", "/E=err.txt", "/O=out.txt"}),
     .exitCode = 2,
     .out = kLabel + kRead + Stop("Cannot find control file\nrules.ini."),
     .fixtures = {{"in.txt", kInput}, {"err.txt", "old report"}, {"out.txt", "old output"}}},
    {.name = "an empty control file stops the run",
     .args = Command("rules.ini", {"/I=in.txt", "/O=out.txt"}),
     .exitCode = 2,
     .out = kLabel + kRead + Stop("Cannot read control file\nrules.ini."),
     .fixtures = {{"in.txt", kInput}, {"rules.ini", " \r\n"}, {"out.txt", "old output"}}},
    {.name = "the control file may not be the error file",
     .args = Command("rules.txt", {"/I=in.txt", "/E=rules.txt", "/O=out.txt"}),
     .exitCode = 2,
     .out = kLabel + Stop("Control file and output/error files must be different."),
     .fixtures = {{"in.txt", kInput}, {"rules.txt", kRules}}},
    {.name = "the control file may not be the output file under another name",
     .args = Command("rules.txt", {"/I=in.txt", "/O=./rules.txt"}),
     .exitCode = 2,
     .out = kLabel + Stop("Control file and output/error files must be different."),
     .fixtures = {{"in.txt", kInput}, {"rules.txt", kRules}}},
};

// Each RunCase is one whole program run checked by ExpectRun.
class CustomConversionRun : public testing::TestWithParam<RunCase> {};

TEST_P(CustomConversionRun, ConvertsFileToFile) { ExpectRun(GetParam()); }

// CaseName gives each instance its name from its case.
INSTANTIATE_TEST_SUITE_P(Cases, CustomConversionRun, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrana::testing_cli

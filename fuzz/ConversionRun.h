// One conversion run in the process, prepared as the console prepares it
// but without files: the input bytes as a file would hold them are brought
// into the form the type asks for, and CONVERTPROC runs the type's routine
// on a fresh settings object. The conversion fuzz targets share it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "Console.h"
#include "ErrorReport.h"
#include "FrontEnd.h"
#include "Sys.h"
#include "TextFiles.h"
#include "TextForms.h"
#include "VeltranaConvert.h"

namespace veltrana::fuzz {

// What one run left: its input as brought into form and its type, its
// output (without a byte order mark) and its type, the counts and entries
// of the error report, and whether a stop message ended it.
struct Outcome {
  std::string input;
  int inType = FILE_ANSI;
  std::string output;
  int outType = FILE_ANSI;
  int64_t invalid = 0;
  int64_t untransformable = 0;
  std::string report;
  bool stopped = false;

  int64_t Reported() const { return invalid + untransformable; }
};

// The settings as the console starts with them, built once.
inline const Sys& StartingSettings() {
  static const Sys settings = [] {
    SetQuiet(true);
    return Sys(false);
  }();
  return settings;
}

// `target` set to `settings`. Settings objects that live across the
// process's runs are assigned, not copied anew: an assignment reuses the
// room of their catalogues' texts, where each copy would allocate all of
// them again (under the sanitizers, a good part of a short run).
inline Sys& Reset(Sys& target, const Sys& settings) {
  target = settings;
  return target;
}

// The starting settings for one run to choose its type in; what the
// previous call returned is overwritten.
inline Sys& FreshSettings() {
  static Sys settings = StartingSettings();
  return Reset(settings, StartingSettings());
}

// Brings the input into its form as the console does with a file's bytes.
inline void AsReadFromFile(Sys& sys) { BringInputIntoForm(sys); }

// Hands the input over in the form the type asks for, as the window does
// with its text; `textType` is the file type of the text in cInBuff.
inline auto InForm(int textType) {
  return [textType](Sys& sys) {
    if (sys.lInUni) {
      const int wanted = *sys.lInUni ? FILE_UTF16LE : FILE_ANSI;
      if (textType != wanted) sys.cInBuff = ConvertText(sys.cInBuff, textType, wanted, false);
      sys.nInType = wanted;
    } else {
      sys.nInType = textType;
    }
    sys.nInTypeF = textType;
    sys.nInLen = static_cast<int64_t>(sys.cInBuff.size());
    sys.nInLenC = UNICODELEN(sys.cInBuff, sys.nInType);
  };
}

// The reports' start stamp at one fixed time while it lives, so that two
// runs of one input give the same report whatever second each starts in.
class FixedReportClock {
 public:
  FixedReportClock() : previous_(SetReportClock(FirstOfJanuary)) {}
  ~FixedReportClock() { SetReportClock(std::move(previous_)); }
  FixedReportClock(const FixedReportClock&) = delete;
  FixedReportClock& operator=(const FixedReportClock&) = delete;

 private:
  static std::tm FirstOfJanuary() {
    std::tm time{};
    time.tm_mday = 1;
    time.tm_year = 126;
    return time;
  }

  ReportClock previous_;
};

// Converts `text`, brought into form by `prepare`, by the type and subtype
// chosen on `chosen` (the starting settings with a type chosen), into
// `outcome`. With `entries` the error report is written as with an error
// file, else bad characters are only counted and marked. The outcome's texts
// trade places with the run's: an outcome kept from input to input hands its
// room back to the next run, so that a report of megabytes is neither copied
// nor allocated (and poisoned by the sanitizers) anew for each input.
template <class Prepare>
void ConvertInProcess(const Sys& chosen, std::string_view text, Prepare prepare, bool entries, Outcome& outcome) {
  const FixedReportClock clock;
  // One settings object serves every run of the process. The error report
  // takes room for a whole report with its first entry, which its text
  // keeps, so that each run does not allocate megabytes anew.
  static Sys room = StartingSettings();
  Sys& sys = Reset(room, chosen);
  outcome.input.clear();
  outcome.inType = FILE_ANSI;
  outcome.stopped = false;
  try {
    CallFrame frame;
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInFile = "in.txt";
    sys.lInFile = true;
    sys.cOutFile = "out.txt";
    sys.lOutFile = true;
    sys.cInBuff = text;
    prepare(sys);
    outcome.input = sys.cInBuff;
    outcome.inType = sys.nInType;
    sys.nErrType = FILE_UTF8;
    sys.lErrEntries = entries && sys.lErrGen;
    sys.lErrFile = sys.lErrEntries;
    CONVERTPROC(sys);
  } catch (const RunBreak&) {
    outcome.stopped = true;
  }
  outcome.output.swap(sys.cOutBuff);
  outcome.outType = sys.nOutType;
  outcome.invalid = sys.nInv;
  outcome.untransformable = sys.nUnt;
  outcome.report.swap(sys.cErrBuff);
}

// The same, into an outcome of its own.
template <class Prepare>
Outcome ConvertInProcess(const Sys& chosen, std::string_view text, Prepare prepare, bool entries) {
  Outcome outcome;
  ConvertInProcess(chosen, text, prepare, entries, outcome);
  return outcome;
}

}  // namespace veltrana::fuzz

// What every conversion routine does around its own scanning loop: the run
// itself (call frame, status texts, output settings, stop), the line a scan
// stands in, and the report of bad characters, which hands back the error
// mark and is the reporter of the routine's core.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "BadCharacter.h"
#include "CodeStream.h"
#include "CoreShape.h"
#include "ErrorReport.h"
#include "FrontEnd.h"
#include "LineTracker.h"
#include "Sys.h"

namespace veltrana {

// One run of a conversion routine, opened first thing in the routine. It is
// the routine's call frame, shows the run's status texts and sets its output
// settings.
class RoutineRun {
 public:
  explicit RoutineRun(Sys& sys, SourcePlace where = SourcePlace::Here());
  RoutineRun(const RoutineRun&) = delete;
  RoutineRun& operator=(const RoutineRun&) = delete;

  Sys& sys() const { return sys_; }

  // cConvType + ": in progress" and cConvType + " completed".
  void InProgress() const;
  void Completed() const;

  // nOutType, lOutUni and cOutFont.
  void SetOutput(int nOutType, bool lOutUni, std::string_view cOutFont) const;

  // The stop message of the run (StopRun).
  [[noreturn]] void Stop(std::string_view message) const;

 private:
  Sys& sys_;
  CallFrame frame_;
};

// The bytes of cInBuff that the run converts: its first nInLen.
std::string_view InputBytes(const Sys& sys);

// The codes of cInBuff in nInType, trusting lInStandardUtf8, after the
// status "Converting text to array".
inline CodeStream InputCodes(const Sys& sys) { return {sys.cInBuff, sys.nInType, true, sys.lInStandardUtf8}; }

// Where a routine's output writer hands its text as it grows (bOutDrain), or
// null when the whole output stays in cOutBuff. The routine sets its output
// type first: the drain may put that type's byte order mark ahead of the
// first piece.
inline const OutDrainFn* OutputDrain(const Sys& sys) { return sys.bOutDrain ? &sys.bOutDrain : nullptr; }

// The stop message `message` under the title cConvType, then the break
// that ends the run in both programs.
[[noreturn]] void StopRun(const Sys& sys, std::string_view message);

// Reports the bad characters of one run's text through ERRORCHAR, at the
// line its tracker stands in (or, as the reporter of a conversion core, at
// the line the core keeps count of); positions count from 1 in the text's
// unit. Owns the run's cursor into the text. With the copy flag of the
// routine set, a bad character that can be copied is copied instead of
// reported.
class BadCharacters final : public BadCharacterReporter {
 public:
  // The bad characters of cInBuff, in its type nInType.
  BadCharacters(Sys& sys, bool copyFlag) : BadCharacters(sys, std::nullopt, std::nullopt, copyFlag) {}
  // The bad characters of a code point list, which must outlive the run.
  BadCharacters(Sys& sys, const tessaron::CodePointArray& codes, bool copyFlag)
      : BadCharacters(sys, ErrorText{std::cref(codes)}, std::nullopt, copyFlag) {}
  // The bad characters of the text a code stream reads, which must outlive
  // the run.
  BadCharacters(Sys& sys, const CodeStream& codes, bool copyFlag)
      : BadCharacters(sys, codes.ReportText(), codes.ReportType(), copyFlag) {}

  LineTracker& lines() { return lines_; }
  bool copies() const { return copy_; }

  // Reports the character and returns the mark that stands in its place.
  // Out of line: the scans that call it stay small in their hot loops.
  [[gnu::noinline]] std::string_view Report(ErrorChar character, int64_t position, bool invalid) {
    return ReportAt(character, lines_.line(), lines_.start(), position, invalid);
  }
  // The same, in a line that the caller keeps count of.
  std::string_view ReportAt(ErrorChar character, int64_t line, int64_t lineStart, int64_t position, bool invalid);
  std::string_view Report(const BadCharacter& bad) override {
    if (!bad.lineText.empty()) return ReportInLine(bad);
    return ReportAt(bad.character, bad.line, bad.lineStart, bad.position, bad.invalid);
  }
  // False where the run makes no entries (lErrEntries).
  bool ReadsPlaces() const override;

 private:
  // A bad character of a UTF-8 line that a core made, reported against it.
  std::string_view ReportInLine(const BadCharacter& bad);
  // Enters the character in the report, or only counts it where the run
  // makes no entries or the report is full; gives the mark.
  std::string_view Enter(const std::optional<ErrorText>& text, std::optional<int> type, ErrorChar character,
                         int64_t line, int64_t lineStart, int64_t position, bool invalid, ErrorCursor* cursor);

  BadCharacters(Sys& sys, std::optional<ErrorText> text, std::optional<int> type, bool copyFlag)
      : sys_(sys), text_(text), type_(type), copy_(copyFlag) {}

  Sys& sys_;
  const std::optional<ErrorText> text_;  // absent: cInBuff
  const std::optional<int> type_;        // absent: nInType
  const bool copy_;
  LineTracker lines_;
  ErrorCursor cursor_;
  ErrorCursor lineCursor_;      // for the lines of a core's making
  int64_t lineCursorLine_ = 0;  // the number of the line it was last used for
};

// Runs a conversion core over `input`, its bad characters going to `bad`.
template <class Core, class Input>
std::string RunCore(const RoutineRun& run, Core& core, const Input& input, BadCharacters& bad) {
  if constexpr (requires { core.DrainOutputTo(OutputDrain(run.sys())); }) core.DrainOutputTo(OutputDrain(run.sys()));
  run.InProgress();
  return core.Convert(input, bad);
}

}  // namespace veltrana

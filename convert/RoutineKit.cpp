#include "RoutineKit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "TextFiles.h"

namespace veltrana {

RoutineRun::RoutineRun(Sys& sys, SourcePlace where) : sys_(sys), frame_(where) {}

void RoutineRun::InProgress() const { STAT(sys_.cConvType + ": in progress"); }

void RoutineRun::Completed() const { STATEND(sys_.cConvType + " completed"); }

void RoutineRun::SetOutput(int nOutType, bool lOutUni, std::string_view cOutFont) const {
  sys_.nOutType = nOutType;
  sys_.lOutUni = lOutUni;
  sys_.cOutFont = cOutFont;
}

void RoutineRun::Stop(std::string_view message) const { StopRun(sys_, message); }

std::string_view BadCharacters::ReportAt(ErrorChar character, int64_t line, int64_t lineStart, int64_t position,
                                         bool invalid) {
  return Enter(text_, type_, character, line, lineStart, position, invalid, &cursor_);
}

// The line is no part of the run's text: the run's cursor stays where it is.
std::string_view BadCharacters::ReportInLine(const BadCharacter& bad) {
  return Enter(ErrorText{bad.lineText}, FILE_UTF8, bad.character, bad.line, 1, bad.position, bad.invalid, &lineCursor_);
}

std::string_view BadCharacters::Enter(const std::optional<ErrorText>& text, std::optional<int> type,
                                      ErrorChar character, int64_t line, int64_t lineStart, int64_t position,
                                      bool invalid, ErrorCursor* cursor) {
  if (CountUnlisted(sys_, invalid)) return kErrorMark;
  // A core may make each line in the room of the last one, so a line of
  // another number is another text wherever it lies.
  if (cursor == &lineCursor_ && line != lineCursorLine_) {
    lineCursor_.ForgetPositions();
    lineCursorLine_ = line;
  }
  ERRORCHAR(sys_, text, type, character, line, lineStart, position, invalid, {}, cursor);
  return kErrorMark;
}

bool BadCharacters::ReadsPlaces() const { return sys_.lErrEntries; }

std::string_view InputBytes(const Sys& sys) {
  return std::string_view(sys.cInBuff).substr(0, static_cast<size_t>(std::max<int64_t>(sys.nInLen, 0)));
}

void StopRun(const Sys& sys, std::string_view message) {
  MSGSTOP(message, sys.cConvType);
  RUNBREAK();
}

}  // namespace veltrana

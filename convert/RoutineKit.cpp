#include "RoutineKit.h"

#include <string>
#include <utility>

namespace veltrana {
namespace {

void NoMark(const std::string& /*mark*/) {}

}  // namespace

RoutineRun::RoutineRun(Sys& sys, std::source_location where) : sys_(sys), frame_(where) {
  sys_.bErrMark = NoMark;
}

RoutineRun::~RoutineRun() { sys_.bErrMark = NoMark; }

void RoutineRun::InProgress() const { STAT(sys_.cConvType + ": in progress"); }

void RoutineRun::Completed() const { STATEND(sys_.cConvType + " completed"); }

void RoutineRun::SetOutput(int nOutType, bool lOutUni, std::string_view cOutFont) const {
  sys_.nOutType = nOutType;
  sys_.lOutUni = lOutUni;
  sys_.cOutFont = cOutFont;
}

RoutineRun::ErrorMarkBinding RoutineRun::BindErrorMark(ErrMarkFn mark) const {
  sys_.bErrMark = std::move(mark);
  return ErrorMarkBinding(sys_);
}

RoutineRun::ErrorMarkBinding::~ErrorMarkBinding() { sys_.bErrMark = NoMark; }

void RoutineRun::Stop(std::string_view message) const { StopRun(sys_, message); }

void BadCharacters::Report(ErrorChar character, int64_t position, bool invalid) {
  ERRORCHAR(sys_, text_, std::nullopt, character, lines_.line(), lines_.start(), position, invalid, {}, &cursor_);
}

void StopRun(const Sys& sys, std::string_view message) {
  MSGSTOP(message, sys.cConvType);
  RUNBREAK();
}

}  // namespace veltrana

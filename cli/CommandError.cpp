/*
 * Errors go to standard error with exit code 1, and the text library's errors are routed through
 * COMMANDERROR, whose break RunRecovering catches.
 */
#include "CommandError.h"

#include "Console.h"
#include "FrontEnd.h"
#include "Tessaron.h"

namespace veltrana {
namespace {

void ReportAndSetExitCode(const RuntimeError& error) {
  ConsoleWriteError(ErrorReport(error));
  SetExitCode(kExitRuntimeError);
}

}  // namespace

void ERRORSYS() {
  tessaron::SetErrorHandler([](const tessaron::LibraryError& error) { COMMANDERROR(FromLibraryError(error)); });
}

void COMMANDERROR(const RuntimeError& error) {
  ReportAndSetExitCode(error);
  RUNBREAK();
}

bool RunRecovering(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const RunBreak&) {
  } catch (...) {
    // Only exceptions other than RunBreak are reported here; a RunBreak ends the body without a
    // report, and both make the call return false.
    ReportAndSetExitCode(FromException(std::current_exception()));
  }
  return false;
}

}  // namespace veltrana

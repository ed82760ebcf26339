// The console program's runtime-error handler and its recovery point.
#pragma once

#include <functional>

#include "RuntimeError.h"

namespace veltrana {

// Installs COMMANDERROR as the process-wide error handler, the text
// library's included.
void ERRORSYS();

// Prints the error's report line and the chain of active calls, whether
// quiet or not, sets exit code 1 and breaks to the innermost recovery point.
[[noreturn]] void COMMANDERROR(const RuntimeError& error);

// A recovery point: runs `body`; a break ends it, and an exception that is
// not a break is reported like a runtime error (exit code 1). Returns true
// when the body ran to its end.
bool RunRecovering(const std::function<void()>& body);

}  // namespace veltrana

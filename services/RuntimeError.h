// A runtime error as both programs report it: the error's parts, taken from
// the text library's error object or from any other exception, and the
// report text (the error line and the chain of active calls) that the
// console prints and the windowed program shows in its stop box.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "Tessaron.h"

namespace veltrana {

struct RuntimeError {
  int genCode = 0;
  int osCode = 0;
  int severity = 2;       // above 1: an error, else a warning
  std::string subSystem;  // empty: unknown
  std::optional<int> subCode;
  std::string description;
  std::string fileName;
  std::string operation;
};

RuntimeError FromLibraryError(const tessaron::LibraryError& libraryError);
// The error of a caught exception: its what() text, words for running out
// of memory, or "Unknown exception" for one that is no std::exception.
RuntimeError FromException(const std::exception_ptr& caught);

// The report: a line break, the error line, one "Called from" line per
// active call (innermost first), and a closing line break.
std::string ErrorReport(const RuntimeError& error);

}  // namespace veltrana

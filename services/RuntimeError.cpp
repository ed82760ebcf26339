/*
 * Builds RuntimeError values from the text library's errors or from any caught exception, and
 * renders one as the report text. FromLibraryError copies the library's fields one by one and
 * leaves osCode and fileName at their defaults. ErrorReport reads the active call chain through
 * CallFrame::Active at the moment it runs.
 */
#include "RuntimeError.h"

#include <new>
#include <vector>

#include "FrontEnd.h"

namespace veltrana {

RuntimeError FromLibraryError(const tessaron::LibraryError& libraryError) {
  RuntimeError error;
  error.genCode = libraryError.genCode;
  error.severity = libraryError.severity;
  error.subSystem = libraryError.subSystem;
  error.subCode = libraryError.subCode;
  error.description = libraryError.description;
  error.operation = libraryError.operation;
  return error;
}

RuntimeError FromException(const std::exception_ptr& caught) {
  RuntimeError error;
  try {
    std::rethrow_exception(caught);
  } catch (const std::bad_alloc&) {
    error.description = "Out of memory";
  } catch (const std::exception& e) {
    error.description = e.what();
  } catch (...) {
    error.description = "Unknown exception";
  }
  return error;
}

std::string ErrorReport(const RuntimeError& error) {
  // For example, severity 2, subSystem "BASE", subCode 1003, description "No such file" and
  // fileName "a.txt" give "Error BASE/1003   No such file: a.txt". A file name takes the place of
  // the operation.
  std::string line = error.severity > 1 ? "Error" : "Warning";
  line += " " + (error.subSystem.empty() ? "???" : error.subSystem);
  line += "/" + (error.subCode ? std::to_string(*error.subCode) : "???") + " ";
  if (!error.description.empty()) line += "  " + error.description;
  if (!error.fileName.empty()) {
    line += ": " + error.fileName;
  } else if (!error.operation.empty()) {
    line += ": " + error.operation;
  }
  if (error.osCode != 0) line += " (DOS Error " + std::to_string(error.osCode) + ")";

  std::string report = "\n" + line;
  const std::vector<const CallFrame*>& frames = CallFrame::Active();
  // Walking the vector backwards puts its last frame first, so calls print from the innermost
  // outward.
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    report += "\nCalled from " + std::string((*frame)->name()) + " (" + std::to_string((*frame)->line()) + ")";
  }
  return report + "\n";
}

}  // namespace veltrana

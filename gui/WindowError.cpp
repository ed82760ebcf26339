/*
 * Routes the text library's errors and any exception escaping Qt's event dispatch into
 * WINDOWERROR, which restores the cursor, shows the trimmed report in a stop box, flushes every C
 * stream and exits without running destructors or exit handlers.
 */
#include "WindowError.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FrontEnd.h"
#include "RichTextBox.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

constexpr int kExitRuntimeError = 1;

// The report without the line breaks that set it apart from the console's
// other output.
std::string_view BoxText(std::string_view report) {
  while (report.starts_with('\n')) report.remove_prefix(1);
  while (report.ends_with('\n')) report.remove_suffix(1);
  return report;
}

}  // namespace

void WINDOWERRORSYS() {
  tessaron::SetErrorHandler([](const tessaron::LibraryError& error) { WINDOWERROR(FromLibraryError(error)); });
}

void WINDOWERROR(const RuntimeError& error) {
  CURSORRESTORE();
  MSGSTOP(BoxText(ErrorReport(error)), "Error");
  // std::_Exit skips the stream flushing that exit would do, so pending output is flushed here
  // first.
  std::fflush(nullptr);
  std::_Exit(kExitRuntimeError);
}

VeltranaApplication::VeltranaApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallRedoKey(this); }

VeltranaApplication::~VeltranaApplication() { AwaitFreedDocuments(); }

bool VeltranaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    WINDOWERROR(FromException(std::current_exception()));
  }
}

}  // namespace veltrana

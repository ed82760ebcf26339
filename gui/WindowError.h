// The windowed program's runtime-error handler: a runtime error shows its
// report in a stop box and ends the program at once, without saving the
// settings.
#pragma once

#include <QApplication>

#include "RuntimeError.h"

namespace veltrana {

// Installs WINDOWERROR as the text library's error handler.
void WINDOWERRORSYS();

// Shows the report of the error (the console program's report text) in a
// stop box, then ends the process with exit code 1. Nothing is released or
// saved on the way out: the error may have left any state half changed.
[[noreturn]] void WINDOWERROR(const RuntimeError& error);

// The application of the windowed program: an exception that leaves any
// window handler is reported by WINDOWERROR before it can cross Qt's event
// dispatch. Its text boxes take Ctrl+Y as redo (InstallRedoKey). It goes
// once the documents the boxes let go of are freed (AwaitFreedDocuments).
class VeltranaApplication : public QApplication {
 public:
  VeltranaApplication(int& argc, char** argv);
  ~VeltranaApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace veltrana

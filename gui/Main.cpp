// Veltrana: the windowed program. The one optional argument is an input
// file name.
#include <QApplication>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FontsWindow.h"
#include "HelpWindows.h"
#include "MainWindow.h"
#include "Sys.h"
#include "WindowError.h"
#include "WindowServices.h"

namespace veltrana {

// Reads the settings, shows the main window with the optional input file
// name and runs the window messages until the main window is released; the
// release saves the settings and ends the program, closing every other
// window with its own release handling.
int MAIN(std::string_view fileName) try {
  Sys oSys(true, InstalledFontFor);
  REGISTERHELP();
  MainWindow wMain(oSys, fileName);
  QObject::connect(
      &wMain, &MainWindow::released, qApp,
      [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
      },
      Qt::QueuedConnection);
  wMain.show();
  const int code = QApplication::exec();
  // A conversion stopped by the exit may still be ending on its thread; the
  // settings are saved, and nothing of it is wanted.
  if (StoppedWorkRunning()) std::_Exit(code);
  return code;
} catch (...) {
  WINDOWERROR(FromException(std::current_exception()));
}

}  // namespace veltrana

int main(int argc, char** argv) {
  veltrana::VeltranaApplication application(argc, argv);
  veltrana::WINDOWERRORSYS();
  // QApplication has taken its own options out of the arguments.
  const std::string fileName = argc > 1 ? argv[1] : "";
  return veltrana::MAIN(fileName);
}

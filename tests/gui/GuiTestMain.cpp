// The test main of the windowed program: the program's own application
// object, on the offscreen platform, for every test.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string_view>

#include "WindowError.h"

// Under the leak sanitizer: memory that fontconfig keeps in its caches
// (Qt's font dialog fills them) and the D-Bus accessibility set-up are
// system libraries' own, outside the program's reach.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  // The offscreen screen is as small as a common laptop's, so that a window
  // that runs past such a screen fails its tests.
  QTemporaryDir screenDir;
  const QString screenFile = screenDir.filePath("screen.json");
  QFile config(screenFile);
  if (config.open(QIODevice::WriteOnly)) {
    config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string_view(platform) == "offscreen") {
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenFile).toLocal8Bit().constData(), 1);
  }
  veltrana::VeltranaApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

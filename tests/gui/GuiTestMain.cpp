// The test main of the windowed program: the program's own application
// object, on the offscreen platform, for every test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowError.h"

// Under the leak sanitizer: memory that fontconfig keeps in its caches
// (Qt's font dialog fills them) and the D-Bus accessibility set-up are
// system libraries' own, outside the program's reach.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  veltrana::VeltranaApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

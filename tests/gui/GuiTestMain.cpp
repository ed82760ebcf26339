// The test main of the windowed program: the program's own application
// object, on the offscreen platform, for every test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowError.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  veltrana::VeltranaApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

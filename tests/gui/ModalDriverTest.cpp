#include "ModalDriver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>
#include <chrono>
#include <thread>

namespace veltrana {
namespace {

// A modal window of an active owner. Its run starts late, as on a loaded
// machine: the driver's poll is due before the window's activation arrives.
class ModalDriverTest : public testing::Test {
 protected:
  ModalDriverTest() : dialog(&owner) {
    owner.show();
    owner.activateWindow();
    EXPECT_TRUE(WaitUntilActive(owner));
    dialog.setObjectName("wShown");
    dialog.setWindowModality(Qt::WindowModal);
  }

  void RunLate() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dialog.exec();
  }

  QWidget owner;
  QDialog dialog;
};

TEST_F(ModalDriverTest, ActsOnceTheWindowTakesTheKeyboard) {
  bool tookKeyboard = false;
  WhenModalShown(
      [&](QWidget* modal) {
        tookKeyboard = modal->isActiveWindow();
        modal->close();
      },
      5000, "wShown");
  RunLate();
  EXPECT_TRUE(tookKeyboard);
}

// The run ends either way, the window closed by the driver.
TEST_F(ModalDriverTest, FailsAndClosesAWindowLeftOpenOrNotAwaited) {
  EXPECT_NONFATAL_FAILURE(
      {
        WhenModalShown([](QWidget*) {}, 5000, "wShown");
        RunLate();
      },
      "wShown was left open");
  bool acted = false;
  EXPECT_NONFATAL_FAILURE(
      {
        WhenModalShown([&](QWidget*) { acted = true; }, 200, "wOther");
        RunLate();
      },
      "wOther was not shown");
  EXPECT_FALSE(acted);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace veltrana

// A main window on settings of its own (a file in a scratch folder), for
// the tests of the window and of the windows it opens.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>

#include "Environment.h"
#include "FakePrompts.h"
#include "FontsWindow.h"
#include "MainWindow.h"
#include "ModalDriver.h"
#include "Sys.h"

namespace veltrana {

class MainWindowFixture : public testing::Test {
 protected:
  MainWindowFixture() { environment_.Set("VELTRANA_SETTINGS", Path("settings")); }

  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // Reads the settings, with the fonts installed here, builds the window
  // and shows it as the active one.
  MainWindow& Open(std::string_view argument = "") {
    window_.reset();
    oSys_ = std::make_unique<Sys>(true, InstalledFontFor);
    window_ = std::make_unique<MainWindow>(*oSys_, argument);
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(WaitUntilActive(*window_));
    return *window_;
  }

  // Writes a file of the scratch folder and gives its path.
  std::string WriteFile(const char* name, const QByteArray& bytes) const {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Path(name);
  }

  QTemporaryDir dir_;
  FakePrompts prompts_;
  std::unique_ptr<Sys> oSys_;
  std::unique_ptr<MainWindow> window_;

 private:
  Environment environment_;
};

}  // namespace veltrana

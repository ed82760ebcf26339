// Every window and dialog of the program at its default size: each
// control's text is fully visible and no two controls overlap.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <string>

#include "FontsWindow.h"
#include "HelpWindows.h"
#include "LayoutCheck.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TypeDialogs.h"

namespace veltrana {
namespace {

void ExpectWhole(const QWidget& window, const std::string& which) {
  for (const std::string& fault : LayoutFaults(&window)) ADD_FAILURE() << which << ": " << fault;
}

// Runs `step` on the next modal window once it is shown.
void WhenShown(std::function<void(QDialog&)> step) {
  WhenModalShown([step = std::move(step)](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    step(*dialog);
  });
}

void Click(QWidget& window, const char* name) {
  auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

template <typename Control>
void Put(QWidget& window, const char* name, const char* text, QRect place) {
  auto* control = new Control(text, &window);
  control->setObjectName(name);
  control->setGeometry(place);
}

// The check itself: a caption wider than its button, a label cut in height,
// a frame's caption on a control, a caption running past the window's edge
// and a tab scrolled out of its bar are faults; a wide button is none.
TEST(LayoutTest, CheckFindsCutTextsAndOverlaps) {
  QWidget window;
  Put<QPushButton>(window, "btNarrow", "&Subtype F2", {10, 10, 30, 25});
  Put<QLabel>(window, "laFlat", "Starting column", {10, 50, 200, 4});
  Put<QGroupBox>(window, "frType", "Input type", {10, 100, 200, 80});
  Put<QPushButton>(window, "btUnder", "OK", {30, 102, 100, 30});
  Put<QPushButton>(window, "btWide", "&Subtype F2", {220, 10, 200, 30});
  window.resize(500, 300);
  Put<QCheckBox>(window, "cbPastEdge", "Copy invalid characters to output", {420, 250, 300, 25});
  auto* tabs = new QTabWidget(&window);
  tabs->setObjectName("tCrowded");
  tabs->setGeometry(10, 190, 230, 50);
  for (const char* caption : {"Southeast Asian Unicode", "Remington 1"}) tabs->addTab(new QWidget, caption);
  window.show();
  const std::vector<std::string> faults = LayoutFaults(&window);
  const auto found = [&](const std::string& start) {
    return std::count_if(faults.begin(), faults.end(), [&](const std::string& f) { return f.starts_with(start); });
  };
  EXPECT_EQ(found("btNarrow: \"&Subtype F2\" needs "), 1);
  EXPECT_EQ(found("laFlat: "), 1);
  EXPECT_EQ(found("frType ("), 1);
  EXPECT_EQ(found("btWide"), 0);
  EXPECT_EQ(found("cbPastEdge: "), 1);
  EXPECT_EQ(found("qt_tabwidget_tabbar: \"Remington 1\""), 1);
  EXPECT_EQ(faults.size(), 5u);
}

TEST(LayoutTest, MainWindowShowsEveryTextWhole) {
  Sys oSys(false);
  MainWindow window(oSys, "");
  window.show();
  QCoreApplication::processEvents();
  ExpectWhole(window, "wMain");
}

// The type window with each type current (so that each subtype label shows
// its text) and the subtype window of each type.
TEST(LayoutTest, TypeAndSubtypeWindowsShowEveryTextWhole) {
  Sys oSys(false);
  for (int type = 1; type <= oSys.aConvTypes.size(); ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    oSys.nConvType = type;
    WhenShown([type](QDialog& typeWindow) {
      ExpectWhole(typeWindow, "wConvType");
      auto* subtype = typeWindow.findChild<QAbstractButton*>("btSubtype");
      if (subtype && subtype->isEnabled() && type != 18) {
        WhenShown([type](QDialog& subtypeWindow) {
          ExpectWhole(subtypeWindow, "wSubType of type " + std::to_string(type));
          Click(subtypeWindow, "btQuit");
        });
        subtype->click();
      }
      Click(typeWindow, "btQuit");
    });
    SELECTTYPE(nullptr, "Conversion Type and Subtype", oSys);
  }
}

using WindowsLayoutTest = MainWindowFixture;

// The fonts window on each of its pages.
TEST_F(WindowsLayoutTest, FontsWindowShowsEveryPageWhole) {
  Open().btFonts->click();
  auto* fonts = window_->findChild<QWidget*>("wFonts");
  ASSERT_NE(fonts, nullptr);
  auto* tabs = fonts->findChild<QTabWidget*>("tFonts");
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    ExpectWhole(*fonts, "wFonts page " + std::to_string(page + 1));
  }
  fonts->close();
}

TEST_F(WindowsLayoutTest, ExpandedWindowsShowEveryTextWhole) {
  MainWindow& window = Open();
  for (QPushButton* expand : {window.btExpandInput, window.btExpandError, window.btExpandOutput}) {
    expand->click();
  }
  for (const char* name : {"wExpandIn", "wExpandErr", "wExpandOut"}) {
    auto* expanded = window.findChild<QWidget*>(name);
    ASSERT_NE(expanded, nullptr) << name;
    ExpectWhole(*expanded, name);
    expanded->close();
  }
}

// The windows as a 1366 x 768 screen (the tests' own) shows them: each,
// frame included, lies within the screen's available area, also where its
// stored centre is off the screen; the fonts window scrolls a page that it
// has no room for, and TAB brings each control into view.
TEST_F(WindowsLayoutTest, EveryWindowFitsTheScreenItOpensOn) {
  MainWindow& window = Open();
  const QRect screen = window.screen()->availableGeometry();
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  auto expectOnScreen = [&screen](const QWidget* shown, const char* name) {
    ASSERT_NE(shown, nullptr) << name;
    EXPECT_TRUE(screen.contains(shown->frameGeometry()))
        << name << " at " << shown->frameGeometry().x() << "," << shown->frameGeometry().y() << " "
        << shown->frameGeometry().width() << " x " << shown->frameGeometry().height();
  };
  expectOnScreen(&window, "wMain");
  for (const char* name : {"wFonts", "wHelp", "wAbout", "wExpandIn"}) {
    oSys_->hWindows.at(name).Row = 5000;
    oSys_->hWindows.at(name).Col = 5000;
  }
  window.btFonts->click();
  window.btExpandInput->click();
  CONVERTHELP(&window, *oSys_);
  CONVERTABOUT(*oSys_);
  SHOWHELP("ConversionTypes");
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible()) expectOnScreen(top, top->objectName().toStdString().c_str());
  }
  WhenShown([&](QDialog& typeWindow) {
    expectOnScreen(&typeWindow, "wConvType");
    Click(typeWindow, "btQuit");
  });
  QTest::keyClick(&window, Qt::Key_F2);

  auto* fonts = window.findChild<QWidget*>("wFonts");
  ASSERT_NE(fonts, nullptr);
  fonts->findChild<QTabWidget*>("tFonts")->setCurrentIndex(1);  // nine groups
  auto* last = fonts->findChild<QWidget*>("tbUMalFontName");
  QApplication::processEvents();
  QApplication::setActiveWindow(fonts);
  ASSERT_TRUE(WaitUntilActive(*fonts));
  auto* before = fonts->findChild<QWidget*>("cbUKanFont");
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), last);
  const QWidget* viewport = last->parentWidget()->parentWidget();
  EXPECT_TRUE(viewport->rect().contains(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size())));
  QApplication::closeAllWindows();
}

}  // namespace
}  // namespace veltrana

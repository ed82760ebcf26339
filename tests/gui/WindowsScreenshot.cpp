// The windows beside the main window on a real X screen, each grabbed to a
// PNG file in the folder named by the one argument: the expanded input
// window holding Devanagari, the fonts window on each of its pages, the
// help chooser, the help viewer and the About box, over settings of a
// first start with the fonts installed here. Fails when a window was not
// shown, when its content area is blank, or when a message box came up.
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <string>

#include "FakePrompts.h"
#include "FontsWindow.h"
#include "HelpWindows.h"
#include "MainWindow.h"
#include "Screenshot.h"
#include "Sys.h"
#include "WindowError.h"

namespace veltrana {
namespace {

// "dharmakṣetre kurukṣetre" and a line of the Gita's first verse.
const char* const kDevanagari =
    "\u0927\u0930\u094D\u092E\u0915\u094D\u0937\u0947\u0924\u094D\u0930\u0947 "
    "\u0915\u0941\u0930\u0941\u0915\u094D\u0937\u0947\u0924\u094D\u0930\u0947\n"
    "\u0938\u092E\u0935\u0947\u0924\u093E \u092F\u0941\u092F\u0941\u0924\u094D\u0938\u0935\u0903 \u0964";

QWidget* TopLevel(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == name && window->isVisible()) return window;
  }
  return nullptr;
}

// Waits for the window, grabs it and checks that `content` shows something.
int Shoot(QWidget* window, const char* contentName, const QString& png) {
  if (!window || !QTest::qWaitForWindowExposed(window)) return Fail("a window was not shown");
  QTest::qWait(300);  // let it paint
  const QImage shot = Grab(*window);
  QWidget* content = window->findChild<QWidget*>(contentName);
  if (!content) return Fail("a window lacks its content control");
  const QRect area(content->mapTo(window, QPoint(0, 0)), content->size());
  if (MarkedPixels(shot, area.intersected(shot.rect())) < 300) return Fail("a window's content is blank");
  if (!SavePng(shot, png)) return Fail("cannot write a PNG file");
  return 0;
}

int Run(const QString& folder) {
  FakePrompts prompts;
  Sys oSys(true, InstalledFontFor);
  MainWindow window(oSys, "");
  window.rgInType->SetValue(2);
  window.ebInputText->setPlainText(QString::fromUtf8(kDevanagari));
  window.ebInputText->SetFontSpec(oSys.hFonts.at("UDev").Name, 16);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return Fail("the main window was not shown");

  window.btExpandInput->click();
  if (int failed = Shoot(window.findChild<QWidget*>("wExpandIn"), "ebExpandText", folder + "/expanded-window.png")) {
    return failed;
  }
  window.btFonts->click();
  QWidget* fonts = window.findChild<QWidget*>("wFonts");
  auto* pages = fonts ? fonts->findChild<QTabWidget*>("tFonts") : nullptr;
  if (!pages) return Fail("the fonts window lacks its pages");
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    if (int failed = Shoot(fonts, "tFonts", folder + QString("/fonts-window-%1.png").arg(page + 1))) return failed;
  }
  CONVERTHELP(&window, oSys);
  QWidget* chooser = TopLevel("wHelp");
  if (int failed = Shoot(chooser, "frOption", folder + "/help-chooser.png")) return failed;
  chooser->close();
  SHOWHELP(oSys.cExpandHelp);
  if (int failed = Shoot(TopLevel("wHelpViewer"), "tbHelpPage", folder + "/help-viewer.png")) return failed;
  // A type's page with its example, the control file's page and the chart index.
  const std::pair<const char*, const char*> helpPages[] = {
      {"ConversionTypes\\UnicodeDevanagariToRemingtonFontText", "/help-type-page.png"},
      {"ConversionTypes\\ControlFileFormat", "/help-control-file.png"},
      {"Charts", "/help-charts.png"}};
  for (const auto& [topic, png] : helpPages) {
    SHOWHELP(topic);
    if (int failed = Shoot(TopLevel("wHelpViewer"), "tbHelpPage", folder + png)) return failed;
  }
  CONVERTABOUT(oSys);
  if (int failed = Shoot(TopLevel("wAbout"), "imProduct", folder + "/about-box.png")) return failed;
  if (!prompts.shown().empty()) return Fail(("a message came up: " + prompts.shown()[0].text).c_str());
  QApplication::closeAllWindows();
  return 0;
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  if (argc != 2) return veltrana::Fail("usage: gui_window_shots FOLDER");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  return veltrana::Run(QString::fromLocal8Bit(argv[1]));
}

// The main window and the expanded output window with large texts, on a
// real X screen, grabbed to PNG files in the folder named by the one
// argument: the main window with a subtype label too long for it, a text
// of 300 KB in the input pane and one of 40 MB in the output pane (its
// beginning under its note); the expanded output window as it shows, still
// filling, after a key typed meanwhile, and full, scrolled to its end; then
// the main window with the report of about 334 KB of RTF whole in its error
// pane, at its beginning and at its end. Not a test of the suite: the shots
// are for looking.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "ExpandWindow.h"
#include "FakePrompts.h"
#include "LargeTexts.h"
#include "MainWindow.h"
#include "ModalWait.h"
#include "Screenshot.h"
#include "Sys.h"
#include "VeltranaConvert.h"
#include "WindowError.h"

namespace veltrana {
namespace {

int Run(const QString& folder) {
  FakePrompts prompts;
  Sys oSys(true);
  // The type with the longest subtype label.
  size_t longest = 0;
  int longestType = 1;
  for (int type = 1; type <= 18; ++type) {
    oSys.nConvType = type;
    CONVTYPELABEL(oSys);
    if (oSys.cSubType.size() > longest) std::tie(longest, longestType) = std::pair(oSys.cSubType.size(), type);
  }
  oSys.nConvType = longestType;
  MainWindow window(oSys, "");
  window.rgInType->SetValue(2);
  window.ebInputText->SetValue(std::string(300 * 1024, 'a').replace(0, 5, "namo "), BoxFormat::kUtf8);
  window.ebOutputText->SetValue(LargeDevanagari(40 * 1024 * 1024), BoxFormat::kUtf8, "/home/user/texts/gita.txt");
  window.ebOutputText->SetFontSpec(oSys.hFonts.at("UDev").Name, 14);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return Fail("the main window was not shown");
  QTest::qWait(300);
  if (!SavePng(Grab(window), folder + "/main-window-large-texts.png")) return Fail("cannot write a PNG file");

  // The expanded output window as soon as it shows, still filling, then
  // full and scrolled to its end.
  window.btExpandOutput->click();
  QWidget* expanded = window.findChild<QWidget*>("wExpandOut");
  if (!expanded || !QTest::qWaitForWindowExposed(expanded)) return Fail("the expanded window was not shown");
  auto* text = expanded->findChild<RichTextBox*>("ebExpandText");
  QTest::qWait(100);
  if (!text->WholeView()->isReadOnly()) return Fail("the expanded window was full at once");
  if (!SavePng(Grab(*expanded), folder + "/expanded-output-filling.png")) return Fail("cannot write a PNG file");
  QTest::keyClicks(text->WholeView(), "k");
  QTest::qWait(100);
  if (!text->WholeView()->isReadOnly()) return Fail("the expanded window was full before the key");
  if (!SavePng(Grab(*expanded), folder + "/expanded-output-key-while-filling.png")) {
    return Fail("cannot write a PNG file");
  }
  QScrollBar* bar = WaitUntilAllIn(*text)->verticalScrollBar();
  bar->setValue(bar->maximum());
  QTest::qWait(300);
  if (!SavePng(Grab(*expanded), folder + "/expanded-output-whole.png")) return Fail("cannot write a PNG file");
  expanded->close();

  // The report of the Ostrival example read with the Sinhala scheme, about
  // 334 KB of RTF, whole in the error pane.
  ConvertByScheme(oSys, "SINHALA");
  MainWindow reporting(oSys, "");
  reporting.rgInType->SetValue(2);
  reporting.rgErrType->SetValue(2);
  reporting.rgOutType->SetValue(2);
  reporting.ebInputText->SetValue(OstrivalExample(), BoxFormat::kAnsi);
  reporting.show();
  if (!QTest::qWaitForWindowExposed(&reporting)) return Fail("the main window was not shown");
  reporting.btConvert->click();
  if (reporting.ebErrorText->HoldsLargeText()) return Fail("the report is not shown whole");
  QTest::qWait(300);
  if (!SavePng(Grab(reporting), folder + "/main-window-report.png")) return Fail("cannot write a PNG file");
  reporting.ebErrorText->setFocus();
  QTest::keyClick(reporting.ebErrorText, Qt::Key_End, Qt::ControlModifier);
  QTest::qWait(1000);
  if (!SavePng(Grab(reporting), folder + "/main-window-report-end.png")) return Fail("cannot write a PNG file");
  return 0;
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  if (argc != 2) return veltrana::Fail("usage: gui_box_shots FOLDER");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  return veltrana::Run(QString::fromLocal8Bit(argv[1]));
}

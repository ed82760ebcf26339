// The main window on a real X screen, after a first start with the fonts
// installed here: the Ostrival example in the input pane, converted by type
// 1 to Unicode Devanagari in the output pane, and the window grabbed to the
// PNG file named by the one argument; then the type window and every
// subtype window, each grabbed to a PNG file beside it; last the window
// after a run back to Ostrival in an ANSI font chosen but not installed,
// the status text beside the note of the missing font, grabbed to
// main-window-note.png. Fails when the output pane does not hold the
// expected Devanagari, when a message box came up, when the grabbed output
// pane is blank, or when a dialog did not come up.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "ConversionRun.h"
#include "FakePrompts.h"
#include "FontsWindow.h"
#include "LargeTexts.h"
#include "MainWindow.h"
#include "ModalWait.h"
#include "Screenshot.h"
#include "Sys.h"
#include "TypeDialogs.h"
#include "VeltranaConvert.h"
#include "WindowError.h"

namespace veltrana {
namespace {

// How long a dialog may take to come up.
constexpr int kWaitMs = 5000;

// Lines of the Devanagari the example converts to.
const char* const kExpectedLines[] = {
    "\u0950 \u0928\u092E\u094B \u092D\u0917\u0935\u0924\u0947 "
    "\u0935\u093E\u0938\u0941\u0926\u0947\u0935\u093E\u092F \u0964",
    "\u0927\u0930\u094D\u092E\u0915\u094D\u0937\u0947\u0924\u094D\u0930\u0947 "
    "\u0915\u0941\u0930\u0941\u0915\u094D\u0937\u0947\u0924\u094D\u0930\u0947 "
    "\u0938\u092E\u0935\u0947\u0924\u093E \u092F\u0941\u092F\u0941\u0924\u094D\u0938\u0935\u0903 "
    "\u0964",
};

void Save(QWidget* window, const QString& path) {
  if (!QTest::qWaitForWindowExposed(window)) return;  // nothing to grab
  QTest::qWait(200);
  window->grab().save(path, "PNG");
}

void Press(QWidget* window, const char* name) {
  if (auto* button = window->findChild<QAbstractButton*>(name)) button->click();
}

// The type window with each type current, and the subtype window of each
// type that has one, grabbed to type-window.png and subtype-N.png.
int ShootDialogs(Sys& oSys, const QString& folder) {
  int shot = 0;
  std::string failure;
  const ModalFailure fail = [&failure](const std::string& what) {
    if (failure.empty()) failure = what;
  };
  for (int type = 1; type <= oSys.aConvTypes.size(); ++type) {
    oSys.nConvType = type;
    AwaitModal(
        fail,
        [&, type](QWidget* typeWindow) {
          if (type == 1) Save(typeWindow, folder + "/type-window.png");
          auto* subtype = typeWindow->findChild<QAbstractButton*>("btSubtype");
          if (subtype && subtype->isEnabled() && type != 18) {
            AwaitModal(
                fail,
                [&, type](QWidget* subtypeWindow) {
                  Save(subtypeWindow, folder + QString("/subtype-%1.png").arg(type));
                  ++shot;
                  Press(subtypeWindow, "btQuit");
                },
                kWaitMs, "wSubType");
            subtype->click();
          }
          Press(typeWindow, "btQuit");
        },
        kWaitMs, "wConvType");
    SELECTTYPE(nullptr, "Conversion Type and Subtype", oSys);
  }
  if (!failure.empty()) return Fail(failure.c_str());
  return shot > 0 ? 0 : Fail("no subtype window came up");
}

// The window after a run back to Ostrival in an ANSI font that is not
// installed: the status text beside the note of the missing font.
int ShootMissingFontNote(MainWindow& window, Sys& oSys, const QString& pngPath) {
  window.btCycle->click();
  oSys.nConvType = 2;  // the key scheme stays Ostrival
  CONVTYPELABEL(oSys);
  window.laConvType->SetWholeText(Q(oSys.cSubType));
  oSys.hFonts.at("Ansi").Name = "Veltrana Chosen Font";
  window.btConvert->click();
  if (window.STATUSNOTE->text().isEmpty()) return Fail("no note of the missing font");
  QTest::qWait(300);  // let the window paint
  return SavePng(Grab(window), pngPath) ? 0 : Fail("cannot write the PNG file");
}

int Run(const QString& pngPath) {
  const std::string ostrival = OstrivalExample();
  if (ostrival.empty()) return Fail("cannot read examples/ostrival.txt");

  FakePrompts prompts;
  Sys oSys(true, InstalledFontFor);
  ConvertByScheme(oSys, "OSTRIVAL");
  MainWindow window(oSys, "");
  window.rgInType->SetValue(2);
  window.rgErrType->SetValue(2);
  window.rgOutType->SetValue(2);
  window.ebInputText->SetValue(ostrival, BoxFormat::kAnsi);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return Fail("the window was not shown");

  window.btConvert->click();  // as the user converts, with the status line after the run
  const QString output = window.ebOutputText->toPlainText();
  for (const char* line : kExpectedLines) {
    if (!output.contains(QString::fromUtf8(line))) return Fail("the output pane lacks the expected Devanagari");
  }
  if (!prompts.shown().empty()) return Fail(("a message came up: " + prompts.shown()[0].text).c_str());

  QTest::qWait(300);  // let the window paint
  const QImage shot = Grab(window);
  // The pane's text area, without its frame and scroll bar.
  const QWidget* textArea = window.ebOutputText->viewport();
  const QRect pane(textArea->mapTo(&window, QPoint(0, 0)), textArea->size());
  if (MarkedPixels(shot, pane.intersected(shot.rect())) < 500) return Fail("the output pane is blank");
  if (!SavePng(shot, pngPath)) return Fail("cannot write the PNG file");
  const QString folder = QFileInfo(pngPath).absolutePath();
  if (const int failed = ShootDialogs(oSys, folder)) return failed;
  return ShootMissingFontNote(window, oSys, folder + "/main-window-note.png");
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  if (argc != 2) return veltrana::Fail("usage: gui_screenshot FILE.png");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The settings live in a folder of their own, so no real settings change.
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  return veltrana::Run(QString::fromLocal8Bit(argv[1]));
}

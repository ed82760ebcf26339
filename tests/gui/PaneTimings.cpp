// Times how long the main window's output pane takes to show texts of the
// sizes around kLargeTextBytes whole, and how long each change of its width
// then takes: the figures behind that constant. Also converts the Ostrival
// example by type 1 with the Sinhala scheme, whose error report (about
// 334 KB of RTF) goes to the error pane, and times that pane the same way.
// Prints the times; judges nothing. Not a test of the suite: run it on the
// platform to measure (offscreen, or xcb on a virtual X screen).
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>

#include "FakePrompts.h"
#include "LargeTexts.h"
#include "MainWindow.h"
#include "Stalls.h"
#include "Sys.h"
#include "WindowError.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

void Time(MainWindow& window, RichTextBox& pane, const char* what, const std::function<void()>& show) {
  pane.clear();
  QTest::qWait(50);
  Stalls stalls;
  const qint64 shown = stalls.Around(show, 2500);
  QScrollBar* bar = pane.verticalScrollBar();
  const qint64 end = stalls.Around([bar] { bar->setValue(bar->maximum()); }, 1000);
  const LayoutScale scale = LayoutScale::Of(&window);
  qint64 resize = 0;
  for (const int width : {640, 520, 470}) {
    resize = std::max(resize, stalls.Around([&] { window.resize(scale.ClientSize(width, 620)); }, 1500));
  }
  std::printf("%-26s shown %5lld ms, scrolled to its end %5lld ms, worst resize %5lld ms%s\n", what,
              static_cast<long long>(shown), static_cast<long long>(end), static_cast<long long>(resize),
              pane.HoldsLargeText() ? " (its beginning)" : "");
  std::fflush(stdout);
}

int Run() {
  FakePrompts prompts;
  Sys oSys(true);
  ConvertByScheme(oSys, "SINHALA");
  MainWindow window(oSys, "");
  window.resize(LayoutScale::Of(&window).ClientSize(470, 620));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  RichTextBox& output = *window.ebOutputText;
  output.SetFontSpec(oSys.hFonts.at("UDev").Name, oSys.hFonts.at("UDev").Size);
  for (const size_t kb : {64, 256, 512, 1024, 4096}) {
    const std::string text = LargeDevanagari(kb * 1024);
    const QString shown = QString::fromStdString(text);
    Time(window, output, (std::to_string(kb) + " KB setPlainText").c_str(), [&] { output.setPlainText(shown); });
    Time(window, output, (std::to_string(kb) + " KB SetValue").c_str(),
         [&] { output.SetValue(text, BoxFormat::kUtf8); });
  }

  window.rgInType->SetValue(2);
  window.rgErrType->SetValue(2);
  window.rgOutType->SetValue(2);
  // The report of the example's first line, of its first three and of all.
  const std::string example = OstrivalExample();
  for (const size_t lineEnd : {example.find('\n') + 1, example.find("\n\n", 60) + 1, example.size()}) {
    window.ebInputText->SetValue(example.substr(0, lineEnd), BoxFormat::kAnsi);
    window.btConvert->click();
    const std::string report = window.oSys.cErrBuff;
    Time(window, *window.ebErrorText, ("report of " + std::to_string(report.size()) + " bytes of RTF").c_str(),
         [&] { window.ebErrorText->SetValue(report, BoxFormat::kRtf); });
  }
  return 0;
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  return veltrana::Run();
}

// A large conversion on a real X screen with its output shown in the output
// pane, opened whole in the expanded output window and written from there
// to a file, which must hold the very bytes the console wrote for the same
// input. Not a test of the suite (a 90 MB run takes minutes under load): run
// by tests/gui/large-output-check.sh, which makes the console's output first.
// Prints the times of the steps and grabs the expanded window to a PNG file.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string>

#include "ExpandWindow.h"
#include "FakePrompts.h"
#include "LargeTexts.h"
#include "MainWindow.h"
#include "Sys.h"
#include "WindowError.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "gui_large_output: %s\n", what.c_str());
  return 1;
}

void Report(const char* step, QElapsedTimer& clock) {
  std::printf("%s: %lld ms\n", step, static_cast<long long>(clock.restart()));
  std::fflush(stdout);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Run(const QString& input, const QString& consoleOutput, const QString& written, const QString& png) {
  Sys oSys(true);
  ConvertByScheme(oSys, "OSTRIVAL");
  MainWindow window(oSys, input.toStdString());
  window.rgErrType->SetValue(2);
  window.rgOutType->SetValue(2);
  window.resize(LayoutScale::Of(&window).ClientSize(700, 620));
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return Fail("the main window was not shown");
  FakePrompts prompts;
  SetPrompts(&prompts);
  prompts.AnswerMessages({1, 1, 1});

  QElapsedTimer clock;
  clock.start();
  window.btConvert->click();
  Report("conversion with the output to the pane", clock);
  if (!window.STATUSITEM->WholeText().endsWith(" completed")) return Fail("the run did not complete");

  window.btExpandOutput->click();
  QWidget* expanded = window.findChild<QWidget*>("wExpandOut");
  if (!expanded || !QTest::qWaitForWindowActive(expanded)) return Fail("the expanded window was not shown");
  Report("expanded output window shown", clock);
  auto* text = expanded->findChild<RichTextBox*>("ebExpandText");
  if (!text->ShowsLargeTextWhole()) return Fail("the expanded window does not show the text whole");
  // The longest the window went without processing its events while the
  // view filled.
  qint64 longestStall = 0;
  QElapsedTimer stall;
  while (text->Filling()) {
    stall.start();
    QTest::qWait(20);
    longestStall = std::max(longestStall, stall.elapsed() - 20);
  }
  Report("the whole output in the view", clock);
  std::printf("longest stall while it filled: %lld ms\n", static_cast<long long>(longestStall));
  QScrollBar* bar = text->WholeView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QTest::qWait(300);
  Report("scrolled to the end", clock);
  if (!expanded->grab().save(png, "PNG")) return Fail("cannot write the PNG file");

  prompts.AnswerFiles({written.toStdString()});
  for (QAction* action : expanded->findChildren<QAction*>()) {
    if (action->text() == "&Write to file...") action->trigger();
  }
  Report("written", clock);
  const QByteArray wrote = ReadAll(written);
  const QByteArray console = ReadAll(consoleOutput);
  std::printf("window wrote %lld bytes, the console %lld\n", static_cast<long long>(wrote.size()),
              static_cast<long long>(console.size()));
  SetPrompts(nullptr);
  if (console.isEmpty() || wrote != console) return Fail("the written text differs from the console's output");
  std::printf("identical\n");
  return 0;
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  if (argc != 5) return veltrana::Fail("usage: gui_large_output INPUT CONSOLE-OUTPUT WRITTEN PNG");
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  return veltrana::Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                       QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
}

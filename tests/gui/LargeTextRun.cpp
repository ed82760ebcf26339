// The main window on a real X screen with a 50 MB input file: a conversion
// stopped by Esc, whose question must come up while the run is busy, then a
// whole conversion, and resizes of the window with both texts in place.
// A window that blocks shows in what each step leaves: the stopped run
// completes instead of cancelling, the panes lay the texts out in full, and
// a window that never comes back is ended by the test's time limit. The
// times the steps take are printed, not judged: speed lives in benchmarks.
// The input is made in a scratch folder of the current folder and removed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "ConversionRun.h"
#include "LargeTexts.h"
#include "MainWindow.h"
#include "Sys.h"
#include "WindowError.h"

namespace veltrana {
namespace {

constexpr qint64 kInputBytes = 50LL * 1024 * 1024;

int Fail(const std::string& what) {
  std::fprintf(stderr, "gui_large_text: %s\n", what.c_str());
  return 1;
}

// The Ostrival example, which type 1 converts to Devanagari without bad
// characters, repeated to kInputBytes.
bool WriteInput(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = QByteArray::fromStdString(OstrivalExample()).trimmed() + "\r\n";
  QByteArray block;
  while (block.size() < 1024 * 1024) block += text;
  for (qint64 written = 0; written < kInputBytes; written += block.size()) file.write(block);
  return true;
}

// Answers the message boxes as they come up: OK to "Stop conversion?",
// noting when it came; any other box counts as unexpected and is closed.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      if (box->text() == "Stop conversion?") {
        questionAt = clock.elapsed();
        box->button(QMessageBox::Ok)->click();
      } else {
        unexpected = box->text().toStdString();
        box->reject();
      }
    });
    poll_.start(5);
    clock.start();
  }

  QElapsedTimer clock;
  std::optional<qint64> questionAt;
  std::string unexpected;

 private:
  QTimer poll_;
};

// Esc pressed on the main window `delayMs` after now, as a key that arrives
// from outside while the run works: it waits for the run to let it in.
QThread* PressEscLater(MainWindow& window, int delayMs, BoxAnswerer& answerer, qint64& pressedAt) {
  QThread* thread = QThread::create([&window, delayMs, &answerer, &pressedAt] {
    QThread::msleep(delayMs);
    pressedAt = answerer.clock.elapsed();
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  });
  thread->start();
  return thread;
}

int Run(const QString& pngPath) {
  QTemporaryDir scratch(QDir::currentPath() + "/large-text-XXXXXX");
  const QString input = scratch.filePath("large.txt");
  const QString output = scratch.filePath("out.txt");
  if (!WriteInput(input)) return Fail("cannot write the input file");

  Sys oSys(true);
  ConvertByScheme(oSys, "OSTRIVAL");
  MainWindow window(oSys, input.toStdString());
  window.rgErrType->SetValue(2);
  window.rgOutType->SetValue(1);
  window.tbOutputFile->setText(output);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return Fail("the window was not shown");
  BoxAnswerer answerer;

  // A run stopped by Esc.
  qint64 pressedAt = 0;
  QThread* esc = PressEscLater(window, 300, answerer, pressedAt);
  window.btConvert->click();
  esc->wait();
  delete esc;
  if (!answerer.questionAt) return Fail("the stop question did not come up");
  std::printf("stop question after %lld ms\n", static_cast<long long>(*answerer.questionAt - pressedAt));
  if (window.STATUSITEM->WholeText() != "Conversion cancelled.") return Fail("the stopped run did not cancel");
  if (QFileInfo::exists(output)) return Fail("the stopped run wrote its output");

  // A whole run.
  QElapsedTimer run;
  run.start();
  window.btConvert->click();
  std::printf("whole run in %lld ms\n", static_cast<long long>(run.elapsed()));
  if (!answerer.unexpected.empty()) return Fail("a message came up: " + answerer.unexpected);
  if (!window.STATUSITEM->WholeText().endsWith(" completed")) return Fail("the run did not complete");
  if (QFileInfo(output).size() < kInputBytes) return Fail("the output file is not whole");
  if (!window.ebInputText->HoldsLargeText() || !window.ebOutputText->HoldsLargeText()) {
    return Fail("the panes do not hold the large texts");
  }

  // Resizes with the texts in place, each until the window has nothing more
  // to do.
  for (const QSize size : {QSize(900, 700), QSize(500, 480), QSize(1200, 900)}) {
    QElapsedTimer resize;
    resize.start();
    window.resize(size);
    QCoreApplication::processEvents();
    QTest::qWait(0);
    std::printf("resize to %dx%d in %lld ms\n", size.width(), size.height(), static_cast<long long>(resize.elapsed()));
  }
  QTest::qWait(300);  // let the window paint
  const QPixmap shot = window.grab();
  QDir().mkpath(QFileInfo(pngPath).absolutePath());
  if (!shot.save(pngPath, "PNG")) return Fail("cannot write the PNG file");
  return 0;
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  if (argc != 2) return veltrana::Fail("usage: gui_large_text FILE.png");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  return veltrana::Run(QString::fromLocal8Bit(argv[1]));
}

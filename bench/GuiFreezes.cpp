// How long the window freezes with a large text: for each action, the
// longest time its thread went without processing its events (and so
// without repainting), and how soon Stop ends a run in each of its phases.
// Works the main window and the expanded input window as a user would, by
// keys and buttons, on the X screen it is started on (bench/gui_freezes.sh
// starts it on a virtual one). Prints one row an action; judges nothing.
//
// The run converts the input file by type 2 (Unicode Devanagari to
// Ostrival, copying what Ostrival does not write), errors and output to
// their panes.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ExpandWindow.h"
#include "FakePrompts.h"
#include "LargeTexts.h"
#include "MainWindow.h"
#include "Stalls.h"
#include "Sys.h"
#include "WindowError.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "gui_freezes: %s\n", what);
  return 1;
}

void Row(const char* action, qint64 ms, const QString& phase = {}) {
  std::printf("%-58s %6lld ms%s\n", action, static_cast<long long>(ms),
              phase.isEmpty() ? "" : qPrintable("  (" + phase + ")"));
  std::fflush(stdout);
}

class Bench {
 public:
  Bench(Sys& oSys, const QString& input) : input_(input), window_(oSys, input.toStdString()) {
    window_.rgErrType->SetValue(2);
    window_.rgOutType->SetValue(2);
    stalls_.phase = [this] { return window_.STATUSITEM->WholeText(); };
  }

  int Run() {
    window_.show();
    window_.activateWindow();
    if (!QTest::qWaitForWindowActive(&window_)) return Fail("the main window was not shown");
    TimeStops();
    Row("run with the input file, whole", stalls_.Around([this] { Convert(); }, 300), stalls_.WorstPhase());
    if (!window_.STATUSITEM->WholeText().endsWith(" completed")) return Fail("the run did not complete");
    stalls_.phase = {};
    Row("Cycle (F6) with the input and its output, and back",
        stalls_.Around(
            [this] {
              QTest::keyClick(&window_, Qt::Key_F6);
              QTest::keyClick(&window_, Qt::Key_F6);
            },
            300));
    return TimeExpandedWindow();
  }

 private:
  void Convert() {
    AwaitStoppedWork();
    window_.btConvert->click();
  }

  // Stop pressed at times after the start of a run, as a click that comes
  // from outside and waits for the window to take it; how long the run
  // goes on from the press.
  void TimeStops() {
    for (const int delayMs : {20, 80, 200, 400, 700, 1000, 1500}) {
      AwaitStoppedWork();
      qint64 pressedAt = -1;
      QString phase = "the run had ended";
      const std::unique_ptr<QThread> presser(QThread::create([this, delayMs, &pressedAt, &phase] {
        QThread::msleep(static_cast<unsigned long>(delayMs));
        const qint64 at = stalls_.Now();
        QMetaObject::invokeMethod(
            &window_,
            [this, at, &pressedAt, &phase] {
              if (!window_.running) return;
              pressedAt = at;
              phase = window_.STATUSITEM->WholeText();
              window_.btConvert->click();
            },
            Qt::QueuedConnection);
      }));
      presser->start();
      window_.btConvert->click();
      const qint64 endedAt = stalls_.Now();
      presser->wait();
      QCoreApplication::processEvents();
      const std::string action = "Stop " + std::to_string(delayMs) + " ms into a run: the run ends after";
      Row(action.c_str(), pressedAt < 0 ? 0 : endedAt - pressedAt, phase);
    }
  }

  QWidget* OpenExpandedInput() {
    window_.rgInType->SetValue(2);
    window_.btExpandInput->click();
    expanded_ = window_.findChild<QWidget*>("wExpandIn");
    if (!expanded_ || !QTest::qWaitForWindowActive(expanded_)) qFatal("the expanded input window was not shown");
    text_ = expanded_->findChild<RichTextBox*>("ebExpandText");
    return expanded_;
  }

  // Whether the expanded window's text is all in its view.
  bool TextAllIn() const { return !text_->Filling(); }

  // Gives `press` the widget that takes the keys of the expanded window's
  // text: its whole view when it shows one, else the box.
  void PressInText(const std::function<void(QWidget*)>& press) {
    QWidget* view = text_->WholeView() ? static_cast<QWidget*>(text_->WholeView()) : text_;
    press(view);
  }

  // Cancel, until the window has gone.
  void CloseExpanded() {
    const QPointer<QWidget> closing = expanded_;
    expanded_->findChild<QPushButton*>("btCancel")->click();
    while (closing) QTest::qWait(10);
  }

  void Reopen() {
    CloseExpanded();
    stalls_.Around([this] { OpenExpandedInput(); }, 100, [this] { return TextAllIn(); });
  }

  int TimeExpandedWindow() {
    const qint64 opened =
        stalls_.Around([this] { OpenExpandedInput(); }, 100, [this] { return expanded_ && TextAllIn(); });
    if (!expanded_) return Fail("the expanded input window was not shown");
    Row("Expand of the input, until it is all in", opened);
    Row("Ctrl+A in the expanded window",
        stalls_.Around(
            [this] { PressInText([](QWidget* view) { QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); }); },
            300));
    Row("then Delete",
        stalls_.Around([this] { PressInText([](QWidget* view) { QTest::keyClick(view, Qt::Key_Delete); }); }, 300,
                       [this] { return TextAllIn(); }));
    Row("then Ctrl+Z, until the text is all in again",
        stalls_.Around(
            [this] { PressInText([](QWidget* view) { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }); }, 300,
            [this] { return TextAllIn(); }));

    Reopen();
    QApplication::clipboard()->setText("namo");
    Row("Ctrl+A then paste", stalls_.Around(
                                 [this] {
                                   PressInText([](QWidget* view) {
                                     QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
                                     QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
                                   });
                                 },
                                 300));

    Reopen();
    Row("Ctrl+A then typing a letter", stalls_.Around(
                                           [this] {
                                             PressInText([](QWidget* view) {
                                               QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
                                               QTest::keyClicks(view, "k");
                                             });
                                           },
                                           300));

    Reopen();
    PressInText([](QWidget* view) {
      QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClicks(view, "k");
      QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(view, "k");
    });
    Row("Ctrl+Z after typing over an edited text, until it is all in",
        stalls_.Around(
            [this] { PressInText([](QWidget* view) { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }); }, 300,
            [this] { return TextAllIn(); }));

    prompts_.AnswerFiles({input_.toStdString()});
    QAction* read = nullptr;
    for (QAction* action : expanded_->findChildren<QAction*>()) {
      if (action->text().startsWith("&Read from file")) read = action;
    }
    Row("File > Read of the input file, until it is all in",
        stalls_.Around([read] { read->trigger(); }, 300, [this] { return TextAllIn(); }));
    Row("then typing at its end and OK", stalls_.Around(
                                             [this] {
                                               PressInText([](QWidget* view) {
                                                 QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
                                                 QTest::keyClicks(view, "k");
                                               });
                                               expanded_->findChild<QPushButton*>("btExit")->click();
                                             },
                                             300));

    window_.activateWindow();
    if (!QTest::qWaitForWindowActive(&window_)) return Fail("the main window did not come back");
    Row("Cycle (F6) with the edited input and the output",
        stalls_.Around([this] { QTest::keyClick(&window_, Qt::Key_F6); }, 300));
    return 0;
  }

  QString input_;
  FakePrompts prompts_;
  MainWindow window_;
  Stalls stalls_;
  QWidget* expanded_ = nullptr;
  RichTextBox* text_ = nullptr;
};

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  if (argc != 2) return veltrana::Fail("usage: gui_freezes INPUT-FILE");
  QTemporaryDir settings;
  setenv("VELTRANA_SETTINGS", settings.filePath("settings").toUtf8().constData(), 1);
  veltrana::VeltranaApplication application(argc, argv);
  veltrana::Sys oSys(true);
  veltrana::ConvertByScheme(oSys, "OSTRIVAL");
  oSys.nConvType = 2;
  oSys.lKeyCType = true;
  veltrana::Bench bench(oSys, QString::fromLocal8Bit(argv[1]));
  return bench.Run();
}

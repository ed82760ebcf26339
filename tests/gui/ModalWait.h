// Waiting on the windows from a test program. Acting on a modal window: a
// modal window runs its own event loop until it closes, so the action is
// queued beforehand and runs once the window is the active modal one.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "RichTextBox.h"

namespace veltrana {

// Processes events until the whole view of `box` holds all of its text, and
// gives the view: none when the box does not show its text whole.
inline QPlainTextEdit* WaitUntilAllIn(const RichTextBox& box) {
  while (box.Filling()) QApplication::processEvents();
  return box.WholeView();
}

// Waits until `window` takes the keyboard. Qt's qWaitForWindowActive does
// not tell: it counts a window active while its owner is, before the window
// itself has been activated, and a window's bound keys act only once it has.
inline bool WaitUntilActive(const QWidget& window, int timeoutMs = 5000) {
  return QTest::qWaitFor([&window] { return window.isActiveWindow(); }, timeoutMs);
}

// Runs `act` on the next modal window named `name` (any modal window when
// the name is empty) once it is the active modal window and takes the
// keyboard. A window of another name that is active meanwhile, such as the
// owner of the one awaited while that is still being made, is passed over.
// `act` must close the window: a window it leaves open is a failure, told
// to `fail`. So is a window not shown within `timeoutMs`. Either way the
// driver closes the window left open, or the modal window then active, so
// that the program ends instead of waiting on it.
using ModalFailure = std::function<void(const std::string&)>;
inline void AwaitModal(ModalFailure fail, std::function<void(QWidget*)> act, int timeoutMs, const QString& name) {
  auto* poll = new QTimer;
  QElapsedTimer clock;
  clock.start();
  const std::string awaitedName = name.isEmpty() ? std::string("a modal window") : name.toStdString();
  QObject::connect(poll, &QTimer::timeout,
                   [poll, fail = std::move(fail), act = std::move(act), clock, timeoutMs, name, awaitedName] {
                     QPointer<QWidget> modal = QApplication::activeModalWidget();
                     const bool awaited = modal && (name.isEmpty() || modal->objectName() == name) &&
                                          modal->isActiveWindow();
                     if (!awaited && !clock.hasExpired(timeoutMs)) return;
                     poll->stop();
                     poll->deleteLater();
                     if (awaited) {
                       act(modal);
                       if (!modal || !modal->isVisible()) return;
                       fail(awaitedName + " was left open");
                     } else {
                       fail(awaitedName + " was not shown and made active");
                     }
                     if (modal) modal->close();
                   });
  poll->start(10);
}

}  // namespace veltrana

// Acting on a modal window from a test: a modal window runs its own event
// loop until it closes, so the action is queued beforehand and runs once the
// window is the active modal one.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace veltrana {

// Runs `act` on the next modal window named `name` (any modal window when
// the name is empty) once it is the active one. A window of another name
// that is active meanwhile, such as the owner of the one awaited while that
// is still being made, is passed over. A test fails when the window is not
// shown within `timeoutMs`; the modal window then active is closed, so that
// the test ends instead of waiting on it.
inline void WhenModalShown(std::function<void(QWidget*)> act, int timeoutMs = 5000, const QString& name = {}) {
  auto* poll = new QTimer;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), clock, timeoutMs, name] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool awaited = modal && (name.isEmpty() || modal->objectName() == name);
    if (!awaited && !clock.hasExpired(timeoutMs)) return;
    poll->stop();
    poll->deleteLater();
    if (awaited) {
      act(modal);
      return;
    }
    ADD_FAILURE() << (name.isEmpty() ? std::string("no modal window was shown") : name.toStdString() + " was not shown");
    if (modal) modal->close();
  });
  poll->start(10);
}

}  // namespace veltrana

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

// Runs `act` on the next modal window as soon as it is shown; a test fails
// when none is shown within `timeoutMs`.
inline void WhenModalShown(std::function<void(QWidget*)> act, int timeoutMs = 5000) {
  auto* poll = new QTimer;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), clock, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && !clock.hasExpired(timeoutMs)) return;
    poll->stop();
    poll->deleteLater();
    if (modal) {
      act(modal);
    } else {
      ADD_FAILURE() << "no modal window was shown";
    }
  });
  poll->start(10);
}

}  // namespace veltrana

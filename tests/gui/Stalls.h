// The longest time the window's thread goes without processing its events,
// and so without repainting: measured by a timer that should fire every few
// milliseconds. For the programs that time the windows (not tests).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>

namespace veltrana {

class Stalls {
 public:
  Stalls() {
    QObject::connect(&tick_, &QTimer::timeout, [this] { Tick(); });
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.start(2);
    clock_.start();
  }

  // Names what the window is doing, asked at every tick: the longest
  // stall is told with the name that held when it began.
  std::function<QString()> phase;

  // The longest stall counted from the last tick before `work` and
  // including it; then the events run for at least `settleMs` and until
  // `settled` holds, and count on.
  qint64 Around(const std::function<void()>& work, int settleMs, const std::function<bool()>& settled = {}) {
    QCoreApplication::processEvents();
    worst_ = 0;
    worstPhase_.clear();
    last_ = clock_.elapsed();
    lastPhase_ = phase ? phase() : QString();
    work();
    Tick();
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < settleMs || (settled && !settled())) QTest::qWait(5);
    return worst_;
  }

  // What the window was doing when the longest stall of the last Around began.
  const QString& WorstPhase() const { return worstPhase_; }
  qint64 Now() const { return clock_.elapsed(); }

 private:
  void Tick() {
    const qint64 now = clock_.elapsed();
    if (now - last_ > worst_) {
      worst_ = now - last_;
      worstPhase_ = lastPhase_;
    }
    last_ = now;
    if (phase) lastPhase_ = phase();
  }

  QTimer tick_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 worst_ = 0;
  QString lastPhase_;
  QString worstPhase_;
};

}  // namespace veltrana

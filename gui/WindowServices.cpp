// The front-end services of the windowed program.
#include "WindowServices.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "FrontEnd.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

QPointer<ElidingLabel> statusItem;
QPointer<QWidget> mainWindow;
bool runBreakRequested = false;

// A piece of work off the window's thread, shared by both threads.
struct Work {
  std::function<void()> job;
  std::exception_ptr failure;  // what the job threw
  std::atomic<bool> ended{false};
  std::atomic<bool> abandoned{false};
};

// The work whose thread this is (nullptr on the window's thread).
thread_local std::shared_ptr<Work> ownWork;
// The last work started, until it has ended (the window's thread's view).
std::shared_ptr<Work> lastWork;

// How often a wait of the window's thread looks whether it is over.
constexpr int kWorkPollMs = 10;

// Calls a service for a work's thread on the window's thread and waits for
// it, unless the work has been stopped: then the service shows nothing.
// Returns false on the window's thread itself, where the caller serves.
bool ServedForWork(const std::function<void()>& service) {
  if (!ownWork) return false;
  const std::shared_ptr<Work> work = ownWork;
  QMetaObject::invokeMethod(
      qApp,
      [&service, work] {
        if (!work->abandoned) service();
      },
      Qt::BlockingQueuedConnection);
  return true;
}

void SetStatusText(std::string_view text) {
  if (statusItem) statusItem->SetWholeText(Q(text));
}

// The wait cursor is an application-wide override; the arrow cursor drops
// it, so that every control shows its own cursor again.
void ShowWaitCursor() {
  if (QApplication::overrideCursor()) {
    QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

void ShowArrowCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

int Ask(std::string_view text, std::string_view title, Prompts::Icon icon, Prompts::Buttons buttons) {
  return CurrentPrompts().Message(text, title, icon, buttons, 1);
}

}  // namespace

bool ProcessEventsUntil(const std::function<bool()>& done, bool stoppable, QEventLoop::ProcessEventsFlags flags) {
  const auto over = [&] { return done() || (stoppable && runBreakRequested); };
  if (!over()) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (over()) loop.quit();
    });
    poll.start(kWorkPollMs);
    loop.exec(flags);
  }
  return done();
}

void SetStatusItem(ElidingLabel* item) { statusItem = item; }
void SetMainWindow(QWidget* window) { mainWindow = window; }
// The work under way shows nothing from now on: it is about to be left.
void RequestRunBreak() {
  runBreakRequested = true;
  if (lastWork) lastWork->abandoned = true;
}
void ClearRunBreak() { runBreakRequested = false; }

bool RunOffWindowThread(std::function<void()> job) {
  if (!ProcessEventsUntil([] { return !StoppedWorkRunning(); })) return false;
  auto work = std::make_shared<Work>();
  work->job = std::move(job);
  lastWork = work;
  std::thread([work] {
    ownWork = work;
    try {
      work->job();
    } catch (...) {
      work->failure = std::current_exception();
    }
    ownWork.reset();
    work->ended = true;
  }).detach();
  if (!ProcessEventsUntil([&work] { return work->ended.load(); })) {
    work->abandoned = true;
    return false;
  }
  lastWork.reset();
  if (work->failure) std::rethrow_exception(work->failure);
  return true;
}

bool StoppedWorkRunning() { return lastWork && !lastWork->ended; }

void AwaitStoppedWork() {
  ProcessEventsUntil([] { return !StoppedWorkRunning(); }, false);
}

// From a work's thread the window's events are not processed: the window's
// thread does that all along. A stopped work breaks here.
void STAT(std::string_view text) {
  if (ownWork && ownWork->abandoned) RUNBREAK();
  if (ServedForWork([text] {
        SetStatusText(text);
        ShowWaitCursor();
      })) {
    return;
  }
  SetStatusText(text);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ShowWaitCursor();
  if (runBreakRequested) {
    runBreakRequested = false;
    RUNBREAK();
  }
}

void STATEND(std::string_view text) {
  if (ServedForWork([text] { STATEND(text); })) return;
  SetStatusText(text);
  ShowArrowCursor();
}

void CURSORBUSY() {
  if (!ServedForWork(ShowWaitCursor)) ShowWaitCursor();
}

void CURSORRESTORE() {
  if (!ServedForWork(ShowArrowCursor)) ShowArrowCursor();
}

void MSGINFO(std::string_view text, std::string_view title) {
  if (ServedForWork([=] { MSGINFO(text, title); })) return;
  Ask(text, title, Prompts::Icon::kInformation, Prompts::Buttons::kOk);
}

void MSGSTOP(std::string_view text, std::string_view title) {
  if (ServedForWork([=] { MSGSTOP(text, title); })) return;
  Ask(text, title, Prompts::Icon::kStop, Prompts::Buttons::kOk);
}

bool MSGYESNO(std::string_view text, std::string_view title) {
  bool yes = false;
  if (ServedForWork([&] { yes = MSGYESNO(text, title); })) return yes;
  return Ask(text, title, Prompts::Icon::kQuestion, Prompts::Buttons::kYesNo) == 1;
}

bool MSGOKCANCEL(std::string_view text, std::string_view title) {
  bool ok = false;
  if (ServedForWork([&] { ok = MSGOKCANCEL(text, title); })) return ok;
  return Ask(text, title, Prompts::Icon::kQuestion, Prompts::Buttons::kOkCancel) == 1;
}

int C_MSGRESP(std::string_view text, std::string_view caption, int defaultButton, int icon, int buttonSet) {
  // A stopped work's box counts as closed without a choice: its last button.
  int answer = buttonSet == 2 || buttonSet == 3 || buttonSet == 5 ? 2 : buttonSet == 4 ? 3 : 1;
  if (ServedForWork([&] { answer = C_MSGRESP(text, caption, defaultButton, icon, buttonSet); })) return answer;
  static constexpr Prompts::Icon kIcons[] = {Prompts::Icon::kNone, Prompts::Icon::kQuestion,
                                             Prompts::Icon::kInformation, Prompts::Icon::kExclamation,
                                             Prompts::Icon::kStop};
  static constexpr Prompts::Buttons kSets[] = {Prompts::Buttons::kOk,          Prompts::Buttons::kOk,
                                               Prompts::Buttons::kOkCancel,    Prompts::Buttons::kYesNo,
                                               Prompts::Buttons::kYesNoCancel, Prompts::Buttons::kRetryCancel};
  const Prompts::Icon boxIcon = icon >= 0 && icon <= 4 ? kIcons[icon] : Prompts::Icon::kQuestion;
  const Prompts::Buttons buttons = buttonSet >= 0 && buttonSet <= 5 ? kSets[buttonSet] : Prompts::Buttons::kOk;
  const int first = defaultButton >= 1 && defaultButton <= 3 ? defaultButton : 1;
  return CurrentPrompts().Message(text, caption, boxIcon, buttons, first);
}

int MSGYESNOCANCEL(std::string_view text, std::string_view title, int defaultButton, int icon) {
  return C_MSGRESP(text, title, defaultButton, icon, 4);
}

void MSGDEBUG(std::string_view title, const std::vector<DebugPair>& pairs) {
  if (ServedForWork([&] { MSGDEBUG(title, pairs); })) return;
  const bool carryOn = MSGYESNO(DebugListing(pairs), title.empty() ? std::string_view("Debug") : title);
  if (!carryOn && mainWindow) mainWindow->close();
}

}  // namespace veltrana

// The windowed program's side of the front-end services: where STAT and
// STATEND write, how a stop request reaches the running conversion, and the
// message services that only the windowed program has.
#pragma once

#include <QEventLoop>
#include <QWidget>
#include <functional>
#include <string_view>

namespace veltrana {

class ElidingLabel;

// The status item that STAT and STATEND write (the main window's one-item
// status bar); nullptr when no window shows one.
void SetStatusItem(ElidingLabel* item);
// The main window, which owns the message boxes and which MSGDEBUG's No
// releases.
void SetMainWindow(QWidget* window);

// A stop request must not throw through Qt's event dispatch: the handler
// that asks for it only sets this request, and the next STAT raises the
// break once its event processing has returned. Work off the window's
// thread (RunOffWindowThread) shows nothing more once it is asked.
void RequestRunBreak();
// Drops a request that no STAT has raised (at the end of a run).
void ClearRunBreak();

// Runs `work` on a thread of its own while this thread, the window's, goes
// on processing the window's events, so that the window repaints and takes
// its keys and clicks. Returns true when the work has ended, throwing what
// it threw; returns false at once when a stop is requested meanwhile (the
// request stays for the next STAT to raise). The stopped work is left to
// end unseen: `work` must own everything it uses
// and touch nothing of the window's. The front-end services it calls run
// on the window's thread, waited for; once it is stopped they show nothing
// and its next STAT breaks it. Work still running from a stopped run is
// waited for first.
bool RunOffWindowThread(std::function<void()> work);
// Processes the window's events, those that `flags` lets through, until
// `done` holds; false when a stop was requested first (and `stoppable`).
bool ProcessEventsUntil(const std::function<bool()>& done, bool stoppable = true,
                        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
// True while the work of a stopped run is still ending.
bool StoppedWorkRunning();
// Waits, processing events, until no work of a stopped run is left.
void AwaitStoppedWork();

// A message box owned by the active window: the text and caption, the
// default button (1 to 3, else the first), the icon (0 none, 1 question, 2
// information, 3 exclamation, 4 stop, else question) and the button set (0
// or 1 OK, 2 OK/Cancel, 3 Yes/No, 4 Yes/No/Cancel, 5 Retry/Cancel, else OK).
// Returns 1 for OK, Yes or Retry, 2 for the second button and 3 for the
// third; a box closed without a choice answers with its last button.
int C_MSGRESP(std::string_view text, std::string_view caption, int defaultButton, int icon, int buttonSet);
// A Yes/No/Cancel box: 1 Yes, 2 No, 3 Cancel.
int MSGYESNOCANCEL(std::string_view text = {}, std::string_view title = {}, int defaultButton = 1, int icon = 1);

}  // namespace veltrana

// The front-end services of the windowed program.
#include "WindowServices.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <string>

#include "FrontEnd.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

QPointer<QLabel> statusItem;
QPointer<QWidget> mainWindow;
bool runBreakRequested = false;

void SetStatusText(std::string_view text) {
  if (statusItem) statusItem->setText(Q(text));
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

void SetStatusItem(QLabel* item) { statusItem = item; }
void SetMainWindow(QWidget* window) { mainWindow = window; }
void RequestRunBreak() { runBreakRequested = true; }
void ClearRunBreak() { runBreakRequested = false; }

void STAT(std::string_view text) {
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
  SetStatusText(text);
  ShowArrowCursor();
}

void CURSORBUSY() { ShowWaitCursor(); }
void CURSORRESTORE() { ShowArrowCursor(); }

void MSGINFO(std::string_view text, std::string_view title) {
  Ask(text, title, Prompts::Icon::kInformation, Prompts::Buttons::kOk);
}

void MSGSTOP(std::string_view text, std::string_view title) {
  Ask(text, title, Prompts::Icon::kStop, Prompts::Buttons::kOk);
}

bool MSGYESNO(std::string_view text, std::string_view title) {
  return Ask(text, title, Prompts::Icon::kQuestion, Prompts::Buttons::kYesNo) == 1;
}

bool MSGOKCANCEL(std::string_view text, std::string_view title) {
  return Ask(text, title, Prompts::Icon::kQuestion, Prompts::Buttons::kOkCancel) == 1;
}

int C_MSGRESP(std::string_view text, std::string_view caption, int defaultButton, int icon,
              int buttonSet) {
  static constexpr Prompts::Icon kIcons[] = {Prompts::Icon::kNone, Prompts::Icon::kQuestion,
                                             Prompts::Icon::kInformation,
                                             Prompts::Icon::kExclamation, Prompts::Icon::kStop};
  static constexpr Prompts::Buttons kSets[] = {
      Prompts::Buttons::kOk,    Prompts::Buttons::kOk,          Prompts::Buttons::kOkCancel,
      Prompts::Buttons::kYesNo, Prompts::Buttons::kYesNoCancel, Prompts::Buttons::kRetryCancel};
  const Prompts::Icon boxIcon = icon >= 0 && icon <= 4 ? kIcons[icon] : Prompts::Icon::kQuestion;
  const Prompts::Buttons buttons = buttonSet >= 0 && buttonSet <= 5 ? kSets[buttonSet] : Prompts::Buttons::kOk;
  const int first = defaultButton >= 1 && defaultButton <= 3 ? defaultButton : 1;
  return CurrentPrompts().Message(text, caption, boxIcon, buttons, first);
}

int MSGYESNOCANCEL(std::string_view text, std::string_view title, int defaultButton, int icon) {
  return C_MSGRESP(text, title, defaultButton, icon, 4);
}

void MSGDEBUG(std::string_view title, const std::vector<DebugPair>& pairs) {
  const bool carryOn = MSGYESNO(DebugListing(pairs), title.empty() ? std::string_view("Debug") : title);
  if (!carryOn && mainWindow) mainWindow->close();
}

}  // namespace veltrana

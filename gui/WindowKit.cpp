/*
 * Builds the windowed program's controls from places in design pixels scaled by the window font,
 * and supplies the Qt side of prompts, key handling and window placement. LayoutScale turns design
 * coordinates, measured against a 6 by 13 pixel character, into real pixels from the font's
 * average letter width and line height; the Make helpers name each control and set its geometry
 * through SetPlace. RadioGroup and KeyBindings work through event filters on their buttons and on
 * the application, and RedoKey maps Ctrl+Y to the platform's redo key. CurrentPrompts returns the
 * Prompts object set by SetPrompts, or a shared QtPrompts while none is set.
 */
#include "WindowKit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace veltrana {
namespace {

// A character of the font, in design pixels.
constexpr double kDesignCharWidth = 6.0;
// A font with 19.5-pixel lines gives a y scale of 1.5, so design row 10 lands at pixel 15.
constexpr double kDesignCharHeight = 13.0;

// Gives a new control its object name and its geometry in the parent's scale, and returns it so
// the Make helpers can go on setting it up.
template <typename Control>
Control* Named(Control* control, const char* name, Place place) {
  control->setObjectName(QString::fromLatin1(name));
  SetPlace(control, place);
  return control;
}

// The average width of the Latin letters: the width of a character of the
// font.
double AverageCharWidth(const QFont& font) {
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The advance of all 52 letters divided by the string's length, 52, so no single glyph decides
  // the scale.
  return QFontMetricsF(font).horizontalAdvance(kLetters) / kLetters.size();
}

}  // namespace

// Joins the filters into Qt's filter string, separated by ";;"; a pattern list such as "*.a;*.b"
// becomes "*.a *.b" because Qt separates the patterns in the parentheses with spaces, so {"Data",
// "*.a;*.b"} gives "Data (*.a *.b)".
QString FilterText(const List<FileSpec>& filters) {
  QStringList parts;
  // A description that shows its patterns already ("Text Files (*.txt)")
  // is the whole filter; Qt reads the patterns from its parentheses.
  for (const auto& [description, pattern] : filters) {
    QString patterns = Q(pattern);
    patterns.replace(';', ' ');
    const QString shown = Q(description);
    parts << (shown.endsWith(')') ? shown : shown + " (" + patterns + ")");
  }
  return parts.join(";;");
}

namespace {

// Qt's own message boxes and file dialogs.
class QtPrompts final : public Prompts {
 public:
  // Returns the 1-based position of the clicked button in the button set; a defaultButton outside
  // 1 to the set's size falls back to the first button.
  int Message(std::string_view text, std::string_view title, Icon icon, Buttons buttons, int defaultButton) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Q(title));
    box.setText(Q(text));
    box.setIcon(BoxIcon(icon));
    const std::vector<QMessageBox::StandardButton> set = ButtonSet(buttons);
    for (QMessageBox::StandardButton button : set) box.addButton(button);
    const size_t first = defaultButton >= 1 && defaultButton <= static_cast<int>(set.size())
                             ? static_cast<size_t>(defaultButton - 1)
                             : 0;
    box.setDefaultButton(set[first]);
    // The last button of every set is the one that backs out (Ok alone, No, or Cancel), so Escape
    // and closing the box map to it.
    box.setEscapeButton(set.back());
    box.exec();
    for (size_t i = 0; i < set.size(); ++i) {
      if (box.clickedButton() == box.button(set[i])) return static_cast<int>(i + 1);
    }
    // No listed button was clicked: this counts as the last button.
    return static_cast<int>(set.size());
  }

  std::optional<std::string> OpenFile(std::string_view title, std::string_view folder,
                                      const List<FileSpec>& filters) override {
    // Qt returns an empty name when the user cancels, which Chosen turns into no file.
    return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(title), Q(folder), FilterText(filters)));
  }

  std::optional<std::string> SaveFile(std::string_view title, std::string_view folder,
                                      const List<FileSpec>& filters) override {
    // Overwrite confirmation is off here, so an existing file is left for the caller to handle.
    return Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(title), Q(folder), FilterText(filters),
                                               nullptr, QFileDialog::DontConfirmOverwrite));
  }

  // Qt's font dialog shows a font that is not installed under the family it
  // falls back to; that family coming back unchanged means the user kept
  // the start's name. The dialog has no colour: the start's stays.
  std::optional<FontChoice> ChooseFont(const FontChoice& start) override {
    QWidget* owner = QApplication::activeWindow();
    QFontDialog dialog(owner);
    // With an active window the dialog blocks only that window; without one it blocks the whole
    // application.
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    QFont font;
    // A font that is not installed opens the dialog on the one drawn in its
    // place, as the text shows it.
    if (start.name) font.setFamily(FontInstalled(*start.name) ? Q(*start.name) : FamilyInUse(*start.name));
    // A start size of zero or less keeps the default font's size.
    if (start.points > 0) font.setPointSize(start.points);
    font.setBold(start.bold);
    font.setItalic(start.italic);
    font.setUnderline(start.underline);
    font.setStrikeOut(start.strikeOut);
    dialog.setCurrentFont(font);
    // Read after setCurrentFont, so it holds the family the dialog really shows, which for a font
    // that is not installed differs from the start's name.
    const QString shownFamily = dialog.currentFont().family();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    FontChoice choice = start;
    // Example: start name "Foo", not installed and shown as "Bar"; keeping "Bar" leaves the name
    // "Foo", picking "Baz" stores "Baz". With no start name the chosen family is stored whatever
    // it is.
    if (chosen.family() != shownFamily || !start.name) choice.name = U8(chosen.family());
    // Qt reports a point size of -1 for a font sized in pixels; the start's size is kept then.
    if (chosen.pointSize() > 0) choice.points = chosen.pointSize();
    choice.bold = chosen.bold();
    choice.italic = chosen.italic();
    choice.underline = chosen.underline();
    choice.strikeOut = chosen.strikeOut();
    return choice;
  }

 private:
  static std::optional<std::string> Chosen(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    return U8(name);
  }

  static QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
      case Icon::kNone: return QMessageBox::NoIcon;
      case Icon::kQuestion: return QMessageBox::Question;
      case Icon::kInformation: return QMessageBox::Information;
      case Icon::kExclamation: return QMessageBox::Warning;
      case Icon::kStop: return QMessageBox::Critical;
    }
    // Fallback for a value outside the enumeration.
    return QMessageBox::Question;
  }

  static std::vector<QMessageBox::StandardButton> ButtonSet(Buttons buttons) {
    switch (buttons) {
      case Buttons::kOk: return {QMessageBox::Ok};
      case Buttons::kOkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
      case Buttons::kYesNo: return {QMessageBox::Yes, QMessageBox::No};
      case Buttons::kYesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
      case Buttons::kRetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    // Fallback for a value outside the enumeration: a lone Ok button.
    return {QMessageBox::Ok};
  }
};

// Set by SetPrompts; while it is null, CurrentPrompts hands out the built-in Qt prompts.
Prompts* installedPrompts = nullptr;

}  // namespace

// The length is passed along, so the view need not end in a null character and any embedded nulls
// are kept.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string U8(const QString& text) { return text.toUtf8().toStdString(); }

// The x scale is the average letter width over 6 design pixels, the y scale the line height over
// 13.
LayoutScale::LayoutScale(const QFont& font)
    : x_(AverageCharWidth(font) / kDesignCharWidth), y_(QFontMetricsF(font).height() / kDesignCharHeight) {}

LayoutScale LayoutScale::Of(const QWidget* widget) { return LayoutScale(widget->font()); }

// Rounds to the nearest pixel: design 25 at an x scale of 1.2 gives 30.
int LayoutScale::X(double design) const { return static_cast<int>(std::lround(design * x_)); }
int LayoutScale::Y(double design) const { return static_cast<int>(std::lround(design * y_)); }

QRect LayoutScale::Rect(Place place) const {
  const int left = X(place.col);
  const int top = Y(place.row);
  // Both edges are scaled and then subtracted, so neighbouring places share an edge with no
  // rounding gap: at an x scale of 1.3, col 1 of width 1 spans pixels 1 to 3 (width 2) and the
  // next place starts at 3.
  return {left, top, X(place.col + place.width) - left, Y(place.row + place.height) - top};
}

QSize LayoutScale::ClientSize(int width, int height) const {
  // The design size includes the window frame, kFrameWidth by kFrameHeight, which is taken off
  // before scaling to leave the client area.
  return {X(width - kFrameWidth), Y(height - kFrameHeight)};
}

QSize LayoutScale::WindowSize(QSize client) const {
  // Rounds the DesignX and DesignY values of the client size and adds back the design frame that
  // ClientSize takes off.
  return {static_cast<int>(std::lround(DesignX(client.width()))) + kFrameWidth,
          static_cast<int>(std::lround(DesignY(client.height()))) + kFrameHeight};
}

void SetPlace(QWidget* control, Place place) {
  // A control is scaled by its parent's font, the grid its place is given in; a control without a
  // parent uses its own font.
  const QWidget* parent = control->parentWidget() ? control->parentWidget() : control;
  control->setGeometry(LayoutScale::Of(parent).Rect(place));
}

void FixWindowSize(QWidget* window, int width, int height) {
  window->setFixedSize(LayoutScale::Of(window).ClientSize(width, height));
  // The flags leave a title bar with system menu and close button, with no minimise or maximise;
  // the fixed size comes from the window's own font scale.
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

// Finds how far the direct child that overflows most reaches past the window's right edge plus a
// 10-design-pixel margin, moves every child right by that much and widens the window by twice it,
// leaving the same extra room on both sides. Example: window 300 wide, a label at x 250 with
// natural width 80 and a 12-pixel margin give missing 42, so children move 42 right and the window
// becomes 384.
void WidenToShowControls(QWidget* window) {
  constexpr int kMargin = 10;  // design pixels between a caption's end and the window's edge
  const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  int missing = 0;
  for (const QWidget* control : controls) {
    // Only controls already reaching the right edge are measured, and child windows are left out;
    // right() is x plus width minus 1.
    if (control->isWindow() || control->geometry().right() < window->width()) continue;
    const QSize natural = control->sizeHint();
    // A control counts with its natural width when that is smaller than its given width; an
    // invalid size hint falls back to the given width.
    const int width = natural.isValid() ? std::min(control->width(), natural.width()) : control->width();
    missing = std::max(missing, control->x() + width + LayoutScale::Of(window).X(kMargin) - window->width());
  }
  if (missing == 0) return;
  for (QWidget* control : controls) {
    if (!control->isWindow()) control->move(control->x() + missing, control->y());
  }
  window->setFixedSize(window->width() + 2 * missing, window->height());
}

QGroupBox* MakeFrame(QWidget* window, const char* name, std::string_view caption, Place place) {
  return Named(new QGroupBox(Q(caption), window), name, place);
}

QLabel* MakeLabel(QWidget* window, const char* name, std::string_view text, Place place) {
  auto* label = Named(new QLabel(Q(text), window), name, place);
  label->setTextFormat(Qt::PlainText);
  // A place height of zero gives the label its natural height for its text and font.
  if (place.height == 0) label->resize(label->width(), label->sizeHint().height());
  return label;
}

ElidingLabel* MakeElidingLabel(QWidget* window, const char* name, std::string_view text, Place place) {
  auto* label = Named(new ElidingLabel(window), name, place);
  label->SetWholeText(Q(text));
  // As with MakeLabel, a zero height takes the natural height, here taken after the text is set.
  if (place.height == 0) label->resize(label->width(), label->sizeHint().height());
  return label;
}

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ElidingLabel::SetWholeText(const QString& text) {
  whole_ = text;
  Elide();
}

// A zero minimum width lets layouts shrink the label below its text; Elide then shortens the text
// to fit.
QSize ElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

// The text is cut again on each resize and font change, since both the room and the glyph widths
// decide where it is cut.
void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidingLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Elide();
}

// Shows the whole text when it fits, otherwise the text cut at the right with an ellipsis to the
// contents width less both margins; the tooltip carries the whole text only when it was cut.
void ElidingLabel::Elide() {
  const int room = contentsRect().width() - 2 * margin();
  const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, room);
  setText(shown);
  setToolTip(shown == whole_ ? QString() : whole_);
}

QPushButton* MakeButton(QWidget* window, const char* name, std::string_view caption, Place place,
                        std::string_view tooltip) {
  auto* button = Named(new QPushButton(Q(caption), window), name, place);
  // With autoDefault off, focus alone does not make the button the default for Enter.
  button->setAutoDefault(false);
  if (!tooltip.empty()) button->setToolTip(Q(tooltip));
  return button;
}

QLineEdit* MakeTextBox(QWidget* window, const char* name, std::string_view text, Place place, int maxLength) {
  auto* box = Named(new QLineEdit(window), name, place);
  // The limit is set before the text, so a longer starting text is cut to maxLength characters.
  box->setMaxLength(maxLength);
  box->setText(Q(text));
  return box;
}

namespace {
// Dynamic property read by KeyBindings: a focused button carrying it is not clicked by Enter, and
// the bound Return action runs instead.
constexpr const char* kLeavesEnter = "leavesEnterToWindow";
}

void LeaveEnterToWindow(QPushButton* button) { button->setProperty(kLeavesEnter, true); }

QCheckBox* MakeCheckBox(QWidget* window, const char* name, std::string_view caption, bool checked, Place place) {
  auto* box = Named(new QCheckBox(Q(caption), window), name, place);
  box->setChecked(checked);
  if (place.height == 0) box->resize(box->width(), box->sizeHint().height());
  return box;
}

// Lays out the options step design units apart, down or across from col and row, each optionWidth
// wide and at most 25 high, inside a container covering them all; each button's place is made
// relative to it. Example: 3 options down with step 20 at row 10 give a container from row 10 that
// is 60 high, with options at rows 10, 30 and 50.
RadioGroup::RadioGroup(QWidget* window, const char* name, const List<std::string>& options, int value, int col, int row,
                       int optionWidth, int step, Flow flow)
    : QWidget(window) {
  setObjectName(QString::fromLatin1(name));
  auto* group = new QButtonGroup(this);
  group->setExclusive(false);  // SetValue(0) must be able to clear the choice
  const int optionHeight = std::min(step, 25);
  const int count = options.size();
  const int extent = count == 0 ? 0 : (count - 1) * step;
  const bool down = flow == Flow::kDown;
  const LayoutScale scale = LayoutScale::Of(window);
  const QRect area =
      scale.Rect({col, row, down ? optionWidth : extent + optionWidth, down ? extent + optionHeight : optionHeight});
  setGeometry(area);
  for (int position = 1; position <= count; ++position) {
    // The options are read from index 1 to count, matching the button ids and the values.
    auto* button = new QRadioButton(Q(options[position]), this);
    // Qt's own exclusivity is off too, since SetValue alone decides which option is checked.
    button->setAutoExclusive(false);
    const int offset = (position - 1) * step;
    const Place option = down ? Place{col, row + offset, optionWidth, optionHeight}
                              : Place{col + offset, row, optionWidth, optionHeight};
    button->setGeometry(scale.Rect(option).translated(-area.topLeft()));
    group->addButton(button, position);
    // The group watches each button's keys so the arrow keys move between options.
    button->installEventFilter(this);
    buttons_.push_back(button);
  }
  SetValue(value);
  // A click always leaves its own option chosen, like a radio button, and
  // clears the others.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { SetValue(id); });
}

// The 1-based position of the checked option, or 0 when none is checked.
int RadioGroup::Value() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked()) return static_cast<int>(i + 1);
  }
  return 0;
}

// Checks only the option at value, so 0 or an out-of-range value clears all; changed is emitted
// only when the result differs from the last reported value, so clicking the chosen option again
// emits nothing.
void RadioGroup::SetValue(int value) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setChecked(static_cast<int>(i + 1) == value);
  }
  SetTabStop();
  if (Value() == reported_) return;
  reported_ = Value();
  emit changed(reported_);
}

void RadioGroup::SetTabStop() {
  // Tab lands on the chosen option, or on the first when none is chosen; the others take focus
  // only by click.
  const int stop = std::max(Value(), 1);
  for (int position = 1; position <= Count(); ++position) {
    Option(position)->setFocusPolicy(position == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

// Arrow keys move to the next or previous enabled option, wrapping around, and choose it; when
// every other option is disabled the search stops back at the starting button. Example with 4
// options: Up on option 1 gives (1 - 1 - 1 + 4) % 4 + 1 = 4.
bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  int step = 0;
  if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
  if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
  const auto at = std::find(buttons_.begin(), buttons_.end(), watched);
  // Other keys, and events for objects that are not this group's buttons, reach the button as
  // usual.
  if (step == 0 || at == buttons_.end()) return false;
  const int count = Count();
  int position = static_cast<int>(at - buttons_.begin()) + 1;
  do {
    position = (position - 1 + step + count) % count + 1;
  } while (!Option(position)->isEnabled() && Option(position) != *at);
  Option(position)->setFocus(Qt::TabFocusReason);
  SetValue(position);
  return true;
}

// Filters every event of the application so keys reach the bindings before the focused control;
// the object is a child of the window and goes with it.
KeyBindings::KeyBindings(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

// Binding an empty action removes the key, as Unbind does.
void KeyBindings::Bind(int key, Action action) {
  if (action) {
    actions_[key] = std::move(action);
  } else {
    actions_.erase(key);
  }
}

void KeyBindings::Unbind(int key) { actions_.erase(key); }
void KeyBindings::Clear() { actions_.clear(); }
bool KeyBindings::IsBound(int key) const { return actions_.count(key) != 0; }

// Handles only keys for widgets of its own window while that window is active. The key looked up
// is the key code combined with the modifiers, keypad flag dropped and keypad Enter counted as
// Return, so one binding of Ctrl+Return matches both Enter keys.
bool KeyBindings::eventFilter(QObject* watched, QEvent* event) {
  const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (!isKey || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != window_ || !window_->isActiveWindow()) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
  int key = keyEvent->key();
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  const auto found = actions_.find(key | static_cast<int>(modifiers.toInt()));
  if (found == actions_.end()) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // the key press that follows comes here, not to a shortcut
    return true;
  }
  // A plain Return on an enabled focused button clicks that button instead of running the bound
  // action, unless LeaveEnterToWindow marked it.
  if (key == Qt::Key_Return && modifiers == Qt::NoModifier) {
    if (auto* button = qobject_cast<QPushButton*>(widget);
        button && button->isEnabled() && !button->property(kLeavesEnter).toBool()) {
      button->click();
      return true;
    }
  }
  // The action may rebind keys, so it runs from a copy.
  const Action action = found->second;
  action();
  return true;
}

namespace {

// Any of Qt's three text editing widgets counts as a text box.
bool IsTextBox(const QObject* object) {
  return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
         qobject_cast<const QPlainTextEdit*>(object);
}

// Hands Ctrl+Y, pressed in a text box, to the box as the platform's first
// Redo key: the key press, and the question before it whether the box
// takes the key ahead of the shortcuts.
class RedoKey final : public QObject {
 public:
  RedoKey(QObject* parent, QKeyCombination redo) : QObject(parent), redo_(redo) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!isKey || !IsTextBox(watched)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Y || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    // The new event keeps the original type, so both the override question and the press are
    // translated; the accept state goes in and comes back so the box's answer reaches the original
    // event.
    QKeyEvent redo(event->type(), redo_.key(), redo_.keyboardModifiers());
    redo.setAccepted(event->isAccepted());
    QCoreApplication::sendEvent(watched, &redo);
    event->setAccepted(redo.isAccepted());
    // Returning true keeps the original Ctrl+Y from reaching the box or any shortcut.
    return true;
  }

 private:
  QKeyCombination redo_;
};

}  // namespace

void InstallRedoKey(QCoreApplication* application) {
  const QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
  // Nothing is installed when the platform has no redo key at all.
  if (redo.isEmpty() || redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) return;  // the platform's own key
  // The filter is a child of the application; only the first key of the platform's first redo
  // sequence is used.
  application->installEventFilter(new RedoKey(application, redo.front()[0]));
}

void DressWindow(QWidget* window, const Sys& oSys, std::string_view title) {
  window->setWindowTitle(Q(title));
  // An empty icon or font name, or a size of zero or less, leaves the window's own setting.
  if (!oSys.cIconName.empty()) window->setWindowIcon(QIcon::fromTheme(Q(oSys.cIconName)));
  QFont font = window->font();
  if (!oSys.cFontName.empty()) font.setFamily(Q(oSys.cFontName));
  if (oSys.nFontSize > 0) font.setPointSize(oSys.nFontSize);
  window->setFont(font);
}

void SetFontSpec(QWidget* widget, const std::optional<std::string>& name, int points) {
  QFont font = widget->font();
  if (name && !name->empty()) font.setFamily(Q(*name));
  if (points > 0) font.setPointSize(points);
  widget->setFont(font);
}

QString FamilyInUse(std::string_view name) {
  QFont font;
  font.setFamily(Q(name));
  // QFontInfo reports the family actually matched, so a name that is not installed yields the
  // family drawn in its place.
  return QFontInfo(font).family();
}

// A font counts as installed when the matched family equals the name, ignoring case.
bool FontInstalled(std::string_view name) { return FamilyInUse(name).compare(Q(name), Qt::CaseInsensitive) == 0; }

namespace {

// The frame's width on each side is the gap between the frame rectangle and the client rectangle.
QMargins FrameOf(const QWidget* window) {
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace

QRect ScreenRoom(const QWidget* window) {
  // The screen is taken from the parent's top-level window, or from the window itself when it has
  // no parent.
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
  const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // With no screen at all the room is an empty rectangle.
  if (!screen) return {};
  // The frame of a shown window as it is; before that, its owner's, which
  // the same window manager drew; else the design frame.
  QMargins frame = FrameOf(window);
  if (frame.isNull()) frame = FrameOf(owner);
  if (frame.isNull()) {
    const LayoutScale scale = LayoutScale::Of(window);
    const int side = scale.X(LayoutScale::kFrameWidth / 2.0);
    const int bottom = scale.Y(LayoutScale::kFrameWidth / 2.0);
    // Design fallback: half the frame width on each side and at the bottom, the rest of the frame
    // height as the title bar.
    frame = QMargins(side, scale.Y(LayoutScale::kFrameHeight) - bottom, side, bottom);
  }
  // The room is the screen's available area less the frame, so a client rectangle placed in it
  // keeps the frame on screen.
  return screen->availableGeometry().marginsRemoved(frame);
}

// Shrinks the window to fit the room, centres it on col and row, or on the room's centre when
// either is 0, then clamps it inside the room. Example: room 0 to 999 wide, window 400 wide and
// col 950 give left 750, clamped to 600.
void PlaceByCentre(QWidget* window, int row, int col) {
  const QRect room = ScreenRoom(window);
  window->resize(window->size().boundedTo(room.size()));
  const QSize size = window->size();
  const QPoint centre = row == 0 || col == 0 ? room.center() : QPoint(col, row);
  QRect place(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size);
  place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - size.width())));
  place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - size.height())));
  window->setGeometry(place);
}

// The centre of the client rectangle, the same rectangle PlaceByCentre sets, so storing and
// placing again puts the window back where it was.
void StoreCentre(const QWidget* window, Geometry& geometry) {
  const QRect client = window->geometry();
  geometry.Row = client.y() + client.height() / 2;
  geometry.Col = client.x() + client.width() / 2;
}

Prompts& CurrentPrompts() {
  // Built on first use and kept for the rest of the program.
  static QtPrompts qtPrompts;
  return installedPrompts ? *installedPrompts : qtPrompts;
}

// Returns the prompts it replaces so a caller can put them back; passing nullptr brings back the
// Qt prompts.
Prompts* SetPrompts(Prompts* prompts) {
  Prompts* previous = installedPrompts;
  installedPrompts = prompts;
  return previous;
}

}  // namespace veltrana

// The window kit of the windowed program: the few kinds of controls its
// windows are made of, each created with its own name as objectName and its
// place in design pixels (column, row, width, height from the top left of
// the window's client area) scaled by the window's font, window-level key
// bindings that act ahead of the controls, window placement by stored
// centre, and the prompts (message boxes and file dialogs) behind one
// replaceable interface.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Sys.h"

class QCoreApplication;
class QRadioButton;

namespace veltrana {

// Texts cross between Sys (UTF-8 byte texts) and Qt here only.
QString Q(std::string_view text);
std::string U8(const QString& text);

// A control's place in its window's client area, in design pixels (below).
struct Place {
  int col = 0;
  int row = 0;
  int width = 0;
  int height = 0;
};

// The windows are drawn in design pixels, in which a character of the font
// is 6 wide (the average width of the Latin letters) and 13 high (the
// font's height), and window sizes include a frame of 8 x 34 design pixels
// (borders and title bar) around the client area. A LayoutScale turns them
// into pixels of the font in use: columns and widths by its average
// character width over 6, rows and heights by its height over 13. Every
// window of the program lays out its controls through the scale of its own
// font, which DressWindow sets.
class LayoutScale {
 public:
  // The frame that the design sizes of windows include.
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 34;

  explicit LayoutScale(const QFont& font);
  // The scale of a widget's font (a control's parent gives its window's).
  static LayoutScale Of(const QWidget* widget);

  // Design pixels to pixels, rounded; a place's edges are rounded, so that
  // controls that touch or keep apart in the design do so when scaled.
  int X(double design) const;
  int Y(double design) const;
  QRect Rect(Place place) const;
  // Pixels to design pixels.
  double DesignX(int pixels) const { return pixels / x_; }
  double DesignY(int pixels) const { return pixels / y_; }
  // The client size of a window whose design size (frame included) is
  // width x height, and the design size of a client size.
  QSize ClientSize(int width, int height) const;
  QSize WindowSize(QSize client) const;

  double x() const { return x_; }
  double y() const { return y_; }

 private:
  double x_;
  double y_;
};

// Places a control at a place in design pixels of its parent's scale.
void SetPlace(QWidget* control, Place place);
// A window that cannot be sized: the client size of its design size, and a
// frame without minimize and maximize buttons.
void FixWindowSize(QWidget* window, int width, int height);

// Widens a fixed-size window whose design places run controls past its
// right edge (the design's width held their captions in the design font
// only): when such a control, at its natural width, does not end a margin
// inside the window, the window grows by twice what is missing and every
// control moves right by what is missing, so that the layout keeps its
// centre.
void WidenToShowControls(QWidget* window);

QGroupBox* MakeFrame(QWidget* window, const char* name, std::string_view caption, Place place);
// A label; a height of 0 takes the label's natural height.
QLabel* MakeLabel(QWidget* window, const char* name, std::string_view text, Place place);
QPushButton* MakeButton(QWidget* window, const char* name, std::string_view caption, Place place,
                        std::string_view tooltip = {});

// A one-line label that never cuts its text without a sign: a text wider
// than the label ends in "…" where it is cut, and the whole text is the
// label's tooltip then. A layout may make it as narrow as it needs to. Its
// text is plain: shown as it stands.
class ElidingLabel : public QLabel {
 public:
  explicit ElidingLabel(QWidget* parent = nullptr);
  void SetWholeText(const QString& text);
  const QString& WholeText() const { return whole_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Elide();
  QString whole_;
};
ElidingLabel* MakeElidingLabel(QWidget* window, const char* name, std::string_view text, Place place);
// A one-line text box holding at most `maxLength` characters.
QLineEdit* MakeTextBox(QWidget* window, const char* name, std::string_view text, Place place, int maxLength = 255);
// A button that Enter does not press: Enter runs its window's binding while
// the button has the focus, as it does where a dialog that the button opened
// has just given the focus back to it.
void LeaveEnterToWindow(QPushButton* button);

QCheckBox* MakeCheckBox(QWidget* window, const char* name, std::string_view caption, bool checked, Place place);

// A group of radio buttons, one per option, laid out down a column (each
// `step` pixels below the last) or side by side (each `step` pixels right
// of the last). The value is the 1-based position of the chosen option, 0
// when none is chosen. `changed` reports a choice made by the user or by
// SetValue, with the new value.
class RadioGroup : public QWidget {
  Q_OBJECT
 public:
  enum class Flow { kDown, kAcross };

  RadioGroup(QWidget* window, const char* name, const List<std::string>& options, int value, int col, int row,
             int optionWidth, int step = 25, Flow flow = Flow::kDown);

  int Value() const;
  // 0 clears the choice.
  void SetValue(int value);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Option(int position) const { return buttons_.at(position - 1); }

 signals:
  void changed(int value);

 protected:
  // The arrow keys choose the next or the previous option, round the group.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The group is one stop of the TAB key: its chosen option, or its first
  // when none is chosen.
  void SetTabStop();

  std::vector<QRadioButton*> buttons_;
  // The value last reported; a click has already toggled its option when
  // SetValue runs, so the buttons no longer tell the value before it.
  int reported_ = 0;
};

// Keys taken by a window before any of its controls while the window is the
// active one. Bind replaces a key's action; an empty action or Unbind frees
// the key for the controls again. A key is bound with the modifiers it must
// be pressed with (Qt::Key_F1, Qt::SHIFT | Qt::Key_F1); the keypad's Enter
// counts as Return. Return bound alone is the window's default button: a
// focused push button takes it in its place and is pressed, so that Enter on
// Cancel cancels; elsewhere (check boxes, text boxes) it runs the binding,
// and so on a button that leaves Enter to its window (LeaveEnterToWindow).
class KeyBindings : public QObject {
 public:
  using Action = std::function<void()>;

  explicit KeyBindings(QWidget* window);

  void Bind(int key, Action action);
  void Bind(QKeyCombination keys, Action action) { Bind(keys.toCombined(), std::move(action)); }
  void Unbind(int key);
  void Clear();
  bool IsBound(int key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::map<int, Action> actions_;
};

// Ctrl+Y redoes in every text box of the application (one-line boxes, rich
// and plain text boxes), beside the platform's own Redo key (Ctrl+Shift+Z
// on Linux): the box takes Ctrl+Y as that Redo key, so that a box that
// refuses an edit refuses this one too. Installed once, with the
// application.
void InstallRedoKey(QCoreApplication* application);

// The look every window of the program shares: title, icon, and the
// window font cFontName at nFontSize points.
void DressWindow(QWidget* window, const Sys& oSys, std::string_view title);

// Sets a widget's font from a display font of hFonts; a nil name keeps the
// current family.
void SetFontSpec(QWidget* widget, const std::optional<std::string>& name, int points);

// The family a font name is drawn in: the name's own when such a font is
// installed, else the one the font system puts in its place.
QString FamilyInUse(std::string_view name);
bool FontInstalled(std::string_view name);

// True for a window that is shown: a window closed with WA_DeleteOnClose
// lives on until its deferred deletion, closed.
inline bool IsOpen(const QWidget* window) { return window && window->isVisible(); }

// The room a window has on the screen it opens on (its owner's): the
// screen's available area less the frame the window manager adds, as the
// window's client area may take it.
QRect ScreenRoom(const QWidget* window);

// Places a window by its stored centre (row and column on the screen); a 0
// in either centres it on the screen. A window that can be sized shrinks to
// the room of its screen, and any window is moved as far as it must be to
// lie within that room (a fixed window larger than the room keeps its top
// left corner in it). Placing and storing both measure the window without
// the frame the window manager adds, so that a window that is opened and
// closed again does not creep by half a title bar.
void PlaceByCentre(QWidget* window, int row, int col);
// The stored centre of a window: row + INT(height / 2), column + INT(width / 2).
void StoreCentre(const QWidget* window, Geometry& geometry);

// The seven attributes of a text font that a font choice gives and a text
// box takes together. A nil name is the kit's default font.
struct FontChoice {
  std::optional<std::string> name;
  int points = 0;
  bool bold = false;
  bool italic = false;
  QColor colour{};  // invalid: the box's own
  bool underline = false;
  bool strikeOut = false;

  bool operator==(const FontChoice&) const = default;
};

// Message boxes, file dialogs and the font dialog, behind one interface so that tests can
// answer them. Filters are aFileSpec pairs (description, pattern).
class Prompts {
 public:
  enum class Icon { kNone, kQuestion, kInformation, kExclamation, kStop };
  // The button sets of a message box; the answer is the 1-based position
  // of the button pressed, the last button when the box was closed.
  enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };

  virtual ~Prompts() = default;
  virtual int Message(std::string_view text, std::string_view title, Icon icon, Buttons buttons, int defaultButton) = 0;
  // The chosen file name, or nothing when the dialog was closed without one.
  // The dialogs never ask about replacing a file and never change the
  // process's current folder.
  virtual std::optional<std::string> OpenFile(std::string_view title, std::string_view folder,
                                              const List<FileSpec>& filters) = 0;
  virtual std::optional<std::string> SaveFile(std::string_view title, std::string_view folder,
                                              const List<FileSpec>& filters) = 0;
  // The font dialog opened at `start`; nothing when it was cancelled. A
  // family the user left as the dialog showed it keeps the start's name,
  // even when no installed font has it.
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& start) = 0;
};

// The filter text of a file dialog for aFileSpec pairs, one filter each.
QString FilterText(const List<FileSpec>& filters);

// The prompts in use: Qt's dialogs unless a test installed its own.
Prompts& CurrentPrompts();
// Installs prompts (nullptr: Qt's dialogs again) and returns the previous.
Prompts* SetPrompts(Prompts* prompts);

}  // namespace veltrana

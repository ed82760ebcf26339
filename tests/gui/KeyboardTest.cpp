// The keyboard in the main window, the fonts window and the expanded
// window: TAB and Shift+TAB walk the controls in their order, a text box
// takes a TAB only with Ctrl, the accelerator that several controls share
// moves the focus among them in turn, and a page's accelerator shows it.
// Ctrl+Y and Ctrl+Shift+Z redo in every kind of text box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TypeDialogs.h"

namespace veltrana {
namespace {

std::string Focused() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return "(none)";
  // A radio option stands for its group.
  if (qobject_cast<QRadioButton*>(focus)) focus = focus->parentWidget();
  return focus->objectName().toStdString();
}

// The controls the focus visits from `start` with TAB and `modifiers`.
std::vector<std::string> Walk(QWidget* start, Qt::KeyboardModifiers modifiers, size_t count) {
  start->setFocus();
  std::vector<std::string> visited;
  for (size_t n = 0; n < count; ++n) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    visited.push_back(Focused());
  }
  return visited;
}

// The walk backwards: the same controls in reverse, ending at the start.
std::vector<std::string> Backwards(const std::vector<std::string>& forward) {
  std::vector<std::string> backward(forward.rbegin() + 1, forward.rend());
  backward.push_back(forward.back());
  return backward;
}

QString BoxText(const QWidget* box) {
  if (const auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
  if (const auto* rich = qobject_cast<const QTextEdit*>(box)) return rich->toPlainText();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->toPlainText();
  ADD_FAILURE() << "no text box: " << box->objectName().toStdString();
  return {};
}

// Empties a box and its undo history.
void Empty(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText("");
  if (auto* rich = qobject_cast<QTextEdit*>(box)) rich->setPlainText("");
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setPlainText("");
}

// Text typed into an empty box and undone with Ctrl+Z comes back with each
// redo key.
void ExpectRedoKeysRedo(QWidget* box) {
  SCOPED_TRACE(box->objectName().toStdString());
  const QKeyCombination redoKeys[] = {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z};
  for (const QKeyCombination redo : redoKeys) {
    SCOPED_TRACE(QKeySequence(redo).toString().toStdString());
    ASSERT_TRUE(box->isEnabled());
    Empty(box);
    box->setFocus();
    QTest::keyClicks(box, "ab");
    ASSERT_EQ(BoxText(box), "ab");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(BoxText(box), "ab");
    QTest::keyClick(box, redo.key(), redo.keyboardModifiers());
    EXPECT_EQ(BoxText(box), "ab");
  }
}

// Each kind of text box of the kit, apart from any window.
TEST(RedoKeys, RedoInEveryKindOfTextBox) {
  QWidget window;
  auto* line = new QLineEdit(&window);
  auto* rich = new RichTextBox(&window);
  auto* plain = new QPlainTextEdit(&window);
  plain->move(0, 100);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(WaitUntilActive(window));
  for (QWidget* box : std::initializer_list<QWidget*>{line, rich, plain}) ExpectRedoKeysRedo(box);
}

class KeyboardTest : public testing::Test {
 protected:
  KeyboardTest() : window(oSys, "") {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(WaitUntilActive(window));
  }

  Sys oSys{false};
  MainWindow window;
};

// Every pane on Text: the file boxes and Browse buttons are off.
TEST_F(KeyboardTest, TabWalksTheControlsInTheirOrderAndShiftTabBack) {
  // clang-format off
  const std::vector<std::string> forward = {
      "btCycle",     "btFonts",       "btHelp",    "btExit",       "btSelectType",
      "rgInType",    "ebInputText",   "btExpandInput", "rgErrType", "ebErrorText",
      "btExpandError", "rgOutType",   "ebOutputText", "btExpandOutput", "btConvert"};
  // clang-format on
  EXPECT_EQ(Walk(window.btConvert, Qt::NoModifier, forward.size()), forward);
  EXPECT_EQ(Walk(window.btConvert, Qt::ShiftModifier, forward.size()), Backwards(forward));
}

TEST_F(KeyboardTest, TextBoxTakesTabOnlyWithCtrl) {
  window.ebInputText->setFocus();
  QTest::keyClicks(window.ebInputText, "a");
  QTest::keyClick(window.ebInputText, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window.ebInputText->toPlainText(), "a\t");
  EXPECT_EQ(Focused(), "ebInputText");
  QTest::keyClick(window.ebInputText, Qt::Key_Tab);
  EXPECT_EQ(window.ebInputText->toPlainText(), "a\t");
  EXPECT_EQ(Focused(), "btExpandInput");
}

// "&File" and "&Text" belong to the input and the error pane: Alt+F moves
// the focus between their File options and chooses neither; an accelerator
// of one control alone acts.
TEST_F(KeyboardTest, SharedAcceleratorsMoveTheFocusInTurn) {
  window.btConvert->setFocus();
  const std::vector<std::string> expected = {"rgInType", "rgErrType", "rgInType"};
  for (const std::string& group : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(Focused(), group);
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<RadioGroup*>(group.c_str())->Option(1));
  }
  EXPECT_EQ(window.rgInType->Value(), 2);
  EXPECT_EQ(window.rgErrType->Value(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);  // "Fi&le": output only
  // The button presses itself visibly first, then clicks.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.rgOutType->Value() == 1; }, 2000));
}

// The fonts window and the expanded window over a main window of their own
// settings (the fonts window saves them when it closes).
class WindowKeysTest : public MainWindowFixture {
 protected:
  WindowKeysTest() { Open(); }
  ~WindowKeysTest() override {
    window_.reset();
    QApplication::closeAllWindows();
  }

  // Opens a window by its button and makes it the active one.
  QWidget* OpenBy(QPushButton* button, const char* name) {
    button->click();
    auto* opened = window_->findChild<QWidget*>(name);
    EXPECT_NE(opened, nullptr) << name;
    if (!opened) return nullptr;
    QApplication::processEvents();  // activation requests of the windows shown before
    QApplication::setActiveWindow(opened);
    EXPECT_TRUE(WaitUntilActive(*opened));
    return opened;
  }
};

// The first page: the tab row, then each group's controls (a Select button
// only while its Use box is off), then the buttons.
TEST_F(WindowKeysTest, TabWalksTheFontsWindowFromItsPagesToItsButtons) {
  oSys_->hFonts.at("UDev").Name = "Other";
  QWidget* fonts = OpenBy(window_->btFonts, "wFonts");
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(Focused(), "btOk");
  // clang-format off
  const std::vector<std::string> forward = {
      "btCancel",       "btHelp",         "qt_tabwidget_tabbar", "tbAnsiFontName", "tbAnsiFontSize",
      "btBrowAnsiFont", "tbUDevFontName", "tbUDevFontSize",      "btBrowUDevFont", "cbUDevFont",
      "tbUTraFontName", "tbUTraFontSize", "btBrowUTraFont",      "tbUCyrFontName", "tbUCyrFontSize",
      "btBrowUCyrFont", "btOk"};
  // clang-format on
  auto* ok = fonts->findChild<QWidget*>("btOk");
  EXPECT_EQ(Walk(ok, Qt::NoModifier, forward.size()), forward);
  EXPECT_EQ(Walk(ok, Qt::ShiftModifier, forward.size()), Backwards(forward));

  // Checking the Use box takes its Select button out of the walk.
  fonts->findChild<QCheckBox*>("cbUDevFont")->click();
  const std::vector<std::string> used = {"tbUDevFontName", "tbUDevFontSize", "cbUDevFont"};
  EXPECT_EQ(Walk(fonts->findChild<QWidget*>("btBrowAnsiFont"), Qt::NoModifier, used.size()), used);
}

// Each page's accelerator shows it, with the focus on the tab row; the
// arrow keys and Ctrl+TAB then show the next page, round the tab row, and
// TAB goes into the page.
TEST_F(WindowKeysTest, PageAcceleratorsAndCtrlTabShowTheFontsPages) {
  QWidget* fonts = OpenBy(window_->btFonts, "wFonts");
  ASSERT_NE(fonts, nullptr);
  auto* tabs = fonts->findChild<QTabWidget*>("tFonts");
  const std::pair<Qt::Key, int> pages[] = {{Qt::Key_M, 6}, {Qt::Key_I, 2}, {Qt::Key_S, 7}, {Qt::Key_E, 5},
                                           {Qt::Key_A, 3}, {Qt::Key_R, 4}, {Qt::Key_D, 1}};
  for (const auto& [key, page] : pages) {
    fonts->findChild<QWidget*>("btCancel")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    EXPECT_EQ(tabs->currentIndex() + 1, page);
    EXPECT_EQ(Focused(), "qt_tabwidget_tabbar");
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(tabs->currentIndex(), 1);
  tabs->setCurrentIndex(6);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(Focused(), "tbUBenFontName");
}

// The text box first, then the buttons; the box takes a TAB only with
// Ctrl, and the buttons' accelerators press them.
TEST_F(WindowKeysTest, TabWalksTheExpandedWindowAndItsAcceleratorsPressItsButtons) {
  QWidget* expanded = OpenBy(window_->btExpandInput, "wExpandIn");
  ASSERT_NE(expanded, nullptr);
  auto* text = expanded->findChild<RichTextBox*>("ebExpandText");
  EXPECT_EQ(Focused(), "ebExpandText");
  const std::vector<std::string> forward = {"btExit", "btCancel", "btHelp", "ebExpandText"};
  EXPECT_EQ(Walk(text, Qt::NoModifier, forward.size()), forward);
  EXPECT_EQ(Walk(text, Qt::ShiftModifier, forward.size()), Backwards(forward));
  QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(text->toPlainText(), "\t");

  QTest::keyClick(text, Qt::Key_E, Qt::AltModifier);  // "H&elp"
  // A button presses itself visibly first, then clicks.
  EXPECT_TRUE(QTest::qWaitFor(
      [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
          return window->objectName() == "wHelpViewer" && window->isVisible();
        });
      },
      2000));
  QApplication::setActiveWindow(expanded);
  ASSERT_TRUE(WaitUntilActive(*expanded));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);  // "&OK"
  const QPointer<QWidget> open = expanded;                                   // deleted once closed
  EXPECT_TRUE(QTest::qWaitFor([&] { return !IsOpen(open); }, 2000));
  EXPECT_EQ(window_->ebInputText->toPlainText(), "\t");
}

bool Shown(const char* name) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(),
                     [name](const QWidget* window) { return window->objectName() == name && window->isVisible(); });
}

// Enter presses the focused push button, and the window's default button
// (OK) from anywhere else: Cancel cancels, Help opens the help and keeps
// the window open.
TEST_F(WindowKeysTest, EnterPressesTheFocusedButtonInTheFontsWindowElseOk) {
  struct Case {
    const char* focus;
    bool saved;
    bool help;
  };
  const Case cases[] = {{"btCancel", false, false},
                        {"btHelp", false, true},
                        {"btOk", true, false},
                        {"cbUDevFont", true, false},
                        {"tbAnsiFontName", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    oSys_->hFonts.at("Ansi").Name = "Before";
    QWidget* fonts = OpenBy(window_->btFonts, "wFonts");
    ASSERT_NE(fonts, nullptr);
    fonts->findChild<QLineEdit*>("tbAnsiFontName")->setText("After");
    auto* focus = fonts->findChild<QWidget*>(c.focus);
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    const QPointer<QWidget> open = fonts;
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(IsOpen(open), c.help);
    EXPECT_EQ(oSys_->hFonts.at("Ansi").Name, c.saved ? "After" : "Before");
    EXPECT_EQ(Shown("wHelpViewer"), c.help);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != window_.get()) top->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// In the main window Enter converts, unless the focus is on another push
// button; the text boxes do not take it as a new line.
TEST_F(WindowKeysTest, EnterPressesTheFocusedButtonInTheMainWindowElseConverts) {
  struct Case {
    const char* focus;
    bool converts;
    const char* opens;
  };
  const Case cases[] = {{"btConvert", true, nullptr},
                        {"btHelp", false, "wHelp"},
                        {"rgInType", true, nullptr},
                        {"ebInputText", true, nullptr},
                        {"btExpandInput", false, "wExpandIn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    window_->ebInputText->setPlainText("namo");
    window_->ebOutputText->clear();
    QWidget* focus = window_->findChild<QWidget*>(c.focus);
    ASSERT_NE(focus, nullptr);
    if (auto* group = qobject_cast<RadioGroup*>(focus)) focus = group->Option(std::max(group->Value(), 1));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(!window_->ebOutputText->toPlainText().isEmpty(), c.converts);
    EXPECT_EQ(window_->ebInputText->toPlainText(), "namo");
    if (c.opens) {
      EXPECT_TRUE(Shown(c.opens));
      window_->findChild<QWidget*>(c.opens)->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(window_->isActiveWindow());
  }
}

// A key as the user types it: to the control with the focus, or to the
// active window when none has it.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key, modifiers);
}

// Enter converts again after every way back to the main window: the end of
// a run (whose panes were disabled meanwhile), a message box, the type
// window closed by Esc and an expanded window closed by Esc. The focus goes
// back to the input box each time, and keys typed during a run reach it.
TEST_F(WindowKeysTest, EnterConvertsAgainWhereverTheWindowComesBackFrom) {
  Prompts* fake = SetPrompts(nullptr);  // real message boxes, which take the focus
  window_->rgInType->SetValue(2);
  window_->rgOutType->SetValue(2);
  window_->ebInputText->setPlainText("namo");
  window_->ebInputText->setFocus();
  auto convertsOnEnter = [this](const char* after) {
    SCOPED_TRACE(after);
    // The window manager's part: once the closed window is gone, the window
    // under it is active again.
    QApplication::processEvents();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(WaitUntilActive(*window_));
    QApplication::processEvents();
    EXPECT_EQ(Focused(), "ebInputText");
    window_->ebOutputText->clear();
    Type(Qt::Key_Return);
    EXPECT_FALSE(window_->ebOutputText->toPlainText().isEmpty());
    EXPECT_EQ(window_->laConvType->text(), QString::fromStdString(oSys_->cSubType));
  };
  Type(Qt::Key_Return);
  convertsOnEnter("a run");

  // "@" is no Ostrival key: the run ends with the report's message box.
  window_->ebInputText->setPlainText("namo@");
  WhenModalShown([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
  Type(Qt::Key_Return);
  window_->ebInputText->setPlainText("namo");
  convertsOnEnter("a message box");

  WhenModalShown([](QWidget* typeWindow) { QTest::keyClick(typeWindow, Qt::Key_Escape); }, 5000, "wConvType");
  Type(Qt::Key_F2);
  convertsOnEnter("the type window");

  Type(Qt::Key_F3);
  auto* expanded = window_->findChild<QWidget*>("wExpandIn");
  ASSERT_NE(expanded, nullptr);
  QApplication::setActiveWindow(expanded);
  ASSERT_TRUE(WaitUntilActive(*expanded));
  Type(Qt::Key_Escape);
  convertsOnEnter("an expanded window");

  // Text typed while the run has the input box disabled.
  window_->ebInputText->moveCursor(QTextCursor::End);
  QTimer::singleShot(0, window_.get(), [] { QTest::keyClicks(QApplication::focusWidget(), "ab"); });
  Type(Qt::Key_Return);
  EXPECT_EQ(window_->ebInputText->toPlainText(), "namoab");
  SetPrompts(fake);
}

// The text boxes of the main window, of an expanded window and of a
// subtype window.
TEST_F(WindowKeysTest, RedoKeysRedoInTheTextBoxesOfEveryWindow) {
  window_->rgInType->SetValue(1);
  ExpectRedoKeysRedo(window_->tbInputFile);
  window_->rgInType->SetValue(2);
  ExpectRedoKeysRedo(window_->ebInputText);

  QWidget* expanded = OpenBy(window_->btExpandOutput, "wExpandOut");
  ASSERT_NE(expanded, nullptr);
  ExpectRedoKeysRedo(expanded->findChild<RichTextBox*>("ebExpandText"));
  expanded->close();

  Sys working = *oSys_;
  WhenModalShown([](QWidget* subtype) {
    for (const char* name : {"tbCustFile", "ebErrorText"}) ExpectRedoKeysRedo(subtype->findChild<QWidget*>(name));
    subtype->close();
  });
  SELECTSUBTYPE(nullptr, working, 11);
}

// Chooses an item of a view's right-click menu by its name ("edit-undo",
// "edit-cut", ...); the item must be there and enabled.
void ChooseFromMenu(QWidget* view, const char* item) {
  QTimer::singleShot(0, view, [item] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* action = menu->findChild<QAction*>(item);
    menu->close();
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(view, &event);
}

void Press(QWidget* view, QKeyCombination key, int times = 1) {
  for (int n = 0; n < times; ++n) QTest::keyClick(view, key.key(), key.keyboardModifiers());
}

// A large text in an expanded window, while it comes in and then edited
// whole (select all, then a key or a command of the right-click menu):
// while it comes in, the redo keys and Ctrl+Z are refused with the note;
// then undo gives back the text whole, as it was given, and redo the text
// that replaced it, with the steps of its own edits, from the keys and
// from the menu.
TEST_F(WindowKeysTest, RedoKeysAndTheMenuRedoAWholeReplacementOfALargeText) {
  std::string large;
  for (int line = 1; large.size() <= 2 * kLargeTextBytes; ++line) large += "namo " + std::to_string(line) + "\r\n";
  window_->rgInType->SetValue(2);
  window_->ebInputText->SetValue(large, BoxFormat::kUtf8);
  window_->btExpandInput->click();  // no events are processed: the text is coming in
  auto* text = window_->findChild<RichTextBox*>("ebExpandText");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->WholeView() && text->WholeView()->isReadOnly());
  const QKeyCombination redoKeys[] = {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z};
  for (const QKeyCombination key : {redoKeys[0], redoKeys[1], Qt::CTRL | Qt::Key_Z}) Press(text->WholeView(), key);
  const auto* note = text->findChild<QLabel*>("laFilling");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  WaitUntilAllIn(*text);
  EXPECT_TRUE(text->UneditedValue() && *text->UneditedValue()->bytes == large);

  const auto typeOver = [](QWidget* view) { QTest::keyClicks(view, "kl"); };  // "l" is an edit of its own
  const auto menuItem = [](const char* item) { return [item](QWidget* view) { ChooseFromMenu(view, item); }; };
  const struct {
    const char* name;
    std::function<void(QWidget*)> replace;
    std::string result;
    std::function<void(QWidget*)> undo;
    std::function<void(QWidget*)> redo;
    bool copies = false;
  } cases[] = {
      {"Ctrl+Y", typeOver, "kl", [](QWidget* view) { Press(view, Qt::CTRL | Qt::Key_Z, 2); },
       [&](QWidget* view) { Press(view, redoKeys[0], 2); }},
      {"Ctrl+Shift+Z", typeOver, "kl", [](QWidget* view) { Press(view, Qt::CTRL | Qt::Key_Z, 2); },
       [&](QWidget* view) { Press(view, redoKeys[1], 2); }},
      {"the menu's Cut", menuItem("edit-cut"), "", menuItem("edit-undo"), menuItem("edit-redo"), true},
      {"the menu's Delete", menuItem("edit-delete"), "", menuItem("edit-undo"), menuItem("edit-redo")},
      {"the menu's Paste", menuItem("edit-paste"), "pasted", menuItem("edit-undo"), menuItem("edit-redo")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::clipboard()->setText("pasted");
    text->SetValue(large, BoxFormat::kUtf8);
    QPlainTextEdit* view = text->WholeView();
    WaitUntilAllIn(*text);
    view->selectAll();
    c.replace(view);
    EXPECT_TRUE(text->Value(BoxFormat::kUtf8) == c.result);
    EXPECT_TRUE(QApplication::clipboard()->text() == (c.copies ? QString::fromStdString(large).replace("\r\n", "\n") : "pasted"));
    for (int round = 0; round < 2; ++round) {
      c.undo(view);
      WaitUntilAllIn(*text);
      const RichTextBox::Given* unedited = text->UneditedValue();
      EXPECT_TRUE(unedited && *unedited->bytes == large);
      c.redo(view);
      EXPECT_TRUE(text->Value(BoxFormat::kUtf8) == c.result);
    }
  }
}

// After the font dialog has given the focus back to Select, Enter takes the
// fonts instead of opening the dialog again.
TEST_F(WindowKeysTest, EnterAfterTheFontDialogTakesTheFonts) {
  QWidget* fonts = OpenBy(window_->btFonts, "wFonts");
  ASSERT_NE(fonts, nullptr);
  auto* select = fonts->findChild<QPushButton*>("btBrowAnsiFont");
  ASSERT_NE(select, nullptr);
  prompts_.AnswerFonts({FontChoice{"Chosen", 20}});
  select->setFocus();
  QTest::keyClick(select, Qt::Key_Space);
  ASSERT_EQ(prompts_.fontStarts().size(), 1u);
  const QPointer<QWidget> open = fonts;
  Type(Qt::Key_Return);
  EXPECT_EQ(prompts_.fontStarts().size(), 1u);  // no second dialog
  EXPECT_FALSE(IsOpen(open));
  EXPECT_EQ(oSys_->hFonts.at("Ansi").Name, "Chosen");
  EXPECT_EQ(oSys_->hFonts.at("Ansi").Size, 20);
}

}  // namespace
}  // namespace veltrana

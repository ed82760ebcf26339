/*
 * Tests the window kit's building blocks: radio groups under keys and clicks, font-based layout
 * scaling, file dialog filter text, window-level key bindings, message box code mapping and status
 * updates that can raise a run break. Most tests build widgets on a bare parent QWidget and drive
 * them with QTest key and mouse events. FakePrompts records each message shown and gives back
 * queued answers in order. The status test installs a process-wide status item and must clear it
 * again before its label is destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "FakePrompts.h"
#include "FrontEnd.h"
#include "ModalDriver.h"
#include "WindowKit.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

// Builds the option list a RadioGroup takes from string literals, keeping their order.
List<std::string> Options(std::initializer_list<const char*> texts) {
  List<std::string> list;
  for (const char* text : texts) list.push_back(text);
  return list;
}

// The arrow keys move the choice round the group, passing a disabled option;
// TAB stops at the chosen option only (the first when none is chosen).
TEST(RadioGroupTest, ArrowsChooseAndTheGroupIsOneTabStop) {
  QWidget window;
  RadioGroup group(&window, "rgMarkType", Options({"a", "b", "c"}), 0, 10, 10, 60);
  // Collects the 1-based positions of options that accept TAB focus, so each check sees the
  // group's current tab stops.
  const auto stops = [&] {
    std::vector<int> positions;
    for (int n = 1; n <= group.Count(); ++n) {
      if (group.Option(n)->focusPolicy() & Qt::TabFocus) positions.push_back(n);
    }
    return positions;
  };
  // The group starts with value 0, so the first option is the stop.
  EXPECT_EQ(stops(), std::vector<int>{1});
  group.Option(2)->setEnabled(false);
  // With option 2 disabled, Down from 1 skips to 3, Right from 3 wraps to 1, Up from 1 wraps to 3
  // and Left from 3 skips back to 1.
  const std::pair<Qt::Key, int> presses[] = {{Qt::Key_Down, 3}, {Qt::Key_Right, 1}, {Qt::Key_Up, 3}, {Qt::Key_Left, 1}};
  int from = 1;
  for (const auto& [key, expected] : presses) {
    QTest::keyClick(group.Option(from), key);
    EXPECT_EQ(group.Value(), expected) << key;
    EXPECT_EQ(stops(), std::vector<int>{expected});
    from = expected;
  }
}

// Design pixels scale by the font: a larger font gives larger places whose
// edges still meet, and window sizes lose and regain their frame.
TEST(LayoutScaleTest, ScalesByTheFontAndKeepsEdgesTogether) {
  QFont small = QApplication::font();
  small.setPointSize(9);
  QFont large = small;
  large.setPointSize(18);
  const LayoutScale one(small);
  const LayoutScale two(large);
  // Doubling the point size must more than multiply each axis factor by 1.5.
  EXPECT_GT(two.x(), one.x() * 1.5);
  EXPECT_GT(two.y(), one.y() * 1.5);
  for (const LayoutScale& scale : {one, two}) {
    // The left rect ends at design 43 across and 35 down, where the right one starts, so scaled
    // edges must touch with no gap or overlap.
    const QRect left = scale.Rect({10, 10, 33, 25});
    const QRect right = scale.Rect({43, 35, 20, 25});
    EXPECT_EQ(left.right() + 1, right.left());
    EXPECT_EQ(left.bottom() + 1, right.top());
    // ClientSize removes the frame before scaling and WindowSize must give it back exactly.
    EXPECT_EQ(scale.WindowSize(scale.ClientSize(470, 620)), QSize(470, 620));
    EXPECT_EQ(scale.ClientSize(470, 620),
              QSize(scale.X(470 - LayoutScale::kFrameWidth), scale.Y(620 - LayoutScale::kFrameHeight)));
  }
}

TEST(FileDialogTest, FiltersShowTheirPatternsOnce) {
  List<FileSpec> filters;
  filters.push_back({"Text Files (*.txt)", "*.txt"});
  filters.push_back({"Ini Files", "*.ini;*.cfg"});
  // A label that already holds its pattern gains nothing; otherwise the semicolon list is added in
  // parentheses with spaces.
  EXPECT_EQ(FilterText(filters), "Text Files (*.txt);;Ini Files (*.ini *.cfg)");
}

TEST(RadioGroupTest, ChoosesClearsAndReportsChanges) {
  QWidget window;
  RadioGroup group(&window, "rgInType", Options({"&File", "&Text"}), 2, 20, 85, 45, 30);
  EXPECT_EQ(group.objectName(), "rgInType");
  EXPECT_EQ(group.Value(), 2);
  const LayoutScale scale = LayoutScale::Of(&window);
  // Both design positions are scaled separately, so 85 + 30 places the second option relative to
  // the group after rounding.
  EXPECT_EQ(group.Option(2)->geometry().y(), scale.Y(115) - scale.Y(85));

  QSignalSpy changes(&group, &RadioGroup::changed);
  QTest::mouseClick(group.Option(1), Qt::LeftButton);
  EXPECT_EQ(group.Value(), 1);
  QTest::mouseClick(group.Option(1), Qt::LeftButton);  // a second click keeps the choice
  EXPECT_EQ(group.Value(), 1);
  group.SetValue(0);
  EXPECT_EQ(group.Value(), 0);
  // Only two signals: the repeated click on a chosen option emits nothing.
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[0][0].toInt(), 1);
  EXPECT_EQ(changes[1][0].toInt(), 0);
}

TEST(KeyBindingsTest, TakesBoundKeysAheadOfTheFocusedControl) {
  QWidget window;
  auto* box = MakeTextBox(&window, "tbInputFile", "", {70, 85, 450, 22});
  KeyBindings keys(&window);
  int converts = 0;
  keys.Bind(Qt::Key_Return, [&] { ++converts; });
  window.show();
  window.activateWindow();
  // Keys reach the bindings only once the window is active.
  ASSERT_TRUE(WaitUntilActive(window));
  box->setFocus();

  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(box, 'a');
  // Return and keypad Enter run the action and never reach the box; 'a' and Shift+Return do, and
  // Shift+Return adds no text.
  QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);  // a modifier frees the key
  EXPECT_EQ(converts, 2);
  EXPECT_EQ(box->text(), "a");

  keys.Unbind(Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(converts, 2);
}

TEST(MessageServicesTest, ButtonSetsIconsAndAnswers) {
  struct Case {
    int defaultButton, icon, set, answer, expected;
    Prompts::Icon shownIcon;
    Prompts::Buttons shownButtons;
  };
  const Case cases[] = {
      {1, 0, 0, 1, 1, Prompts::Icon::kNone, Prompts::Buttons::kOk},
      {2, 2, 2, 2, 2, Prompts::Icon::kInformation, Prompts::Buttons::kOkCancel},
      {1, 3, 3, 1, 1, Prompts::Icon::kExclamation, Prompts::Buttons::kYesNo},
      {3, 4, 4, 3, 3, Prompts::Icon::kStop, Prompts::Buttons::kYesNoCancel},  // closed by Esc
      {1, 1, 5, 2, 2, Prompts::Icon::kQuestion, Prompts::Buttons::kRetryCancel},
      {9, 9, 7, 1, 1, Prompts::Icon::kQuestion, Prompts::Buttons::kOk},  // unknown codes
  };
  for (const Case& c : cases) {
    FakePrompts prompts;
    prompts.AnswerMessages({c.answer});
    // The answer comes back as given; icon 1 maps to the question icon and set 5 to retry/cancel,
    // while unknown codes 9 and 7 fall back to question and OK.
    EXPECT_EQ(C_MSGRESP("text", "caption", c.defaultButton, c.icon, c.set), c.expected);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].icon, c.shownIcon) << "icon " << c.icon;
    EXPECT_EQ(prompts.shown()[0].buttons, c.shownButtons) << "set " << c.set;
  }
  FakePrompts prompts;
  prompts.AnswerMessages({1, 2});
  EXPECT_EQ(MSGYESNOCANCEL(), 1);
  // Answers are used in order, so 2 here makes the OK/Cancel prompt return false.
  EXPECT_FALSE(MSGOKCANCEL("Stop conversion?", "Title"));
  EXPECT_EQ(prompts.shown()[1].text, "Stop conversion?");
  EXPECT_EQ(prompts.shown()[1].title, "Title");
}

TEST(StatTest, RaisesARequestedBreakOnlyAfterProcessingEvents) {
  ElidingLabel item;
  SetStatusItem(&item);
  bool processed = false;
  // A queued call runs only when events are processed, which STAT must do before it checks for a
  // break.
  QMetaObject::invokeMethod(
      &item,
      [&] {
        processed = true;
        RequestRunBreak();
      },
      Qt::QueuedConnection);
  EXPECT_THROW(STAT("Reading input"), RunBreak);
  EXPECT_TRUE(processed);
  EXPECT_EQ(item.text(), "Reading input");
  // The break request is cleared by the throw, so a second STAT passes.
  EXPECT_NO_THROW(STAT("Writing output"));  // the request is used up
  STATEND("done");
  EXPECT_EQ(item.text(), "done");
  // Clears the global status item before the local label is destroyed.
  SetStatusItem(nullptr);
}

}  // namespace
}  // namespace veltrana

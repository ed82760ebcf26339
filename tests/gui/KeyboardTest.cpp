// The keyboard in the main window: TAB and Shift+TAB walk the controls in
// their order, a text box takes a TAB only with Ctrl, and the accelerator
// that several controls share moves the focus among them in turn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "MainWindow.h"

namespace veltrana {
namespace {

class KeyboardTest : public testing::Test {
 protected:
  KeyboardTest() : window(oSys, "") {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  static std::string Focused() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "(none)";
    // A radio option stands for its group.
    if (qobject_cast<QRadioButton*>(focus)) focus = focus->parentWidget();
    return focus->objectName().toStdString();
  }

  // The controls the focus visits from btConvert with `key`.
  std::vector<std::string> Walk(Qt::KeyboardModifiers modifiers, size_t count) {
    window.btConvert->setFocus();
    std::vector<std::string> visited;
    for (size_t n = 0; n < count; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      visited.push_back(Focused());
    }
    return visited;
  }

  Sys oSys{false};
  MainWindow window;
};

// Every pane on Text: the file boxes and Browse buttons are off.
TEST_F(KeyboardTest, TabWalksTheControlsInTheirOrderAndShiftTabBack) {
  const std::vector<std::string> forward = {
      "btCycle",     "btFonts",       "btHelp",    "btExit",       "btSelectType",
      "rgInType",    "ebInputText",   "btExpandInput", "rgErrType", "ebErrorText",
      "btExpandError", "rgOutType",   "ebOutputText", "btExpandOutput", "btConvert"};
  EXPECT_EQ(Walk(Qt::NoModifier, forward.size()), forward);
  std::vector<std::string> backward(forward.rbegin() + 1, forward.rend());
  backward.push_back("btConvert");
  EXPECT_EQ(Walk(Qt::ShiftModifier, backward.size()), backward);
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

}  // namespace
}  // namespace veltrana

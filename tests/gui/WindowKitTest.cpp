#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "FakePrompts.h"
#include "FrontEnd.h"
#include "WindowKit.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

List<std::string> Options(std::initializer_list<const char*> texts) {
  List<std::string> list;
  for (const char* text : texts) list.push_back(text);
  return list;
}

TEST(RadioGroupTest, ChoosesClearsAndReportsChanges) {
  QWidget window;
  RadioGroup group(&window, "rgInType", Options({"&File", "&Text"}), 2, 20, 85, 45, 30);
  EXPECT_EQ(group.objectName(), "rgInType");
  EXPECT_EQ(group.Value(), 2);
  EXPECT_EQ(group.Option(2)->geometry().y(), 30);

  QSignalSpy changes(&group, &RadioGroup::changed);
  QTest::mouseClick(group.Option(1), Qt::LeftButton);
  EXPECT_EQ(group.Value(), 1);
  QTest::mouseClick(group.Option(1), Qt::LeftButton);  // a second click keeps the choice
  EXPECT_EQ(group.Value(), 1);
  group.SetValue(0);
  EXPECT_EQ(group.Value(), 0);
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->setFocus();

  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(box, 'a');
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
    EXPECT_EQ(C_MSGRESP("text", "caption", c.defaultButton, c.icon, c.set), c.expected);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].icon, c.shownIcon) << "icon " << c.icon;
    EXPECT_EQ(prompts.shown()[0].buttons, c.shownButtons) << "set " << c.set;
  }
  FakePrompts prompts;
  prompts.AnswerMessages({1, 2});
  EXPECT_EQ(MSGYESNOCANCEL(), 1);
  EXPECT_FALSE(MSGOKCANCEL("Stop conversion?", "Title"));
  EXPECT_EQ(prompts.shown()[1].text, "Stop conversion?");
  EXPECT_EQ(prompts.shown()[1].title, "Title");
}

TEST(StatTest, RaisesARequestedBreakOnlyAfterProcessingEvents) {
  QLabel item;
  SetStatusItem(&item);
  bool processed = false;
  QMetaObject::invokeMethod(&item, [&] { processed = true; RequestRunBreak(); }, Qt::QueuedConnection);
  EXPECT_THROW(STAT("Reading input"), RunBreak);
  EXPECT_TRUE(processed);
  EXPECT_EQ(item.text(), "Reading input");
  EXPECT_NO_THROW(STAT("Writing output"));  // the request is used up
  STATEND("done");
  EXPECT_EQ(item.text(), "done");
  SetStatusItem(nullptr);
}

}  // namespace
}  // namespace veltrana

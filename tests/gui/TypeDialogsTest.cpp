/*
 * Tests that drive the conversion type window and its subtype windows through Qt test input and
 * then check the `Sys` settings those windows leave behind. Each test fills `settings`, registers
 * a step with WhenShown and then makes the call that shows the window. Because that call returns
 * only once the window closes, the step must be registered first and must end by closing the
 * window. A subtype window opened from inside a step needs its own WhenShown, registered before
 * the click or key that opens it. FakePrompts records the messages and file dialogs instead of
 * showing them, and the results are checked after the call returns.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FakePrompts.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TempFolder.h"
#include "TypeDialogs.h"
#include "VeltranaConvert.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

using Step = std::function<void(QDialog&)>;

// Runs `step` on the modal window named `name` once it has the keyboard.
void WhenShown(const char* name, Step step) {
  WhenModalShown(
      [=](QWidget* modal) {
        auto* shown = qobject_cast<QDialog*>(modal);
        // ASSERT_NE inside the lambda only leaves the lambda, so `step` is skipped when the modal
        // widget is not a QDialog, and the failure is tagged with the expected window name.
        ASSERT_NE(shown, nullptr) << name;
        step(*shown);
      },
      5000, name);
}

// Counts and closes every subtype window other than `open` that comes up
// while it lives.
class UnexpectedSubtypeWindows {
 public:
  // With the default null every subtype window counts; a test that already has one open passes it
  // so that it is not counted against itself.
  explicit UnexpectedSubtypeWindows(const QWidget* open = nullptr) {
    // The timer polls the active modal widget every 10 ms. A match is rejected so that whatever
    // call opened it can return and the test is not left waiting on it.
    QObject::connect(&timer_, &QTimer::timeout, [this, open] {
      auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (shown && shown != open && shown->objectName() == "wSubType") {
        ++count_;
        shown->reject();
      }
    });
    timer_.start(10);
  }

  // The count after giving a late window time to come up.
  int Count() {
    // qWait keeps the event loop running so the timer can fire; a window opened by a queued event
    // would otherwise come up after the count was read.
    QTest::qWait(300);
    return count_;
  }

 private:
  // The timer belongs to the object, so polling stops when the object goes out of scope at the end
  // of the step.
  QTimer timer_;
  int count_ = 0;
};

// findChild searches all descendants by object name. A missing control records a failure tagged
// with its name, and null is still returned to the caller.
template <typename Control = QWidget>
Control* Find(QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// mouseClick with no position clicks the centre of the button.
void Click(QWidget& window, const char* name) {
  QTest::mouseClick(Find<QAbstractButton>(window, name), Qt::LeftButton);
}

// Clicks an option on its indicator: a click on a wide option beyond its
// caption misses it.
void Choose(QWidget& window, const char* group, int position) {
  // Option is given the position the test expects back as the group's value. The click lands 6 px
  // from the option's left edge at half its height.
  QRadioButton* option = Find<RadioGroup>(window, group)->Option(position);
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// A split group that holds none of the current choice reports 0, as the split-list cases show.
int ValueOf(QWidget& window, const char* group) { return Find<RadioGroup>(window, group)->Value(); }

QString LabelText(QWidget& window, const char* name) { return Find<QLabel>(window, name)->text(); }

// The subtype text of a type with the selectors of `settings`.
QString SubtypeText(Sys settings, int type) {
  // `settings` is a copy, so setting the type here leaves the caller's settings untouched.
  settings.nConvType = type;
  std::string text;
  CONVTYPELABEL(settings, &text);
  return Q(text);
}

// Row carries the vertical coordinate and Col the horizontal one.
Geometry Centre(int row, int col) {
  Geometry geometry;
  geometry.Row = row;
  geometry.Col = col;
  return geometry;
}

// Where a window's centre is on the screen, its frame left out.
Geometry CentreOf(const QWidget& window) {
  // geometry() of a top-level widget excludes its frame. A 200x100 client area at (100, 50) gives
  // Row 100 and Col 200.
  const QRect client = window.geometry();
  return Centre(client.y() + client.height() / 2, client.x() + client.width() / 2);
}

// clang-format off
const char* const kLabels[] = {
    "laKey2UniDev",   "laUniDev2Key", "laRem2UniDev", "laUniDev2Rem", "laKey2UniTrans",
    "laUniTrans2Key", "laKey2Encode", "laEncode2Key", "laKey2Ascii",  "laAscii2Key",
    "laCustConv",     "laSortUniAsc", "laSylCount",   "laEntityCode", "laUniUtf8",
    "laUniAnsiConv",  "laUnicodeMark",
};
// clang-format on

class TypeDialogsTest : public testing::Test {
 protected:
  // Runs the type window on `settings`, driven by `step`.
  void RunTypeWindow(Step step) {
    // Registered before SELECTTYPE because that call shows the window and returns only after the
    // step has closed it.
    WhenShown("wConvType", std::move(step));
    SELECTTYPE(nullptr, "Conversion Type and Subtype", settings);
  }

  // Runs the subtype window of `type` on `settings` without a type window,
  // driven by `step`.
  void RunSubtypeWindow(int type, Step step) {
    // Same order as RunTypeWindow: the step is in place before SELECTSUBTYPE shows the window.
    WhenShown("wSubType", std::move(step));
    SELECTSUBTYPE(nullptr, settings, type);
  }

  Sys settings{false};
};

// Only the current type's label carries text, and every size and place is checked through the
// window's LayoutScale against design units.
TEST_F(TypeDialogsTest, TypeWindowShowsTheCurrentTypeAndItsSubtypeOnly) {
  settings.nConvType = 13;
  RunTypeWindow([&](QDialog& window) {
    EXPECT_EQ(window.windowTitle(), "Conversion Type and Subtype");
    const LayoutScale scale = LayoutScale::Of(&window);
    // The window's size, taken back through the scale, must be the design size of 610x570. Equal
    // minimum and maximum sizes then keep it fixed.
    EXPECT_EQ(scale.WindowSize(window.size()), QSize(610, 570));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Find<QWidget>(window, "frConvType")->geometry(), scale.Rect({10, 10, 580, 480}));
    auto* types = Find<RadioGroup>(window, "rgConvType");
    EXPECT_EQ(types->Count(), 18);
    EXPECT_EQ(types->Value(), 13);
    EXPECT_EQ(types->geometry().topLeft(), scale.Rect({20, 30, 0, 0}).topLeft());
    // The second option's offset inside the group is the design row 55 minus the group's row 30,
    // each scaled separately so that their rounding matches the window's.
    EXPECT_EQ(types->Option(2)->geometry().y(), scale.Y(55) - scale.Y(30));
    for (int n = 1; n <= 17; ++n) {
      const QRect place = Find<QLabel>(window, kLabels[n - 1])->geometry();
      // Heights are zeroed because labels keep their natural height. Label n sits at design row 35
      // + 25(n-1), so label 13 sits at row 335.
      EXPECT_EQ(QRect(place.x(), place.y(), place.width(), 0), scale.Rect({325, 35 + 25 * (n - 1), 240, 0}));
      // Only the label of type 13, the current type, shows the subtype text; all others are empty.
      EXPECT_EQ(LabelText(window, kLabels[n - 1]), n == 13 ? SubtypeText(settings, 13) : "") << kLabels[n - 1];
    }
    EXPECT_FALSE(LabelText(window, "laSylCount").isEmpty());
    const struct {
      const char* name;
      const char* caption;
      int col;
      bool enabled;
    } buttons[] = {{"btExit", "&OK", 135, true},
                   {"btQuit", "&Cancel", 230, true},
                   {"btSubtype", "&Subtype F2", 325, true},
                   {"btHelp", "&Help", 420, true}};
    for (const auto& button : buttons) {
      auto* control = Find<QAbstractButton>(window, button.name);
      EXPECT_EQ(control->text(), button.caption);
      EXPECT_EQ(control->geometry(), scale.Rect({button.col, 500, 70, 25})) << button.name;
      EXPECT_EQ(control->isEnabled(), button.enabled) << button.name;
    }
    // Cancel closes the window so that SELECTTYPE returns.
    Click(window, "btQuit");
  });
}

// The 17 labels cover types 1 to 17, so type 18 has no label of its own and must bring up no
// subtype window.
TEST_F(TypeDialogsTest, Type18OpensNoSubtypeWindowAndEmptiesEveryLabel) {
  RunTypeWindow([&](QDialog& window) {
    // Starting from the default settings, the first label is expected to hold text, so the
    // emptying below is a real change.
    ASSERT_FALSE(LabelText(window, "laKey2UniDev").isEmpty());
    UnexpectedSubtypeWindows unexpected;
    Choose(window, "rgConvType", 18);
    EXPECT_EQ(unexpected.Count(), 0);
    for (const char* label : kLabels) EXPECT_EQ(LabelText(window, label), "") << label;
    Click(window, "btExit");
  });
  // OK stores type 18, and the type and subtype texts come out equal.
  EXPECT_EQ(settings.nConvType, 18);
  EXPECT_EQ(settings.cConvType, settings.cSubType);
}

// The control-file page: its copy carries the custom conversion's label
// although another type was chosen before, Read shows the reader's message
// or its UTF-8 report of bad lines, and OK takes the file and its title.
TEST_F(TypeDialogsTest, ControlFilePageReadsAndChecksAControlFile) {
  TempFolder folder;
  std::ofstream(folder / "bad.ini", std::ios::binary) << "TITLE=Bad & more\n[SUBSTITUTIONS]\n[\xE0\xA4\x95]\n\"a\"\n";
  std::ofstream(folder / "good.ini", std::ios::binary) << "TITLE=Good\n[SUBSTITUTIONS]\na b\n";
  // Relative file names such as "bad.ini" are read from the default folder, which is why old.ini,
  // never written there, cannot be found.
  settings.cDefFolder = folder.Path();
  settings.cCustFile = "old.ini";
  settings.cCustTitle = "Old";
  // A type other than 11 is current, so the page title must come from the custom conversion and
  // not from the type that was current before.
  settings.nConvType = 5;
  FakePrompts prompts;
  RunTypeWindow([&](QDialog& window) {
    // Registered before Choose below, because choosing type 11 brings up this page.
    WhenShown("wSubType", [&](QDialog& page) {
      EXPECT_EQ(page.windowTitle(), "Custom conversion");
      auto* file = Find<QLineEdit>(page, "tbCustFile");
      auto* title = Find<QLineEdit>(page, "tbCustTitle");
      auto* errors = Find<RichTextBox>(page, "ebErrorText");
      EXPECT_EQ(file->text(), "old.ini");
      EXPECT_EQ(title->text(), "Old");
      EXPECT_TRUE(title->isReadOnly());

      // The missing old.ini gives exactly one message. The title is then cleared and the report
      // left blank, while the status still reads "Control file read".
      Click(page, "btReadCust");
      ASSERT_EQ(prompts.shown().size(), 1u);
      EXPECT_EQ(prompts.shown()[0].text, "Cannot find control file\r\nold.ini.");
      EXPECT_EQ(prompts.shown()[0].title, "Custom conversion");
      EXPECT_EQ(title->text(), "");
      EXPECT_TRUE(errors->IsBlank());
      EXPECT_EQ(Find<QLabel>(page, "STATUSITEM")->text(), "Control file read");

      file->setText("bad.ini");
      // bad.ini is read: the message counts its invalid lines and the title keeps its "&" as plain
      // text.
      Click(page, "btReadCust");
      EXPECT_EQ(prompts.shown().back().text,
                "Custom conversion control file bad.ini:\r\nOut of 5 lines, 2 were invalid.");
      EXPECT_EQ(title->text(), "Bad & more");
      const std::string report = errors->Value(BoxFormat::kUtf8);
      EXPECT_NE(report.find("Errors in custom conversion control file bad.ini"), std::string::npos) << report;
      EXPECT_NE(report.find("Line 3: [\xE0\xA4\x95]"), std::string::npos) << report;
      // Typing into the file box clears the title, so a title read from one file is not kept for a
      // different file.
      QTest::keyClicks(file, "x");
      EXPECT_EQ(title->text(), "");

      // The fake open dialog will return good.ini. Its recorded text is the folder it was opened
      // in, the default folder.
      prompts.AnswerFiles({folder / "good.ini"});
      Click(page, "btBrowCust");
      EXPECT_EQ(prompts.shown().back().kind, "open");
      EXPECT_EQ(prompts.shown().back().title, "Control File");
      EXPECT_EQ(prompts.shown().back().text, folder.Path());
      // U8 turns the box's text into a std::string so it can be compared with the path.
      EXPECT_EQ(U8(file->text()), folder / "good.ini");
      Click(page, "btExit");
    });
    // The page's step ends with OK, after which the type window's label for type 11 shows the
    // title of good.ini.
    Choose(window, "rgConvType", 11);
    EXPECT_EQ(LabelText(window, "laCustConv"), "Good");
    Click(window, "btExit");
  });
  EXPECT_EQ(settings.nConvType, 11);
  EXPECT_EQ(settings.cCustFile, folder / "good.ini");
  EXPECT_EQ(settings.cCustTitle, "Good");
  // The folder of the chosen file becomes the default folder, stored with a trailing "/".
  EXPECT_EQ(settings.cDefFolder, folder.Path() + "/");
  // The subtype text joins "Custom conversion - " with the file's title.
  EXPECT_EQ(settings.cSubType, "Custom conversion - Good");
}

// F2 browses and F3 reads; OK takes a file that cannot be read, with the
// title the reader gave; Cancel takes nothing.
TEST_F(TypeDialogsTest, ControlFilePageKeysAndOkTakeTheFileEvenUnread) {
  FakePrompts prompts;
  settings.cCustTitle = "Old";
  RunSubtypeWindow(11, [&](QDialog& page) {
    // F2 browses, and the fake dialog returns a path that does not exist.
    prompts.AnswerFiles({"/nowhere/rules.ini"});
    QTest::keyClick(&page, Qt::Key_F2);
    EXPECT_EQ(Find<QLineEdit>(page, "tbCustFile")->text(), "/nowhere/rules.ini");
    QTest::keyClick(&page, Qt::Key_F3);
    // Texts records the browse dialog's starting folder first, then the read failure raised by F3.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{settings.cDefFolder, "Cannot find control file\r\n/nowhere/rules.ini."}));
    Find<QLineEdit>(page, "tbCustFile")->setText("missing.ini");
    // Cancel leaves the unread name behind, so the file stays empty and the title stays "Old".
    Click(page, "btQuit");
  });
  EXPECT_EQ(settings.cCustFile, "");
  EXPECT_EQ(settings.cCustTitle, "Old");
  RunSubtypeWindow(11, [](QDialog& page) {
    Find<QLineEdit>(page, "tbCustFile")->setText("missing.ini");
    // Return acts as OK, which reads the file again: that adds the third text, and the file is
    // taken anyway with an empty title and lCustRead false.
    QTest::keyClick(&page, Qt::Key_Return);
  });
  EXPECT_EQ(prompts.Texts().back(), "Cannot find control file\r\nmissing.ini.");
  // One FakePrompts covers both runs, so this count includes the first run's browse and read
  // prompts.
  EXPECT_EQ(prompts.Texts().size(), 3u);
  EXPECT_EQ(settings.cCustFile, "missing.ini");
  EXPECT_EQ(settings.cCustTitle, "");
  EXPECT_FALSE(settings.lCustRead);
}

// F4 opens the report of bad lines in an expanded window that the page owns,
// so that it takes input while the page is open.
TEST_F(TypeDialogsTest, ControlFilePageExpandsItsReport) {
  RunSubtypeWindow(11, [](QDialog& page) {
    Find<RichTextBox>(page, "ebErrorText")->setPlainText("Line 2 is invalid");
    QTest::keyClick(&page, Qt::Key_F4);
    // Searched under the page, because the expanded window is created as the page's child.
    auto* expanded = page.findChild<QWidget*>("wExpandErr");
    ASSERT_NE(expanded, nullptr);
    EXPECT_TRUE(expanded->isVisible());
    EXPECT_EQ(expanded->findChild<RichTextBox*>("ebExpandText")->toPlainText(), "Line 2 is invalid");
    // Closed first so that Cancel can close the page and SELECTSUBTYPE can return.
    expanded->close();
    Click(page, "btQuit");
  });
}

// Cancel drops every change, OK keeps them; either way the type window's
// centre is stored, while the subtype window's centre only comes with OK.
TEST_F(TypeDialogsTest, CancelDropsTheWorkingCopyAndOkKeepsIt) {
  // Cancel runs first and OK second, each on a fresh copy of `before`, so the two outcomes do not
  // affect each other.
  for (const bool ok : {false, true}) {
    Sys before(false);
    // `before` goes through CONVTYPELABEL so its cSubType can be compared with the result at the
    // end.
    CONVTYPELABEL(before);
    settings = before;
    Geometry closedCentre;
    // The expected label for type 5 with unit type 2 is built on a copy, leaving `before` as the
    // baseline.
    const QString chosenText = [&] {
      Sys chosen = before;
      chosen.nUnitType = 2;
      return SubtypeText(chosen, 5);
    }();
    Geometry subtypeCentre;
    RunTypeWindow([&](QDialog& window) {
      WhenShown("wSubType", [&](QDialog& subtype) {
        Choose(subtype, "rgUnitType", 2);
        // Moved to a known place before its centre is taken, so the stored centre can be told
        // apart from any earlier one.
        subtype.move(30, 40);
        subtypeCentre = CentreOf(subtype);
        Click(subtype, "btExit");
      });
      Choose(window, "rgConvType", 5);
      EXPECT_EQ(LabelText(window, "laKey2UniTrans"), chosenText);
      EXPECT_EQ(LabelText(window, "laKey2UniDev"), "");
      window.move(100, 50);
      closedCentre = CentreOf(window);
      // Both outcomes store the type window's centre, but only OK also keeps the nested subtype
      // window's centre and its choices.
      Click(window, ok ? "btExit" : "btQuit");
    });
    EXPECT_EQ(settings.hWindows.at("wConvType"), closedCentre);
    EXPECT_EQ(settings.nConvType, ok ? 5 : before.nConvType) << "ok " << ok;
    EXPECT_EQ(settings.nUnitType, ok ? 2 : before.nUnitType) << "ok " << ok;
    EXPECT_EQ(settings.hWindows.at("wSubType"), ok ? subtypeCentre : before.hWindows.at("wSubType")) << "ok " << ok;
    EXPECT_EQ(settings.cSubType != before.cSubType, ok) << "ok " << ok;
  }
}

TEST_F(TypeDialogsTest, KeysActLikeTheButtons) {
  settings.nConvType = 7;
  settings.nCharType = 1;
  RunTypeWindow([&](QDialog& window) {
    WhenShown("wSubType", [](QDialog& subtype) {
      Choose(subtype, "rgCharType", 3);
      // Escape cancels, so choice 3 is dropped.
      QTest::keyClick(&subtype, Qt::Key_Escape);
    });
    QTest::keyClick(&window, Qt::Key_F2);
    // Keys go to the active window, so the test waits until the type window has the focus back
    // before sending the next key.
    ASSERT_TRUE(WaitUntilActive(window));  // back from the subtype window
    WhenShown("wSubType", [](QDialog& subtype) {
      Choose(subtype, "rgCharType", 4);
      // Return on the radio group acts as OK and takes choice 4.
      QTest::keyClick(Find<QWidget>(subtype, "rgCharType"), Qt::Key_Return);
    });
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_TRUE(WaitUntilActive(window));
    // Return on the type window acts as OK and commits the subtype's choice.
    QTest::keyClick(&window, Qt::Key_Return);
  });
  EXPECT_EQ(settings.nCharType, 4);
}

// Enter presses the focused push button, and OK from anywhere else. Each
// case changes the page (the Key copy box of type 1, the starting column of
// type 12) and tells whether OK took the change.
TEST_F(TypeDialogsTest, EnterPressesTheFocusedButtonElseOk) {
  // Each case gives a subtype type, the widget that gets Return, whether OK took the change, and
  // whether Help was pressed.
  struct Case {
    int type;
    const char* focus;
    bool applied;
    bool help;
  };
  // clang-format off
  const Case cases[] = {{1, "btQuit", false, false},  {1, "btHelp", false, true},
                        {1, "btExit", true, false},   {1, "cbKeyCopy", true, false},
                        {12, "tbBegCol", true, false}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    // Both fields are reset each round, because a case that ends in OK changes them.
    settings.lKeyCType = false;
    settings.nBegCol = 1;
    RunSubtypeWindow(c.type, [&](QDialog& window) {
      // The Key copy box is ticked by a click before Return, so Return on the box itself can be
      // seen not to toggle it back.
      if (c.type == 1) Click(window, "cbKeyCopy");
      if (c.type == 12) Find<QLineEdit>(window, "tbBegCol")->setText("5");
      QWidget* focus = Find(window, c.focus);
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Return);
      // The window stays open after Return only when Return pressed Help.
      EXPECT_EQ(window.isVisible(), c.help);
      if (c.type == 1) {
        EXPECT_TRUE(Find<QCheckBox>(window, "cbKeyCopy")->isChecked());
      }
      QWidget* viewer = nullptr;
      // The help viewer is looked for among the top-level widgets by its object name.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "wHelpViewer" && top->isVisible()) viewer = top;
      }
      EXPECT_EQ(viewer != nullptr, c.help);
      if (viewer) viewer->close();
      // A window still open after Help is cancelled so that the call can return.
      if (window.isVisible()) Click(window, "btQuit");
    });
    // Type 1 checks the Key copy flag, and type 12 checks the starting column.
    EXPECT_EQ(c.type == 1 ? settings.lKeyCType : settings.nBegCol == 5, c.applied);
  }
}

// One value spans two or three groups, numbered on from the end of the group to its left. Type 1:
// left holds 6 and middle 9, so 8 shows as middle 2 and 21 as right 6. Type 3: left holds 8, so 9
// shows as right 1 and right 5 gives 13.
TEST_F(TypeDialogsTest, SplitListsShowAndTakeOneChoiceAcrossTheirGroups) {
  struct Case {
    int type;
    // A pointer to the Sys field the case reads and writes, so one table can cover both nKeyType
    // and nRemType.
    int Sys::*selector;
    int current;
    std::vector<int> shown;  // the value of each group, left to right
    const char* group;
    int position;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {1, &Sys::nKeyType, 8, {0, 2, 0}, "rgLTypes", 1, 1},
      {2, &Sys::nKeyType, 3, {3, 0, 0}, "rgRTypes", 2, 6 + 9 + 2},
      {1, &Sys::nKeyType, 21, {0, 0, 6}, "rgMTypes", 1, 7},
      {3, &Sys::nRemType, 9, {0, 1}, "rgLTypes", 8, 8},
      {4, &Sys::nRemType, 2, {2, 0}, "rgRTypes", 5, 13},
  };
  // clang-format on
  for (const Case& c : cases) {
    settings.*c.selector = c.current;
    RunSubtypeWindow(c.type, [&](QDialog& window) {
      const char* const three[] = {"rgLTypes", "rgMTypes", "rgRTypes"};
      const char* const two[] = {"rgLTypes", "rgRTypes"};
      // The number of shown values decides whether the window is expected to have two groups or
      // three.
      const char* const* groups = c.shown.size() == 3 ? three : two;
      for (size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(ValueOf(window, groups[i]), c.shown[i]) << "type " << c.type << " " << groups[i];
      }
      Choose(window, c.group, c.position);
      for (size_t i = 0; i < c.shown.size(); ++i) {
        // After the click only the chosen group holds a value; every other group reads 0.
        EXPECT_EQ(ValueOf(window, groups[i]), groups[i] == std::string(c.group) ? c.position : 0);
      }
      Click(window, "btExit");
    });
    EXPECT_EQ(settings.*c.selector, c.expected) << "type " << c.type;
    // OK in a subtype window also makes its type the current type.
    EXPECT_EQ(settings.nConvType, c.type);
  }
}

TEST_F(TypeDialogsTest, TheKeyCopyOptionIsSharedByItsTypes) {
  settings.lKeyCType = false;
  // Each window opens with the value the window before it left, which shows that all six types
  // share one Key copy field.
  for (const int type : {1, 2, 5, 6, 9, 10}) {
    const bool before = settings.lKeyCType;
    RunSubtypeWindow(type, [&](QDialog& window) {
      EXPECT_EQ(Find<QCheckBox>(window, "cbKeyCopy")->isChecked(), before) << type;
      Click(window, "cbKeyCopy");
      Click(window, "btExit");
    });
    EXPECT_EQ(settings.lKeyCType, !before) << type;
  }
}

TEST_F(TypeDialogsTest, SecondaryChoicesFollowTheActionType) {
  struct Case {
    int type;
    int Sys::*action;
    const char* actionGroup;
    std::vector<const char*> dependent;
  };
  const Case cases[] = {
      {14, &Sys::nEntDType, "rgEntDType", {"frEntHType", "rgEntHType", "cbEntCType"}},
      {17, &Sys::nEditType, "rgEditType", {"frMarkType", "rgMarkType"}},
  };
  for (const Case& c : cases) {
    settings.*c.action = 2;
    RunSubtypeWindow(c.type, [&](QDialog& window) {
      // With action value 2 all the dependent controls start out disabled; choosing 1 enables
      // them.
      for (const char* name : c.dependent) EXPECT_FALSE(Find(window, name)->isEnabled()) << name;
      Choose(window, c.actionGroup, 1);
      for (const char* name : c.dependent) EXPECT_TRUE(Find(window, name)->isEnabled()) << name;
      Choose(window, c.actionGroup, 2);
      // Choosing 2 again must disable at least the last dependent control of the list.
      EXPECT_FALSE(Find(window, c.dependent.back())->isEnabled());
      Choose(window, c.actionGroup, 1);
      Click(window, "btQuit");
    });
    // Cancel drops every choice made in the window, leaving the action at 2.
    EXPECT_EQ(settings.*c.action, 2) << "Cancel keeps type " << c.type;
  }
}

TEST_F(TypeDialogsTest, ColumnBoxesTakeDigitsOnly) {
  settings.nBegCol = 3;
  settings.nEndCol = 7;
  RunSubtypeWindow(12, [&](QDialog& window) {
    auto* begin = Find<QLineEdit>(window, "tbBegCol");
    auto* end = Find<QLineEdit>(window, "tbEndCol");
    EXPECT_EQ(begin->text(), "3");
    EXPECT_EQ(end->text(), "7");
    begin->selectAll();
    QTest::keyClicks(begin, "a1-2 x+4");
    // Non-digits are dropped, so "a1-2 x+4" becomes "124".
    EXPECT_EQ(begin->text(), "124");
    end->selectAll();
    QTest::keyClicks(end, "12345678901");
    // Only nine digits are kept, so the eleven typed come out as "123456789".
    EXPECT_EQ(end->text(), "123456789");
    Click(window, "btExit");
  });
  EXPECT_EQ(settings.nBegCol, 124);
  EXPECT_EQ(settings.nEndCol, 123456789);

  RunSubtypeWindow(12, [&](QDialog& window) {
    Find<QLineEdit>(window, "tbBegCol")->clear();
    Find<QLineEdit>(window, "tbEndCol")->clear();
    Click(window, "btExit");
  });
  // An empty box is stored as column 0.
  EXPECT_EQ(settings.nBegCol, 0);
  EXPECT_EQ(settings.nEndCol, 0);
}

TEST_F(TypeDialogsTest, ColumnsOfNoUseAreRefusedAndTheWindowStaysOpen) {
  settings.nBegCol = 2;
  settings.nEndCol = 0;
  FakePrompts prompts;
  RunSubtypeWindow(12, [&](QDialog& window) {
    Find<QLineEdit>(window, "tbBegCol")->setText("5");
    Find<QLineEdit>(window, "tbEndCol")->setText("3");
    // End column 3 below start column 5 is refused: a message appears and the window stays open.
    Click(window, "btExit");
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text,
              "Ending column of sort key must be 0 (end of line) or not below the starting column.");
    // The message is titled with type 12's name.
    EXPECT_EQ(prompts.shown()[0].title, "Sort Unicode Devanagari and Roman lines");
    Find<QLineEdit>(window, "tbEndCol")->setText("5");
    Click(window, "btExit");
  });
  // No second message appears once the end column is no longer below the start.
  EXPECT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(settings.nBegCol, 5);
  EXPECT_EQ(settings.nEndCol, 5);
}

TEST_F(TypeDialogsTest, ASecondSubtypeRequestWhileOneIsOpenOnlySetsTheType) {
  settings.nConvType = 15;
  RunSubtypeWindow(15, [&](QDialog& window) {
    UnexpectedSubtypeWindows unexpected(&window);
    // A request for type 16 while type 15's window is open only changes the type: it opens no
    // window and leaves the open window's title unchanged.
    SELECTSUBTYPE(nullptr, settings, 16);
    EXPECT_EQ(settings.nConvType, 16);
    EXPECT_NE(U8(window.windowTitle()), settings.cConvType);
    EXPECT_EQ(unexpected.Count(), 0);
    Click(window, "btQuit");
  });
  // The flag is clear again: the next request opens its window.
  RunSubtypeWindow(16, [](QDialog& window) { Click(window, "btQuit"); });
}

// Every subtype window: size, title, and each control by name with its
// place (a height of 0: the control's natural height).
TEST_F(TypeDialogsTest, EverySubtypeWindowHasItsControlsInPlace) {
  // Each layout gives the design size, the row and columns of the OK, Cancel and Help buttons, and
  // the design place of each named control.
  struct Control {
    const char* name;
    QRect place;
  };
  struct Layout {
    int type;
    QSize size;
    int buttonRow;
    std::array<int, 3> buttonCols;
    std::vector<Control> controls;
  };
  // clang-format off
  const Layout layouts[] = {
      {1, {470, 360}, 290, {110, 200, 290},
       {{"frKeyType", {20, 10, 420, 245}}, {"rgLTypes", {30, 25, 120, 0}},
        {"rgMTypes", {170, 25, 120, 0}}, {"rgRTypes", {310, 25, 120, 0}},
        {"cbKeyCopy", {20, 260, 400, 0}}}},
      {2, {470, 360}, 290, {110, 200, 290},
       {{"frKeyType", {20, 10, 420, 245}}, {"rgLTypes", {30, 25, 120, 0}},
        {"rgMTypes", {170, 25, 120, 0}}, {"rgRTypes", {310, 25, 120, 0}},
        {"cbKeyCopy", {20, 260, 400, 0}}}},
      {3, {390, 310}, 240, {70, 160, 250},
       {{"frRemType", {20, 10, 340, 220}}, {"rgLTypes", {30, 25, 140, 0}},
        {"rgRTypes", {190, 25, 140, 0}}}},
      {4, {390, 310}, 240, {70, 160, 250},
       {{"frRemType", {20, 10, 340, 220}}, {"rgLTypes", {30, 25, 140, 0}},
        {"rgRTypes", {190, 25, 140, 0}}}},
      {5, {330, 260}, 190, {40, 130, 220},
       {{"frUnitType", {50, 10, 220, 145}}, {"rgUnitType", {60, 25, 200, 0}},
        {"cbKeyCopy", {20, 160, 400, 0}}}},
      {6, {330, 210}, 140, {40, 130, 230},
       {{"frTuniType", {50, 10, 220, 95}}, {"rgTuniType", {60, 25, 200, 0}},
        {"cbKeyCopy", {20, 110, 400, 0}}}},
      {7, {330, 260}, 190, {40, 130, 220},
       {{"frCharType", {50, 10, 220, 170}}, {"rgCharType", {60, 25, 200, 0}}}},
      {8, {330, 260}, 190, {40, 130, 220},
       {{"frCharType", {50, 10, 220, 170}}, {"rgCharType", {60, 25, 200, 0}}}},
      {9, {330, 240}, 170, {40, 130, 220},
       {{"frTranType", {50, 10, 220, 120}}, {"rgTranType", {60, 25, 200, 0}},
        {"cbKeyCopy", {20, 140, 400, 0}}}},
      {10, {330, 240}, 170, {40, 130, 220},
       {{"frScheType", {50, 10, 220, 120}}, {"rgScheType", {60, 25, 200, 0}},
        {"cbKeyCopy", {20, 140, 400, 0}}}},
      {11, {580, 280}, 190, {155, 245, 335},
       {{"frCustFile", {10, 10, 540, 45}}, {"tbCustFile", {20, 25, 440, 22}},
        {"btBrowCust", {470, 25, 70, 22}}, {"frCustTitle", {10, 65, 540, 45}},
        {"tbCustTitle", {20, 80, 440, 22}}, {"btReadCust", {470, 80, 70, 22}},
        {"frError", {10, 120, 540, 60}}, {"ebErrorText", {20, 135, 440, 40}},
        {"btExpandError", {470, 135, 70, 22}}}},
      {12, {340, 170}, 100, {45, 135, 225},
       {{"frSortCols", {10, 10, 320, 80}}, {"laBegCol", {20, 35, 150, 22}},
        {"tbBegCol", {180, 35, 30, 22}}, {"laBegTag", {220, 35, 100, 22}},
        {"laEndCol", {20, 60, 150, 22}}, {"tbEndCol", {180, 60, 30, 22}},
        {"laEndTag", {220, 60, 100, 22}}}},
      {13, {330, 210}, 140, {40, 130, 220},
       {{"frSylType", {50, 10, 200, 95}}, {"rgSylDType", {60, 25, 200, 0}},
        {"cbSylCType", {50, 110, 220, 0}}}},
      {14, {500, 160}, 90, {125, 215, 305},
       {{"frEntDType", {10, 10, 200, 70}}, {"rgEntDType", {20, 25, 180, 0}},
        {"frEntHType", {240, 10, 240, 70}}, {"rgEntHType", {250, 25, 180, 0}},
        {"cbEntCType", {250, 50, 220, 0}}}},
      {15, {330, 160}, 90, {40, 130, 220},
       {{"frUtf8Type", {50, 10, 220, 70}}, {"rgUtf8Type", {60, 25, 200, 0}}}},
      {16, {330, 184}, 115, {40, 130, 220},
       {{"frAnunType", {50, 10, 220, 95}}, {"rgAnunType", {60, 25, 200, 0}}}},
      {17, {400, 184}, 115, {75, 165, 255},
       {{"frEditType", {10, 10, 150, 70}}, {"rgEditType", {20, 25, 130, 0}},
        {"frMarkType", {190, 10, 190, 95}}, {"rgMarkType", {200, 25, 170, 0}}}},
  };
  // clang-format on
  for (const Layout& layout : layouts) {
    Geometry closedCentre;
    // A stored centre is set before each window opens, so the test can check that the window is
    // placed around it.
    settings.hWindows.set("wSubType", Centre(300, 400));
    RunSubtypeWindow(layout.type, [&](QDialog& window) {
      SCOPED_TRACE("type " + std::to_string(layout.type));
      const LayoutScale scale = LayoutScale::Of(&window);
      // A window whose design runs a control past its edge is widened on
      // both sides by what the control's caption needs.
      const QSize client = scale.ClientSize(layout.size.width(), layout.size.height());
      EXPECT_EQ(window.height(), client.height());
      // Any extra width is split equally between the two sides, and every control shifts right by
      // that half.
      const int shift = (window.width() - client.width()) / 2;
      EXPECT_EQ(window.width(), client.width() + 2 * shift);
      const bool pastEdge = std::any_of(layout.controls.begin(), layout.controls.end(), [&](const Control& c) {
        // A control counts as past the edge when its right side exceeds the design width minus the
        // frame width.
        return c.place.x() + c.place.width() > layout.size.width() - LayoutScale::kFrameWidth;
      });
      EXPECT_EQ(shift > 0, pastEdge);
      EXPECT_EQ(window.minimumSize(), window.maximumSize());
      EXPECT_EQ(U8(window.windowTitle()), settings.cConvType);
      const Geometry placed = CentreOf(window);
      // The window opens centred on the stored centre of row 300 and column 400.
      EXPECT_EQ(placed, Centre(300, 400));
      for (const Control& control : layout.controls) {
        QRect place = Find(window, control.name)->geometry();
        const QRect& design = control.place;
        QRect expected = scale.Rect({design.x(), design.y(), design.width(), design.height()});
        // The comma expression zeroes both heights together for controls that keep their natural
        // height.
        if (design.height() == 0) place.setHeight(0), expected.setHeight(0);
        EXPECT_EQ(place, expected.translated(shift, 0)) << control.name;
      }
      const char* const buttons[] = {"btExit", "btQuit", "btHelp"};
      for (size_t i = 0; i < 3; ++i) {
        // The three buttons are 65 by 25 design units and sit at the layout's row and columns,
        // shifted with the rest.
        EXPECT_EQ(Find(window, buttons[i])->geometry(),
                  scale.Rect({layout.buttonCols[i], layout.buttonRow, 65, 25}).translated(shift, 0))
            << buttons[i];
      }
      EXPECT_TRUE(Find(window, "btHelp")->isEnabled());
      window.move(10, 20);
      closedCentre = CentreOf(window);
      Click(window, "btQuit");
    });
    // Run on its own, the subtype window stores its centre even when closed with Cancel.
    EXPECT_EQ(settings.hWindows.at("wSubType"), closedCentre);
  }
}

}  // namespace
}  // namespace veltrana

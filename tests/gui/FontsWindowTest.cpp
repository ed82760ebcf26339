/*
 * Tests for the default fonts window, run against a settings folder in a temporary directory. The
 * fixture points the settings variable there, builds a Sys, shows an owner widget and opens the
 * window through CONVERTFONTS, counting how often its close callback runs. FakePrompts stays
 * installed for the fixture's life, so Select buttons get scripted font answers and record the
 * font each dialog started from. The last test takes the fake out for a while to drive Qt's real
 * font dialog through WhenModalShown, then puts it back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>

#include "Environment.h"
#include "FakePrompts.h"
#include "FontsWindow.h"
#include "MainWindow.h"
#include "ModalDriver.h"
#include "Sys.h"

namespace veltrana {
namespace {

class FontsWindowTest : public testing::Test {
 protected:
  // The variable is set before the Sys is built, so that Sys and any later one read and write
  // settings under the temporary folder.
  FontsWindowTest() {
    environment_.Set("VELTRANA_SETTINGS", dir_.filePath("settings").toStdString());
    oSys_ = std::make_unique<Sys>(true);
    owner_.show();
  }
  // Windows closed here may only be scheduled for deletion; flushing DeferredDelete destroys them
  // while the owner and the Sys they refer to still exist.
  ~FontsWindowTest() override {
    QApplication::closeAllWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Resets the close count, opens the window as a child of the owner and waits for it to become
  // active, since key presses and clicks need a live, active window.
  QWidget& Open() {
    closings_ = 0;
    CONVERTFONTS(&owner_, *oSys_, [this] { ++closings_; });
    auto* window = owner_.findChild<QWidget*>("wFonts");
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(WaitUntilActive(*window));
    return *window;
  }

  // A missing control is reported with its name, and null is returned.
  template <typename Control = QWidget>
  static Control* Find(QWidget& window, const std::string& name) {
    auto* control = window.findChild<Control*>(QString::fromStdString(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QTemporaryDir dir_;
  FakePrompts prompts_;
  std::unique_ptr<Sys> oSys_;
  QWidget owner_;
  int closings_ = 0;

 private:
  Environment environment_;
};

// Each row's key must be one of the Sys font keys, and the other way round. A row is suggested
// exactly when the Sys has a suggested font for its key; that holds for every key but three.
TEST_F(FontsWindowTest, TheTableHoldsEveryFontKeyOnce) {
  std::vector<std::string> rows;
  for (const FontKeyRow& row : FontKeyRows()) rows.push_back(row.key);
  std::vector<std::string> keys;
  for (const auto& [key, font] : oSys_->hFonts) keys.push_back(key);
  EXPECT_EQ(rows.size(), 38u);
  // Once sorted, the lists compare as multisets, so a repeated row or a key missing from the table
  // fails the check.
  std::sort(rows.begin(), rows.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(rows, keys);
  for (const FontKeyRow& row : FontKeyRows()) {
    const std::string key = row.key;
    EXPECT_EQ(row.suggested, key != "Ansi" && key != "UTra" && key != "UCyr") << key;
    EXPECT_EQ(row.suggested, oSys_->hSysFonts.contains(key)) << key;
  }
}

TEST_F(FontsWindowTest, BuildsSevenPagesOfGroupsFromTheTable) {
  QWidget& window = Open();
  EXPECT_EQ(window.windowTitle(), "Default fonts");
  // As high as its design or the room of its screen, as wide as its tabs
  // need (the layout test checks that every caption shows), its buttons
  // centred below the tabs.
  const LayoutScale scale = LayoutScale::Of(&window);
  // The design client size is 590 by 734 units, scaled to the screen; the height may fall up to 2
  // units short of the smaller of that and the screen's room.
  const QSize design = scale.ClientSize(590, 734);
  const QRect room = ScreenRoom(&owner_);
  EXPECT_LE(window.height(), std::min(design.height(), room.height()));
  EXPECT_GE(window.height(), std::min(design.height(), room.height() - scale.Y(2)));
  EXPECT_TRUE(room.contains(window.geometry()));
  EXPECT_GE(window.width(), design.width());
  auto* tabs = Find<QTabWidget>(window, "tFonts");
  // The right margin left in the design is 590 - 8 - 10 - 565 = 7 units.
  EXPECT_NEAR(window.width() - tabs->x() - tabs->width(), scale.X(590 - 8 - 10 - 565), 1);
  EXPECT_NEAR(Find(window, "btOk")->y() - tabs->geometry().bottom(), scale.Y(10), 2);
  const QRect buttons = Find(window, "btOk")->geometry().united(Find(window, "btHelp")->geometry());
  // The OK and Help buttons together are centred within 5 scaled units.
  EXPECT_NEAR(buttons.center().x(), window.width() / 2, scale.X(5));
  ASSERT_EQ(tabs->count(), 7);
  EXPECT_EQ(tabs->tabText(0), "Roman, Cyrillic, Unicode &Devanagari");
  EXPECT_EQ(tabs->tabText(6), "&Sanskrit 9x");
  // Stored pages count from 1 and tab indexes from 0.
  EXPECT_EQ(tabs->currentIndex(), 0);  // the stored page 1
  for (const FontKeyRow& row : FontKeyRows()) {
    const std::string key = row.key;
    SCOPED_TRACE(key);
    const Font& font = oSys_->hFonts.at(key);
    EXPECT_TRUE(Find<QGroupBox>(window, "fr" + key + "Font")
                    ->title()
                    .startsWith(QString::fromStdString("Default " + std::string(row.what) + " font")));
    EXPECT_EQ(Find<QLineEdit>(window, "tb" + key + "FontName")->text().toStdString(), font.Name.value_or(""));
    EXPECT_EQ(Find<QLineEdit>(window, "tb" + key + "FontSize")->text().toInt(), font.Size);
    EXPECT_TRUE(Find<QLineEdit>(window, "tb" + key + "FontName")->isReadOnly());
    // Only keys with a suggested font get a Use box.
    EXPECT_EQ(window.findChild<QCheckBox*>(QString::fromStdString("cb" + key + "Font")) != nullptr, row.suggested);
  }
  EXPECT_EQ(Find(window, "btBrowAnsiFont")->toolTip(), "Select default general purpose ANSI font");
  EXPECT_EQ(Find(window, "btBrowSDevFont")->toolTip(), "Select default Morvanta Devanagari font");
  // The third group of its page.
  EXPECT_NEAR(Find(window, "frUGujFont")->geometry().height(), scale.Y(55), 1);
  // Groups are spaced 65 design units apart, so the third group sits 130 below the first.
  EXPECT_NEAR(Find(window, "frUGujFont")->y() - Find(window, "frUBenFont")->y(), scale.Y(2 * 65), 1);
}

// A stored font that is not installed: its frame names the installed font
// its text is drawn in, one that has the key's script; an installed font
// gets no note, and choosing one takes the note away.
TEST_F(FontsWindowTest, AFontThatIsNotInstalledShowsTheFontInUse) {
  // The first installed Latin family gives Ansi a font that is surely installed.
  const QString installed = QFontDatabase::families(QFontDatabase::Latin).value(0);
  ASSERT_FALSE(installed.isEmpty());
  oSys_->hFonts.at("UDev").Name = "Veltrana No Such Font";
  oSys_->hFonts.at("Ansi").Name = installed.toStdString();
  QWidget& window = Open();
  const QString note = Find<QGroupBox>(window, "frUDevFont")->title();
  const QString prefix = "Default Unicode Devanagari font (not installed: shown in ";
  ASSERT_TRUE(note.startsWith(prefix) && note.endsWith(")")) << note.toStdString();
  // The family in use is the text between the prefix and the closing parenthesis.
  const QString used = note.mid(prefix.size()).chopped(1);
  EXPECT_TRUE(QFontDatabase::families(QFontDatabase::Devanagari).contains(used)) << used.toStdString();
  EXPECT_EQ(Find<QGroupBox>(window, "frAnsiFont")->title(), "Default ANSI font");
  // Setting the name's text alone is enough to refresh the frame's title.
  Find<QLineEdit>(window, "tbUDevFontName")->setText(installed);
  EXPECT_EQ(Find<QGroupBox>(window, "frUDevFont")->title(), "Default Unicode Devanagari font");
}

TEST_F(FontsWindowTest, TheUseBoxSetsTheSuggestedFontAndSwitchesSelect) {
  const std::string suggested = oSys_->hSysFonts.at("RDev").value();
  oSys_->hFonts.at("RDev").Name = suggested;
  oSys_->hFonts.at("RK01").Name = "Other";
  QWidget& window = Open();
  auto* use = Find<QCheckBox>(window, "cbRDevFont");
  EXPECT_EQ(use->text().toStdString(), "Use " + suggested);
  EXPECT_TRUE(use->isChecked());
  EXPECT_FALSE(Find(window, "btBrowRDevFont")->isEnabled());
  // Turning the box off leaves the suggested name in the field.
  use->click();  // off: Select on, the name stays
  EXPECT_TRUE(Find(window, "btBrowRDevFont")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(window, "tbRDevFontName")->text().toStdString(), suggested);

  auto* other = Find<QCheckBox>(window, "cbRK01Font");
  EXPECT_FALSE(other->isChecked());
  other->click();
  // Checking the box copies the suggested name in and disables Select.
  EXPECT_EQ(Find<QLineEdit>(window, "tbRK01FontName")->text().toStdString(), oSys_->hSysFonts.at("RK01").value());
  EXPECT_FALSE(Find(window, "btBrowRK01Font")->isEnabled());
}

TEST_F(FontsWindowTest, SelectKeepsOnlyNameAndSizeAndOkTakesEveryKey) {
  QWidget& window = Open();
  // Only the name and size of this answer should reach the fields; the other fields must be
  // dropped.
  prompts_.AnswerFonts({FontChoice{"DejaVu Serif", 20, true, true, Qt::red, true, false}});
  Find<QPushButton>(window, "btBrowAnsiFont")->click();
  ASSERT_EQ(prompts_.fontStarts().size(), 1u);
  EXPECT_EQ(prompts_.fontStarts()[0].name, oSys_->hFonts.at("Ansi").Name);
  EXPECT_EQ(prompts_.fontStarts()[0].points, oSys_->hFonts.at("Ansi").Size);
  EXPECT_EQ(Find<QLineEdit>(window, "tbAnsiFontName")->text(), "DejaVu Serif");
  EXPECT_EQ(Find<QLineEdit>(window, "tbAnsiFontSize")->text(), "20");
  // No answer is left in the script, so FakePrompts returns nullopt, which is a cancelled dialog.
  Find<QPushButton>(window, "btBrowAnsiFont")->click();  // cancelled: nothing changes
  EXPECT_EQ(Find<QLineEdit>(window, "tbAnsiFontName")->text(), "DejaVu Serif");

  // The copy is taken before OK so that every key other than Ansi can be checked as unchanged.
  Sys before = *oSys_;
  Find<QPushButton>(window, "btOk")->click();
  EXPECT_EQ(oSys_->hFonts.at("Ansi"), (Font{"DejaVu Serif", 20}));
  for (const auto& [key, font] : before.hFonts) {
    if (key != "Ansi") {
      EXPECT_EQ(oSys_->hFonts.at(key), font) << key;
    }
  }
  EXPECT_EQ(closings_, 1);
}

TEST_F(FontsWindowTest, CancelDropsTheChangesButSavesPlaceAndPageForTheNextOpening) {
  const auto before = oSys_->hFonts;
  QWidget& window = Open();
  prompts_.AnswerFonts({FontChoice{.name = "DejaVu Serif", .points = 20}});
  Find<QPushButton>(window, "btBrowUDevFont")->click();
  Find<QCheckBox>(window, "cbUBenFont")->click();
  Find<QTabWidget>(window, "tFonts")->setCurrentIndex(4);
  window.move(40, 50);
  const QRect placed = window.geometry();
  // Escape cancels: the fonts stay as they were, but the close callback still runs once.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(oSys_->hFonts, before);
  EXPECT_EQ(closings_, 1);
  // Destroying the window here makes sure its place and page have been stored before they are read
  // back.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  Sys stored(true);  // written at the close
  const Geometry& geometry = stored.hWindows.at("wFonts");
  // Tab index 4 is stored as page 5.
  EXPECT_EQ(geometry.Page, 5);
  // Row and Col are the window's centre; for example, a window 700 high placed at y 50 stores Row
  // 400.
  EXPECT_EQ(geometry.Row, placed.y() + placed.height() / 2);
  EXPECT_EQ(geometry.Col, placed.x() + placed.width() / 2);
  // Opening the window again restores the saved tab.
  EXPECT_EQ(Find<QTabWidget>(Open(), "tFonts")->currentIndex(), 4);
}

TEST_F(FontsWindowTest, TheMainWindowOpensItByButtonAndF7AndRefontsItsInputBox) {
  MainWindow window(*oSys_, "");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(WaitUntilActive(window));
  QTest::keyClick(&window, Qt::Key_F7);
  auto* fonts = window.findChild<QWidget*>("wFonts");
  ASSERT_NE(fonts, nullptr);
  // The row changed is the one whose key the Sys names in cInFont, so OK must apply its new size
  // to the input box.
  Find<QLineEdit>(*fonts, "tb" + oSys_->cInFont + "FontSize")->setText("23");
  Find<QPushButton>(*fonts, "btOk")->click();
  EXPECT_EQ(window.ebInputText->FontPoints(), 23);
  // The first window is destroyed before the button is clicked, so the window found afterwards is
  // one the button opened.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window.btFonts->click();
  EXPECT_NE(window.findChild<QWidget*>("wFonts"), nullptr);
}

// Qt's font dialog shows a font that is not installed under another family;
// accepting it so keeps the stored name, choosing another family takes it.
TEST_F(FontsWindowTest, TheFontDialogKeepsAStoredFontThatIsNotInstalled) {
  FakePrompts* fake = &prompts_;
  // SetPrompts returns the prompts it replaces; with the fake removed, CurrentPrompts shows real
  // Qt dialogs.
  Prompts* previous = SetPrompts(nullptr);
  const FontChoice start{.name = "No Such Font 2003", .points = 14};
  // The dialog is accepted as soon as it is shown modally, so it keeps the start font.
  WhenModalShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
  const std::optional<FontChoice> kept = CurrentPrompts().ChooseFont(start);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->name, "No Such Font 2003");
  EXPECT_EQ(kept->points, 14);

  const QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty());
  // This time the dialog switches to an installed family before it is accepted.
  WhenModalShown([installed](QWidget* dialog) {
    auto* fontDialog = static_cast<QFontDialog*>(dialog);
    fontDialog->setCurrentFont(QFont(installed, 14));
    fontDialog->accept();
  });
  const std::optional<FontChoice> changed = CurrentPrompts().ChooseFont(start);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->name, installed.toStdString());
  // The fake goes back in, so its destructor later restores the prompts that came before it.
  SetPrompts(previous);
  EXPECT_EQ(&CurrentPrompts(), fake);
}

}  // namespace
}  // namespace veltrana

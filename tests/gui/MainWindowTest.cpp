#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRadioButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Environment.h"
#include "FakePrompts.h"
#include "LayoutCheck.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "Sys.h"
#include "VeltranaConvert.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

constexpr const char* kStartStatus = "See Help/About for version, copyright, and terms";
const QString kNamoDevanagari = QString::fromUtf8("\u0928\u092E\u094B");  // "namo" in Ostrival

// A main window over its own settings file in a temporary folder, with
// every message box and file dialog answered by FakePrompts.
class MainWindowTest : public MainWindowFixture {
 protected:
  // Ostrival text in the input pane, converted by type 1 to Unicode
  // Devanagari in the output pane, the report in the error pane.
  MainWindow& OpenTextToText(const char* ostrival) {
    MainWindow& window = Open();
    oSys_->nConvType = 1;
    oSys_->nKeyType = 1;
    oSys_->lKeyCType = false;
    window.rgInType->SetValue(2);
    window.rgErrType->SetValue(2);
    window.rgOutType->SetValue(2);
    window.ebInputText->setPlainText(ostrival);
    return window;
  }
};

// Runs `action` at the first event processing after the current handler,
// which during a conversion is the next status update.
void Soon(MainWindow& window, std::function<void()> action) { QTimer::singleShot(0, &window, std::move(action)); }

// Files dragged onto the window and dropped there.
void Drop(MainWindow& window, const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  const QPoint where(200, 200);
  QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

TEST_F(MainWindowTest, ControlsCarryTheirNamesCaptionsAndTooltips) {
  MainWindow& window = Open();
  EXPECT_EQ(window.objectName(), "wMain");
  EXPECT_EQ(window.windowTitle(), "Veltrana");
  EXPECT_EQ(window.STATUSITEM->WholeText(), kStartStatus);
  EXPECT_EQ(window.laConvType->WholeText(), QString::fromStdString(oSys_->cSubType));
  EXPECT_FALSE(window.laConvType->text().isEmpty());

  struct Button {
    const char* name;
    const char* caption;
    const char* tooltip;
  };
  const Button buttons[] = {
      {"btSelectType", "Select", "Choose conversion type and subtype in an expanded window"},
      {"btBrowInput", "Browse", "Browse your computer to choose an input file"},
      {"btExpandInput", "Expand", "View, edit, and import input text in an expanded window"},
      {"btBrowError", "Browse", "Browse your computer to choose an error file"},
      {"btExpandError", "Expand", "View, edit, and save error text in an expanded window"},
      {"btBrowOutput", "Browse", "Browse your computer to choose an output file"},
      {"btExpandOutput", "Expand", "View, edit, and save output text in an expanded window"},
      {"btConvert", "&Convert", "Convert input to output"},
      {"btCycle", "C&ycle F6", "Swap input and output"},
      {"btFonts", "F&onts F7", "Program settings"},
      {"btHelp", "&Help", "Display help menu"},
      {"btExit", "Ex&it", "Exit this program"},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    auto* button = window.findChild<QPushButton*>(b.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), b.caption);
    EXPECT_EQ(button->toolTip(), b.tooltip);
  }
  const std::pair<const char*, const char*> frames[] = {
      {"frConvType", "Conversion type and subtype   F2"},
      {"frInput", "Input   F3"},
      {"frError", "Errors   F4"},
      {"frOutput", "Output   F5"},
  };
  for (const auto& [name, caption] : frames) {
    auto* frame = window.findChild<QGroupBox*>(name);
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_EQ(frame->title(), caption);
  }
  const std::pair<RadioGroup*, QStringList> groups[] = {
      {window.rgInType, {"&File", "&Text"}},
      {window.rgErrType, {"&File", "&Text"}},
      {window.rgOutType, {"Fi&le", "T&ext"}},
  };
  for (const auto& [group, options] : groups) {
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Option(1)->text(), options[0]);
    EXPECT_EQ(group->Option(2)->text(), options[1]);
    EXPECT_EQ(group->Value(), 2);  // the first start takes Text for every pane
  }
  for (const char* name : {"laConvType", "rgInType", "tbInputFile", "ebInputText", "rgErrType", "tbErrorFile",
                           "ebErrorText", "rgOutType", "tbOutputFile", "ebOutputText", "StatusBar", "STATUSITEM"}) {
    EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(window.tbInputFile->maxLength(), 255);
  // Every pane starts with Text: its Expand button is on, as are Fonts and Help.
  for (QWidget* button :
       {window.btFonts, window.btHelp, window.btExpandInput, window.btExpandError, window.btExpandOutput}) {
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  }
}

// The places of the controls after a layout, in design pixels, as the
// numbers they must be.
struct LayoutCase {
  int width, height;            // asked for
  int W, H;                     // the window's size after the layout
  int frameWidth;               // the four frames
  int labelWidth;               // the type label
  int boxWidth;                 // the file boxes and the text boxes
  int rightColumn;              // Select, Browse and Expand
  int boxHeight;                // the text boxes
  int paneHeight;               // the pane frames
  std::array<int, 3> paneRows;  // the input, error and output frames
  std::array<int, 3> fileRows;  // their radio groups, file boxes and Browse buttons
  std::array<int, 3> textRows;  // their text boxes and Expand buttons
  int buttonRow;
  std::array<int, 5> buttonCols;
};

// The layout is checked in design pixels, through the window's scale.
void ExpectLayout(const MainWindow& window, const LayoutCase& c) {
  const LayoutScale scale = LayoutScale::Of(&window);
  const auto at = [&](int col, int row, int width, int height) { return scale.Rect({col, row, width, height}); };
  EXPECT_EQ(scale.WindowSize(window.size()), QSize(c.W, c.H));
  EXPECT_EQ(window.frConvType->geometry(), at(10, 10, c.frameWidth, 50));
  EXPECT_EQ(window.laConvType->width(), scale.X(c.labelWidth));
  EXPECT_EQ(window.btSelectType->pos(), at(c.rightColumn, 30, 0, 0).topLeft());
  struct PaneControls {
    const QGroupBox* frame;
    const RadioGroup* choice;
    const QLineEdit* fileBox;
    const QPushButton* browse;
    const RichTextBox* textBox;
    const QPushButton* expand;
  };
  const PaneControls panes[] = {
      {window.frInput, window.rgInType, window.tbInputFile, window.btBrowInput, window.ebInputText,
       window.btExpandInput},
      {window.frError, window.rgErrType, window.tbErrorFile, window.btBrowError, window.ebErrorText,
       window.btExpandError},
      {window.frOutput, window.rgOutType, window.tbOutputFile, window.btBrowOutput, window.ebOutputText,
       window.btExpandOutput},
  };
  for (size_t n = 0; n < 3; ++n) {
    const PaneControls& p = panes[n];
    SCOPED_TRACE(p.frame->objectName().toStdString());
    EXPECT_EQ(p.frame->geometry(), at(10, c.paneRows[n], c.frameWidth, c.paneHeight));
    EXPECT_EQ(p.choice->pos(), at(20, c.fileRows[n], 0, 0).topLeft());
    EXPECT_EQ(p.fileBox->geometry(), at(70, c.fileRows[n], c.boxWidth, 22));
    EXPECT_EQ(p.browse->geometry(), at(c.rightColumn, c.fileRows[n], 60, 22));
    EXPECT_EQ(p.textBox->geometry(), at(70, c.textRows[n], c.boxWidth, c.boxHeight));
    EXPECT_EQ(p.expand->geometry(), at(c.rightColumn, c.textRows[n], 60, 22));
  }
  const QPushButton* bottom[] = {window.btConvert, window.btCycle, window.btFonts, window.btHelp, window.btExit};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(bottom[i]->geometry(), at(c.buttonCols[i], c.buttonRow, 70, 25)) << bottom[i]->objectName().toStdString();
  }
}

// 470 x 620, centred, on a screen with room for it; on a smaller screen as
// high as the screen's room. The layout of 470 x 620 is among the sizes
// below.
TEST_F(MainWindowTest, FirstStartOpensAt470By620WhereTheScreenHasRoom) {
  MainWindow& window = Open();
  const QRect room = ScreenRoom(&window);
  EXPECT_TRUE(room.contains(window.geometry())) << room.height() << " " << window.height();
  EXPECT_EQ(window.DesignSize().width(), 470);
  // Before it is shown the window leaves room for a title bar of the
  // design's height.
  const LayoutScale scale = LayoutScale::Of(&window);
  EXPECT_GE(window.height(),
            std::min(scale.ClientSize(470, 620).height(), room.height() - scale.Y(LayoutScale::kFrameHeight)));
  EXPECT_NEAR(window.geometry().center().x(), room.center().x(), 1);
}

TEST_F(MainWindowTest, LayoutFollowsEverySize) {
  // clang-format off
  const LayoutCase cases[] = {
      // The first positions of the controls are those of a 620 x 470 window
      // (but for the bottom row, which the layout spaces evenly).
      {620, 470, 620, 470, 590, 500, 450, 530, 40, 95, {70, 175, 280}, {85, 190, 295}, {115, 220, 325}, 380,
       {10, 140, 270, 400, 530}},
      // The first start's size: text boxes 90 high, frames at rows 70, 225
      // and 380, buttons at row 530 and columns 10, 102.5, 195, 287.5, 380,
      // rounded.
      {470, 620, 470, 620, 440, 350, 300, 380, 90, 145, {70, 225, 380}, {85, 240, 395}, {115, 270, 425}, 530,
       {10, 103, 195, 288, 380}},
      // Too small: snaps to 400 x 420, text boxes 23 high.
      {300, 300, 400, 420, 370, 280, 230, 310, 23, 78, {70, 158, 246}, {85, 173, 261}, {115, 203, 291}, 329,
       {10, 85, 160, 235, 310}},
      {399, 900, 400, 900, 370, 280, 230, 310, 183, 238, {70, 318, 566}, {85, 333, 581}, {115, 363, 611}, 809,
       {10, 85, 160, 235, 310}},
      // Button columns 10, 185.25, 360.5 (rounds up), 535.75, 711.
      {801, 421, 801, 421, 771, 681, 631, 711, 23, 78, {70, 158, 246}, {85, 173, 261}, {115, 203, 291}, 329,
       {10, 185, 361, 536, 711}},
  };
  // clang-format on
  MainWindow& window = Open();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    window.resize(LayoutScale::Of(&window).ClientSize(c.width, c.height));
    QCoreApplication::processEvents();
    ExpectLayout(window, c);
  }
}

struct Choices {
  int input, error, output;
};

void ExpectPanesEnabledFor(const MainWindow& window, const Choices& choices, const Sys& oSys) {
  // clang-format off
  const std::tuple<int, const QLineEdit*, const QPushButton*, const RichTextBox*, const QPushButton*, bool>
      panes[] = {
          {choices.input, window.tbInputFile, window.btBrowInput, window.ebInputText, window.btExpandInput,
           oSys.lInFile},
          {choices.error, window.tbErrorFile, window.btBrowError, window.ebErrorText, window.btExpandError,
           oSys.lErrFile},
          {choices.output, window.tbOutputFile, window.btBrowOutput, window.ebOutputText,
           window.btExpandOutput, oSys.lOutFile},
      };
  // clang-format on
  for (const auto& [choice, fileBox, browse, textBox, expand, isFile] : panes) {
    SCOPED_TRACE(fileBox->objectName().toStdString());
    EXPECT_EQ(isFile, choice == 1);
    EXPECT_EQ(fileBox->isEnabled(), choice == 1);
    EXPECT_EQ(browse->isEnabled(), choice == 1);
    EXPECT_EQ(textBox->isEnabled(), choice == 2);
    EXPECT_EQ(expand->isEnabled(), choice == 2);
  }
}

TEST_F(MainWindowTest, ChoicesEnableTheirPanesAndClearTheStatus) {
  const Choices cases[] = {{1, 1, 1}, {2, 2, 2}, {1, 2, 1}, {2, 1, 2}};
  MainWindow& window = Open();
  for (const Choices& c : cases) {
    SCOPED_TRACE(std::to_string(c.input) + std::to_string(c.error) + std::to_string(c.output));
    window.SetStatus("busy");
    window.rgInType->SetValue(c.input);
    window.rgErrType->SetValue(c.error);
    window.rgOutType->SetValue(c.output);
    ExpectPanesEnabledFor(window, c, *oSys_);
  }
  EXPECT_EQ(window.STATUSITEM->WholeText(), "");

  window.SetStatus("busy");
  window.rgInType->Option(1)->click();  // by the user
  EXPECT_TRUE(window.tbInputFile->isEnabled());
  EXPECT_EQ(window.STATUSITEM->WholeText(), "");

  // Edits of a file box or of the input box clear the status too.
  window.SetStatus("busy");
  QTest::keyClicks(window.tbInputFile, "a.txt");
  EXPECT_EQ(window.STATUSITEM->WholeText(), "");
  window.rgInType->SetValue(2);
  window.SetStatus("busy");
  window.ebInputText->setPlainText("namo");
  EXPECT_EQ(window.STATUSITEM->WholeText(), "");
}

TEST_F(MainWindowTest, SetControlsGivesTheInputBoxTheFontOfTheType) {
  MainWindow& window = Open();
  oSys_->hFonts.at("Ansi").Size = 11;
  oSys_->hFonts.at("UDev").Size = 17;
  struct Case {
    int type;
    const char* font;
    int points;
  };
  // Type 1 reads a key scheme, type 2 Unicode Devanagari.
  for (const Case c : {Case{2, "UDev", 17}, Case{1, "Ansi", 11}}) {
    oSys_->nConvType = c.type;
    window.SETCONTROLS();
    EXPECT_EQ(oSys_->cInFont, c.font);
    EXPECT_EQ(window.ebInputText->font().pointSize(), c.points);
  }
}

TEST_F(MainWindowTest, SwitchLeavesOnlyConvertAndExitDuringARun) {
  MainWindow& window = Open();
  window.rgInType->SetValue(1);
  window.rgOutType->SetValue(2);
  const Choices choices{1, 2, 2};

  window.MAINSWITCH(false);
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || control->objectName() == "StatusBar" ||
        control->objectName() == "STATUSITEM" || control->objectName() == "STATUSNOTE") {
      continue;
    }
    const bool usable = control == window.btConvert || control == window.btExit;
    EXPECT_EQ(control->isEnabled(), usable) << control->objectName().toStdString();
  }

  window.MAINSWITCH(true);
  ExpectPanesEnabledFor(window, choices, *oSys_);
  // clang-format off
  const QWidget* switchedOn[] = {window.frConvType, window.laConvType, window.btSelectType,
                                 window.rgInType, window.frError, window.btCycle,
                                 window.btFonts, window.btHelp};
  // clang-format on
  for (const QWidget* control : switchedOn) {
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, PaneKeysExpandWhenTheChoiceIsTextAndBrowseWhenItIsFile) {
  struct Case {
    Qt::Key key;
    const char* kind;
    const char* title;
    const char* expanded;
  };
  const Case cases[] = {
      {Qt::Key_F3, "open", "Input File", "wExpandIn"},
      {Qt::Key_F4, "save", "Error File", "wExpandErr"},
      {Qt::Key_F5, "save", "Output File", "wExpandOut"},
  };
  MainWindow& window = Open();
  RadioGroup* choices[] = {window.rgInType, window.rgErrType, window.rgOutType};
  QLineEdit* boxes[] = {window.tbInputFile, window.tbErrorFile, window.tbOutputFile};
  const std::string chosen = Path("texts/chosen.txt");
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.title);
    choices[i]->SetValue(2);
    const size_t before = prompts_.shown().size();
    QTest::keyClick(&window, c.key);
    EXPECT_EQ(prompts_.shown().size(), before);  // Text: no file dialog but the expanded window
    auto* expanded = window.findChild<QWidget*>(c.expanded);
    ASSERT_NE(expanded, nullptr);
    EXPECT_TRUE(expanded->isVisible());
    expanded->close();
    window.activateWindow();
    ASSERT_TRUE(WaitUntilActive(window));

    choices[i]->SetValue(1);
    oSys_->cDefFolder = Path("start/");
    window.SetStatus("busy");
    prompts_.AnswerFiles({chosen});
    QTest::keyClick(&window, c.key);
    ASSERT_EQ(prompts_.shown().size(), before + 1);
    EXPECT_EQ(prompts_.shown().back().kind, c.kind);
    EXPECT_EQ(prompts_.shown().back().title, c.title);
    EXPECT_EQ(prompts_.shown().back().text, Path("start/"));  // the folder it opens in
    EXPECT_EQ(boxes[i]->text().toStdString(), chosen);
    EXPECT_EQ(oSys_->cDefFolder, Path("texts/"));
    EXPECT_EQ(window.STATUSITEM->WholeText(), "");
    EXPECT_EQ(choices[i]->Value(), 1);  // the key never changes the choice
  }

  // The Browse button does the same; a dialog closed without a choice
  // changes nothing.
  prompts_.AnswerFiles({std::nullopt});
  QTest::mouseClick(window.btBrowInput, Qt::LeftButton);
  EXPECT_EQ(prompts_.shown().back().title, "Input File");
  EXPECT_EQ(window.tbInputFile->text().toStdString(), chosen);
}

TEST_F(MainWindowTest, EscAsksBeforeExitButExitButtonDoesNot) {
  MainWindow& window = Open();
  QSignalSpy released(&window, &MainWindow::released);

  prompts_.AnswerMessages({2});  // Cancel
  QTest::keyClick(&window, Qt::Key_Escape);
  ASSERT_EQ(prompts_.shown().size(), 1u);
  EXPECT_EQ(prompts_.shown()[0].text, "Exit Veltrana?");
  EXPECT_EQ(prompts_.shown()[0].title, "Veltrana");
  EXPECT_EQ(prompts_.shown()[0].buttons, Prompts::Buttons::kOkCancel);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(released.count(), 0);

  prompts_.AnswerMessages({1});  // OK
  QTest::keyClick(window.tbInputFile, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(released.count(), 1);

  Open().btExit->click();
  EXPECT_EQ(prompts_.shown().size(), 2u);  // no question
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindowTest, SelectKeyOpensTheTypeWindowAndShowsTheSubtype) {
  MainWindow& window = Open();
  window.SetStatus("busy");
  QString title;
  WhenModalShown([&](QWidget* modal) {
    title = modal->windowTitle();
    modal->close();
  });
  QTest::keyClick(&window, Qt::Key_F2);
  EXPECT_EQ(title, "Conversion Type and Subtype");
  EXPECT_EQ(window.STATUSITEM->WholeText(), "");
  EXPECT_EQ(window.laConvType->WholeText(), QString::fromStdString(oSys_->cSubType));
}

TEST_F(MainWindowTest, EnterConvertsEvenFromTheInputFileBox) {
  MainWindow& window = OpenTextToText("");
  window.rgInType->SetValue(1);
  window.tbInputFile->setText(QString::fromStdString(WriteFile("in.txt", "namo\r\n")));
  window.tbInputFile->setFocus();
  QTest::keyClick(window.tbInputFile, Qt::Key_Return);
  EXPECT_EQ(window.ebOutputText->toPlainText().trimmed(), kNamoDevanagari);
  EXPECT_TRUE(window.STATUSITEM->WholeText().endsWith(" completed")) << window.STATUSITEM->WholeText().toStdString();
  EXPECT_EQ(window.btConvert->text(), "&Convert");  // idle again
  EXPECT_FALSE(window.running);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // every control shows its own cursor again
}

// The output box of a type whose font is missing shows its text in another
// font: the status line says so after the first run in that font only.
TEST_F(MainWindowTest, AMissingOutputFontIsToldOnce) {
  MainWindow& window = OpenTextToText("namo");
  oSys_->hFonts.at("UDev").Name = "Veltrana No Such Font";
  oSys_->hFonts.at("Ansi").Name = window.font().family().toStdString();  // the run's error box
  window.btConvert->click();
  EXPECT_EQ(window.STATUSNOTE->text(), "Font Veltrana No Such Font not installed");
  const QString tip = window.STATUSNOTE->toolTip();
  EXPECT_TRUE(tip.startsWith("The output font Veltrana No Such Font is not installed; the output shows in "))
      << tip.toStdString();
  EXPECT_FALSE(tip.endsWith("in .")) << tip.toStdString();
  EXPECT_TRUE(window.STATUSITEM->WholeText().endsWith(" completed"));
  window.btConvert->click();
  EXPECT_EQ(window.STATUSNOTE->text(), "");
}

// Beside the note, a status text that has too little room ends in "…" and
// shows whole as its tooltip; the note keeps its whole width. A wider
// window shows both whole.
TEST_F(MainWindowTest, AStatusTextBesideTheNoteEndsInAnEllipsis) {
  MainWindow& window = Open();  // the first start's size, on a 1366 x 768 screen
  oSys_->nConvType = 2;         // Unicode Devanagari to Ostrival, in the ANSI font
  oSys_->nKeyType = 1;
  CONVTYPELABEL(*oSys_);
  oSys_->hFonts.at("Ansi").Name = "Veltrana No Such Font";
  window.rgInType->SetValue(2);
  window.rgErrType->SetValue(2);
  window.rgOutType->SetValue(2);
  window.ebInputText->setPlainText(kNamoDevanagari);
  window.btConvert->click();
  QCoreApplication::processEvents();  // the status bar's layout
  const QString whole = window.STATUSITEM->WholeText();
  EXPECT_TRUE(whole.endsWith(" completed")) << whole.toStdString();
  EXPECT_EQ(window.STATUSNOTE->text(), "Font Veltrana No Such Font not installed");
  EXPECT_TRUE(window.STATUSITEM->text().endsWith(QChar(0x2026))) << window.STATUSITEM->text().toStdString();
  EXPECT_EQ(window.STATUSITEM->toolTip(), whole);
  for (const std::string& fault : LayoutFaults(&window)) ADD_FAILURE() << fault;

  window.resize(LayoutScale::Of(&window).ClientSize(900, 620));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.STATUSITEM->text(), whole);
  EXPECT_EQ(window.STATUSITEM->toolTip(), "");
  for (const std::string& fault : LayoutFaults(&window)) ADD_FAILURE() << fault;
}

// A letter of each kind of text that an installed font can draw, by font
// key: ANSI, the romanization, Cyrillic and the sixteen scripts.
const std::pair<const char*, char32_t> kKeyLetters[] = {
    {"Ansi", U'\u00E9'}, {"UDev", U'\u0915'}, {"UTra", U'\u1E63'}, {"UCyr", U'\u0416'}, {"UBen", U'\u0995'},
    {"UGur", U'\u0A15'}, {"UGuj", U'\u0A95'}, {"UOri", U'\u0B15'}, {"UTam", U'\u0B95'}, {"UGra", U'\U00011315'},
    {"UTel", U'\u0C15'}, {"UKan", U'\u0C95'}, {"UMal", U'\u0D15'}, {"USin", U'\u0D9A'}, {"UTha", U'\u0E01'},
    {"UTib", U'\u0F40'}, {"UMya", U'\u1000'}, {"UKhm", U'\u1780'}, {"UBal", U'\u1B13'},
};

void ExpectInstalledAndDrawing(const std::optional<std::string>& family, char32_t letter) {
  ASSERT_TRUE(family.has_value());
  EXPECT_TRUE(FontInstalled(*family)) << *family;
  EXPECT_TRUE(QRawFont::fromFont(QFont(QString::fromStdString(*family))).supportsCharacter(letter)) << *family;
}

// A first start names, and stores, installed fonts that draw each kind of
// text, suggestions included; the fonts of the 8-bit encodings keep their
// names. A run then shows its output with no note of a missing font.
TEST_F(MainWindowTest, AFirstStartStoresInstalledFontsThatDrawEachScript) {
  MainWindow& window = Open();
  for (const auto& [key, letter] : kKeyLetters) {
    SCOPED_TRACE(key);
    ExpectInstalledAndDrawing(oSys_->hFonts.at(key).Name, letter);
    if (oSys_->hSysFonts.contains(key)) ExpectInstalledAndDrawing(oSys_->hSysFonts.at(key), letter);
  }
  EXPECT_EQ(oSys_->hFonts.at("RK01").Name, "Kruti Dev 010");
  EXPECT_EQ(oSys_->hFonts.at("SDev").Name, "Sarvel97");
  EXPECT_EQ(oSys_->hSysFonts.at("9Dev"), "Sanskrit 99");
  window.close();
  EXPECT_EQ(Sys(true).hFonts, oSys_->hFonts);  // the store's names alone

  MainWindow& next = OpenTextToText("namo");
  next.btConvert->click();
  EXPECT_TRUE(next.STATUSITEM->WholeText().endsWith(" completed"));
  EXPECT_EQ(next.STATUSNOTE->text(), "");
}

// A font name stored by the user stays, installed or not, and the note of
// its missing font shows after a run.
TEST_F(MainWindowTest, AStoredFontNameStaysAndItsMissingNoteShows) {
  Sys chosen(false);
  chosen.hFonts.at("UDev").Name = "Veltrana No Such Font";
  chosen.Write();
  MainWindow& window = OpenTextToText("namo");
  EXPECT_EQ(oSys_->hFonts.at("UDev").Name, "Veltrana No Such Font");
  EXPECT_EQ(oSys_->hFonts.at("Ansi").Name, chosen.hFonts.at("Ansi").Name);
  window.btConvert->click();
  EXPECT_EQ(window.STATUSNOTE->text(), "Font Veltrana No Such Font not installed");
}

TEST_F(MainWindowTest, DuringARunOnlyEscActsAndAsksToStop) {
  struct Case {
    int answer;
    bool completes;
  };
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.answer);
    MainWindow& window = OpenTextToText("namo");
    window.rgInType->SetValue(1);
    window.tbInputFile->setText(QString::fromStdString(WriteFile("in.txt", "namo\r\n")));
    QString caption;
    size_t boxesDuringRun = 0;
    Soon(window, [&] {
      caption = window.btConvert->text();
      for (Qt::Key key :
           {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_Return}) {
        QTest::keyClick(&window, key);
      }
      boxesDuringRun = prompts_.shown().size();
      prompts_.AnswerMessages({c.answer});
      QTest::keyClick(&window, Qt::Key_Escape);
    });
    const size_t before = prompts_.shown().size();
    window.btConvert->click();
    EXPECT_EQ(caption, "&Stop");
    EXPECT_EQ(boxesDuringRun, before);  // no key but Esc did anything
    ASSERT_GT(prompts_.shown().size(), before);
    EXPECT_EQ(prompts_.shown()[before].text, "Stop conversion?");
    EXPECT_EQ(prompts_.shown()[before].title, "Veltrana");
    EXPECT_EQ(window.ebOutputText->toPlainText().trimmed() == kNamoDevanagari, c.completes);
    EXPECT_EQ(window.STATUSITEM->WholeText() == "Conversion cancelled.", !c.completes)
        << window.STATUSITEM->WholeText().toStdString();
    EXPECT_EQ(window.btConvert->text(), "&Convert");
    EXPECT_TRUE(window.rgInType->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST_F(MainWindowTest, DroppedFileBecomesTheInputAndTwoAreRefused) {
  MainWindow& window = Open();
  window.tbInputFile->setText("before.txt");
  Drop(window, {Path("a.txt"), Path("b.txt")});
  ASSERT_EQ(prompts_.shown().size(), 1u);
  EXPECT_EQ(prompts_.shown()[0].text, "Input only one file at a time.");
  EXPECT_EQ(prompts_.shown()[0].title, "Veltrana");
  EXPECT_EQ(prompts_.shown()[0].icon, Prompts::Icon::kStop);
  EXPECT_EQ(window.rgInType->Value(), 2);
  EXPECT_EQ(window.tbInputFile->text(), "before.txt");

  oSys_->cDefFolder = "";
  Drop(window, {Path("texts/dropped.txt")});  // nothing checks that it exists
  EXPECT_EQ(window.rgInType->Value(), 1);
  EXPECT_TRUE(window.tbInputFile->isEnabled());
  EXPECT_EQ(window.tbInputFile->text().toStdString(), Path("texts/dropped.txt"));
  EXPECT_EQ(oSys_->cDefFolder, Path("texts/"));
}

TEST_F(MainWindowTest, DropDuringARunWaitsUntilTheRunEnds) {
  MainWindow& window = OpenTextToText("namo");
  const std::string folderBefore = oSys_->cDefFolder;
  bool sawRun = false;
  int choiceDuringRun = 0;
  std::string folderDuringRun;
  Soon(window, [&] {
    sawRun = window.running;
    Drop(window, {Path("texts/dropped.txt")});
    choiceDuringRun = window.rgInType->Value();
    folderDuringRun = oSys_->cDefFolder;
  });
  QTest::keyClick(&window, Qt::Key_Return);

  EXPECT_TRUE(sawRun);
  EXPECT_EQ(choiceDuringRun, 2);
  EXPECT_EQ(folderDuringRun, folderBefore);
  EXPECT_EQ(window.ebOutputText->toPlainText().trimmed(), kNamoDevanagari);
  // Applied once the run has ended, keeping the run's final status.
  EXPECT_EQ(window.rgInType->Value(), 1);
  EXPECT_EQ(window.tbInputFile->text().toStdString(), Path("texts/dropped.txt"));
  EXPECT_EQ(oSys_->cDefFolder, Path("texts/"));
  EXPECT_TRUE(window.STATUSITEM->WholeText().endsWith(" completed")) << window.STATUSITEM->WholeText().toStdString();
}

TEST_F(MainWindowTest, ExitStoresTheUnmaximizedGeometryAndSavesTheSettings) {
  MainWindow& window = Open();
  // The design size 500 x 600, frame included, stored as its halves.
  window.resize(LayoutScale::Of(&window).ClientSize(500, 600));
  window.move(40, 30);
  QCoreApplication::processEvents();
  const QRect client = window.geometry();
  const int row = client.y() + client.height() / 2;
  const int col = client.x() + client.width() / 2;
  window.showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.isMaximized());
  oSys_->nConvType = 15;

  window.close();
  const Geometry expected{row, col, 250, 300, true, std::nullopt};
  EXPECT_EQ(oSys_->hWindows.at("wMain"), expected);
  EXPECT_EQ(window.STATUSITEM->WholeText(), "Settings saved");
  ASSERT_TRUE(QFile::exists(QString::fromStdString(Path("settings"))));
  const Sys readBack(true);
  EXPECT_EQ(readBack.hWindows.at("wMain"), expected);
  EXPECT_EQ(readBack.nConvType, 15);

  // The next start opens maximized, at the stored size when restored.
  MainWindow& next = Open();
  EXPECT_TRUE(next.isMaximized());
  next.showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(next.DesignSize(), QSize(500, 600));
  next.close();
  EXPECT_EQ(oSys_->hWindows.at("wMain").Max, false);
}

TEST_F(MainWindowTest, CommandLineNameSelectsFileInput) {
  MainWindow& window = Open(" " + Path("texts/in put.txt"));
  EXPECT_EQ(window.rgInType->Value(), 1);
  EXPECT_EQ(window.tbInputFile->text().toStdString(), " " + Path("texts/in put.txt"));
  EXPECT_EQ(oSys_->cDefFolder, Path("texts/"));
  EXPECT_TRUE(window.tbInputFile->isEnabled());
  EXPECT_EQ(window.STATUSITEM->WholeText(), kStartStatus);
}

TEST_F(MainWindowTest, ClosingDuringARunAbandonsItWithoutWritingMore) {
  MainWindow& window = OpenTextToText("namo");
  window.rgOutType->SetValue(1);
  const std::string output = Path("out.txt");
  window.tbOutputFile->setText(QString::fromStdString(output));
  QSignalSpy released(&window, &MainWindow::released);
  Soon(window, [&] { window.close(); });
  window.btConvert->click();

  EXPECT_EQ(released.count(), 1);
  EXPECT_TRUE(window.closing);
  EXPECT_FALSE(window.running);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("settings"))));
  EXPECT_EQ(window.ebOutputText->toPlainText(), "");
  EXPECT_TRUE(prompts_.shown().empty());
}

TEST_F(MainWindowTest, NothingStartsWhileTheReleaseSavesTheSettings) {
  // The save shows its status through STAT, which processes waiting clicks
  // and keys: none of them may start a conversion or stop the abandoned one.
  for (const bool duringRun : {false, true}) {
    SCOPED_TRACE(duringRun);
    MainWindow& window = OpenTextToText("namo");
    QSignalSpy released(&window, &MainWindow::released);
    auto pressDuringTheSave = [&] {
      Soon(window, [&] {
        window.btConvert->click();
        QTest::keyClick(&window, Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Escape);
      });
      window.close();
    };
    if (duringRun) {
      Soon(window, pressDuringTheSave);
      window.btConvert->click();
    } else {
      pressDuringTheSave();
    }
    EXPECT_EQ(released.count(), 1);
    EXPECT_FALSE(window.running);
    EXPECT_EQ(window.ebOutputText->toPlainText(), "");
    EXPECT_TRUE(prompts_.Texts().empty()) << prompts_.Texts().front();
    EXPECT_EQ(window.STATUSITEM->WholeText(), "Settings saved");
  }
}

TEST_F(MainWindowTest, DropDuringASwapWaitsUntilTheSwapEnds) {
  MainWindow& window = Open();
  window.rgInType->SetValue(2);
  window.rgOutType->SetValue(1);
  window.tbOutputFile->setText("out.txt");
  int choiceDuringSwap = 0;
  Soon(window, [&] {
    Drop(window, {Path("dropped.txt")});
    choiceDuringSwap = window.rgInType->Value();
  });
  QTest::keyClick(&window, Qt::Key_F6);
  EXPECT_EQ(choiceDuringSwap, 2);  // the drop waited: the input was still Text
  EXPECT_EQ(window.tbInputFile->text().toStdString(), Path("dropped.txt"));
  EXPECT_EQ(window.rgOutType->Value(), 2);
  EXPECT_EQ(window.STATUSITEM->WholeText(), "Input and output swapped.");
}

TEST_F(MainWindowTest, SwapKeyExchangesInputAndOutput) {
  MainWindow& window = Open();
  window.rgInType->SetValue(1);
  window.tbInputFile->setText("a.txt");
  window.rgOutType->SetValue(2);
  window.ebOutputText->setPlainText("text");
  Soon(window, [&] {
    // The swap is busy: Stop and Esc have no conversion to stop and start
    // none (which would show its check's message or the stop question).
    window.btConvert->click();
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  QTest::keyClick(&window, Qt::Key_F6);
  EXPECT_TRUE(prompts_.Texts().empty()) << prompts_.Texts().front();
  EXPECT_EQ(window.rgInType->Value(), 2);
  EXPECT_EQ(window.rgOutType->Value(), 1);
  EXPECT_EQ(window.tbOutputFile->text(), "a.txt");
  EXPECT_EQ(window.ebInputText->toPlainText(), "text");
  EXPECT_TRUE(window.ebInputText->isEnabled());
  EXPECT_TRUE(window.tbOutputFile->isEnabled());
  EXPECT_EQ(window.STATUSITEM->WholeText(), "Input and output swapped.");
  EXPECT_EQ(window.btConvert->text(), "&Convert");
}

// A type label too long for its place ends in "…" and has the whole label
// as its tooltip; where it fits it is whole, without a tooltip.
TEST_F(MainWindowTest, ACutTypeLabelSaysSoAndShowsItselfWholeAsItsTooltip) {
  MainWindow& window = Open();
  const QString whole =
      "Unicode Devanagari to key scheme or script - Sinhala - No copy - Begin column 1 - "
      "End column 0 - a subtype label that no window of this width can hold";
  window.laConvType->SetWholeText(whole);
  window.resize(LayoutScale::Of(&window).ClientSize(470, 620));
  QApplication::processEvents();
  EXPECT_TRUE(window.laConvType->text().endsWith(QChar(0x2026))) << window.laConvType->text().toStdString();
  EXPECT_TRUE(whole.startsWith(window.laConvType->text().chopped(1)));
  EXPECT_EQ(window.laConvType->toolTip(), whole);
  EXPECT_LE(window.laConvType->fontMetrics().horizontalAdvance(window.laConvType->text()),
            window.laConvType->contentsRect().width());

  window.laConvType->SetWholeText("Short label");
  EXPECT_EQ(window.laConvType->text(), "Short label");
  EXPECT_EQ(window.laConvType->toolTip(), "");
}

// The engine works off the window's thread: while it works the window goes
// on processing its events, and Stop ends the run at once, leaving the
// engine's work to end unseen. Nothing of the stopped run is shown or
// written.
TEST_F(MainWindowTest, StopDuringTheEngineEndsTheRunWhileTheEngineStillWorks) {
  MainWindow& window = OpenTextToText("");
  QByteArray input;
  while (input.size() < 16 * 1024 * 1024) input += "namo nama namaH\r\n";
  window.rgInType->SetValue(1);
  window.tbInputFile->setText(QString::fromStdString(WriteFile("in.txt", input)));
  window.rgOutType->SetValue(1);
  const QString output = QString::fromStdString(Path("out.txt"));
  window.tbOutputFile->setText(output);

  int ticksDuringEngine = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, &window, [&] {
    if (!window.STATUSITEM->WholeText().endsWith(": in progress")) return;
    if (++ticksDuringEngine == 2) window.btConvert->click();  // Stop
  });
  ticks.start(1);
  window.btConvert->click();
  const bool engineStillWorking = StoppedWorkRunning();
  ticks.stop();

  EXPECT_GE(ticksDuringEngine, 2);
  EXPECT_TRUE(engineStillWorking);
  EXPECT_EQ(window.STATUSITEM->WholeText(), "Conversion cancelled.");
  EXPECT_FALSE(window.running);
  EXPECT_EQ(window.btConvert->text(), "&Convert");
  EXPECT_TRUE(window.rgInType->isEnabled());
  AwaitStoppedWork();
  QApplication::processEvents();
  EXPECT_EQ(window.STATUSITEM->WholeText(), "Conversion cancelled.");  // the engine's end shows nothing
  EXPECT_FALSE(QFile::exists(output));
  EXPECT_TRUE(window.ebOutputText->IsBlank());
  EXPECT_TRUE(prompts_.shown().empty());

  // The next run converts the whole input.
  window.btConvert->click();
  EXPECT_TRUE(window.STATUSITEM->WholeText().endsWith(" completed")) << window.STATUSITEM->WholeText().toStdString();
  EXPECT_TRUE(QFile::exists(output));
}

}  // namespace
}  // namespace veltrana

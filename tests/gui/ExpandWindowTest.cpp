/*
 * These GoogleTest cases cover the expanded text windows that a main window's Expand buttons open.
 * Each test drives the window from MainWindowFixture, finds the visible expanded child by object
 * name, and works its text box, buttons, menu items and keys. Prompts are answered in advance
 * through prompts_ (messages, files, fonts), and the shown prompts are then checked. The cases
 * cover copying text and font back on OK, the Save changes question, shortcuts, file encodings,
 * tables, the minimum size and large texts. A parameterised suite checks that the window writes
 * the same bytes as the console program for the same input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextTable>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConversionTypes.h"
#include "Environment.h"
#include "ExpandWindow.h"
#include "FakePrompts.h"
#include "HelpWindows.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "Sys.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// A shared sample holding characters above U+00FF, so it cannot be stored in a single-byte form;
// every read case must give back exactly this text.
const QString kDevanagari = QString::fromUtf8("\u0928\u092E\u094B \u0928\u092E\u0903");

// A main window over its own settings, every pane on Text, with the
// prompts answered by FakePrompts.
class ExpandWindowTest : public MainWindowFixture {
 protected:
  // Each test starts with the fixture's main window already opened.
  ExpandWindowTest() { Open(); }
  ~ExpandWindowTest() override {
    // The main window and its child windows are destroyed first, and any other top-level windows
    // still open are then closed.
    window_.reset();
    QApplication::closeAllWindows();  // the help viewer and About box
  }

  // Opens a pane's expanded window by its Expand button.
  QWidget& Expand(QPushButton* button, const char* name) {
    // Several children can carry the name, for example a closed window whose deletion is still
    // pending, so only a visible one counts and the last visible one wins.
    button->click();
    QWidget* expanded = nullptr;
    for (QWidget* window : window_->findChildren<QWidget*>(name)) {
      if (window->isVisible()) expanded = window;
    }
    EXPECT_NE(expanded, nullptr);
    EXPECT_TRUE(WaitUntilActive(*expanded));
    return *expanded;
  }

  // Keys act in the active window only; activation requests of the windows
  // shown before are handled first.
  static void MakeActive(QWidget* window) {
    QApplication::processEvents();
    QApplication::setActiveWindow(window);
  }

  // The editor is looked up by object name inside the expanded window only, so it cannot be
  // confused with the panes of the main window.
  static RichTextBox* TextOf(QWidget& expanded) { return expanded.findChild<RichTextBox*>("ebExpandText"); }

  // Captions are matched by prefix because an item's text may carry a tab and its shortcut, as
  // "&Save and exit" does; the first match is returned, and a miss records a non-fatal failure and
  // returns null.
  static QAction* MenuItem(QWidget& expanded, const QString& caption) {
    for (QAction* action : expanded.findChildren<QAction*>()) {
      if (action->text().startsWith(caption)) return action;
    }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    return nullptr;
  }

  // Reads the whole file as raw bytes so encodings and marks can be compared exactly; an open
  // failure is recorded without stopping the test.
  QByteArray ReadFile(const std::string& path) const {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
};

TEST_F(ExpandWindowTest, OpensWithThePanesTextAndFontAndOkPutsBothBack) {
  window_->ebInputText->setPlainText(kDevanagari);
  // The font is set on the pane before opening so the test can check that the window takes it
  // over.
  window_->ebInputText->SetFontSpec("Noto Sans", 15);
  QWidget& expanded = Expand(window_->btExpandInput, "wExpandIn");
  EXPECT_EQ(expanded.windowTitle(), "Input text");
  EXPECT_EQ(expanded.size(), LayoutScale::Of(&expanded).ClientSize(600, 500));  // the stored default geometry
  RichTextBox* text = TextOf(expanded);
  EXPECT_EQ(text->toPlainText(), kDevanagari);
  EXPECT_EQ(text->FontName(), "Noto Sans");
  EXPECT_EQ(text->FontPoints(), 15);
  const struct {
    const char* name;
    const char* caption;
    const char* tooltip;
  } buttons[] = {{"btExit", "&OK", "Save changes and return to main window"},
                 {"btCancel", "&Cancel", "Discard changes and return to main window"},
                 {"btHelp", "H&elp", "Display help window"}};
  for (const auto& button : buttons) {
    auto* control = expanded.findChild<QPushButton*>(button.name);
    ASSERT_NE(control, nullptr) << button.name;
    EXPECT_EQ(control->text(), button.caption);
    EXPECT_EQ(control->toolTip(), button.tooltip);
  }
  QStringList menus;
  for (QAction* menu : expanded.findChild<QMenuBar*>()->actions()) menus << menu->text();
  EXPECT_EQ(menus, QStringList({"&File", "Fo&rmat", "&Help"}));
  // The shortcut text follows a tab and padding in the item's caption, and it is compared in full.
  EXPECT_EQ(MenuItem(expanded, "&Save and exit")->text(), "&Save and exit\t          Ctrl-Enter");

  text->setPlainText("edited");
  // The window is moved to a known spot so the stored centre can be worked out from its geometry.
  expanded.move(100, 120);
  const QRect placed = expanded.geometry();
  expanded.findChild<QPushButton*>("btExit")->click();
  EXPECT_EQ(window_->ebInputText->toPlainText(), "edited");
  // OK copies back without any question.
  EXPECT_TRUE(prompts_.shown().empty());
  const Geometry& stored = oSys_->hWindows.at("wExpandIn");
  // Half the design size (as stored before), the centre in pixels.
  EXPECT_NEAR(stored.Width.value_or(0), 300, 1);
  EXPECT_NEAR(stored.Height.value_or(0), 250, 1);
  // Row and Col store the window's centre in pixels: placed at y 120, a window 500 pixels tall
  // would be stored with Row 120 + 250 = 370.
  EXPECT_EQ(stored.Row, placed.y() + placed.height() / 2);
  EXPECT_EQ(stored.Col, placed.x() + placed.width() / 2);
  EXPECT_EQ(stored.Max, false);
}

TEST_F(ExpandWindowTest, ClosingAsksOnlyAfterAnEditAndCopiesOnlyOnYes) {
  const struct {
    const char* name;
    bool edit;
    // The answer is queued only when a question is expected, so an unexpected prompt would find no
    // answer.
    int answer;  // 1 Yes, 2 No (asked only)
    bool asked;
    bool copied;
  } cases[] = {
      {"unchanged", false, 0, false, false},
      {"edited, No", true, 2, true, false},
      {"edited, Yes", true, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window_->ebOutputText->setPlainText("pane");
    QWidget& expanded = Expand(window_->btExpandOutput, "wExpandOut");
    if (c.edit) TextOf(expanded)->setPlainText("window");
    const size_t before = prompts_.shown().size();
    // The answer must be queued before close(), because the question is shown while the close is
    // handled.
    if (c.asked) prompts_.AnswerMessages({c.answer});
    expanded.close();  // the close box
    // A fatal check here ensures that back() below refers to this case's prompt and not to an
    // earlier one.
    ASSERT_EQ(prompts_.shown().size(), before + (c.asked ? 1 : 0));
    if (c.asked) {
      EXPECT_EQ(prompts_.shown().back().text, "Save changes?");
      EXPECT_EQ(prompts_.shown().back().title, "Output text");
      EXPECT_EQ(prompts_.shown().back().buttons, Prompts::Buttons::kYesNo);
    }
    EXPECT_EQ(window_->ebOutputText->toPlainText(), c.copied ? "window" : "pane");
    // Deletes the closed window now, so the next Expand finds only the newly opened one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ExpandWindowTest, KeysWithModifiersSaveCancelAndOpenTheirHelp) {
  window_->ebInputText->setPlainText("pane");
  QWidget* expanded = &Expand(window_->btExpandInput, "wExpandIn");
  TextOf(*expanded)->setPlainText("kept");
  MakeActive(expanded);
  // Ctrl+Return acts like OK and copies the edit back, matching the Ctrl-Enter shown on the Save
  // and exit item.
  QTest::keyClick(TextOf(*expanded), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(window_->ebInputText->toPlainText(), "kept");
  // Flushes the deleted window before reopening, as in the closing cases.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  expanded = &Expand(window_->btExpandInput, "wExpandIn");
  TextOf(*expanded)->setPlainText("dropped");
  MakeActive(expanded);
  QTest::keyClick(TextOf(*expanded), Qt::Key_Escape);
  EXPECT_EQ(window_->ebInputText->toPlainText(), "kept");
  EXPECT_TRUE(prompts_.shown().empty());  // Esc is Cancel: no question
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  oSys_->nConvType = 3;  // Remington: the chart topic of the input side
  expanded = &Expand(window_->btExpandInput, "wExpandIn");
  const struct {
    Qt::KeyboardModifiers modifiers;
    std::string topic;
  } helpKeys[] = {{Qt::NoModifier, oSys_->cExpandHelp},
                  {Qt::ShiftModifier, oSys_->cEditHelp},
                  {Qt::ControlModifier, oSys_->InChart()}};
  // F1 alone, with Shift and with Ctrl opens three different help topics in the same viewer.
  for (const auto& key : helpKeys) {
    SCOPED_TRACE(key.topic);
    MakeActive(expanded);
    QTest::keyClick(TextOf(*expanded), Qt::Key_F1, key.modifiers);
    QWidget* viewer = nullptr;
    // The viewer is a top-level window and not a child of the main window, so it is searched among
    // all top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "wHelpViewer") viewer = top;
    }
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->findChild<QTextBrowser*>("tbHelpPage")->source(), QUrl("qrc" + HelpPagePath(key.topic)));
  }
  // Pins the Ctrl+F1 row to a concrete chart path for conversion type 3.
  EXPECT_EQ(oSys_->InChart(), "Charts\\RemingtonRomanizationChart");
}

TEST_F(ExpandWindowTest, FontChosenInTheWindowReachesThePaneWithAllSevenAttributesOnOk) {
  QWidget& expanded = Expand(window_->btExpandError, "wExpandErr");
  // All seven attributes are set to values that differ from a default font, so the comparison
  // would catch any attribute that is not carried over.
  const FontChoice chosen{"DejaVu Serif", 17, true, true, QColor(0x80, 0x10, 0x20), true, true};
  // The first dialog returns the choice; the second returns nullopt, which acts as Cancel.
  prompts_.AnswerFonts({chosen, std::nullopt});
  MenuItem(expanded, "&Font...")->trigger();
  ASSERT_EQ(prompts_.fontStarts().size(), 1u);
  EXPECT_EQ(BoxFontOf(*TextOf(expanded)), chosen);
  MenuItem(expanded, "&Font...")->trigger();  // cancelled: the font stays
  EXPECT_EQ(BoxFontOf(*TextOf(expanded)), chosen);
  expanded.findChild<QPushButton*>("btExit")->click();  // the text was not edited
  // OK carries the font back even though the text is unchanged.
  EXPECT_EQ(BoxFontOf(*window_->ebErrorText), chosen);
}

// The form is chosen from the text: Latin text that fits one byte per character is written as ANSI
// (é as E9), and anything above U+00FF as UTF-16LE behind FF FE, each unit low byte first: 'a'
// gives 61 00 and U+0928 gives 28 09.
TEST_F(ExpandWindowTest, WritesRtfUtf16OrAnsiByNameAndTextAndAsksBeforeReplacing) {
  QWidget& expanded = Expand(window_->btExpandInput, "wExpandIn");
  RichTextBox* text = TextOf(expanded);
  const struct {
    const char* file;
    QString text;
    QByteArray bytes;
  } cases[] = {
      {"latin.txt", QString::fromUtf8("caf\u00e9"), QByteArray("caf\xe9")},
      {"devanagari.txt", QString::fromUtf8("a\u0928"),
       QByteArray("\xff\xfe"
                  "a\0\x28\x09",
                  6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    text->setPlainText(c.text);
    prompts_.AnswerFiles({Path(c.file)});
    MenuItem(expanded, "&Write to file...")->trigger();
    EXPECT_EQ(ReadFile(Path(c.file)), c.bytes);
    // The confirmation line breaks with CR LF before the path.
    EXPECT_EQ(prompts_.shown().back().text, "Text written to \r\n" + Path(c.file) + ".");
    EXPECT_EQ(prompts_.shown().back().icon, Prompts::Icon::kInformation);
  }
  text->setPlainText("plain");
  prompts_.AnswerFiles({Path("report.RTF")});
  MenuItem(expanded, "&Write to file...")->trigger();
  // The .RTF extension selects RTF output regardless of its letter case.
  EXPECT_TRUE(ReadFile(Path("report.RTF")).startsWith("{\\rtf1"));
  // After a write, the default folder becomes the folder of the written file, with a trailing
  // slash.
  EXPECT_EQ(oSys_->cDefFolder, dir_.path().toStdString() + "/");

  // An existing file: Cancel leaves it as it was.
  text->setPlainText("other");
  prompts_.AnswerFiles({Path("latin.txt")});
  // 2 answers No to the Replace question.
  prompts_.AnswerMessages({2});
  MenuItem(expanded, "&Write to file...")->trigger();
  EXPECT_EQ(prompts_.shown().back().text, Path("latin.txt") + " already exists.\r\n\r\nReplace it?");
  EXPECT_EQ(ReadFile(Path("latin.txt")), QByteArray("caf\xe9"));

  // A folder that does not exist: the stop box, the text stays.
  prompts_.AnswerFiles({Path("missing/out.txt")});
  MenuItem(expanded, "&Write to file...")->trigger();
  // The message ends with the system's reason for the failure, and the editor keeps its text.
  EXPECT_EQ(prompts_.shown().back().text,
            "Cannot write text to \r\n" + Path("missing/out.txt") + ": No such file or directory.");
  EXPECT_EQ(text->toPlainText(), "other");
}

TEST_F(ExpandWindowTest, ReadsEveryFileFormWithoutItsMarkAndRefusesBlankFiles) {
  QWidget& expanded = Expand(window_->btExpandInput, "wExpandIn");
  RichTextBox* text = TextOf(expanded);
  const struct {
    const char* file;
    QByteArray bytes;
  } cases[] = {
      {"utf8.txt", QByteArray("\xef\xbb\xbf") + kDevanagari.toUtf8()},
      {"utf16le.txt",
       QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(kDevanagari.utf16()), kDevanagari.size() * 2)},
      {"utf16be.txt",
       [] {
         QByteArray bytes("\xfe\xff");
         // Big-endian order: each UTF-16 unit is written high byte first, then low byte.
         for (const QChar c : kDevanagari) bytes += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode() & 0xff);
         return bytes;
       }()},
      {"doc.rtf", QByteArray("{\\rtf1\\ansi \\u2344?\\u2350?\\u2379? \\u2344?\\u2350?\\u2307?}")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file, c.bytes);
    // A marker text is set first, so a read that changes nothing shows up as a mismatch.
    text->setPlainText("before");
    prompts_.AnswerFiles({Path(c.file)});
    MenuItem(expanded, "&Read from file...")->trigger();
    EXPECT_EQ(text->toPlainText(), kDevanagari);
  }
  // A file of only spaces, tabs and line breaks counts as blank and is refused, so the editor
  // keeps the text from the last successful read.
  WriteFile("blank.txt", " \t\r\n");
  prompts_.AnswerFiles({Path("blank.txt")});
  MenuItem(expanded, "&Read from file...")->trigger();
  EXPECT_EQ(prompts_.shown().back().text, "Cannot read text from \r\n" + Path("blank.txt") + ".");
  // The refusal is titled with the window's own title.
  EXPECT_EQ(prompts_.shown().back().title, "Input text");
  EXPECT_EQ(text->toPlainText(), kDevanagari);
}

TEST_F(ExpandWindowTest, CopiesKeepTheReportsTable) {
  // An RTF document with one table row of two cells, followed by a paragraph after the table.
  window_->ebErrorText->SetValue(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row\\pard after}",
      BoxFormat::kRtf);
  // Counts text blocks that lie in column 0 of some table, so a single-row table gives 1; the
  // result is only compared for being non-zero or equal.
  auto tables = [](const RichTextBox* box) {
    int count = 0;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
      if (QTextCursor(block).currentTable() &&
          QTextCursor(block).currentTable()->cellAt(block.position()).column() == 0)
        ++count;
    }
    return count;
  };
  ASSERT_GT(tables(window_->ebErrorText), 0);
  QWidget& expanded = Expand(window_->btExpandError, "wExpandErr");
  EXPECT_EQ(tables(TextOf(expanded)), tables(window_->ebErrorText));
  EXPECT_EQ(TextOf(expanded)->Value(BoxFormat::kUtf8), window_->ebErrorText->Value(BoxFormat::kUtf8));
  // A character is appended at the end so OK has an edit to copy back as rich text, table
  // included.
  TextOf(expanded)->moveCursor(QTextCursor::End);
  TextOf(expanded)->insertPlainText("!");
  expanded.findChild<QPushButton*>("btExit")->click();
  EXPECT_GT(tables(window_->ebErrorText), 0);
  EXPECT_TRUE(window_->ebErrorText->toPlainText().endsWith("after!"));
}

TEST_F(ExpandWindowTest, ErrorWindowsShareOneNameAndASecondOpeningOnlyRaisesTheFirst) {
  RichTextBox controlErrors;
  controlErrors.setPlainText("control file");
  // Opens the control-file error window, which is given the same name as the pane's error window.
  EXPANDEDIT(kExpandControlErrors, *oSys_, &controlErrors, window_.get());
  // Because a window of that name is already open, this click only brings it forward; no second
  // window is created.
  window_->btExpandError->click();
  const QList<QWidget*> open = window_->findChildren<QWidget*>("wExpandErr");
  ASSERT_EQ(open.size(), 1);
  // The raised window still shows the control file's text, not the pane's.
  EXPECT_EQ(TextOf(*open[0])->toPlainText(), "control file");
  open[0]->close();
}

TEST_F(ExpandWindowTest, ASmallWindowKeepsEveryControlVisible) {
  QWidget& expanded = Expand(window_->btExpandInput, "wExpandIn");
  // Asks for a size below the window's minimum.
  expanded.resize(120, 90);
  QApplication::processEvents();
  EXPECT_GE(expanded.width(), 300);
  EXPECT_GE(expanded.height(), 200);
  // The editor's parent is the client area that all the controls must fit inside.
  const QWidget* client = TextOf(expanded)->parentWidget();
  for (const char* name : {"ebExpandText", "btExit", "btCancel", "btHelp"}) {
    const QRect place = expanded.findChild<QWidget*>(name)->geometry();
    EXPECT_GT(place.height(), 0) << name;
    EXPECT_GT(place.width(), 0) << name;
    EXPECT_TRUE(client->rect().contains(place)) << name;
  }
}

// ---- Large texts: whole through the window, never cut ------------------------

// Devanagari lines, CR LF each, of at least `bytes` bytes of UTF-8.
QByteArray LargeDevanagari(qsizetype bytes) {
  // Appends numbered lines until the size reaches `bytes`, so the result can exceed it by up to
  // one line; the numbers keep the lines distinct.
  QByteArray text;
  for (int line = 0; text.size() < bytes; ++line)
    text += kDevanagari.toUtf8() + " " + QByteArray::number(line) + "\r\n";
  return text;
}

// A conversion of a file in the window and by the console, and what Write
// of the expanded output window writes: whatever the size and the form of
// the output (UTF-8 with and without its mark, UTF-16 of either order,
// ANSI), the very bytes the console wrote for the same input.
struct ConsoleCase {
  const char* name;
  // The codes are given as the console takes them in its /T and /S switches.
  QStringList codes;  // the type's code, then its subcodes
  QByteArray input;
};

QByteArray Example(const char* name) {
  // The folder comes from a compile-time macro joined to the file name.
  QFile file(QString(VELTRANA_EXAMPLES_DIR "/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// The text repeated to at least `bytes` bytes.
QByteArray Repeated(const QByteArray& text, qsizetype bytes) {
  // Whole copies are appended, so the result exceeds `bytes` by less than one copy of the text.
  QByteArray repeated;
  while (repeated.size() < bytes) repeated += text;
  return repeated;
}

// Emits the UTF-16 code units without any mark; characters beyond the BMP come out as two units,
// since QString holds UTF-16.
QByteArray Utf16(const QByteArray& utf8, bool bigEndian) {
  const QString text = QString::fromUtf8(utf8);
  QByteArray bytes;
  bytes.reserve(2 * text.size());
  for (const QChar unit : text) {
    const char high = static_cast<char>(unit.unicode() >> 8);
    const char low = static_cast<char>(unit.unicode() & 0xFF);
    // Each unit is written as two bytes, high byte first when bigEndian is set and low byte first
    // otherwise.
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}

// The window's settings for a type and subcodes of the console.
void SetTypeByCodes(Sys& s, const QStringList& codes) {
  // Returns the code's 1-based position in the list, or 0 when the code is missing.
  const auto indexOf = [](const List<std::string>& list, const QString& code) {
    const auto found = std::ranges::find(list, code.toStdString());
    return found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
  };
  s.nConvType = indexOf(s.aConvCodes, codes[0]);
  // An unknown type stops the test here, because a void function may use fatal assertions.
  ASSERT_NE(s.nConvType, 0) << codes[0].toStdString();
  const ConversionType& type = *ConversionTypeOf(s.nConvType);
  for (qsizetype n = 1; n < codes.size(); ++n) {
    // The nth code after the type belongs to subcode n-1 of that type.
    const Subcode& rule = type.subcodes[static_cast<size_t>(n - 1)];
    // rule.codes points to a list member of Sys; without one the subcode is free text and its
    // index stays 0.
    const int index = rule.codes ? indexOf(s.*rule.codes, codes[n]) : 0;
    ASSERT_TRUE(!rule.codes || index != 0) << codes[n].toStdString();
    rule.set(s, index, codes[n].toStdString());
  }
}

std::vector<ConsoleCase> MakeConsoleCases() {
  const QByteArray ostrival = Example("ostrival.txt");
  const QByteArray devanagari = Example("devanagari.txt");
  // Each "large" input is at least the large-text threshold plus 5000 bytes; some are made two or
  // three times that.
  const qsizetype large = static_cast<qsizetype>(kLargeTextBytes) + 5000;
  return {
      {"UTF-8 with its mark", {"KEY2UNIDEV", "OSTRIVAL", "NOCOPY"}, ostrival},
      {"large UTF-8 with its mark", {"KEY2UNIDEV", "OSTRIVAL", "NOCOPY"}, Repeated(ostrival, large)},
      {"ANSI", {"UNIDEV2REM", "KRUTIDEV010"}, devanagari},
      {"large ANSI", {"UNIDEV2REM", "KRUTIDEV010"}, Repeated(devanagari, 3 * large)},
      {"UTF-8 without a mark", {"UNIUTF8", "FROMUNICODE"}, "\xef\xbb\xbf" + devanagari},
      {"large UTF-8 without a mark", {"UNIUTF8", "FROMUNICODE"}, "\xef\xbb\xbf" + Repeated(devanagari, large)},
      {"UTF-16LE with its mark", {"UNICODEMARK", "ADD", "UTF16LE"}, Utf16(devanagari, false)},
      {"large UTF-16BE with its mark", {"UNICODEMARK", "ADD", "UTF16BE"}, Utf16(Repeated(devanagari, 2 * large), true)},
  };
}

// Made once a process: the cases' count and names are asked for as the
// tests are listed.
const std::vector<ConsoleCase>& ConsoleCases() {
  static const std::vector<ConsoleCase> cases = MakeConsoleCases();
  return cases;
}

// One conversion each: under the sanitizers a large one takes a while.
class WriteLikeTheConsole : public ExpandWindowTest, public testing::WithParamInterface<size_t> {};

TEST_P(WriteLikeTheConsole, GivesTheConsolesOutputByteForByte) {
  const ConsoleCase& c = ConsoleCases()[GetParam()];
  window_->rgErrType->SetValue(2);
  {
    SCOPED_TRACE(c.name);
    const std::string input = WriteFile("in.txt", c.input);
    QProcess console;
    console.setWorkingDirectory(dir_.path());
    // /Q, then the type as /T, the input and output files, and each subcode as /S1=, /S2= and so
    // on.
    QStringList switches{"/Q", "/T=" + c.codes[0], "/I=in.txt", "/O=console.txt"};
    for (qsizetype n = 1; n < c.codes.size(); ++n) switches << QString("/S%1=%2").arg(n).arg(c.codes[n]);
    console.start(VELTRANA_CMD, switches);
    // Gives the console up to 20 seconds to finish.
    ASSERT_TRUE(console.waitForFinished(20000));
    const QByteArray expected = ReadFile(Path("console.txt"));
    // An empty result prints the console's error stream to help explain the failure.
    ASSERT_FALSE(expected.isEmpty()) << console.readAllStandardError().toStdString();

    // The window runs the same conversion with file input and file output, from the same input
    // file.
    SetTypeByCodes(*oSys_, c.codes);
    window_->rgInType->SetValue(MainWindow::kFile);
    window_->tbInputFile->setText(QString::fromStdString(input));
    window_->rgOutType->SetValue(MainWindow::kFile);
    window_->tbOutputFile->setText(QString::fromStdString(Path("window.txt")));
    window_->btConvert->click();
    ASSERT_TRUE(window_->STATUSITEM->WholeText().endsWith(" completed"))
        << window_->STATUSITEM->WholeText().toStdString();
    // The pane must hold the output as a large text exactly for the cases whose names start with
    // "large".
    EXPECT_EQ(window_->ebOutputText->HoldsLargeText(), QByteArray(c.name).startsWith("large"));

    // Some of the types write files only: the output is written from the
    // pane once it is turned to Text.
    window_->rgOutType->SetValue(2);
    QWidget& expanded = Expand(window_->btExpandOutput, "wExpandOut");
    prompts_.AnswerFiles({Path("written.txt")});
    MenuItem(expanded, "&Write to file...")->trigger();
    const QByteArray written = ReadFile(Path("written.txt"));
    // The sizes are compared first, so a mismatch reports two numbers instead of two large texts.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);  // not printed: a large text would fill the log
    // Cancel leaves the pane as the run left it.
    expanded.findChild<QPushButton*>("btCancel")->click();
  }
}

// One test per case; because gtest names allow only letters, digits and underscores, "UTF-8 with
// its mark" becomes UTF_8_with_its_mark.
INSTANTIATE_TEST_SUITE_P(Forms, WriteLikeTheConsole, testing::Range(size_t{0}, ConsoleCases().size()),
                         [](const testing::TestParamInfo<size_t>& param) {
                           QString name = ConsoleCases()[param.param].name;
                           return name.replace('-', '_').replace(' ', '_').toStdString();
                         });

// An edited output is written in the form of the run's output; one that
// its single-byte form cannot hold, as UTF-16LE with its mark. A typed text
// has no form: UTF-16LE with its mark when it holds a character above
// U+00FF, else ANSI.
TEST_F(ExpandWindowTest, AnEditedTextKeepsTheFormOfTheOutput) {
  const struct {
    // The form the pane reports for its output; nullopt means the text was typed and has none.
    std::optional<int> form;
    QString typed;
    QByteArray written;
  } cases[] = {
      {FILE_UTF8_NOMARK, QString::fromUtf8("a\u0928"), "a\xe0\xa4\xa8"},
      {FILE_UTF8, QString::fromUtf8("a\u0928"),
       "\xef\xbb\xbf"
       "a\xe0\xa4\xa8"},
      {FILE_UTF16BE, QString::fromUtf8("a\u0928"), QByteArray("\xfe\xff\0a\x09\x28", 6)},
      {FILE_ANSI, QString::fromUtf8("caf\u00e9"), "caf\xe9"},
      {FILE_ANSI, QString::fromUtf8("a\u0928"),
       QByteArray("\xff\xfe"
                  "a\0\x28\x09",
                  6)},
      {std::nullopt, QString::fromUtf8("caf\u00e9"), "caf\xe9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    window_->ebOutputText->SetValue("given", BoxFormat::kUtf8);
    // The form is set after the value, so it describes the text "given".
    window_->ebOutputText->SetFileForm(c.form);
    QWidget& expanded = Expand(window_->btExpandOutput, "wExpandOut");
    TextOf(expanded)->selectAll();
    // Replaces the whole text, so the window holds an edit of the pane's text.
    TextOf(expanded)->insertPlainText(c.typed);
    prompts_.AnswerFiles({Path("edited.txt")});
    MenuItem(expanded, "&Write to file...")->trigger();
    EXPECT_EQ(ReadFile(Path("edited.txt")), c.written);
    expanded.findChild<QPushButton*>("btCancel")->click();
  }
}

// A large file read into the expanded input window, edited and taken back
// by OK is the input whole with the edit; no note is ever part of it.
TEST_F(ExpandWindowTest, ALargeFileReadEditedAndTakenBackStaysWhole) {
  // Makes the input 7 KiB beyond the large-text threshold.
  const QByteArray input = LargeDevanagari(static_cast<qsizetype>(kLargeTextBytes) + 7 * 1024);
  WriteFile("large.txt", "\xef\xbb\xbf" + input);
  QWidget& expanded = Expand(window_->btExpandInput, "wExpandIn");
  RichTextBox* text = TextOf(expanded);
  prompts_.AnswerFiles({Path("large.txt")});
  MenuItem(expanded, "&Read from file...")->trigger();
  // A large text read from a file is shown whole in a separate view.
  ASSERT_TRUE(text->ShowsLargeTextWhole());
  // Typing waits until the whole text is in, with the cursor at its end.
  WaitUntilAllIn(*text)->moveCursor(QTextCursor::End);
  QTest::keyClicks(text->WholeView(), "xy");
  expanded.findChild<QPushButton*>("btExit")->click();
  // The pane holds the input with the edit appended and without the file's mark.
  EXPECT_EQ(window_->ebInputText->Value(BoxFormat::kUtf8), (input + "xy").toStdString());
  EXPECT_TRUE(window_->ebInputText->HoldsLargeText());

  // Opened again, unedited and closed by OK, the pane keeps the text as it is.
  QWidget& again = Expand(window_->btExpandInput, "wExpandIn");
  again.findChild<QPushButton*>("btExit")->click();
  EXPECT_EQ(window_->ebInputText->Value(BoxFormat::kUtf8), (input + "xy").toStdString());
}

// While the expanded window takes in a large output, no key changes its
// text, wherever the focus is: a key that would is refused with a note, and
// File, Read from file does nothing. OK and Write then give the run's
// output as it was.
TEST_F(ExpandWindowTest, KeysWhileTheTextFillsChangeNothingOfIt) {
  // About 1 MiB of input, so the output takes a while to come into the window.
  const std::string input = WriteFile("in.txt", Repeated(Example("ostrival.txt"), 1024 * 1024));
  SetTypeByCodes(*oSys_, {"KEY2UNIDEV", "OSTRIVAL", "NOCOPY"});
  window_->rgInType->SetValue(MainWindow::kFile);
  window_->tbInputFile->setText(QString::fromStdString(input));
  window_->btConvert->click();
  ASSERT_TRUE(window_->STATUSITEM->WholeText().endsWith(" completed"))
      << window_->STATUSITEM->WholeText().toStdString();
  ASSERT_EQ(oSys_->nOutType, FILE_UTF16LE);  // written behind its mark
  // Keeps the run's output bytes for the comparisons made after the window has filled.
  const std::string output = oSys_->cOutBuff;

  window_->btExpandOutput->click();  // no events are processed: the text is coming in
  // The window is looked up directly because Expand would process events and let the text finish
  // coming in.
  QWidget* expanded = window_->findChild<QWidget*>("wExpandOut");
  ASSERT_NE(expanded, nullptr);
  RichTextBox* text = TextOf(*expanded);
  // While the text is filling, the view is read-only.
  ASSERT_TRUE(text->WholeView() && text->WholeView()->isReadOnly());
  QTest::keyClicks(text->WholeView(), "k");
  QTest::keyClicks(text, "x");  // as Qt passes on a key the view does not take
  // Keys that would delete or insert text must also be refused.
  for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return}) {
    QTest::keyClick(text->WholeView(), key);
  }
  // Pasting is refused as well, so the clipboard text must not appear.
  QApplication::clipboard()->setText("pasted");
  QTest::keyClick(text->WholeView(), Qt::Key_V, Qt::ControlModifier);
  // Reading a file is ignored while the text is filling.
  MenuItem(*expanded, "&Read from file...")->trigger();
  EXPECT_TRUE(prompts_.shown().empty());  // no file dialog came up
  ASSERT_TRUE(text->WholeView() && text->WholeView()->isReadOnly());
  const auto* note = text->findChild<QLabel*>("laFilling");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "The text is still coming in: it can be edited once it is all in.");

  WaitUntilAllIn(*text);
  // Once the text is all in, the note is removed.
  EXPECT_EQ(text->findChild<QLabel*>("laFilling"), nullptr);
  ASSERT_NE(text->UneditedValue(), nullptr);
  // The text stays unedited, with the run's exact bytes.
  EXPECT_TRUE(*text->UneditedValue()->bytes == output);
  prompts_.AnswerFiles({Path("written.txt")});
  MenuItem(*expanded, "&Write to file...")->trigger();
  // The write puts the run's UTF-16LE bytes behind FF FE.
  EXPECT_TRUE(ReadFile(Path("written.txt")).toStdString() == std::string("\xFF\xFE") + output);
  // OK leaves the pane holding the same unedited bytes.
  expanded->findChild<QPushButton*>("btExit")->click();
  ASSERT_NE(window_->ebOutputText->UneditedValue(), nullptr);
  EXPECT_TRUE(*window_->ebOutputText->UneditedValue()->bytes == output);
}

}  // namespace
}  // namespace veltrana

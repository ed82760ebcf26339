#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>
#include <random>
#include <string>
#include <variant>

#include "ErrorReport.h"
#include "ModalWait.h"
#include "RichTextBox.h"
#include "Sys.h"
#include "TessaronArray.h"
#include "TessaronRtf.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// Devanagari "namaste" and a supplementary character (U+1F600).
const std::string kNamaste = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";
const std::string kGrinningUtf8 = "\xF0\x9F\x98\x80";
const std::string kGrinningUtf16Le = std::string("\x3D\xD8\x00\xDE", 4);

std::string Utf16Le(std::string_view ascii) {
  std::string out;
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

// The characters of an RTF document as the text library reads them for the
// program (the bytes of an \ansi document through the ANSI map), in UTF-8.
std::string LibraryText(std::string_view rtf) {
  const tessaron::CodePageMap reading = AnsiReadingCodePage();
  return std::get<std::string>(
      tessaron::RTFTOUNI(rtf, tessaron::UNI_UTF8, false, nullptr, true, std::nullopt, false, false, &reading));
}

// The format of the last character of the first occurrence of `text`.
QTextCharFormat FormatOf(const RichTextBox& box, const std::string& text) {
  const QTextCursor found = box.document()->find(QString::fromUtf8(text));
  EXPECT_FALSE(found.isNull()) << text;
  return found.charFormat();
}

QString FamilyOf(const QTextCharFormat& format) { return format.fontFamilies().toStringList().value(0); }

const QTextTable* FirstTable(const RichTextBox& box) {
  for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
    if (const QTextTable* table = QTextCursor(block).currentTable()) return table;
  }
  return nullptr;
}

QString CellText(const QTextTable& table, int row, int column) {
  const QTextTableCell cell = table.cellAt(row, column);
  QTextCursor cursor = cell.firstCursorPosition();
  cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return cursor.selectedText();
}

struct RoundTrip {
  const char* name;
  std::string bytes;
  BoxFormat format;
};

TEST(RichTextBoxTest, PlainValuesComeBackAsTheyWentIn) {
  std::string ansiHighBytes;
  for (int byte = 0x80; byte <= 0x9F; ++byte) ansiHighBytes += static_cast<char>(byte);
  const RoundTrip cases[] = {
      {"ANSI 0x80 to 0x9F", ansiHighBytes, BoxFormat::kAnsi},
      {"ANSI Latin-1", "caf\xE9 \xA0\xFF", BoxFormat::kAnsi},
      {"UTF-16LE supplementary", Utf16Le("a") + kGrinningUtf16Le + Utf16Le("b"), BoxFormat::kUtf16Le},
      {"UTF-8 Devanagari", kNamaste + " " + kGrinningUtf8, BoxFormat::kUtf8},
      {"UTF-8 no-break space and line separator",
       "a\xC2\xA0"
       "b\xE2\x80\xA8"
       "c",
       BoxFormat::kUtf8},
  };
  for (const RoundTrip& c : cases) {
    RichTextBox box;
    box.SetValue(c.bytes, c.format);
    EXPECT_EQ(box.Value(c.format), c.bytes) << c.name;
  }
}

TEST(RichTextBoxTest, AnsiGoesThroughTheProgramsMaps) {
  RichTextBox box;
  box.SetValue("\x93quoted\x94 \x80", BoxFormat::kAnsi);
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC");

  box.SetValue("\xE2\x80\x9C" + kNamaste + "\xE2\x80\x9D", BoxFormat::kUtf8);
  EXPECT_EQ(box.Value(BoxFormat::kAnsi), "\x93??????\x94");  // six Devanagari letters without a byte
}

TEST(RichTextBoxTest, BadInputShowsAsReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  const RoundTrip cases[] = {
      {"stray UTF-8 byte",
       "a\xFF"
       "b",
       BoxFormat::kUtf8},
      {"truncated UTF-8 sequence", "a\xE0\xA4", BoxFormat::kUtf8},
      {"unpaired high surrogate", Utf16Le("a") + std::string("\x3D\xD8", 2) + Utf16Le("b"), BoxFormat::kUtf16Le},
      {"odd last byte", Utf16Le("a") + "b", BoxFormat::kUtf16Le},
  };
  for (const RoundTrip& c : cases) {
    RichTextBox box;
    box.SetValue(c.bytes, c.format);
    const std::string shown = box.Value(BoxFormat::kUtf8);
    EXPECT_TRUE(shown.starts_with("a")) << c.name;
    EXPECT_NE(shown.find(replacement), std::string::npos) << c.name << ": " << shown;
  }
}

TEST(RichTextBoxTest, LineBreaksShowAsLinesAndComeBackAsCrLf) {
  const struct {
    std::string in;
    std::string out;
    int lines;
  } cases[] = {
      {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd", 4},
      {"a\r\r\nb", "a\r\n\r\nb", 3},
      {"a\n\rb", "a\r\n\r\nb", 3},
      {"end\r\n", "end\r\n", 2},
  };
  for (const auto& c : cases) {
    RichTextBox box;
    box.SetValue(c.in, BoxFormat::kUtf8);
    EXPECT_EQ(box.document()->blockCount(), c.lines) << c.in;
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), c.out) << c.in;
    EXPECT_EQ(box.Value(BoxFormat::kAnsi), c.out) << c.in;
    EXPECT_EQ(box.Value(BoxFormat::kUtf16Le), Utf16Le(c.out)) << c.in;
  }
}

TEST(RichTextBoxTest, BlankMeansOnlyBlanksTabsAndLineBreaks) {
  const struct {
    std::string utf8;
    bool blank;
  } cases[] = {
      {"", true}, {" \t\r\n", true}, {"\r\n\r\n", true}, {"  x ", false}, {"\xC2\xA0", false},
  };
  for (const auto& c : cases) {
    RichTextBox box;
    box.SetValue(c.utf8, BoxFormat::kUtf8);
    EXPECT_EQ(box.IsBlank(), c.blank) << c.utf8;
  }
}

TEST(RichTextBoxTest, PasteTakesPlainTextOnly) {
  RichTextBox box;
  auto* mime = new QMimeData;
  mime->setHtml("<b>bold</b> <i>text</i>");
  mime->setText("bold text");
  QApplication::clipboard()->setMimeData(mime);
  box.paste();
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), "bold text");
  EXPECT_NE(FormatOf(box, "bold").fontWeight(), QFont::Bold);
}

// ---- RTF in -------------------------------------------------------------------

// The importer shows the formatting only when it read every character as the
// library does; a font or size found at a character proves it did.
TEST(RichTextBoxTest, UnicodeDocumentShowsItsFontAndSize) {
  const std::string text = "{Sanskrit}\t\\ " + kNamaste + kGrinningUtf8 + "\r\n\xE2\x80\x9Cline two\xE2\x80\x9D";
  const std::string rtf =
      tessaron::UNITORTF(text, tessaron::UNI_UTF8, false, nullptr, false, std::nullopt, "Mangal", 14);
  RichTextBox box;
  box.SetValue(rtf);
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), LibraryText(rtf));
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), text);
  const QTextCharFormat format = FormatOf(box, kNamaste);
  EXPECT_EQ(FamilyOf(format), "Mangal");
  EXPECT_EQ(format.fontPointSize(), 14);
}

TEST(RichTextBoxTest, AnsiDocumentsOfTheTextFileServicesShowTheirText) {
  const std::string ansi = "caf\xE9 \x93quoted\x94 {x}\\y\r\nsecond\tline";
  const CodePointArray codes = UNICODE2ARRAY(ansi, FILE_ANSI, false);
  const Sys sys(false);
  const std::string document = ARRAY2UNICODE(codes, FILE_RTF, false, false, std::nullopt, 12, &sys);
  const std::string fragment =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs20 " + ANSITORTF(ansi) + "}";
  for (const std::string& rtf : {document, fragment}) {
    RichTextBox box;
    box.SetValue(rtf);
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), LibraryText(rtf)) << rtf;
    EXPECT_EQ(box.Value(BoxFormat::kAnsi), ansi) << rtf;
    EXPECT_EQ(FamilyOf(FormatOf(box, "quoted")), "Times New Roman") << rtf;
  }
}

// The bytes of a code page 1252 document show as the program reads them,
// in the document's font; the box's own RTF of a text holding U+0080 to
// U+009F reads back as that text.
TEST(RichTextBoxTest, CodePage1252DocumentShowsItsBytesAsAnsiTextReads) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs20 \\'93quoted\\'94 \\'80 caf\\'e9}";
  RichTextBox box;
  box.SetValue(rtf);
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC caf\xC3\xA9");
  EXPECT_EQ(FamilyOf(FormatOf(box, "quoted")), "Times New Roman");

  const std::string controls = "\xC2\x93quoted\xC2\x94 \xC2\x80 \xC2\xB5";
  box.SetValue(controls, BoxFormat::kUtf8);
  RichTextBox copy;
  copy.SetValue(box.Value());
  EXPECT_EQ(copy.Value(BoxFormat::kUtf8), controls);
}

TEST(RichTextBoxTest, HandWrittenDocumentShowsEachControl) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset1 Mangal;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title Hidden}}"
      "{\\*\\unknown hidden}\r\n"
      "\\pard\\qc\\f0\\fs24 Centred\\par\r\n"
      "\\pard\\f1\\fs32 \\u2325?\\uc2\\u2326xy\\uc1 \\'e9\\tab a\\line b \\\\\\{\\}\\par\r\n"
      "{\\f0 inner}outer}";
  RichTextBox box;
  box.SetValue(rtf);
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), "Centred\r\n\xE0\xA4\x95\xE0\xA4\x96\xC3\xA9\ta\r\nb \\{}\r\ninnerouter");
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), LibraryText(rtf));
  EXPECT_EQ(box.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(box.document()->begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(FamilyOf(FormatOf(box, "Centred")), "Arial");
  EXPECT_EQ(FormatOf(box, "Centred").fontPointSize(), 12);
  const QTextCharFormat devanagari = FormatOf(box, "\xE0\xA4\x95\xE0\xA4\x96");
  EXPECT_EQ(FamilyOf(devanagari), "Mangal");
  EXPECT_EQ(devanagari.fontPointSize(), 16);
  EXPECT_EQ(FamilyOf(FormatOf(box, "inner")), "Arial");
  EXPECT_EQ(FamilyOf(FormatOf(box, "outer")), "Mangal");  // the group's font ended with it

  box.SetValue("plain", BoxFormat::kUtf8);
  EXPECT_EQ(FamilyOf(FormatOf(box, "plain")), "");  // nothing of the document stays
  EXPECT_EQ(FormatOf(box, "plain").fontPointSize(), 0);
}

// An error report as the conversion run writes it for the error pane: two
// fonts and a table per entry.
class RichTextBoxReportTest : public ::testing::Test {
 protected:
  RichTextBoxReportTest() : sys(false) {
    sys.hFonts.set("Ansi", Font{"Arial", 10});
    sys.hFonts.set("UDev", Font{"Mangal", 14});
    sys.cInFont = "UDev";
    sys.nErrType = 9;
    sys.cSubType = "Unicode Devanagari to Roman/Indic/Asian script";
    sys.cInFile = "Text input";
    const CodePointArray line = {'a', 0x0915, 'b'};
    ERRORCHAR(sys, line, std::nullopt, int64_t{0x0915}, 1, 1, 2, false);
    sys.nInLenC = 3;
    ERRORFINISH(sys);
    box.SetValue(sys.cErrBuff);
  }

  Sys sys;
  RichTextBox box;
};

TEST_F(RichTextBoxReportTest, ShowsTheLibrarysTextWithEachCellOnItsOwnLine) {
  // The box ends every table cell with a line break, where the library's
  // reading runs the cells together: read with a \par after each \cell.
  std::string withCellBreaks = sys.cErrBuff;
  for (size_t at = 0; (at = withCellBreaks.find("\\cell ", at)) != std::string::npos; at += 10) {
    withCellBreaks.replace(at, 6, "\\cell\\par ");
  }
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), LibraryText(withCellBreaks));
}

TEST_F(RichTextBoxReportTest, ShowsTheWindowAsATableInTheInputFont) {
  const QTextTable* table = FirstTable(box);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 1);
  EXPECT_EQ(table->columns(), 3);
  const QChar lineBreak = QChar::ParagraphSeparator;
  EXPECT_EQ(CellText(*table, 0, 0), QString("1") + lineBreak + "a" + lineBreak + "0061");
  EXPECT_EQ(CellText(*table, 0, 1), QString("2") + lineBreak + QChar(0x0915) + lineBreak + "0915");
  const QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
  EXPECT_EQ(cell.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  const QTextCharFormat letter = FormatOf(box, "\xE0\xA4\x95");
  EXPECT_EQ(FamilyOf(letter), "Mangal");
  EXPECT_EQ(letter.fontPointSize(), 14);
  const QTextCharFormat title = FormatOf(box, "Veltrana");
  EXPECT_EQ(FamilyOf(title), "Arial");
  EXPECT_EQ(title.fontPointSize(), 10);
}

TEST(RichTextBoxTest, MalformedDocumentsShowWhatTheLibraryReads) {
  const std::string cases[] = {
      "{\\rtf1 open {\\f0 group",
      "{\\rtf1 a}}} stray b}",
      "{\\rtf1 truncated \\u",
      "{\\rtf1 truncated \\u12",
      "{\\rtf1 half \\'4",
      "{\\rtf1 bad \\'4zq}",
      "{\\rtf1 lone \\u-10179?x}",
      "{\\rtf1 a\\bin99999999999 b}",
      "{\\rtf1{\\fonttbl{\\f0 Unended}} \\f0\\fs-4 x\\f99 y}",
      "{\\rtf1 date \\chdate{\\upr{ansi}{\\*\\ud{uni}}}}",
      "not rtf at all",
      "\\",
      "",
  };
  for (const std::string& rtf : cases) {
    RichTextBox box;
    box.SetValue(rtf);
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), LibraryText(rtf)) << rtf;
  }
}

// The box knows every destination of the library's list, and counts binary
// data as the library does (CR included): such documents keep their
// formatting rather than falling back to the plain characters.
TEST(RichTextBoxTest, ReadsDestinationsAndBinaryDataAsTheLibraryDoes) {
  const std::string cases[] = {
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\bkmkstart mark}{\\pntxta .}\\pard\\qc\\f0 Centred\\par}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\f0 Cent\\bin2 \r\nred\\par}",
  };
  for (const std::string& rtf : cases) {
    RichTextBox box;
    box.SetValue(rtf);
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), "Centred\r\n") << rtf;
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), LibraryText(rtf)) << rtf;
    EXPECT_EQ(box.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << rtf;
    EXPECT_EQ(FamilyOf(FormatOf(box, "Centred")), "Arial") << rtf;
  }
}

// Cells add line breaks of their own (and a table that opens the document
// an empty line before it), so only the characters between are compared.
TEST(RichTextBoxTest, MalformedTablesKeepTheCharactersOfTheirCells) {
  const auto withoutLineBreaks = [](std::string text) {
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
  };
  const std::string cases[] = {
      "{\\rtf1 \\cell\\row\\intbl x\\cell\\cell\\cell\\row y\\row}",
      "{\\rtf1 \\trowd\\cellx-5\\intbl\\row\\pard after}",
      "{\\rtf1 \\trowd\\cellx900\\intbl a\\cell b\\cell c}",
  };
  for (const std::string& rtf : cases) {
    RichTextBox box;
    box.SetValue(rtf);
    EXPECT_NE(FirstTable(box), nullptr) << rtf;
    EXPECT_EQ(withoutLineBreaks(box.Value(BoxFormat::kUtf8)), withoutLineBreaks(LibraryText(rtf))) << rtf;
  }
}

// ---- RTF out -------------------------------------------------------------------

TEST(RichTextBoxTest, RtfValueIsTheProgramsDocumentOfThePlainTextInTheBoxFont) {
  const std::string text = kNamaste + "\r\n{x}\t" + kGrinningUtf8;
  RichTextBox box;
  box.SetValue(text, BoxFormat::kUtf8);
  EXPECT_EQ(box.Value(), tessaron::UNITORTF(text, tessaron::UNI_UTF8));

  box.SetFontSpec("Mangal", 14);
  const std::string rtf = box.Value();
  EXPECT_EQ(rtf, tessaron::UNITORTF(text, tessaron::UNI_UTF8, false, nullptr, false, std::nullopt, "Mangal", 14));
  EXPECT_EQ(box.font().family(), "Mangal");
  EXPECT_EQ(box.font().pointSize(), 14);

  RichTextBox copy;
  copy.SetValue(rtf);
  EXPECT_EQ(copy.Value(BoxFormat::kUtf8), text);

  box.SetFontSpec(std::nullopt, 12);
  EXPECT_EQ(box.Value(), tessaron::UNITORTF(text, tessaron::UNI_UTF8, false, nullptr, false, std::nullopt, "", 12));
  EXPECT_NE(box.font().family(), "Mangal");
  EXPECT_EQ(box.font().pointSize(), 12);
}

}  // namespace
}  // namespace veltrana

namespace veltrana {
namespace {

// A large text: lines of Devanagari (LF) up to at least `bytes` bytes.
std::string LargeUtf8(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += kNamaste + " " + std::to_string(text.size()) + "\n";
  return text;
}

// Pastes plain text at the cursor of a box or of its whole view.
void PasteInto(QWidget* view, const QString& text) {
  auto* mime = new QMimeData;
  mime->setText(text);
  QApplication::clipboard()->setMimeData(mime);
  if (auto* rich = qobject_cast<QTextEdit*>(view)) return rich->paste();
  qobject_cast<QPlainTextEdit*>(view)->paste();
}

void MoveToEnd(QWidget* view) {
  if (auto* rich = qobject_cast<QTextEdit*>(view)) return rich->moveCursor(QTextCursor::End);
  qobject_cast<QPlainTextEdit*>(view)->moveCursor(QTextCursor::End);
}

std::string WithCrLfBreaks(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// A large text is kept whole and read back whole, while the box shows,
// read-only, a beginning that ends at a line break, under a note that is
// no part of the text; typing changes nothing of it.
TEST(RichTextBoxLargeText, KeepsTheWholeAndShowsTheBeginningReadOnly) {
  const std::string text = LargeUtf8(3 * kLargeTextBytes);
  RichTextBox box;
  box.SetValue(text, BoxFormat::kUtf8, "/texts/in.txt");
  ASSERT_TRUE(box.HoldsLargeText());
  const auto* note = box.findChild<QLabel*>("laLargeText");
  ASSERT_NE(note, nullptr);
  ASSERT_LT(text.size(), 1000000u);
  const QString size = QString("%1,%2").arg(text.size() / 1000).arg(text.size() % 1000, 3, 10, QChar('0'));
  EXPECT_TRUE(note->text().startsWith("A large text of " + size + " bytes")) << note->text().toStdString();
  EXPECT_TRUE(note->text().contains("It is in /texts/in.txt."));
  const QString shown = box.toPlainText();
  EXPECT_TRUE(QString::fromStdString(text).startsWith(shown));
  EXPECT_GT(shown.size(), 1000);
  EXPECT_LT(shown.toUtf8().size(), static_cast<qsizetype>(kLargeTextBytes));
  EXPECT_TRUE(shown.endsWith('\n'));  // cut after a whole line
  EXPECT_TRUE(box.isReadOnly());
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), WithCrLfBreaks(text));
  EXPECT_FALSE(box.IsBlank());
  box.SetFontSpec("DejaVu Sans", 12);  // a font changes nothing of the content
  EXPECT_TRUE(box.HoldsLargeText());

  box.moveCursor(QTextCursor::End);
  QTest::keyClicks(&box, "x");
  QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(box.HoldsLargeText());
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), WithCrLfBreaks(text));

  box.SetValue("small", BoxFormat::kUtf8);
  EXPECT_FALSE(box.isReadOnly());
  EXPECT_EQ(box.findChild<QLabel*>("laLargeText"), nullptr);
}

// A box that shows texts whole (the expanded windows) shows all of a large
// text, editable, in its plain-text view; it writes the text as it was given
// until an edit, and the whole edited text after one.
TEST(RichTextBoxLargeText, ABoxThatShowsTextsWholeShowsAndEditsAllOfIt) {
  const std::string text = LargeUtf8(3 * kLargeTextBytes);
  RichTextBox box;
  box.ShowTextsWhole();
  box.resize(400, 300);
  box.show();
  box.SetValue(text, BoxFormat::kUtf8);
  ASSERT_TRUE(box.ShowsLargeTextWhole());
  EXPECT_FALSE(box.HoldsLargeText());
  QPlainTextEdit* view = WaitUntilAllIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->toPlainText(), QString::fromStdString(text));
  EXPECT_FALSE(view->isReadOnly());
  ASSERT_NE(box.UneditedValue(), nullptr);
  EXPECT_EQ(*box.UneditedValue()->bytes, text);

  view->moveCursor(QTextCursor::End);
  QTest::keyClicks(view, "xy");
  EXPECT_EQ(box.UneditedValue(), nullptr);
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), WithCrLfBreaks(text + "xy"));
  EXPECT_EQ(box.PlainText().format, BoxFormat::kUtf16Le);

  box.SetValue("small", BoxFormat::kUtf8);
  EXPECT_FALSE(box.ShowsLargeTextWhole());
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), "small");
}

// A text of megabytes fills the whole view in pieces, between which the
// window processes its events; until it is full the view is read-only, and
// the box's text is the whole text all along.
TEST(RichTextBoxLargeText, TheWholeViewFillsInPiecesAndIsEditableOnceFull) {
  const std::string text = LargeUtf8(4 * 1024 * 1024);
  RichTextBox box;
  box.ShowTextsWhole();
  box.SetValue(text, BoxFormat::kUtf8);
  QPlainTextEdit* view = box.WholeView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isReadOnly());
  const QString whole = QString::fromStdString(text);
  const QString first = view->toPlainText();
  EXPECT_LT(first.size(), whole.size());
  EXPECT_TRUE(first.endsWith('\n'));  // a piece ends after a line
  EXPECT_TRUE(whole.startsWith(first));
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), WithCrLfBreaks(text));
  EXPECT_NE(box.UneditedValue(), nullptr);

  int rounds = 0;
  while (view->isReadOnly() && rounds++ < 1000) QApplication::processEvents();
  EXPECT_GT(rounds, 1);
  EXPECT_FALSE(view->isReadOnly());
  EXPECT_EQ(view->toPlainText(), whole);
  EXPECT_NE(box.UneditedValue(), nullptr);  // filling is no edit
  EXPECT_FALSE(view->document()->isUndoAvailable());
}

// Read in pieces of any size, a text is what it is read whole: no piece
// cuts a character, a malformed sequence or a CR LF (which Qt would show
// as two line breaks), and a mark or a bad byte at the start of a piece
// reads as it does inside the text.
TEST(RichTextBoxLargeText, PiecesReadAsTheWholeText) {
  // Bytes of every kind: characters of one to four bytes of UTF-8, marks,
  // CR LF, lone CR and LF, stray and cut sequences, halves of surrogate
  // pairs in UTF-16.
  const std::string parts[] = {"a",
                               kNamaste,
                               kGrinningUtf8,
                               "\r\n",
                               "\r",
                               "\n",
                               "\xEF\xBB\xBF",
                               "\xFF\xFE",
                               "\x80",
                               "\xE0\xA4",
                               "\xF0\x9F\x98",
                               std::string("\0\xD8", 2),
                               "\xDC",
                               kGrinningUtf16Le,
                               "\r\0\n\0"};
  std::mt19937 random(30);
  std::string bytes;
  while (bytes.size() < 3000) bytes += parts[random() % std::size(parts)];
  for (const BoxFormat format : {BoxFormat::kUtf8, BoxFormat::kUtf16Le, BoxFormat::kAnsi, BoxFormat::kRtf}) {
    const std::string value = format == BoxFormat::kRtf ? tessaron::UNITORTF(bytes, tessaron::UNI_UTF8, false, nullptr,
                                                                             true, std::nullopt, "Arial", 10)
                                                        : bytes;
    TextPieces whole(value, format, value.size());
    const QString expected = whole.Next();
    ASSERT_TRUE(whole.AtEnd());
    for (const size_t pieceBytes : {8, 13, 100}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(format)) + " in pieces of " + std::to_string(pieceBytes));
      TextPieces pieces(value, format, pieceBytes);
      QString read;
      int count = 0;
      while (!pieces.AtEnd()) {
        const QString piece = pieces.Next();
        ASSERT_FALSE(piece.isEmpty());
        EXPECT_FALSE(piece.startsWith('\n') && read.endsWith('\r'));
        read += piece;
        ++count;
      }
      EXPECT_GT(count, 1);
      EXPECT_EQ(read, expected);
    }
  }
}

// A text of megabytes goes into the whole view whole and unchanged but for
// its line breaks, piece by piece; once edited, the box's text is the
// view's.
TEST(RichTextBoxLargeText, TheWholeViewHoldsTheWholeTextByteForByte) {
  std::string text;
  for (int line = 0; text.size() < 1200 * 1024; ++line) {
    text += kNamaste + kGrinningUtf8 + " " + std::to_string(line) + (line % 3 ? "\r\n" : "\n");
  }
  RichTextBox box;
  box.ShowTextsWhole();
  box.SetValue(text, BoxFormat::kUtf8);
  QPlainTextEdit* view = WaitUntilAllIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->toPlainText() == QString::fromStdString(text).replace("\r\n", "\n"));
  view->moveCursor(QTextCursor::End);
  QTest::keyClicks(view, "z");
  EXPECT_EQ(box.UneditedValue(), nullptr);
  std::string crLf;
  for (const char c : text) crLf += c == '\n' && !crLf.ends_with('\r') ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(box.Value(BoxFormat::kUtf8) == crLf + "z");
}

// A large text without line breaks is cut between characters, in every
// plain format; RTF shows the beginning of its characters.
TEST(RichTextBoxLargeText, BeginningNeverCutsACharacter) {
  std::string utf8;
  while (utf8.size() <= 2 * kLargeTextBytes) utf8 += kGrinningUtf8 + kNamaste;
  const std::string utf16 = std::get<std::string>(tessaron::U8TOUNI(utf8, tessaron::UNI_UTF16LE, false, nullptr, true));
  const std::string rtf = tessaron::UNITORTF(utf8, tessaron::UNI_UTF8, false, nullptr, true, std::nullopt, "Arial", 10);
  const std::pair<std::string, BoxFormat> values[] = {
      {utf8, BoxFormat::kUtf8}, {utf16, BoxFormat::kUtf16Le}, {rtf, BoxFormat::kRtf}};
  for (const auto& [bytes, format] : values) {
    SCOPED_TRACE(static_cast<int>(format));
    RichTextBox box;
    box.SetValue(bytes, format);
    ASSERT_TRUE(box.HoldsLargeText());
    const QString shown = box.toPlainText();
    EXPECT_FALSE(shown.contains(QChar(0xFFFD)));
    EXPECT_TRUE(QString::fromStdString(utf8).startsWith(shown));
    EXPECT_GT(shown.size(), 1000);
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), utf8);
  }
}

// Select all, then a key that replaces the selection, over a large text in
// the whole view: the text becomes what the key puts there, and one undo
// brings back the text as it was, whole: a value as given comes back as
// the very bytes it was given (its LF line breaks, a byte that is no
// UTF-8), an edited text as it was edited.
TEST(RichTextBoxLargeText, ReplacingTheWholeTextIsUndoneWhole) {
  std::string given = "\xFF";
  while (given.size() <= kLargeTextBytes + 1000) given += "namo " + std::to_string(given.size()) + "\n";
  const struct {
    const char* name;
    bool edited;
    std::function<void(QWidget*)> key;
    std::string result;
  } cases[] = {
      {"a letter", false, [](QWidget* view) { QTest::keyClicks(view, "k"); }, "k"},
      {"Delete", false, [](QWidget* view) { QTest::keyClick(view, Qt::Key_Delete); }, ""},
      {"paste", false, [](QWidget* view) { PasteInto(view, "pasted"); }, "pasted"},
      {"Enter over an edited text", true, [](QWidget* view) { QTest::keyClick(view, Qt::Key_Return); }, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RichTextBox box;
    box.ShowTextsWhole();
    box.SetValue(given, BoxFormat::kUtf8);
    box.SetFileForm(FILE_UTF8_NOMARK);
    QPlainTextEdit* view = WaitUntilAllIn(box);
    if (c.edited) {
      MoveToEnd(view);
      QTest::keyClicks(view, "z");
    }
    const std::string before = box.Value(BoxFormat::kUtf8);
    view->selectAll();
    c.key(view);
    EXPECT_EQ(box.Value(BoxFormat::kUtf8), c.result);
    EXPECT_EQ(box.UneditedValue(), nullptr);

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_NE(WaitUntilAllIn(box), nullptr);
    EXPECT_TRUE(box.Value(BoxFormat::kUtf8) == before);
    const RichTextBox::Given* unedited = box.UneditedValue();
    EXPECT_TRUE(c.edited || (unedited && *unedited->bytes == given));
    EXPECT_EQ(box.FileForm(), FILE_UTF8_NOMARK);
  }
}

TEST(RichTextBoxLargeText, ClearingOrASmallValueDropsTheLargeText) {
  RichTextBox box;
  box.SetValue(LargeUtf8(kLargeTextBytes + 1), BoxFormat::kUtf8);
  box.clear();
  EXPECT_FALSE(box.HoldsLargeText());
  EXPECT_TRUE(box.IsBlank());
  box.SetValue(LargeUtf8(kLargeTextBytes + 1), BoxFormat::kUtf8);
  box.SetValue("small", BoxFormat::kUtf8);
  EXPECT_FALSE(box.HoldsLargeText());
  EXPECT_EQ(box.Value(BoxFormat::kUtf8), "small");
}

// Line breaks typed or pasted into a box become CR LF in its text, in the
// box's own document and in the whole view of a large text alike: Qt would
// put a line separator (U+2028) for Shift+Enter, nothing for Ctrl+Enter,
// and pasted separators as they are.
TEST(RichTextBoxLineBreaks, TypedAndPastedBreaksBecomeCrLf) {
  const std::string large = LargeUtf8(kLargeTextBytes + 1);
  const struct {
    const char* name;
    std::function<void(QWidget*)> type;
  } breaks[] = {
      {"Shift+Enter", [](QWidget* view) { QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier); }},
      {"Ctrl+Enter", [](QWidget* view) { QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier); }},
      {"keypad Shift+Enter",
       [](QWidget* view) { QTest::keyClick(view, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier); }},
      {"Enter", [](QWidget* view) { QTest::keyClick(view, Qt::Key_Return); }},
      {"pasted U+2028", [](QWidget* view) { PasteInto(view, QString(QChar(0x2028))); }},
      {"pasted U+2029", [](QWidget* view) { PasteInto(view, QString(QChar(0x2029))); }},
  };
  for (const auto& lineBreak : breaks) {
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(std::string(lineBreak.name) + (whole ? " in the whole view" : ""));
      RichTextBox box;
      box.ShowTextsWhole();
      box.SetValue(whole ? large : "", BoxFormat::kUtf8);
      QWidget* view = whole ? static_cast<QWidget*>(WaitUntilAllIn(box)) : &box;
      ASSERT_NE(view, nullptr);
      MoveToEnd(view);
      QTest::keyClicks(view, "a");
      lineBreak.type(view);
      QTest::keyClicks(view, "b");
      const std::string expected = (whole ? WithCrLfBreaks(large) : "") + "a\r\nb";
      EXPECT_EQ(box.Value(BoxFormat::kUtf8), expected);
    }
  }
}

}  // namespace
}  // namespace veltrana

#include "RichTextBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "TessaronAnsi.h"
#include "TessaronArray.h"
#include "TessaronRtf.h"
#include "TessaronRtfTokens.h"
#include "TextFiles.h"
#include "WindowKit.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

constexpr int32_t kCR = '\r';
constexpr int32_t kLF = '\n';

// The units that end a block in a document's raw text: the paragraph
// separator, and the frame marks that begin and end a table and its cells.
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kFrameBegin = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

bool EndsBlock(char16_t unit) { return unit == kParagraphSeparator || unit == kFrameBegin || unit == kFrameEnd; }

void AppendUnit(std::string& utf16le, char16_t unit) {
  utf16le += static_cast<char>(unit & 0xFF);
  utf16le += static_cast<char>(unit >> 8);
}

// The UTF-16LE bytes of a document's raw text, each block end as CR LF.
std::string BoxUtf16Le(const QString& raw) {
  std::string utf16le;
  utf16le.reserve(static_cast<size_t>(raw.size()) * 2);
  for (const QChar unit : raw) {
    if (EndsBlock(unit.unicode())) {
      AppendUnit(utf16le, kCR);
      AppendUnit(utf16le, kLF);
    } else {
      AppendUnit(utf16le, unit.unicode());
    }
  }
  return utf16le;
}

QString FromUtf16Le(std::string_view utf16le) {
  QString text(static_cast<qsizetype>(utf16le.size() / 2), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto low = static_cast<unsigned char>(utf16le[static_cast<size_t>(2 * i)]);
    const auto high = static_cast<unsigned char>(utf16le[static_cast<size_t>(2 * i + 1)]);
    text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
  }
  return text;
}

// The text Qt shows for code points whose line breaks are single LFs;
// what is no character shows as U+FFFD.
QString QtText(const CodePointArray& codes) {
  return FromUtf16Le(std::get<std::string>(tessaron::ARRAYTOUNI(codes, tessaron::UNI_UTF16LE, false, nullptr, true)));
}

// Folds CR LF, CR and LF into one LF each, also across the calls.
class LineBreakFolder {
 public:
  // The code to show, or nothing for the LF that completes a CR LF.
  std::optional<int32_t> Fold(int32_t code) {
    const bool afterCr = std::exchange(afterCr_, code == kCR);
    if (code == kLF && afterCr) return std::nullopt;
    return code == kCR ? kLF : code;
  }

 private:
  bool afterCr_ = false;
};

CodePointArray FoldLineBreaks(const CodePointArray& codes) {
  LineBreakFolder folder;
  CodePointArray folded;
  folded.reserve(codes.size());
  for (const int32_t code : codes) {
    if (const auto shown = folder.Fold(code)) folded.push_back(*shown);
  }
  return folded;
}

// A UTF-16LE text with every line break (CR LF, CR or LF) as CR LF.
std::string WithCrLf(std::string_view utf16le) {
  std::string result;
  result.reserve(utf16le.size() + utf16le.size() / 32);
  LineBreakFolder folder;
  for (size_t at = 0; at + 1 < utf16le.size(); at += 2) {
    const auto unit = static_cast<int32_t>(static_cast<unsigned char>(utf16le[at]) |
                                           (static_cast<unsigned char>(utf16le[at + 1]) << 8));
    const auto shown = folder.Fold(unit);
    if (!shown) continue;
    if (*shown == kLF) AppendUnit(result, kCR);
    AppendUnit(result, static_cast<char16_t>(*shown));
  }
  return result;
}

// The text of a value, read as ReadCharacters reads it, straight into
// UTF-16LE, line breaks as they are.
std::string ValueUtf16Le(std::string_view bytes, BoxFormat format) {
  using namespace tessaron;
  UniValue text;
  switch (format) {
    case BoxFormat::kAnsi: {
      const CodePageMap reading = AnsiReadingCodePage();
      text = ANSITOUNI(bytes, UNI_UTF16LE, false, &reading);
      break;
    }
    case BoxFormat::kRtf: {
      const CodePageMap reading = AnsiReadingCodePage();
      text = RTFTOUNI(bytes, UNI_UTF16LE, false, nullptr, true, std::nullopt, false, false, &reading);
      break;
    }
    case BoxFormat::kUtf16Le: text = UL16TOUNI(bytes, UNI_UTF16LE, false, nullptr, true); break;
    case BoxFormat::kUtf8: text = U8TOUNI(bytes, UNI_UTF16LE, false, nullptr, true); break;
  }
  return std::get<std::string>(std::move(text));
}

// The text of a value as the box gives it: every line break as CR LF.
std::string HeldUtf16Le(std::string_view bytes, BoxFormat format) { return WithCrLf(ValueUtf16Le(bytes, format)); }

// How much of a large text a box shows under its note: about this many
// bytes of it.
constexpr size_t kShownBytes = 32 * 1024;

QString Thousands(size_t number) {
  QString digits = QString::number(number);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, ',');
  return digits;
}

// The note above the beginning of a large text.
QString LargeTextNote(size_t bytes, std::string_view wholeAt) {
  QString note = QStringLiteral(
                     "A large text of %1 bytes: its beginning is shown, read-only; "
                     "Expand shows and edits it whole.")
                     .arg(Thousands(bytes));
  if (!wholeAt.empty()) note += QStringLiteral(" It is in %1.").arg(Q(wholeAt));
  return note;
}

// Keys both views of a box type alike: Ctrl+TAB a TAB, and Shift+Enter or
// Ctrl+Enter a line break, which Qt would make a line separator (U+2028)
// or nothing. Returns false for keys the view handles itself.
template <typename View>
bool TypeKey(View& view, QKeyEvent* event) {
  if (view.isReadOnly()) return false;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier)) {
    view.textCursor().insertBlock();
    view.ensureCursorVisible();
    return true;
  }
  if (event->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
    view.insertPlainText(QStringLiteral("\t"));
    return true;
  }
  return false;
}

// Pasted plain text with its line and paragraph separators as line breaks,
// so that the text a run sees breaks its lines with CR LF there; nothing
// when the clipboard holds no text.
std::optional<QString> PastedText(const QMimeData* source) {
  if (!source->hasText()) return std::nullopt;
  QString text = source->text();
  text.replace(QChar(QChar::LineSeparator), QChar('\n')).replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
  return text;
}

// How much of a large value the whole view takes in at a time, in bytes:
// the window processes its events between the pieces, so that it stays
// alive while a text of many megabytes is read into the view. A piece of
// Devanagari lines this size takes about 50 ms to go in, up to four times
// that while the document grows past 50 MB (gui_freezes, release build).
constexpr size_t kWholePieceBytes = 256 * 1024;

// True for a key that replaces the selection where it is typed: a
// character, a line break, a TAB, a deletion, a paste or a cut.
bool ReplacesSelection(const QKeyEvent* event) {
  using Key = QKeySequence;
  for (const Key::StandardKey key : {Key::Paste, Key::Cut, Key::Delete, Key::Backspace, Key::DeleteStartOfWord,
                                     Key::DeleteEndOfWord, Key::DeleteEndOfLine, Key::DeleteCompleteLine,
                                     Key::InsertParagraphSeparator, Key::InsertLineSeparator}) {
    if (event->matches(key)) return true;
  }
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_Tab: return modifiers == Qt::ControlModifier;
    default: break;
  }
  const QString text = event->text();
  return !text.isEmpty() && text.front().isPrint() && modifiers != Qt::ControlModifier;
}

// True for a key that changes the text where it is typed.
bool ChangesText(const QKeyEvent* event) {
  return ReplacesSelection(event) || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

// A selection of more characters than this is offered to the X selection
// without being copied, and a whole text of more than this is replaced by
// a new document: copying or removing millions of lines takes seconds.
constexpr int kLargeSelection = static_cast<int>(kLargeTextBytes);

// The text of a document as the box gives it: UTF-16LE, each block end as
// CR LF, halves of surrogate pairs as U+FFFD.
std::string DocumentUtf16Le(const QTextDocument& document) {
  return std::get<std::string>(
      tessaron::UL16TOUNI(BoxUtf16Le(document.toRawText()), tessaron::UNI_UTF16LE, false, nullptr, true));
}

// The threads that free documents, while they may run.
std::vector<std::unique_ptr<QThread>>& FreeingThreads() {
  static std::vector<std::unique_ptr<QThread>> threads;
  return threads;
}

// Frees a document that is no view's any more off the window's thread (a
// document of millions of lines takes a while to free), once `read` has
// read what it needs of it there (its text, which takes a while too).
void DisposeDocument(QTextDocument* document, std::function<void(const QTextDocument&)> read = {}) {
  QObject::disconnect(document, nullptr, nullptr, nullptr);
  if (QAbstractTextDocumentLayout* layout = document->documentLayout()) {
    QObject::disconnect(layout, nullptr, nullptr, nullptr);
  }
  document->setParent(nullptr);
  std::unique_ptr<QThread> thread(QThread::create([document, read = std::move(read)] {
    if (read) read(*document);
    delete document;
  }));
  document->moveToThread(thread.get());
  thread->start();
  std::vector<std::unique_ptr<QThread>>& threads = FreeingThreads();
  std::erase_if(threads, [](const std::unique_ptr<QThread>& ended) { return ended->isFinished(); });
  threads.push_back(std::move(thread));
}

// Whether a cursor selects the whole text of its document.
bool SelectsAll(const QTextCursor& cursor) {
  return cursor.selectionStart() == 0 && cursor.selectionEnd() >= cursor.document()->characterCount() - 1;
}

// The text a cursor selects, with a line break ending each line.
QString SelectedPlainText(const QTextCursor& cursor) {
  return cursor.selectedText().replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
}

}  // namespace

void AwaitFreedDocuments() {
  for (const std::unique_ptr<QThread>& thread : FreeingThreads()) thread->wait();
  FreeingThreads().clear();
}

// The plain-text view in which a box shows a large text whole. Until the
// text is all in it is read-only, and a key that would change the text is
// refused with a note (it reaches nothing beneath). Then it edits the text,
// with two shortcuts that keep the window alive at any size: an edit that
// replaces the whole of a large text (select all, then type, delete or
// paste) puts a new document in place of the old, which the box keeps for
// undo; and a large selection goes to the X selection without a copy.
class WholeTextView final : public QPlainTextEdit {
 public:
  explicit WholeTextView(RichTextBox* box) : QPlainTextEdit(box), box_(box) { setTabChangesFocus(true); }

  // `next` (a new empty document where absent) in place of the one shown,
  // which is handed back.
  QTextDocument* TakeDocument(QTextDocument* next = nullptr) {
    QTextDocument* taken = document();
    taken->setParent(nullptr);  // a document of the view's own would be freed with it
    if (!next) {
      next = new QTextDocument;
      next->setDocumentLayout(new QPlainTextDocumentLayout(next));
    }
    next->setParent(this);
    next->setDefaultFont(font());
    ++serial_;
    setDocument(next);
    return taken;
  }
  // Counts the documents the view has shown.
  int Serial() const { return serial_; }
  // Room above the text, for a note.
  void ReserveTop(int height) { setViewportMargins(0, height, 0, 0); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) return Copy();
    if (isReadOnly()) {  // still filling
      QPlainTextEdit::keyPressEvent(event);
      if (ChangesText(event)) {
        event->accept();
        box_->ShowFillNote();
      }
      return;
    }
    if (event->matches(QKeySequence::Undo)) return Undo();
    if (event->matches(QKeySequence::Redo)) return Redo();
    if (ReplacesSelection(event) && WholeLargeSelected()) {
      if (event->matches(QKeySequence::Cut)) Copy();
      return ReplaceWhole([this, event] { Type(event); });
    }
    Type(event);
  }

  void insertFromMimeData(const QMimeData* source) override {
    if (WholeLargeSelected()) return ReplaceWhole([this, source] { Insert(source); });
    Insert(source);
  }

  // The menu's edits go where the keys' do; a copy made from it is the
  // text itself.
  void contextMenuEvent(QContextMenuEvent* event) override {
    const QPointer<QMenu> menu = createStandardContextMenu(event->pos());
    RouteEdits(*menu);
    copying_ = true;
    menu->exec(event->globalPos());
    copying_ = false;
    delete menu;
  }

  // A copy is the selected text; a large selection offered to the X
  // selection is read only when another program asks for it.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  bool WholeLargeSelected() const {
    const QTextCursor cursor = textCursor();
    return SelectsAll(cursor) && cursor.selectionEnd() > kLargeSelection;
  }

  void Copy() {
    copying_ = true;
    copy();
    copying_ = false;
  }

  // Undo and redo go through the steps of the document shown, and past its
  // first to the text it replaced whole, past its last to the text that
  // replaced the one shown whole.
  void Undo() {
    if (document()->isUndoAvailable() || !box_->UndoWholeReplacement()) undo();
  }
  void Redo() {
    if (document()->isRedoAvailable() || !box_->RedoWholeReplacement()) redo();
  }
  bool CanUndo() const { return document()->isUndoAvailable() || box_->replaced_; }
  bool CanRedo() const { return document()->isRedoAvailable() || box_->undone_; }

  // Cut or Delete of the menu.
  void RemoveSelection(bool cut) {
    if (!WholeLargeSelected()) return cut ? this->cut() : textCursor().removeSelectedText();
    if (cut) Copy();
    ReplaceWhole([] {});
  }

  // The menu's Undo, Redo, Cut and Delete as the keys do them (a menu of
  // a view that is filling has none of them).
  void RouteEdits(QMenu& menu) {
    const bool selected = textCursor().hasSelection();
    const struct {
      QLatin1StringView name;
      std::function<void()> edit;
      bool enabled;
    } routes[] = {
        {QLatin1StringView("edit-undo"), [this] { Undo(); }, CanUndo()},
        {QLatin1StringView("edit-redo"), [this] { Redo(); }, CanRedo()},
        {QLatin1StringView("edit-cut"), [this] { RemoveSelection(true); }, selected},
        {QLatin1StringView("edit-delete"), [this] { RemoveSelection(false); }, selected},
    };
    for (QAction* action : menu.actions()) {
      for (const auto& route : routes) {
        if (action->objectName() != route.name) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, route.edit);
        action->setEnabled(route.enabled);
      }
    }
  }

  void Type(QKeyEvent* event) {
    if (!TypeKey(*this, event)) QPlainTextEdit::keyPressEvent(event);
  }

  void Insert(const QMimeData* source) {
    if (const std::optional<QString> text = PastedText(source)) return insertPlainText(*text);
    QPlainTextEdit::insertFromMimeData(source);
  }

  // The whole text replaced by what `edit` puts into a new document, in
  // one step of undo, as the edit of a selection is.
  void ReplaceWhole(const std::function<void()>& edit) {
    box_->ReplaceWholeText();
    document()->setUndoRedoEnabled(false);
    edit();
    document()->setUndoRedoEnabled(true);
  }

  RichTextBox* box_;
  int serial_ = 0;
  bool copying_ = false;
};

namespace {

// The X selection of a large selected text, read from the document when
// another program asks for it: nothing once the text has changed or the
// view shows another document.
class SelectionOnDemand final : public QMimeData {
 public:
  SelectionOnDemand(WholeTextView* view, int start, int end)
      : view_(view), serial_(view->Serial()), start_(start), end_(end) {
    connect(view->document(), &QTextDocument::contentsChange, this, [this] { view_ = nullptr; });
  }

  QStringList formats() const override { return Readable() ? QStringList{kPlain} : QStringList{}; }
  bool hasFormat(const QString& mimeType) const override { return mimeType == kPlain && Readable(); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType /*type*/) const override {
    if (!hasFormat(mimeType)) return {};
    QTextCursor cursor(view_->document());
    cursor.setPosition(start_);
    cursor.setPosition(end_, QTextCursor::KeepAnchor);
    return SelectedPlainText(cursor);
  }

 private:
  static constexpr QLatin1StringView kPlain{"text/plain"};
  bool Readable() const { return view_ && view_->Serial() == serial_; }

  QPointer<WholeTextView> view_;
  int serial_;
  int start_;
  int end_;
};

}  // namespace

QMimeData* WholeTextView::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  if (end - start <= kLargeSelection) return QPlainTextEdit::createMimeDataFromSelection();
  if (!copying_) return new SelectionOnDemand(const_cast<WholeTextView*>(this), start, end);
  auto* copied = new QMimeData;
  copied->setText(SelectsAll(cursor) ? document()->toPlainText() : SelectedPlainText(cursor));
  return copied;
}

namespace {

// The characters of a value as the text library reads them; bad input is
// replaced, never raised.
CodePointArray ReadCharacters(std::string_view bytes, BoxFormat format) {
  using namespace tessaron;
  switch (format) {
    case BoxFormat::kAnsi: {
      const CodePageMap reading = AnsiReadingCodePage();
      return std::get<CodePointArray>(ANSITOUNI(bytes, UNI_ARRAY, false, &reading));
    }
    case BoxFormat::kRtf: return UNICODE2ARRAY(bytes, FILE_RTF, false);
    case BoxFormat::kUtf16Le: return std::get<CodePointArray>(UL16TOUNI(bytes, UNI_ARRAY, false, nullptr, true));
    case BoxFormat::kUtf8: return std::get<CodePointArray>(U8TOUNI(bytes, UNI_ARRAY, false, nullptr, true));
  }
  return {};
}

// The bytes of the UTF-8 form of the characters.
size_t Utf8Bytes(const CodePointArray& codes) {
  size_t bytes = 0;
  for (const int32_t code : codes) bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  return bytes;
}

// True when a value is a large text: by its bytes, or an RTF document
// larger than that by the bytes of its text (whose UTF-8 is never longer
// than its markup).
bool IsLargeValue(std::string_view bytes, BoxFormat format) {
  if (bytes.size() <= kLargeTextBytes) return false;
  return format != BoxFormat::kRtf || Utf8Bytes(ReadCharacters(bytes, format)) > kLargeTextBytes;
}

// ---------------------------------------------------------------------------
// The RTF importer: reads the characters of a document exactly as the text
// library's reader does for the controls it knows (the library's tokenizer
// and its list of words: symbols in their Unicode reading, \rtf, \u, \uc
// and the destinations whose content is not text), and lays them into a
// QTextDocument with their fonts, sizes, alignment and table cells. A
// document with a control that it reads otherwise (\upr, \ud, the date and
// time fields) is still shown: with the library's characters (below).
// ---------------------------------------------------------------------------

// The formatting words of text groups, and \fonttbl.
enum class Action {
  kFontTable,
  kFont,
  kDefaultFont,
  kFontSize,
  kPlain,
  kParagraphDefaults,
  kLeft,
  kCentre,
  kRight,
  kJustify,
  kInTable,
  kRowDefaults,
  kCellEdge,
  kCell,
  kRow,
};

struct ActionRow {
  std::string_view word;
  Action action;
};

// clang-format off
constexpr ActionRow kActions[] = {
    {"f", Action::kFont},         {"deff", Action::kDefaultFont},
    {"fs", Action::kFontSize},    {"plain", Action::kPlain},
    {"pard", Action::kParagraphDefaults},
    {"ql", Action::kLeft},        {"qc", Action::kCentre},
    {"qr", Action::kRight},       {"qj", Action::kJustify},
    {"intbl", Action::kInTable},  {"trowd", Action::kRowDefaults},
    {"cellx", Action::kCellEdge}, {"cell", Action::kCell},
    {"row", Action::kRow},
};
// clang-format on

const ActionRow* FindAction(std::string_view word) {
  const auto it =
      std::find_if(std::begin(kActions), std::end(kActions), [&](const ActionRow& row) { return row.word == word; });
  return it == std::end(kActions) ? nullptr : it;
}

constexpr double kTwipsPerPixel = 15.0;  // at 96 pixels an inch

// The character formatting of a group: a font of the font table and a size
// in half points, each absent until the document sets it.
struct CharState {
  std::optional<int64_t> font;
  std::optional<int64_t> halfPoints;
  bool operator==(const CharState&) const = default;
};

enum class Destination { kText, kFontTable, kSkipped };

struct Group {
  Destination destination = Destination::kText;
  int64_t skipCount = 1;  // \uc: fallback codes after each \u
  CharState chars;
};

class RtfImporter final : public tessaron::RtfTokenHandler {
 public:
  explicit RtfImporter(QTextDocument& document) : cursor_(&document) {}

  // Lays the document's content in; the characters read are Characters().
  // The document is laid out once, when the whole import is in: laid out
  // at every insertion, a report of tables takes seconds.
  void Import(std::string_view rtf) {
    QTextCursor whole(cursor_);
    whole.beginEditBlock();
    tessaron::TokenizeRtf(rtf, *this);
    Flush();
    whole.endEditBlock();
  }

  // Every character put into the document, surrogate pairs joined, table
  // cell ends left out.
  const CodePointArray& Characters() const { return characters_; }

 private:
  // ---- Groups and words -------------------------------------------------------

  Group& Top() { return groups_.back(); }
  bool InGroup() const { return groups_.size() > 1; }

  void OpenGroup() override { groups_.push_back(Top()); }

  // A brace without its group is ignored.
  void CloseGroup() override {
    if (InGroup()) groups_.pop_back();
  }

  void TextByte(uint8_t byte) override { Emit(bytes_.Code(byte)); }
  void HexByte(uint8_t byte) override { Emit(bytes_.Code(byte)); }

  void Control(const tessaron::RtfControl& control) override {
    if (control.UnknownDestination()) return SkipGroup();
    if (control.word) return Known(*control.word, control.parameter);
    if (const ActionRow* row = FindAction(control.name)) Act(row->action, control.parameter);
  }

  void SkipGroup() {
    if (InGroup()) Top().destination = Destination::kSkipped;
  }

  // The words of the library's list.
  void Known(const tessaron::RtfWord& word, int64_t parameter) {
    using tessaron::RtfWordKind;
    switch (word.kind) {
      case RtfWordKind::Symbol:
        for (const char32_t code : word.unicode) Emit(code);
        return;
      case RtfWordKind::Destination:
        if (word.name == "fonttbl") return Act(Action::kFontTable, parameter);
        return SkipGroup();
      case RtfWordKind::Rtf:
        if (parameter == 1 && groups_.size() == 2) started_ = true;
        return;
      case RtfWordKind::Unicode:
        fallbackCounter_ = Top().skipCount + 1;
        return Emit(tessaron::RtfUnicodeCode(parameter));
      case RtfWordKind::SkipCount:
        // A negative count counts as 0.
        if (InGroup()) Top().skipCount = std::max<int64_t>(parameter, 0);
        return;
      case RtfWordKind::CharacterSet:
      case RtfWordKind::CodePage: return bytes_.Note(word, parameter);
      default: return;
    }
  }

  void Act(Action action, int64_t parameter) {
    if (action == Action::kFontTable) {
      if (InGroup() && Top().destination == Destination::kText) Top().destination = Destination::kFontTable;
    } else if (Top().destination == Destination::kFontTable && action == Action::kFont) {
      fontEntry_ = parameter;
      fontName_.clear();
    } else if (Top().destination == Destination::kText) {
      Format(action, parameter);
    }
  }

  // The formatting words of text groups.
  void Format(Action action, int64_t parameter) {
    switch (action) {
      case Action::kFont: Top().chars.font = parameter; return;
      case Action::kDefaultFont: defaultFont_ = parameter; return;
      case Action::kFontSize: Top().chars.halfPoints = parameter; return;
      case Action::kPlain: Top().chars = CharState{}; return;
      case Action::kParagraphDefaults: inTable_ = false; return Align(Qt::AlignLeft);
      case Action::kLeft: return Align(Qt::AlignLeft);
      case Action::kCentre: return Align(Qt::AlignHCenter);
      case Action::kRight: return Align(Qt::AlignRight);
      case Action::kJustify: return Align(Qt::AlignJustify);
      case Action::kInTable: inTable_ = true; return;
      case Action::kRowDefaults: cellEdges_.clear(); return;
      case Action::kCellEdge: cellEdges_.push_back(parameter); return;
      case Action::kCell: return EndCell();
      case Action::kRow: return EndRow();
      default: return;
    }
  }

  // ---- Characters ---------------------------------------------------------------

  // A code of the document: text, a font name's character, or a fallback
  // that follows a \u and is passed over.
  void Emit(int64_t code) {
    const bool passedOver = fallbackCounter_ >= 1 && fallbackCounter_ <= Top().skipCount;
    if (fallbackCounter_ > 0) --fallbackCounter_;
    if (!started_ || passedOver) return;
    if (Top().destination == Destination::kText) return Keep(code);
    if (Top().destination == Destination::kFontTable) AddToFontName(code);
  }

  void AddToFontName(int64_t code) {
    if (code != ';') {
      fontName_.push_back(static_cast<int32_t>(code));
    } else if (fontEntry_) {
      fontNames_[*fontEntry_] = QtText(fontName_);
      fontName_.clear();
    }
  }

  // Joins surrogate pairs; a high surrogate without its low half is U+FFFD.
  void Keep(int64_t code) {
    if (heldHigh_ && tessaron::IsLowSurrogate(code)) {
      code = tessaron::SURRTOUPCODE(*std::exchange(heldHigh_, std::nullopt), code);
    } else if (std::exchange(heldHigh_, std::nullopt)) {
      Put(tessaron::kReplacementChar);
    }
    if (tessaron::IsHighSurrogate(code)) {
      heldHigh_ = code;
      return;
    }
    Put(static_cast<int32_t>(code));
  }

  void Put(int32_t code) {
    characters_.push_back(code);
    const std::optional<int32_t> shown = lineBreaks_.Fold(code);
    if (!shown) return;
    EnterCellOfCode();
    if (!run_.empty() && runChars_ != Top().chars) Flush();
    runChars_ = Top().chars;
    run_.push_back(*shown);
  }

  void Flush() {
    if (run_.empty()) return;
    QTextBlockFormat block = cursor_.blockFormat();
    block.setAlignment(alignment_);
    cursor_.setBlockFormat(block);
    cursor_.insertText(QtText(run_), CharFormat(runChars_));
    run_.clear();
  }

  QTextCharFormat CharFormat(const CharState& chars) const {
    QTextCharFormat format;
    const std::optional<int64_t> font = chars.font ? chars.font : defaultFont_;
    if (const auto name = font ? fontNames_.find(*font) : fontNames_.end(); name != fontNames_.end()) {
      format.setFontFamilies(QStringList{name->second});
    }
    if (chars.halfPoints && *chars.halfPoints > 0) format.setFontPointSize(static_cast<double>(*chars.halfPoints) / 2);
    return format;
  }

  void Align(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    Flush();
    alignment_ = alignment;
  }

  // ---- Tables -----------------------------------------------------------------------

  // Puts the cursor where the next code of a table paragraph goes: into a
  // new row, or into the cell that the last \cell moved on to.
  void EnterCellOfCode() {
    if (inTable_ && !rowOpen_) StartRow();
    if (rowOpen_ && cursorColumn_ != column_) EnterCell();
    if (!rowOpen_) afterRow_ = false;
  }

  void StartRow() {
    Flush();
    const int columns = std::max(1, static_cast<int>(cellEdges_.size()));
    if (table_ && afterRow_) {
      table_->appendRows(1);
      if (columns > table_->columns()) table_->appendColumns(columns - table_->columns());
    } else {
      TakeEmptyLine();
      table_ = cursor_.insertTable(1, columns, TableFormat());
    }
    rowOpen_ = true;
    column_ = 0;
    cursorColumn_ = -1;
    EnterCell();
  }

  // A table that starts on an empty line after text takes that line's place.
  void TakeEmptyLine() {
    const QTextBlock block = cursor_.block();
    const QTextBlock previous = block.previous();
    if (block.length() == 1 && previous.isValid() && !QTextCursor(previous).currentTable()) {
      cursor_.deletePreviousChar();
    }
  }

  QTextTableFormat TableFormat() const {
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    QList<QTextLength> widths;
    int64_t left = 0;
    for (const int64_t edge : cellEdges_) {
      const auto twips = static_cast<double>(std::max<int64_t>(edge - left, 0));
      widths.append(QTextLength(QTextLength::FixedLength, twips / kTwipsPerPixel));
      left = edge;
    }
    format.setColumnWidthConstraints(widths);
    return format;
  }

  void EnterCell() {
    const int row = table_->rows() - 1;
    if (column_ >= table_->columns()) table_->appendColumns(column_ - table_->columns() + 1);
    cursor_ = table_->cellAt(row, column_).firstCursorPosition();
    cursorColumn_ = column_;
  }

  // A \cell or \row of a table paragraph opens its row when no code did;
  // outside a table they mean nothing.
  bool InRow() {
    if (!rowOpen_ && inTable_) StartRow();
    return rowOpen_;
  }

  void EndCell() {
    if (!InRow()) return;
    if (cursorColumn_ != column_) EnterCell();
    Flush();
    ++column_;
  }

  void EndRow() {
    if (!InRow()) return;
    Flush();
    cursor_ = table_->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextCharacter);
    rowOpen_ = false;
    afterRow_ = true;
  }

  QTextCursor cursor_;
  std::vector<Group> groups_{Group{}};  // the first stands for the level outside every group
  bool started_ = false;                // \rtf1 seen in the outer group
  const tessaron::CodePageMap ansiReading_ = AnsiReadingCodePage();
  tessaron::RtfBytes bytes_{&ansiReading_};  // the document's bytes, read as the run reads them
  int64_t fallbackCounter_ = 0;
  std::optional<int64_t> heldHigh_;
  CodePointArray characters_;
  LineBreakFolder lineBreaks_;

  std::map<int64_t, QString> fontNames_;
  std::optional<int64_t> fontEntry_;
  CodePointArray fontName_;
  std::optional<int64_t> defaultFont_;

  CodePointArray run_;  // codes not yet in the document, all of one format
  CharState runChars_;
  Qt::Alignment alignment_ = Qt::AlignLeft;

  bool inTable_ = false;
  std::vector<int64_t> cellEdges_;
  QTextTable* table_ = nullptr;
  bool rowOpen_ = false;
  bool afterRow_ = false;  // nothing since the last \row
  int column_ = 0;
  int cursorColumn_ = -1;
};

}  // namespace

size_t PieceEnd(std::string_view bytes, BoxFormat format, size_t begin, size_t pieceBytes) {
  if (bytes.size() - begin <= pieceBytes) return bytes.size();
  const size_t unit = format == BoxFormat::kUtf16Le ? 2 : 1;
  const auto byteAt = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const auto isLf = [&](size_t at) { return bytes[at] == '\n' && (unit == 1 || bytes[at + 1] == 0); };
  const auto isCr = [&](size_t at) { return bytes[at] == '\r' && (unit == 1 || bytes[at + 1] == 0); };
  size_t end = begin + pieceBytes / unit * unit;
  for (size_t at = end; at > begin + pieceBytes / 2; at -= unit) {
    if (isLf(at - unit)) return at;
  }
  if (format == BoxFormat::kUtf8) {
    // A sequence takes at most three continuation bytes: where four come in
    // a row, none of them is inside one.
    for (size_t back = 0; back < 4 && (byteAt(end - back) & 0xC0) == 0x80; ++back) {
      if ((byteAt(end - back - 1) & 0xC0) != 0x80) {
        end -= back + 1;
        break;
      }
    }
  } else if (unit == 2 && (byteAt(end - 1) & 0xFC) == 0xD8) {
    end -= 2;  // the high half of a surrogate pair
  }
  if (isCr(end - unit)) end -= unit;
  return end;
}

TextPieces::TextPieces(std::string_view bytes, BoxFormat format, size_t pieceBytes)
    : bytes_(bytes), format_(format), pieceBytes_(pieceBytes) {
  if (format != BoxFormat::kRtf) return;
  rtfText_ = ValueUtf16Le(bytes, format);
  bytes_ = rtfText_;
  format_ = BoxFormat::kUtf16Le;
}

QString TextPieces::Next() {
  const size_t end = PieceEnd(bytes_, format_, at_, pieceBytes_);
  const std::string_view piece = bytes_.substr(at_, end - at_);
  at_ = end;
  return FromUtf16Le(ValueUtf16Le(piece, format_));
}

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);  // pasted HTML arrives as its text
  setTabChangesFocus(true);
  // A change of the content that the box does not make itself drops the
  // value as given (and a large text it holds).
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (!showing_) DropLargeText();
  });
}

// The documents of a large text shown whole are freed off the window's thread;
// the box tells no one of its last change.
RichTextBox::~RichTextBox() {
  if (!whole_) return;
  blockSignals(true);
  whole_->blockSignals(true);
  DisposeDocument(whole_->TakeDocument());
  DropUndone();
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
  if (!TypeKey(*this, event)) QTextEdit::keyPressEvent(event);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
  if (const std::optional<QString> text = PastedText(source)) return insertPlainText(*text);
  QTextEdit::insertFromMimeData(source);
}

void RichTextBox::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  PlaceExtras();
}

// The whole view covers the box, the note of its filling over its top; the
// note of a beginning stands above it, as wide as the text beside the
// scroll bar.
void RichTextBox::PlaceExtras() {
  if (whole_) whole_->setGeometry(rect());
  if (fillNote_) {
    const int width = whole_->viewport()->width();
    const int height = fillNote_->heightForWidth(width);
    whole_->ReserveTop(height);
    fillNote_->setGeometry(whole_->viewport()->x(), whole_->frameWidth(), width, height);
  }
  if (note_) {
    const int height = note_->heightForWidth(viewport()->width());
    setViewportMargins(0, height, 0, 0);
    note_->setGeometry(viewport()->x(), frameWidth(), viewport()->width(), height);
  }
}

void RichTextBox::SetValue(std::string_view bytes, BoxFormat format, std::string_view wholeAt) {
  Show({std::make_shared<const std::string>(bytes), format}, wholeAt);
}

void RichTextBox::SetValue(std::shared_ptr<const std::string> bytes, BoxFormat format, std::string_view wholeAt) {
  Show({std::move(bytes), format}, wholeAt);
}

void RichTextBox::Show(Given value, std::string_view wholeAt) {
  DropLargeText();
  fileForm_.reset();
  const std::string_view bytes = *value.bytes;
  const BoxFormat format = value.format;
  if (IsLargeValue(bytes, format)) {
    given_ = std::move(value);
    large_ = true;
    return showsWhole_ ? ShowWhole() : ShowBeginning(wholeAt);
  }
  const CodePointArray characters = ReadCharacters(bytes, format);
  showing_ = true;
  if (format != BoxFormat::kRtf) {
    ShowPlain(characters);
  } else {
    clear();
    RtfImporter importer(*document());
    importer.Import(bytes);
    if (importer.Characters() != characters) ShowPlain(characters);
  }
  showing_ = false;
  given_ = std::move(value);
}

// Back to a box of its own document, editable, without a value as given.
void RichTextBox::DropLargeText() {
  given_.reset();
  large_ = false;
  if (note_) {
    delete std::exchange(note_, nullptr);
    setViewportMargins(0, 0, 0, 0);
    setReadOnly(false);
  }
  if (whole_) {
    const bool hadFocus = whole_->hasFocus();
    setFocusProxy(nullptr);
    QTextDocument* shown = whole_->TakeDocument();
    delete std::exchange(whole_, nullptr);
    DisposeDocument(shown);
    pieces_.reset();
    delete std::exchange(fillNote_, nullptr);
    setReadOnly(false);
    if (hadFocus) setFocus();
  }
  replaced_.reset();
  DropUndone();
}

void RichTextBox::DropUndone() {
  if (undone_) DisposeDocument(std::exchange(undone_, nullptr));
}

void RichTextBox::ShowPlain(const CodePointArray& codes) {
  setCurrentCharFormat(QTextCharFormat());  // no font of a document shown before
  setPlainText(QtText(FoldLineBreaks(codes)));
}

// The beginning of the given text, as plain text under the note; what RTF
// markup a beginning would cut is read whole first.
void RichTextBox::ShowBeginning(std::string_view wholeAt) {
  CodePointArray beginning;
  if (given_->format == BoxFormat::kRtf) {
    beginning = ReadCharacters(*given_->bytes, given_->format);
    beginning.resize(std::min(beginning.size(), kShownBytes));
  } else {
    const size_t end = PieceEnd(*given_->bytes, given_->format, 0, kShownBytes);
    beginning = ReadCharacters(std::string_view(*given_->bytes).substr(0, end), given_->format);
  }
  showing_ = true;
  setCurrentCharFormat(QTextCharFormat());
  setPlainText(QtText(FoldLineBreaks(beginning)));
  showing_ = false;
  setReadOnly(true);
  note_ = new QLabel(LargeTextNote(given_->bytes->size(), wholeAt), this);
  note_->setObjectName("laLargeText");
  note_->setFont(parentWidget() ? parentWidget()->font() : QApplication::font());
  note_->setWordWrap(true);
  note_->setMargin(2);
  note_->setAutoFillBackground(true);
  note_->setToolTip(note_->text());
  note_->show();
  PlaceExtras();
}

// The whole given text in the plain-text view, in the box's font; the box's
// own document is emptied, and read-only beneath the view. The first piece
// goes in at once, the others from the event loop. An edit in the view ends
// the given value: from then on the view's text is the box's.
void RichTextBox::ShowWhole() {
  showing_ = true;
  clear();
  showing_ = false;
  setReadOnly(true);
  whole_ = new WholeTextView(this);
  whole_->setObjectName("ebWholeText");
  whole_->setFont(font());
  whole_->setPalette(palette());
  connect(whole_, &QPlainTextEdit::textChanged, this, [this] {
    if (filling_) return;
    given_.reset();
    DropUndone();
    showing_ = true;
    emit textChanged();
    showing_ = false;
  });
  setFocusProxy(whole_);
  if (hasFocus()) whole_->setFocus();
  whole_->show();
  PlaceExtras();
  FillWhole();
}

// The given text into the whole view, which is read-only until it is all
// in: the first piece at once, the others from the event loop.
void RichTextBox::FillWhole() {
  whole_->setReadOnly(true);
  whole_->document()->setUndoRedoEnabled(false);
  pieces_ = std::make_unique<TextPieces>(*given_->bytes, given_->format, kWholePieceBytes);
  FillWholeView(whole_);
}

// One piece of the text into the whole view, the next from the event loop,
// until the view is full and can be edited.
void RichTextBox::FillWholeView(const QPlainTextEdit* view) {
  if (whole_ != view || !pieces_) return;  // the view has gone with its text, or is full already
  QTextCursor cursor(whole_->document());
  cursor.movePosition(QTextCursor::End);
  filling_ = true;
  cursor.insertText(pieces_->Next());
  filling_ = false;
  if (!pieces_->AtEnd()) {
    QTimer::singleShot(0, this, [this, view] { FillWholeView(view); });
    return;
  }
  pieces_.reset();
  whole_->document()->setUndoRedoEnabled(true);
  whole_->setReadOnly(false);
  if (fillNote_) {
    delete std::exchange(fillNote_, nullptr);
    whole_->ReserveTop(0);
  }
}

QPlainTextEdit* RichTextBox::WholeView() const { return whole_; }

void RichTextBox::ShowFillNote() {
  if (fillNote_) return;
  fillNote_ = new QLabel(QStringLiteral("The text is still coming in: it can be edited once it is all in."), this);
  fillNote_->setObjectName("laFilling");
  fillNote_->setFont(parentWidget() ? parentWidget()->font() : QApplication::font());
  fillNote_->setWordWrap(true);
  fillNote_->setMargin(2);
  fillNote_->setAutoFillBackground(true);
  fillNote_->setBackgroundRole(QPalette::ToolTipBase);
  fillNote_->setForegroundRole(QPalette::ToolTipText);
  fillNote_->show();
  fillNote_->raise();
  PlaceExtras();
}

struct RichTextBox::TextSnapshot {
  std::string utf16le;
  std::atomic<bool> ready{false};

  // Reads a document that is no view's any more, off the window's thread,
  // into a new snapshot, and frees it there.
  static std::shared_ptr<TextSnapshot> Take(QTextDocument* document) {
    auto snapshot = std::make_shared<TextSnapshot>();
    DisposeDocument(document, [snapshot](const QTextDocument& read) {
      snapshot->utf16le = DocumentUtf16Le(read);
      snapshot->ready = true;
    });
    return snapshot;
  }

  // The text, once it has been read: the window repaints meanwhile, and
  // what the user does waits until then.
  static Given Value(const std::shared_ptr<TextSnapshot>& snapshot) {
    ProcessEventsUntil([&snapshot] { return snapshot->ready.load(); }, false, QEventLoop::ExcludeUserInputEvents);
    return {std::shared_ptr<const std::string>(snapshot, &snapshot->utf16le), BoxFormat::kUtf16Le};
  }
};

// The text replaced goes with its document off the window's thread, where
// an edited one is read first.
void RichTextBox::ReplaceWholeText(QTextDocument* replacement) {
  Replaced replaced{given_, nullptr, fileForm_};
  QTextDocument* shown = whole_->TakeDocument(replacement);
  if (given_) {
    DisposeDocument(shown);
  } else {
    replaced.snapshot = TextSnapshot::Take(shown);
  }
  emit whole_->textChanged();
  replaced_ = std::move(replaced);
}

// An edited text is shown once it has been read, which has begun when it
// was replaced. The document that replaced it is kept for redo, with its
// own steps of undo and redo.
bool RichTextBox::UndoWholeReplacement() {
  if (!replaced_) return false;
  const Replaced replaced = *std::exchange(replaced_, std::nullopt);
  Given value = replaced.given ? *replaced.given : TextSnapshot::Value(replaced.snapshot);
  if (!whole_) return true;  // the box was given another value meanwhile
  QTextDocument* replacement = whole_->TakeDocument();
  DropUndone();
  undone_ = replacement;
  given_ = std::move(value);
  large_ = true;
  fileForm_ = replaced.fileForm;
  FillWhole();
  return true;
}

bool RichTextBox::RedoWholeReplacement() {
  if (!undone_) return false;
  ReplaceWholeText(std::exchange(undone_, nullptr));
  return true;
}

void RichTextBox::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (whole_ && (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)) {
    whole_->setFont(font());
    whole_->setPalette(palette());
  }
}

void RichTextBox::CopyContentTo(RichTextBox& to) const {
  if (given_) {
    to.Show(*given_, {});
  } else if (whole_) {
    to.SetValue(Utf16Le(), BoxFormat::kUtf16Le);
  } else {
    QTextDocument* copy = document()->clone(&to);
    copy->setDefaultFont(to.font());
    to.DropLargeText();
    to.setDocument(copy);
  }
  to.fileForm_ = fileForm_;
}

void RichTextBox::MoveContentTo(RichTextBox& to) {
  if (given_ || !whole_) return CopyContentTo(to);
  const Given text = TextSnapshot::Value(TextSnapshot::Take(whole_->TakeDocument()));
  to.Show(text, {});
  to.fileForm_ = fileForm_;
}

// A large text is read with replacement already; the document may hold
// halves of surrogate pairs, which become U+FFFD.
std::string RichTextBox::Utf16Le() const {
  if (given_ && large_) return HeldUtf16Le(*given_->bytes, given_->format);
  return DocumentUtf16Le(whole_ ? *whole_->document() : *document());
}

RichTextBox::Text RichTextBox::PlainText() const {
  if (given_ && large_) return {given_->bytes, given_->format};
  return {std::make_shared<const std::string>(Utf16Le()), BoxFormat::kUtf16Le};
}

std::string RichTextBox::Value(BoxFormat format) const {
  using namespace tessaron;
  const std::string utf16le = Utf16Le();
  switch (format) {
    case BoxFormat::kAnsi: {
      const CodePageMap writing = AnsiWritingCodePage();
      return UNITOANSI(utf16le, UNI_UTF16LE, false, &writing, true);
    }
    case BoxFormat::kRtf: {
      const CodePageMap reading = AnsiReadingCodePage();
      return UNITORTF(utf16le, UNI_UTF16LE, false, nullptr, true, std::nullopt, fontName_.value_or(""), fontPoints_, {},
                      &reading);
    }
    case BoxFormat::kUtf16Le: return utf16le;
    case BoxFormat::kUtf8: return std::get<std::string>(UL16TOUNI(utf16le, UNI_UTF8, false, nullptr, true));
  }
  return {};
}

void RichTextBox::SetFontSpec(const std::optional<std::string>& name, int points) {
  fontName_ = name;
  fontPoints_ = points;
  if (!name) setFont(QFont());  // back to the font the box inherits
  veltrana::SetFontSpec(this, name, points);
}

bool RichTextBox::IsBlank() const { return IsBlankUtf16Le(Utf16Le()); }

BoxFormat BoxFormatOf(int fileType) {
  switch (fileType) {
    case FILE_UTF8: return BoxFormat::kUtf8;
    case FILE_UTF16LE: return BoxFormat::kUtf16Le;
    case FILE_RTF: return BoxFormat::kRtf;
    default: return BoxFormat::kAnsi;
  }
}

int FileTypeOf(BoxFormat format) {
  switch (format) {
    case BoxFormat::kUtf8: return FILE_UTF8;
    case BoxFormat::kUtf16Le: return FILE_UTF16LE;
    case BoxFormat::kRtf: return FILE_RTF;
    case BoxFormat::kAnsi: return FILE_ANSI;
  }
  return FILE_ANSI;
}

int ReadFileForm(int bufferType, int typeFound) {
  if (typeFound != FILE_ANSI) return typeFound;
  switch (bufferType) {
    case FILE_UTF8: return FILE_UTF8_NOMARK;
    case FILE_UTF16LE: return FILE_UTF16LE_NOMARK;
    default: return bufferType;
  }
}

bool IsBlankUtf16Le(std::string_view text) {
  for (size_t at = 0; at + 1 < text.size(); at += 2) {
    const char low = text[at];
    if (text[at + 1] != 0 || (low != ' ' && low != '\t' && low != '\r' && low != '\n')) return false;
  }
  return true;
}

}  // namespace veltrana

// The rich text box of the windowed program: the three text panes and the
// error page. Its whole content is read and written as one value in one of
// four formats; every byte text crosses into the box through the text
// library and the program's own ANSI maps, never through Qt's codecs.
//
// The box holds plain text only when it is typed or pasted (pasted HTML
// arrives as its text). The box never switches fonts by itself (changing
// the font of a run to one that has its glyphs, or as the keyboard layout
// changes); glyph fallback at drawing time leaves the text's font as it was
// set.
#pragma once

#include <QTextEdit>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"

class QLabel;
class QMimeData;
class QPlainTextEdit;
class QTextDocument;

namespace veltrana {

class WholeTextView;

// The value formats of a box, numbered as the windowed program numbers them.
enum class BoxFormat { kAnsi = 1, kRtf = 2, kUtf16Le = 3, kUtf8 = 4 };

// A value whose text has more bytes than this is a large text: laying out
// all of it in the box would hold the window up, most of all at every
// change of the box's width, when the box lays it out again. Measured in
// the main window's output pane (gui_pane_timings, on a virtual X screen,
// the machine shared with other builds) with lines of Devanagari: the
// longest stall of the window while it shows the text, and then at a
// change of the window's width:
//     64 KB   29 ms,   38 ms       1 MB   96 ms,  304 ms
//    256 KB   22 ms,   89 ms       4 MB  147 ms, 1214 ms
//    512 KB   58 ms,  172 ms
// An RTF document counts by the bytes of its text, not of its markup: the
// report of about 334 KB of RTF on the 229-byte Ostrival example converted
// with the Sinhala scheme holds about 85 KB of text and shows whole (222 ms
// to show it, 212 ms to lay out its tables again at a change of width).
// A large text is kept whole, as given: a box shows either its beginning,
// read-only, or (a box that shows texts whole) all of it in a plain-text
// view, which lays out only the lines in sight.
constexpr size_t kLargeTextBytes = 256 * 1024;

// A value's text read a piece at a time: each piece ends between
// characters and never between the CR and LF of a line break, so that the
// pieces, each read on its own, are the text read whole. An RTF value is
// read whole first, and its text then taken in pieces. `bytes` must
// outlive the reader.
class TextPieces {
 public:
  TextPieces(std::string_view bytes, BoxFormat format, size_t pieceBytes);
  bool AtEnd() const { return at_ >= bytes_.size(); }
  // The next piece as Qt shows it; bad input as U+FFFD, line breaks as
  // they are.
  QString Next();

 private:
  std::string rtfText_;  // the text of an RTF value, as UTF-16LE
  std::string_view bytes_;
  BoxFormat format_;
  size_t pieceBytes_;
  size_t at_ = 0;
};

// The end of the piece of a plain value that begins at `begin` and takes
// at most `pieceBytes` bytes: after its last line break in its second
// half, else at the last place that cuts neither a character nor a CR LF.
size_t PieceEnd(std::string_view bytes, BoxFormat format, size_t begin, size_t pieceBytes);

class RichTextBox : public QTextEdit {
 public:
  explicit RichTextBox(QWidget* parent = nullptr);
  ~RichTextBox() override;

  // Replaces the whole content. Plain formats show CR LF, LF and CR as line
  // breaks and bad input as U+FFFD (ANSI: through the program's reading
  // map). RTF shows its fonts, sizes, centring and tables; a document whose
  // characters the box would read otherwise than the text library does is
  // shown as the library's characters in the box's font.
  //
  // A large text is kept whole, as given. A box that shows texts whole
  // (ShowTextsWhole) shows all of it, editable, in a plain-text view; any
  // other shows its beginning as plain text, read-only, under a note of its
  // size (and `wholeAt`, where the whole text is, when not empty) that is no
  // part of the text. Value and IsBlank read the whole text; a change of the
  // box's content by the program (clear, setPlainText) drops it.
  void SetValue(std::string_view bytes, BoxFormat format = BoxFormat::kRtf, std::string_view wholeAt = {});
  // The same with bytes that the box shares, not copies.
  void SetValue(std::shared_ptr<const std::string> bytes, BoxFormat format, std::string_view wholeAt = {});

  // The whole content. Plain formats end lines with CR LF (a table cell ends
  // its line too); ANSI writes "?" for what the program's writing map cannot
  // hold; RTF is the program's document of the plain text in the box's font.
  std::string Value(BoxFormat format = BoxFormat::kRtf) const;

  // The box's font: the name (absent: the kit's default) and the size in
  // points. Text shown without a font of its own follows it.
  void SetFontSpec(const std::optional<std::string>& name, int points);
  const std::optional<std::string>& FontName() const { return fontName_; }
  int FontPoints() const { return fontPoints_; }

  // True when the text is empty or holds only blanks, TABs, CR and LF.
  bool IsBlank() const;

  // The box's text without its fonts, as a value that SetValue shows again:
  // a large text as it was given (no conversion of it, its bytes shared),
  // any other as UTF-16LE.
  struct Text {
    std::shared_ptr<const std::string> bytes;
    BoxFormat format;
  };
  Text PlainText() const;

  // True while the box keeps a large text that it shows only in part.
  bool HoldsLargeText() const { return given_ && large_ && !whole_; }
  // True while the box shows a large text whole in its plain-text view.
  bool ShowsLargeTextWhole() const { return whole_ != nullptr; }
  // A value as it was given, its bytes shared by the boxes it is copied
  // into (a text of many megabytes is not copied when it is expanded).
  struct Given {
    std::shared_ptr<const std::string> bytes;
    BoxFormat format;
  };
  // The value as it was given, of any size, while no one has edited the
  // text or put another into the box; nullptr otherwise. Writing it out
  // again gives the very bytes it came from.
  const Given* UneditedValue() const { return given_ ? &*given_ : nullptr; }

  // The file type (FileType of TextFiles.h: the encoding, and whether a
  // byte order mark goes ahead) in which the text is written to a text file:
  // that of the file or the run's output it came from. Absent for a typed
  // text; a new value drops it, an edit keeps it.
  void SetFileForm(std::optional<int> fileType) { fileForm_ = fileType; }
  std::optional<int> FileForm() const { return fileForm_; }

  // From now on large texts are shown whole (the expanded text windows).
  void ShowTextsWhole() { showsWhole_ = true; }
  // The plain-text view of a large text, while the box shows one whole. It
  // takes the text in pieces, read from the value as they go in, between
  // which the window processes its events, and is read-only until it holds
  // all of it: meanwhile no key, paste or drop changes the text, and a key
  // that would is refused with a note. An edit that replaces the whole of a
  // large text (select all, then type, delete or paste; from the keys or
  // the menu) keeps the text it replaced for undo, and undo keeps the
  // replacement for redo, until the box is given another value or edited.
  QPlainTextEdit* WholeView() const;
  // True while the whole view is still taking in its text.
  bool Filling() const { return pieces_ != nullptr; }

  // Puts the box's whole content into another box, with its file form: a
  // value not edited as it was given, a large text edited in the whole view
  // as its text, any other with its formatting.
  void CopyContentTo(RichTextBox& to) const;
  // The same from a box that is going: a large text edited in the whole
  // view is read off the window's thread, and the view shows nothing
  // meanwhile.
  void MoveContentTo(RichTextBox& to);

 protected:
  // TAB moves the focus; Ctrl+TAB types a TAB; Shift+Enter and Ctrl+Enter
  // (when they reach the box) break the line as Enter does.
  void keyPressEvent(QKeyEvent* event) override;
  // Pasted line and paragraph separators become line breaks.
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* event) override;
  // The whole view follows the box's font and colours.
  void changeEvent(QEvent* event) override;

 private:
  friend class WholeTextView;
  // A text put aside by an edit that replaced it whole, for undo: the value
  // as given, or an edited text as it is read off the window's thread.
  struct TextSnapshot;
  struct Replaced {
    std::optional<Given> given;
    std::shared_ptr<TextSnapshot> snapshot;
    std::optional<int> fileForm;
  };
  // The note that the text can be edited once it is all in.
  void ShowFillNote();
  // Puts `replacement` (an empty document where absent) in the whole view
  // in place of its text, which is kept for undo.
  void ReplaceWholeText(QTextDocument* replacement = nullptr);
  // Shows the text the last whole replacement put aside, keeping the
  // replacement for redo; false when there is none.
  bool UndoWholeReplacement();
  // Shows again the replacement that the last whole undo put aside; false
  // when there is none.
  bool RedoWholeReplacement();
  void DropUndone();
  void Show(Given value, std::string_view wholeAt);
  void ShowBeginning(std::string_view wholeAt);
  void ShowWhole();
  void FillWhole();
  void FillWholeView(const QPlainTextEdit* view);
  void DropLargeText();
  void PlaceExtras();

  // The box's text as UTF-16LE, every line break as CR LF.
  std::string Utf16Le() const;
  void ShowPlain(const tessaron::CodePointArray& codes);

  std::optional<Given> given_;  // the value as given, until an edit or another value
  bool large_ = false;          // given_ is a large text, which the box's own document does not hold
  std::optional<int> fileForm_;
  bool showing_ = false;  // the box itself is changing its content
  bool showsWhole_ = false;
  WholeTextView* whole_ = nullptr;      // the view of a large text shown whole
  std::unique_ptr<TextPieces> pieces_;  // what is still to go into the view
  bool filling_ = false;
  QLabel* note_ = nullptr;      // the note above a beginning
  QLabel* fillNote_ = nullptr;  // the note over a view that is filling
  std::optional<Replaced> replaced_;
  QTextDocument* undone_ = nullptr;  // a whole replacement undone, for redo
  std::optional<std::string> fontName_;
  int fontPoints_ = 0;
};

// Waits until the documents of large texts that boxes have let go of are
// freed (off the window's thread): before the application goes, whose
// fonts they hold.
void AwaitFreedDocuments();

// The box format that shows a buffer of the file type (FileType of
// TextFiles.h), and the file type that a box format's bytes are in.
BoxFormat BoxFormatOf(int fileType);
int FileTypeOf(BoxFormat format);
// The file form of a text file that UNICODETYPE read as `bufferType` and
// found as `typeFound`: a UTF-8 or UTF-16LE file without its mark keeps
// being one.
int ReadFileForm(int bufferType, int typeFound);

// True when a UTF-16LE text holds only blanks, TABs, CR and LF.
bool IsBlankUtf16Le(std::string_view text);

}  // namespace veltrana

// The rich text box of the windowed program: the three text panes and the
// error page. Its whole content is read and written as one value in one of
// four formats; every byte text crosses into the box through the text
// library and the program's own ANSI maps, never through Qt's codecs.
//
// The box holds plain text only when it is typed or pasted (pasted HTML
// arrives as its text). Qt has no automatic font switching of the kind the
// Windows rich edit box does (changing the font of a run to one that has its
// glyphs), so there is nothing to turn off; glyph fallback at drawing time
// leaves the text's font as it was set.
#pragma once

#include <QTextEdit>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"

class QLabel;
class QMimeData;
class QPlainTextEdit;

namespace veltrana {

// The value formats of a box, numbered as the windowed program numbers them.
enum class BoxFormat { kAnsi = 1, kRtf = 2, kUtf16Le = 3, kUtf8 = 4 };

// A value of more bytes than this is a large text: laying out all of it
// would hold the window up (measured with Devanagari lines: about 0.17 s for
// each 100 KB to show it and 0.12 s for each 100 KB again at every change
// of the box's width; at this size about 0.1 s and 0.04 s), so the box keeps
// it whole and either shows only its beginning, read-only, or (a box that
// shows texts whole) shows it in a plain-text view, which lays out only the
// lines in sight.
constexpr size_t kLargeTextBytes = 64 * 1024;

class RichTextBox : public QTextEdit {
 public:
  explicit RichTextBox(QWidget* parent = nullptr);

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
  void SetValue(std::string_view bytes, BoxFormat format = BoxFormat::kRtf,
                std::string_view wholeAt = {});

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
  // a large text as it was given (no conversion of it), any other as
  // UTF-16LE.
  struct Text {
    std::string bytes;
    BoxFormat format;
  };
  Text PlainText() const;

  // True while the box keeps a large text that it shows only in part.
  bool HoldsLargeText() const { return held_.has_value() && !whole_; }
  // True while the box shows a large text whole in its plain-text view.
  bool ShowsLargeTextWhole() const { return whole_ != nullptr; }
  // A large value as it was given, while no one has edited it; nullptr
  // otherwise. Writing it out again gives the very bytes it came from.
  const Text* UneditedLargeText() const { return held_ ? &*held_ : nullptr; }

  // From now on large texts are shown whole (the expanded text windows).
  void ShowTextsWhole() { showsWhole_ = true; }
  // The plain-text view of a large text, while the box shows one whole. It
  // takes a text of many megabytes in pieces, between which the window
  // processes its events, and is read-only until it holds all of it.
  QPlainTextEdit* WholeView() const { return whole_; }

  // Puts the box's whole content into another box: a large text as given
  // (or as edited in the whole view), any other with its formatting.
  void CopyContentTo(RichTextBox& to) const;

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
  void ShowBeginning(std::string_view wholeAt);
  void ShowWhole();
  void FillWholeView(const QPlainTextEdit* view);
  void DropLargeText();
  void PlaceExtras();

  // The box's text as UTF-16LE, every line break as CR LF.
  std::string Utf16Le() const;
  void ShowPlain(const tessaron::CodePointArray& codes);

  std::optional<Text> held_;  // a large text, kept whole until it is edited
  bool showing_ = false;  // the box itself is changing its content
  bool showsWhole_ = false;
  QPlainTextEdit* whole_ = nullptr;  // the view of a large text shown whole
  QString wholeText_;                // what is still to go into the view
  qsizetype wholeFilled_ = 0;        // how much of it is there
  bool filling_ = false;
  QLabel* note_ = nullptr;           // the note above a beginning
  std::optional<std::string> fontName_;
  int fontPoints_ = 0;
};

// True when a UTF-16LE text holds only blanks, TABs, CR and LF.
bool IsBlankUtf16Le(std::string_view text);

}  // namespace veltrana

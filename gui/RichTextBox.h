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

namespace veltrana {

// The value formats of a box, numbered as the windowed program numbers them.
enum class BoxFormat { kAnsi = 1, kRtf = 2, kUtf16Le = 3, kUtf8 = 4 };

class RichTextBox : public QTextEdit {
 public:
  explicit RichTextBox(QWidget* parent = nullptr);

  // Replaces the whole content. Plain formats show CR LF, LF and CR as line
  // breaks and bad input as U+FFFD (ANSI: through the program's reading
  // map). RTF shows its fonts, sizes, centring and tables; a document whose
  // characters the box would read otherwise than the text library does is
  // shown as the library's characters in the box's font.
  void SetValue(std::string_view bytes, BoxFormat format = BoxFormat::kRtf);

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

 private:
  // The box's characters, every line break as CR LF.
  tessaron::CodePointArray Characters() const;
  void ShowPlain(const tessaron::CodePointArray& codes);

  std::optional<std::string> fontName_;
  int fontPoints_ = 0;
};

}  // namespace veltrana

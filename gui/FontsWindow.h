// The default fonts window wFonts: the display font (name and size) of each
// of the 38 font keys of hFonts, on seven tab pages.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Sys.h"

namespace veltrana {

// One font key of the window, in page order: its page (1 to 7), the text
// X of its captions ("Default " + X + " font"), and whether it has a
// suggested font with its "Use" check box.
struct FontKeyRow {
  const char* key;
  int page;
  const char* what;
  bool suggested;
  // A letter of the script the key's text is in, which a font drawn in the
  // key's place must have; 0 for ANSI text (Latin) and for the keys of the
  // 8-bit font encodings, which no other font draws.
  char32_t letter = 0;
};

std::span<const FontKeyRow> FontKeyRows();

// The family a font key's text is drawn in when its font is named `name`:
// the name's own where that font is installed, else the font the font
// system draws the key's script in.
QString FamilyInUse(std::string_view key, std::string_view name);

// The installed font for a font key's text, found through the font system
// (fontconfig): `wanted` where it is installed and draws a letter of the
// key's script, else the font the font system draws that letter in; nil
// where no installed font draws it. The settings object's InstalledFontFn.
std::optional<std::string> InstalledFontFor(std::string_view key, const std::optional<std::string>& wanted);

// Opens the fonts window over `owner`, or brings it to the front. Not
// modal: this returns at once; `closed` runs when the window has closed
// (OK, Cancel or the close box), after the settings were saved.
void CONVERTFONTS(QWidget* owner, Sys& oSys, std::function<void()> closed);

}  // namespace veltrana

// The default fonts window wFonts: the display font (name and size) of each
// of the 38 font keys of hFonts, on seven tab pages.
#pragma once

#include <QWidget>
#include <functional>
#include <span>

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
};

std::span<const FontKeyRow> FontKeyRows();

// Opens the fonts window over `owner`, or brings it to the front. Not
// modal: this returns at once; `closed` runs when the window has closed
// (OK, Cancel or the close box), after the settings were saved.
void CONVERTFONTS(QWidget* owner, Sys& oSys, std::function<void()> closed);

}  // namespace veltrana

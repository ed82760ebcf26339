// The expanded text windows: a text box of a pane opened in a sizable
// window of its own with a menu, where its text is viewed, edited, read from
// a file, written to a file and given another font. OK puts text and font
// back into the box it came from.
#pragma once

#include <QWidget>
#include <string>

#include "RichTextBox.h"
#include "Sys.h"
#include "WindowKit.h"

namespace veltrana {

// The windows by number: 1 the input, 2 the errors and 3 the output pane of
// the main window, 4 the error box of the control-file page of the subtype
// window. 2 and 4 share the name wExpandErr, so only one of them is open.
enum ExpandNumber { kExpandInput = 1, kExpandError = 2, kExpandOutput = 3, kExpandControlErrors = 4 };

// Opens window `number` for the text box `source`, owned by `owner` (the
// main window; the subtype window for window 4, which must take input while
// that modal window is open), or brings the open window of that name to
// the front. The window is not modal: this returns at once, and what
// happens to the text is settled when the window closes.
void EXPANDEDIT(int number, Sys& oSys, RichTextBox* source, QWidget* owner);

// Closes every open expanded window without asking and without putting its
// text back: the program is ending.
void DROPEXPANDED();

// The seven font attributes of a text box, and giving them to one.
FontChoice BoxFontOf(const RichTextBox& box);
void SetBoxFont(RichTextBox& box, const FontChoice& font);

}  // namespace veltrana

// Help: the program's own help pages, shipped as resources under :/help and
// shown in one help viewer window; the help chooser of the main window, the
// About box, and the opening of web and mail addresses.
//
// A topic names a page: "UsingVeltrana\ExpandedTextWindow" is the page
// UsingVeltrana/ExpandedTextWindow.html; the empty topic is the contents.
// The help viewer and the About box are top-level windows that no dialog
// blocks, so they can be used from any window, modal or not.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <string_view>

#include "Sys.h"

namespace veltrana {

// The resource path of a topic's page (":/help/....html").
QString HelpPagePath(std::string_view topic);
bool HelpPageExists(std::string_view topic);

// Run once at start-up: checks that the help pages are part of the program;
// when they are not, warns "Help file <path> is not found!" and later help
// requests report the missing page.
bool REGISTERHELP();

// Shows a topic's page in the help viewer (the contents for an empty
// topic), opening the viewer or bringing it to the front.
void SHOWHELP(std::string_view topic = {});

// The address to open: a mail address without a scheme gets "mailto:"; an
// address with a scheme (https://host/@name, mailto:...) stays as it is.
QUrl AddressUrl(std::string_view address);
// Opens a web or mail address through the desktop's handler
// (QDesktopServices, which tests intercept with a URL handler). The result
// is not checked.
void OPENURL(std::string_view address);

// The help chooser wHelp over `owner`: contents, web page or About box. Not
// modal; the choice is taken when it closes.
void CONVERTHELP(QWidget* owner, Sys& oSys);

// The About box wAbout, a top-level window.
void CONVERTABOUT(Sys& oSys);

}  // namespace veltrana

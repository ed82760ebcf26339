// The checks that both programs make on the files of a run before they
// read anything, the form of the error report that the names choose, and
// the warning about an RTF input that is not well formed. Each program
// shows the messages its own way.
#pragma once

#include <optional>
#include <string>

#include "Sys.h"

namespace veltrana {

// The message of the first check that fails, or nothing: the names given,
// their file types, that input, error and output are three different
// files, and that the input file exists. lInFile, lErrFile and lOutFile
// tell which panes are files; `inputTextBlank`, where the input is text and
// no file, tells that the text holds nothing but blanks and line breaks.
// Files are the same by what they are (one file through links or
// spellings of its path), never by the letter case of their names.
std::optional<std::string> FailedFileCheck(Sys& oSys, bool inputTextBlank = false);

// The file type of the error report (nErrType): RTF for an error file
// named ".rtf" (`rtfName`) and where no file receives it, else ANSI text
// for ANSI input and UTF-8 for any other.
int ErrorReportType(bool rtfName, bool toFile, int inputType);

// The warning for an RTF input (nInType 9) whose groups do not balance, or
// that does not mark itself as RTF: its text is read as far as it goes, and
// what was wrong is said (how many groups were left open or closed too
// often). Nothing for well-formed input, for other input, and for a type
// that describes its input, which reports this in its own words.
std::optional<std::string> MalformedRtfInput(const Sys& oSys);

}  // namespace veltrana

// The console program's side of the front-end services: the quiet switch,
// the exit code, writing to standard output and the wait for a key.
#pragma once

#include <string_view>

namespace veltrana {

// Quiet mode: while it is on, status texts and messages are not printed.
// Off at start-up; the switch "/Q" turns it on.
void SetQuiet(bool quiet);
bool IsQuiet();

// The code the process ends with: the last one set wins.
enum ExitCode : int {
  kExitSuccess = 0,
  kExitRuntimeError = 1,
  kExitStopped = 2,
  kExitBadCharacters = 3,
};
void SetExitCode(ExitCode code);
ExitCode CurrentExitCode();
// The code the process ends with: the current one, except that a run that
// would succeed ends with kExitStopped when a text for standard output
// (help or status) could not be written there for another reason than its
// reader going away.
ExitCode FinalExitCode();

// Writes text at once, quiet or not, with LF line breaks: status texts to
// standard output, stop messages and runtime errors to standard error. When
// a stream fails printing simply stops; a failure of standard output other
// than a reader that went away decides FinalExitCode.
void ConsoleWrite(std::string_view text);
void ConsoleWriteError(std::string_view text);

// "Press any key to continue..." on a new line, then one key press, echoed
// when it is a character. Only when both standard input and standard output
// are terminals: a pipe, a file or a redirected output never blocks the
// program.
void WAITKEY();

}  // namespace veltrana

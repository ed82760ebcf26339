// The console versions of the front-end services: they print on standard
// output (stop messages on standard error) instead of showing windows, obey quiet mode and turn a stop message
// into the end of the run.
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <iostream>
#include <string>

#include "Console.h"
#include "FrontEnd.h"

namespace veltrana {
namespace {

bool quietMode = false;
ExitCode exitCode = kExitSuccess;
bool standardOutputLost = false;

// Every message begins with a line break of its own, so that consecutive
// messages stand on consecutive lines.
std::string OnNewLine(std::string_view text) {
  std::string line = "\n";
  return line.append(text);
}

// Texts shared with the files (such as the error summary) break their
// lines with CR LF; the console breaks them with LF alone. Returns false
// when the text could not be written for another reason than a reader that
// went away (a full device, a broken medium). errno is left as it was, for
// a caller that reports a failure of its own after a status text.
bool WriteLines(std::ostream& stream, std::string_view text) {
  if (!stream) return true;
  std::string lines(text);
  for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) lines.erase(at, 1);
  const int kept = errno;
  errno = 0;
  stream << lines << std::flush;
  const bool written = stream || errno == EPIPE;
  errno = kept;
  return written;
}

void PrintMessage(std::string_view text) {
  if (!IsQuiet()) ConsoleWrite(OnNewLine(text));
}

// One read of at most 256 bytes from standard input, cut at a zero byte and
// without its line breaks.
std::string ReadAnswer() {
  char buffer[256];
  const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
  std::string answer(buffer, count > 0 ? static_cast<size_t>(count) : 0);
  answer = answer.substr(0, answer.find('\0'));
  std::erase(answer, '\r');
  std::erase(answer, '\n');
  return answer;
}

// The terminal without line editing and echo, for as long as it lives, so
// that one key press can be read as soon as it is made.
class RawKeyboard {
 public:
  RawKeyboard() {
    tcgetattr(STDIN_FILENO, &saved_);
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawKeyboard() { tcsetattr(STDIN_FILENO, TCSANOW, &saved_); }
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;

  char ReadKey() {
    char key = 0;
    return ::read(STDIN_FILENO, &key, 1) == 1 ? key : 0;
  }

 private:
  termios saved_{};
};

}  // namespace

void SetQuiet(bool quiet) { quietMode = quiet; }
bool IsQuiet() { return quietMode; }

void SetExitCode(ExitCode code) { exitCode = code; }
ExitCode CurrentExitCode() { return exitCode; }

ExitCode FinalExitCode() { return exitCode == kExitSuccess && standardOutputLost ? kExitStopped : exitCode; }

void ConsoleWrite(std::string_view text) {
  if (!WriteLines(std::cout, text)) standardOutputLost = true;
}

void ConsoleWriteError(std::string_view text) { WriteLines(std::cerr, text); }

void WAITKEY() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return;
  RawKeyboard keyboard;
  ConsoleWrite("\nPress any key to continue...");
  const char key = keyboard.ReadKey();
  if (std::isprint(static_cast<unsigned char>(key))) ConsoleWrite(std::string(1, key));
}

void STAT(std::string_view text) { PrintMessage(text); }

void STATEND(std::string_view text) { PrintMessage(text); }

void CURSORBUSY() {}

void CURSORRESTORE() {}

void MSGINFO(std::string_view text, std::string_view /*title*/) { PrintMessage(text); }

void MSGSTOP(std::string_view text, std::string_view /*title*/) {
  if (!IsQuiet()) ConsoleWriteError(OnNewLine(text) + "\n");
  SetExitCode(kExitStopped);
  RUNBREAK();
}

bool MSGYESNO(std::string_view text, std::string_view /*title*/) {
  if (IsQuiet()) return true;
  PrintMessage(text);
  const std::string answer = ReadAnswer();
  return !answer.empty() && std::toupper(static_cast<unsigned char>(answer[0])) == 'Y';
}

bool MSGOKCANCEL(std::string_view /*text*/, std::string_view /*title*/) { return true; }

void MSGDEBUG(std::string_view title, const std::vector<DebugPair>& pairs) {
  if (MSGYESNO(std::string(title) + "\n" + DebugListing(pairs))) return;
  SetExitCode(kExitStopped);
  RUNBREAK();
}

}  // namespace veltrana

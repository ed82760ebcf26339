// Front-end services that shared code calls by name. Each program links
// exactly one implementation of them: the console program prints, the
// windowed program shows windows. Also the break that ends a run and the
// record of active calls that the runtime-error report lists.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veltrana {

// The break that ends a run: raised by the console stop message, by the
// runtime-error handler and by shared code that must end the run after a
// stop message. Only a front end's recovery points catch it. It derives from
// no standard exception on purpose, so that no `catch (const
// std::exception&)` on the way can swallow it.
struct RunBreak {};

// Unwinds to the innermost recovery point. Shared code calls it after
// MSGSTOP wherever the run must end in both programs: the window's stop box
// returns, the console's never does.
[[noreturn]] inline void RUNBREAK() { throw RunBreak{}; }

// Shows a progress text.
void STAT(std::string_view text);
// Shows the final status text of a step.
void STATEND(std::string_view text);
// Wait cursor and normal cursor of the windowed program.
void CURSORBUSY();
void CURSORRESTORE();
// Message boxes. MSGSTOP ends the run by itself in the console program and
// returns in the windowed program.
void MSGINFO(std::string_view text, std::string_view title = {});
void MSGSTOP(std::string_view text, std::string_view title = {});
bool MSGYESNO(std::string_view text, std::string_view title = {});
bool MSGOKCANCEL(std::string_view text, std::string_view title = {});

// A value that MSGDEBUG lists: a text, a number, a flag or nil.
using DebugValue = std::variant<std::monostate, std::string, int64_t, double, bool>;
using DebugPair = std::pair<std::string, DebugValue>;

// The lines that MSGDEBUG shows: one "name = value" line per pair (texts
// quoted, flags as "flag true" or "flag false", nil as "nil"), then
// "Continue?".
inline std::string DebugListing(const std::vector<DebugPair>& pairs) {
  struct Show {
    std::string operator()(std::monostate) const { return "nil"; }
    std::string operator()(const std::string& text) const {
      const char quote = text.find('"') == std::string::npos ? '"' : '\'';
      return quote + text + quote;
    }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const {
      char digits[64];
      const auto result = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed);
      return std::string(digits, result.ptr);
    }
    std::string operator()(bool flag) const { return flag ? "flag true" : "flag false"; }
  };
  std::string text;
  for (const auto& [name, value] : pairs) text += name + " = " + std::visit(Show{}, value) + "\n";
  return text + "Continue?";
}

// Lists name and value pairs under a title and asks whether to continue; a
// No answer ends the run. A debugging aid only.
void MSGDEBUG(std::string_view title, const std::vector<DebugPair>& pairs);

// The place of a call: the bare name of the calling function and the source
// line. Taken as a default argument (`SourcePlace where = SourcePlace::Here()`),
// it names the caller of the function that takes it.
struct SourcePlace {
  static constexpr SourcePlace Here(const char* function = __builtin_FUNCTION(), unsigned line = __builtin_LINE()) {
    return {function, line};
  }
  const char* function;
  unsigned line;
};

// One active call, from the moment a function opens its frame until it
// returns or unwinds: the function's name and the source line of the frame.
// The runtime-error report lists the active frames innermost first. Each
// thread has its own record (the windowed program runs the engine off its
// window's thread).
class CallFrame {
 public:
  explicit CallFrame(SourcePlace where = SourcePlace::Here()) : name_(where.function), line_(where.line) {
    Stack().push_back(this);
  }
  ~CallFrame() { Stack().pop_back(); }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  std::string_view name() const { return name_; }
  unsigned line() const { return line_; }

  // The active frames, outermost first.
  static const std::vector<const CallFrame*>& Active() { return Stack(); }

 private:
  static std::vector<const CallFrame*>& Stack() {
    static thread_local std::vector<const CallFrame*> frames;
    return frames;
  }

  std::string_view name_;
  unsigned line_;
};

}  // namespace veltrana

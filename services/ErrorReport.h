// The error-character report: every conversion routine reports each bad
// character of its input through ERRORCHAR, which counts it and appends an
// entry to Sys::cErrBuff (the routine writes kErrorMark in its place);
// ERRORFINISH wraps the entries in a header and a summary when the run has
// ended. The report is ANSI text, UTF-8 text (without mark) or RTF, as
// Sys::nErrType says.
//
// Also the pieces that the other reports of the program (the Unicode query)
// write with: the form's characters, names, rules, line breaks, the start
// stamp and numbers with grouped digits.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "BadCharacter.h"
#include "Sys.h"
#include "Tessaron.h"
#include "TessaronAnsi.h"

namespace veltrana {

// The mark that stands in the output where a bad character stood.
inline constexpr std::string_view kErrorMark = "?";

// The size of cErrBuff up to which entries are still made, and up to which
// an entry writes the characters of its line.
inline constexpr size_t kErrorReportCap = 4128768;

// Where the last entry on a line, in a text form, lists the characters
// around its bad one: the row of position p (from 1) starts at
// at[p - first] in the report, and the last row ends at at[last - first + 1].
// The next entry on the line copies the rows it lists as well. last < first:
// none kept.
struct EntryRows {
  static constexpr size_t kMost = 8;  // three before the bad character, and four after
  int64_t first = 1;
  int64_t last = 0;
  std::array<size_t, kMost + 1> at{};
};

// The line of the last entry a run made, where the report holds it: the
// entries that follow on a line of the same characters, in the same form,
// copy it from there instead of writing it again, and the rows that they
// list as well.
struct EntryLineCopy {
  int addressing = -1;    // how the line's text addresses its characters
  int form = 0;           // of the report
  std::string units;      // of the line, as its text holds them
  bool endsText = false;  // the line ends with its text, not with a line end
  int64_t length = 0;     // characters of the line
  bool wide = false;      // a code above U+FFFF among them
  int64_t written = 0;    // characters that the report holds: all, or those up to the cap
  size_t at = 0;          // where the report holds them
  size_t bytes = 0;
  size_t reportEnd = 0;  // the size of the report after the entry
  EntryRows rows;
};

// Where the last two characters located in a UTF-8 or UTF-16LE text lie. A
// run reports its bad characters in order, so with one cursor for the run
// each line, and each window of characters an entry lists, is found by
// stepping on from the nearest position kept before it: line starts and
// window starts each move forward, and the report passes over the text a
// few times in all, however many lines and bad characters it holds. A
// position found replaces the one used less recently. A cursor asked for a
// character before both, or for another text or way of stepping, starts
// again from the beginning. The cursor also keeps the run's last line (of
// any text).
class ErrorCursor {
 public:
  // Steps a text from a byte position by a number of characters, and gives
  // the byte position reached.
  using Stepper = int64_t (*)(std::string_view text, int64_t pos, int64_t count);

  // The byte position reached from 0 by `index` character steps of `text`,
  // as `step` takes them.
  int64_t BytePositionOf(std::string_view text, Stepper step, int64_t index);

  EntryLineCopy& LastLine() { return lastLine_; }

  // Forgets the positions found: the next text is another, even where it
  // lies where the last one did and has its size.
  void ForgetPositions() { marks_ = {}; }

 private:
  // A character index and the byte position it lies at; index 0 is the
  // beginning of the text, before its first character.
  struct Mark {
    int64_t index = 0;
    int64_t bytePos = 0;
  };

  EntryLineCopy lastLine_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  Stepper step_ = nullptr;
  std::array<Mark, 2> marks_{};
  size_t recent_ = 0;  // the mark used last
};

// Reports one bad character (or, without xChar, a bad line) of xText
// (absent: cInBuff) of file type nTextType (absent: nInType). nLineStart and
// nPos are element indexes for an array, character indexes for types 3 and
// 5, byte positions otherwise, all counted from 1. Counts the character in
// nInv (lInvalidChar) or nUnt; past the size cap it counts it in nOth as
// well, else it appends the entry. An entry whose line would take the report
// past its cap lists the line's characters up to there, then an ellipsis
// and the number of the others. A UTF-8 or UTF-16LE text is stepped through
// `cursor` when one is given, else from its beginning; through a cursor, an
// entry on the line of the one before copies that line. A unit of UTF-8
// that does not decode (LenientUtf8) is named by what the text holds there:
// its byte ("0xFF"), or the value that the bytes of half a surrogate pair or
// of a long form past U+10FFFF spell ("U+D800").
void ERRORCHAR(Sys& oSys, std::optional<ErrorText> xText, std::optional<int> nTextType, std::optional<ErrorChar> xChar,
               int64_t nLine, int64_t nLineStart, int64_t nPos, bool lInvalidChar, std::string_view cReason = {},
               ErrorCursor* cursor = nullptr);

// Counts a bad character in nInv (lInvalidChar) or nUnt.
inline void CountBadCharacter(Sys& oSys, bool lInvalidChar) {
  ++(lInvalidChar ? oSys.nInv : oSys.nUnt);
  oSys.lErrCust = oSys.lCustRead;
}

// What ERRORCHAR does for a bad character that gets no entry, where the run
// makes none (lErrEntries false) or the report has passed its size cap:
// counts it in nInv (lInvalidChar) or nUnt, past the cap in nOth as well,
// and gives true. Gives false, and does nothing, where ERRORCHAR makes an
// entry. Inline: hot loops call it for each bad character.
inline bool CountUnlisted(Sys& oSys, bool lInvalidChar) {
  if (oSys.lErrEntries && oSys.cErrBuff.size() <= kErrorReportCap) return false;
  // The report is full, but the character is still counted.
  if (oSys.lErrEntries) ++oSys.nOth;
  CountBadCharacter(oSys, lInvalidChar);
  return true;
}

// Completes cErrBuff with header, "other errors" line and summary, and
// returns the summary for the front end; the empty text, with cErrBuff
// untouched, when nothing was counted.
std::string ERRORFINISH(Sys& oSys);

// ---- Writing reports --------------------------------------------------------

// The forms of a report, numbered like the file-type codes.
enum class ReportForm : int { kAnsi = 1, kUtf8 = 3, kRtf = 9 };

// The form of nErrType: 9 RTF, 3 UTF-8, anything else ANSI.
ReportForm ReportFormOf(int nErrType);

// Writes characters and texts in one form of report. Writing never fails:
// what the form cannot show becomes U+FFFD (UTF-8, RTF) or "?" (ANSI).
class ReportWriter {
 public:
  explicit ReportWriter(ReportForm form);

  ReportForm Form() const { return form_; }

  // One code point: through the program's ANSI map in the ANSI form (a
  // code point without a byte becomes "?"), as UTF-8, or as RTFCHAR writes
  // it. A code that is no character is written as U+FFFD or "?".
  void AppendChar(std::string& out, int64_t code) const;
  std::string Char(int64_t code) const;

  // A name of the file system or a label: read as UTF-8 when it is valid
  // UTF-8, else as ANSI text, and written character by character.
  std::string Name(std::string_view name) const;

  // CR LF, with "\par" in front in the RTF form.
  std::string LineBreak() const;

  // count times the character: uniCode in the UTF-8 and RTF forms,
  // ansiChar in the ANSI form.
  std::string Rule(int count, int64_t uniCode, char ansiChar) const;

 private:
  ReportForm form_;
  std::optional<tessaron::CodePageMap> toAnsi_;  // the ANSI form's only
};

// The number with commas between groups of three digits ("1,234").
std::string GroupedNumber(int64_t number);

// The local time at which a report is started: DISPDATE of the day, one
// blank and hh:mm:ss.
std::string ReportStamp();

// The clock that ReportStamp reads; installs one and returns the previous
// one. An empty clock restores the system's local time.
using ReportClock = std::function<std::tm()>;
ReportClock SetReportClock(ReportClock clock);

}  // namespace veltrana

#include "ErrorReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "Tessaron.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using tessaron::AppendHex;
using tessaron::CodePointArray;
using tessaron::HexDigitCount;

using tessaron::kCrLf;
constexpr int kRuleLength = 80;
constexpr int64_t kLightRule = 0x2500;
constexpr int64_t kDoubleRule = 0x2550;
constexpr int64_t kEmDash = 0x2014;
constexpr int64_t kLeftQuote = 0x201C;
constexpr int64_t kRightQuote = 0x201D;
constexpr int64_t kLastBmpCode = 0xFFFF;
constexpr int64_t kEllipsis = 0x2026;
// The size cap with room for the entry that goes past it.
constexpr size_t kErrorReportRoom = kErrorReportCap + (size_t{1} << 16);

// How a text addresses its characters.
enum class Addressing { kElement, kUtf8, kUtf16, kLenientUtf8, kByte };

Addressing AddressingOf(const ErrorText& text, int type) {
  if (std::holds_alternative<std::reference_wrapper<const CodePointArray>>(text)) {
    return Addressing::kElement;
  }
  if (std::holds_alternative<LenientUtf8>(text)) return Addressing::kLenientUtf8;
  if (type == 3) return Addressing::kUtf8;
  if (type == 5) return Addressing::kUtf16;
  return Addressing::kByte;
}

// True for a text of bytes addressed by character index.
bool AddressesByCharacter(Addressing kind) {
  return kind == Addressing::kUtf8 || kind == Addressing::kUtf16 || kind == Addressing::kLenientUtf8;
}

// The bytes of a text that is no code point array.
std::string_view BytesOf(const ErrorText& text) {
  if (const auto* lenient = std::get_if<LenientUtf8>(&text)) return lenient->bytes;
  return std::get<std::string_view>(text);
}

// The code an entry gives a byte of UTF-8 that decodes to nothing: far below
// every code that a text or a list holds, so that the entry names it as the
// byte it is ("0xFF") and writes U+FFFD or "?" for it.
constexpr int64_t kByteCodeBase = -(int64_t{1} << 40);

int64_t ByteCode(uint8_t byte) { return kByteCodeBase + byte; }

bool IsByteCode(int64_t code) { return code >= kByteCodeBase && code <= kByteCodeBase + 0xFF; }

// What the unit of `length` bytes at byte position `pos` that the lenient
// walk cannot decode holds: the value its bytes spell (half a surrogate
// pair, a value past U+10FFFF), or its one byte.
int64_t UndecodableUnitCode(std::string_view text, int64_t pos, int64_t length) {
  if (length > 1) return tessaron::U8SpelledValue(text, pos, length);
  return ByteCode(static_cast<uint8_t>(text[static_cast<size_t>(pos - 1)]));
}

// The code and byte length of the character at byte position `pos` (from
// 1) of a UTF-8 or UTF-16LE text: a plain (non-validating) measurement, or
// the unit of the lenient walk. The length is 0 past the end.
std::pair<int64_t, int64_t> CharAt(Addressing kind, std::string_view text, int64_t pos) {
  int64_t code = 0;
  if (kind == Addressing::kLenientUtf8) {
    if (pos < 1 || pos > static_cast<int64_t>(text.size())) return {0, 0};
    const tessaron::Utf8Unit unit = tessaron::U8LenientStep(text, static_cast<size_t>(pos - 1));
    if (unit.code == kUndecodable) [[unlikely]] {
      return {UndecodableUnitCode(text, pos, unit.length), unit.length};
    }
    return {unit.code, unit.length};
  }
  const int64_t length = kind == Addressing::kUtf8 ? tessaron::U8PlainMeasure(text, pos, code)
                                                   : tessaron::UL16PlainMeasure(text, pos, code);
  return {code, length};
}

// The byte positions reached from `pos` by `count` characters forward,
// by each way of stepping; from 0, the first step reaches the first
// character.
int64_t StepUtf8(std::string_view text, int64_t pos, int64_t count) {
  return tessaron::U8INC(text, pos, count, false, false, std::nullopt);
}
int64_t StepUtf16(std::string_view text, int64_t pos, int64_t count) {
  return tessaron::UL16INC(text, pos, count, false, false, std::nullopt);
}
int64_t StepLenientUtf8(std::string_view text, int64_t pos, int64_t count) {
  for (; count > 0; --count) {
    pos = pos == 0 ? 1 : pos + std::max<int64_t>(CharAt(Addressing::kLenientUtf8, text, pos).second, 1);
  }
  return pos;
}

ErrorCursor::Stepper StepperOf(Addressing kind) {
  if (kind == Addressing::kUtf8) return StepUtf8;
  if (kind == Addressing::kUtf16) return StepUtf16;
  return StepLenientUtf8;
}

// The byte position of a character index (from 1) of a UTF-8 or UTF-16LE
// text, through the cursor when there is one.
int64_t BytePositionOf(std::string_view text, Addressing kind, int64_t index, ErrorCursor* cursor) {
  if (!cursor) return StepperOf(kind)(text, 0, index);
  return cursor->BytePositionOf(text, StepperOf(kind), index);
}

bool IsLineEnd(int64_t code) { return code == 13 || code == 10 || code == 12; }

// The line of an entry: the characters from where it begins up to the first
// CR, LF or FF or the end of the text. They are read from the text each
// time they are written: a line may be as long as the input.
class EntryLine {
 public:
  EntryLine(const ErrorText& text, Addressing kind, int64_t nLineStart, ErrorCursor* cursor)
      : text_(text), kind_(kind), index_(std::max<int64_t>(nLineStart, 1)), start_(index_), cursor_(cursor) {
    if (AddressesByCharacter(kind)) start_ = BytePositionOf(BytesOf(text), kind, start_, cursor);
  }

  // The rest of the line from its character `offset` on (0 the first),
  // which the line holds. A text addressed by character is stepped through
  // the cursor when there is one, else from the line's start.
  EntryLine From(int64_t offset) const {
    EntryLine rest = *this;
    rest.index_ += offset;
    if (!AddressesByCharacter(kind_)) {
      rest.start_ += offset;
    } else if (cursor_) {
      rest.start_ = cursor_->BytePositionOf(BytesOf(text_), StepperOf(kind_), rest.index_);
    } else {
      int64_t passed = 0;
      rest.start_ += static_cast<int64_t>(ForEachCode([&](int64_t) { return passed++ < offset; }));
    }
    return rest;
  }

  // The code of the line's character `offset` (0 the first), when the line
  // holds one.
  std::optional<int64_t> CodeAt(int64_t offset) const {
    std::optional<int64_t> found;
    if (offset < 0) return found;
    From(offset).ForEachCode([&](int64_t code) {
      found = code;
      return false;
    });
    return found;
  }

  // Calls fn(code) for the characters of the line in order while fn gives
  // true. Gives how many bytes of Units() the characters called take.
  template <class CodeFn>
  size_t ForEachCode(CodeFn fn) const {
    const auto first = static_cast<size_t>(start_ - 1);
    if (kind_ == Addressing::kElement) {
      const CodePointArray& list = std::get<std::reference_wrapper<const CodePointArray>>(text_);
      size_t i = first;
      for (; i < list.size() && !IsLineEnd(list[i]) && fn(list[i]); ++i) {
      }
      return (i - first) * sizeof(CodePointArray::value_type);
    }
    const std::string_view bytes = BytesOf(text_);
    if (kind_ == Addressing::kByte) {
      size_t i = first;
      for (; i < bytes.size() && !IsLineEnd(static_cast<unsigned char>(bytes[i])) &&
             fn(static_cast<unsigned char>(bytes[i]));
           ++i) {
      }
      return i - first;
    }
    int64_t pos = start_;
    while (pos <= static_cast<int64_t>(bytes.size())) {
      const auto [code, length] = CharAt(kind_, bytes, pos);
      if (length == 0 || IsLineEnd(code) || !fn(code)) break;
      pos += length;
    }
    return std::min(static_cast<size_t>(pos - 1), bytes.size()) - std::min(first, bytes.size());
  }

  // The bytes of the text (of the elements, for an array) from the line's
  // start on: a line of the same bytes up to where it ends, in a text of
  // the same kind, has the same characters.
  std::string_view Units() const {
    const auto first = static_cast<size_t>(start_ - 1);
    if (kind_ == Addressing::kElement) {
      const CodePointArray& list = std::get<std::reference_wrapper<const CodePointArray>>(text_);
      if (first >= list.size()) return {};
      return {reinterpret_cast<const char*>(list.data() + first), (list.size() - first) * sizeof(list[0])};
    }
    const std::string_view bytes = BytesOf(text_);
    return bytes.substr(std::min(first, bytes.size()));
  }

  // True when the line is `units` (bytes of Units(), as a walk over the
  // characters of a line gave them), which end it by the end of the text
  // (`endsText`) or else by a line end.
  bool Is(std::string_view units, bool endsText) const {
    const std::string_view own = Units();
    if (!own.starts_with(units)) return false;
    if (endsText) return own.size() == units.size();
    if (own.size() == units.size()) return false;
    if (kind_ == Addressing::kElement) {
      int32_t code = 0;
      std::memcpy(&code, own.data() + units.size(), sizeof code);
      return IsLineEnd(code);
    }
    if (kind_ == Addressing::kByte) return IsLineEnd(static_cast<unsigned char>(own[units.size()]));
    return EndsAt(start_ + static_cast<int64_t>(units.size()));
  }

 private:
  // True where a walk over the characters of a text addressed by character
  // stops: at a line end or where no character is.
  bool EndsAt(int64_t pos) const {
    const auto [code, length] = CharAt(kind_, BytesOf(text_), pos);
    return length == 0 || IsLineEnd(code);
  }

  ErrorText text_;
  Addressing kind_;
  int64_t index_;  // of the line's first character in the text, from 1
  int64_t start_;  // an element index, or a byte position in a text addressed by character
  ErrorCursor* cursor_;
};

// The code of the bad character as the caller handed it over.
int64_t CodeOf(const ErrorChar& character, Addressing kind) {
  if (const auto* code = std::get_if<int64_t>(&character)) return *code;
  const std::string_view bytes = std::get<std::string_view>(character);
  if (bytes.empty()) return 0;
  if (AddressesByCharacter(kind)) return CharAt(kind, bytes, 1).first;
  return static_cast<unsigned char>(bytes[0]);
}

// The bytes a writer writes for a code, remembered for the last code of each
// of 256 slots: the characters of a line are written without the writer's
// look-ups for each of them.
class CharMemo {
 public:
  // Put copies this many bytes, whatever the code writes.
  static constexpr size_t kPutBytes = 24;

  explicit CharMemo(const ReportWriter& writer) : writer_(writer) {}

  size_t SizeOf(int64_t code) { return SlotOf(code).length; }

  // Writes the bytes of `code` at `at`, with room for kPutBytes bytes, and
  // gives the end of them.
  char* Put(char* at, int64_t code) {
    const Slot& slot = SlotOf(code);
    std::memcpy(at, slot.bytes, kPutBytes);
    return at + slot.length;
  }

 private:
  static constexpr size_t kSlots = 256;
  struct Slot {
    int64_t code = std::numeric_limits<int64_t>::min();  // none
    uint8_t length = 0;
    char bytes[kPutBytes] = {};  // more than any form writes for one code
  };

  // Kept small, apart from the writing it seldom does, to be inlined into
  // the loops over a line's characters.
  const Slot& SlotOf(int64_t code) {
    Slot& slot = slots_[static_cast<uint64_t>(code) % kSlots];
    if (slot.code != code) Remember(slot, code);
    return slot;
  }

  void Remember(Slot& slot, int64_t code) const {
    std::string bytes;
    writer_.AppendChar(bytes, code);
    slot.code = code;
    slot.length = static_cast<uint8_t>(bytes.size());
    bytes.copy(slot.bytes, sizeof slot.bytes);
  }

  const ReportWriter& writer_;
  std::array<Slot, kSlots> slots_{};
};

// Everything an entry shows, whatever its form.
struct Entry {
  Entry(int64_t lineNumber, const EntryLine& lineChars) : line(lineNumber), chars(lineChars) {}

  int64_t line = 0;
  EntryLine chars;
  int64_t length = 0;   // of the line, in characters
  int64_t omitted = 0;  // characters of the line past the report's cap
  std::optional<int64_t> column;
  int64_t code = 0;  // of the bad character, with a column
  std::string_view prefix;
  int width = 0;
  bool invalid = false;  // else untransformable
  std::string_view reason;
};

// The entry, with what the copy of its line tells of the line.
Entry MakeEntry(const EntryLine& chars, const EntryLineCopy& copy, Addressing kind,
                const std::optional<ErrorChar>& xChar, int64_t nLine, int64_t nLineStart, int64_t nPos,
                bool lInvalidChar, std::string_view cReason) {
  Entry entry(nLine, chars);
  entry.length = copy.length;
  entry.omitted = copy.length - copy.written;
  if (xChar) {
    entry.column = nPos - nLineStart + 1;
    entry.code = CodeOf(*xChar, kind);
    // A unit that does not decode is named by what the text holds there.
    if (kind == Addressing::kLenientUtf8 && entry.code == kUndecodable) {
      entry.code = chars.CodeAt(*entry.column - 1).value_or(entry.code);
    }
  }
  if (kind == Addressing::kByte) {
    entry.prefix = "0x";
    entry.width = 2;
  } else {
    entry.prefix = "U+";
    entry.width = copy.wide || entry.code > kLastBmpCode ? 6 : 4;
  }
  entry.invalid = lInvalidChar;
  entry.reason = cReason;
  return entry;
}

// The code of a character as an entry writes it: `prefix` and hex(code,
// width), or more digits for a value past the width (what a long form of
// UTF-8 may spell); a byte that decodes to nothing as "0x" and the byte.
void AppendCode(std::string& out, std::string_view prefix, int64_t code, int width) {
  if (IsByteCode(code)) {
    out += "0x";
    AppendHex(out, code - kByteCodeBase, 2);
    return;
  }
  out += prefix;
  AppendHex(out, code, width > 0 ? std::max(width, HexDigitCount(code)) : 0);
}

// The positions of the line that the entry lists: around the column, or the
// whole line.
std::pair<int64_t, int64_t> WindowOf(const Entry& entry, int64_t before, int64_t after) {
  if (!entry.column) return {1, entry.length};
  return {std::max<int64_t>(1, *entry.column - before), std::min(entry.length, *entry.column + after)};
}

// Calls fn(position, code) for the characters of the entry's line at the
// positions first to last, counted from 1.
template <class PositionFn>
void ForEachAt(const Entry& entry, int64_t first, int64_t last, PositionFn fn) {
  if (first > last) return;
  int64_t position = first - 1;
  entry.chars.From(first - 1).ForEachCode([&](int64_t code) {
    fn(++position, code);
    return position < last;
  });
}

// Appends the parts to `out` one after the other, without joining them
// first.
template <class... Parts>
void Append(std::string& out, const Parts&... parts) {
  (out.append(std::string_view(parts)), ...);
}

// Appends the decimal digits of a number, without a text of their own.
void AppendNumber(std::string& out, int64_t number) {
  char digits[20];  // the longest is "-9223372036854775808"
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Writes the characters of a line as far as they fit in the report's cap,
// and tells `copy` what it wrote and what the line holds. The line is
// measured first, so that the characters go into room made for exactly
// what they take, and the report is not moved and doubled. The memo is
// made here, where a line is written, and not for each entry: clearing its
// slots (some 8 KB) costs more than an entry whose line is copied.
void WriteLineChars(std::string& out, const EntryLine& chars, const ReportWriter& writer, EntryLineCopy& copy) {
  CharMemo memo(writer);
  copy.at = out.size();
  const size_t room = kErrorReportCap - std::min(copy.at, kErrorReportCap);
  // Past the room only the characters are counted.
  size_t lineBytes = 0;
  const size_t units = chars.ForEachCode([&](int64_t code) {
    ++copy.length;
    if (lineBytes <= room) lineBytes += memo.SizeOf(code);
    copy.wide = copy.wide || code > kLastBmpCode;
    return true;
  });
  out.resize(copy.at + std::min(lineBytes, room) + CharMemo::kPutBytes);
  char* at = out.data() + copy.at;
  chars.ForEachCode([&](int64_t code) {
    if (copy.bytes + memo.SizeOf(code) > room) return false;
    at = memo.Put(at, code);
    copy.bytes += memo.SizeOf(code);
    ++copy.written;
    return true;
  });
  out.resize(copy.at + copy.bytes);
  if (copy.written == copy.length) {
    copy.units = chars.Units().substr(0, units);
    copy.endsText = units == chars.Units().size();
  }
}

// Appends the characters of a line: copied from where the report already
// holds them, when `copy` is of this line, holds all of it and still fits
// in the cap, else written.
void AppendLineChars(std::string& out, const EntryLine& chars, Addressing kind, const ReportWriter& writer,
                     EntryLineCopy& copy) {
  const ReportForm form = writer.Form();
  const bool same = copy.addressing == static_cast<int>(kind) && copy.form == static_cast<int>(form) &&
                    copy.written == copy.length && chars.Is(copy.units, copy.endsText);
  if (same && out.size() + copy.bytes <= kErrorReportCap) {
    out.append(out, copy.at, copy.bytes);
    return;
  }
  copy = EntryLineCopy{};
  copy.addressing = static_cast<int>(kind);
  copy.form = static_cast<int>(form);
  WriteLineChars(out, chars, writer, copy);
}

// What stands after the characters of a line cut at the report's cap: an
// ellipsis and the number of the characters left out; else nothing.
std::string CutNote(const Entry& entry, const ReportWriter& writer) {
  if (entry.omitted == 0) return "";
  const std::string ellipsis = writer.Form() == ReportForm::kAnsi ? "..." : writer.Char(kEllipsis);
  return ellipsis + " " + GroupedNumber(entry.omitted) +
         (entry.omitted == 1 ? " other character" : " other characters");
}

// The writer of a form, its light rule and its quotes, made once: a run may
// make thousands of entries.
struct EntryStyle {
  explicit EntryStyle(ReportForm form)
      : writer(form),
        rule(writer.Rule(kRuleLength, kLightRule, '-')),
        leftQuote(form == ReportForm::kAnsi ? "\"" : writer.Char(kLeftQuote)),
        rightQuote(form == ReportForm::kAnsi ? "\"" : writer.Char(kRightQuote)) {}
  ReportWriter writer;
  std::string rule;
  std::string leftQuote;
  std::string rightQuote;
};

const EntryStyle& StyleOf(ReportForm form) {
  static const EntryStyle ansi(ReportForm::kAnsi);
  static const EntryStyle utf8(ReportForm::kUtf8);
  static const EntryStyle rtf(ReportForm::kRtf);
  return form == ReportForm::kAnsi ? ansi : form == ReportForm::kUtf8 ? utf8 : rtf;
}

// "Position C:  Character ", the character between `open` and `close`, its
// code and the verdict ("is invalid", with the reason); or "is " and the
// verdict.
void AppendPosition(std::string& out, const Entry& entry, const ReportWriter& writer, std::string_view open,
                    std::string_view close) {
  if (entry.column) {
    out += "Position ";
    AppendNumber(out, *entry.column);
    Append(out, ":  Character ", open);
    writer.AppendChar(out, entry.code);
    Append(out, close, " (");
    AppendCode(out, entry.prefix, entry.code, entry.width);
    out += ") ";
  }
  Append(out, "is ", entry.invalid ? "invalid" : "untransformable");
  if (!entry.reason.empty()) Append(out, ": ", entry.reason);
}

// The rows of the characters around the bad one that an entry lists in the
// text forms: its position, the character and its code. Those that the last
// entry on the same line listed (`rows`) are copied from where it wrote
// them, and `rows` then tells where this entry's are. An entry without a
// column lists the whole line, and keeps no rows.
void AppendRows(std::string& out, const ReportWriter& writer, const Entry& entry, EntryRows& rows) {
  constexpr int64_t kBefore = 3;
  constexpr int64_t kAfter = 4;
  static_assert(kBefore + 1 + kAfter == EntryRows::kMost);
  const std::pair<int64_t, int64_t> window = WindowOf(entry, kBefore, kAfter);
  const int64_t first = window.first;
  const int64_t last = window.second;
  EntryRows made;
  made.first = first;
  made.last = first - 1;
  if (entry.column && first <= last && first >= rows.first && first <= rows.last) {
    const int64_t shared = std::min(last, rows.last);
    const size_t from = rows.at[static_cast<size_t>(first - rows.first)];
    const size_t start = out.size();
    out.append(out, from, rows.at[static_cast<size_t>(shared - rows.first + 1)] - from);
    for (int64_t p = first; p <= shared + 1; ++p) {
      made.at[static_cast<size_t>(p - first)] = start + rows.at[static_cast<size_t>(p - rows.first)] - from;
    }
    made.last = shared;
  }
  made.at[static_cast<size_t>(made.last + 1 - first)] = out.size();
  ForEachAt(entry, made.last + 1, last, [&](int64_t p, int64_t code) {
    AppendNumber(out, p);
    out += "  ";
    writer.AppendChar(out, code);
    out += "  ";
    AppendCode(out, "", code, 0);
    out += kCrLf;
    if (!entry.column) return;
    made.at[static_cast<size_t>(p - first + 1)] = out.size();
    made.last = p;
  });
  rows = entry.column ? made : EntryRows{};
}

// The rest of an entry after the characters of its line, in the text forms.
void AppendTextEntry(std::string& out, const EntryStyle& style, const Entry& entry, EntryRows& rows) {
  const ReportWriter& writer = style.writer;
  Append(out, CutNote(entry, writer), kCrLf);
  AppendPosition(out, entry, writer, style.leftQuote, style.rightQuote);
  Append(out, ".", kCrLf);
  AppendRows(out, writer, entry, rows);
  Append(out, style.rule, kCrLf);
}

std::string FontSizeText(const Sys& oSys, const std::string& fontKey) {
  return std::to_string(2 * oSys.hFonts.at(fontKey).Size);
}

std::string InputFont(const Sys& oSys) { return "\\f1\\fs" + FontSizeText(oSys, oSys.cInFont); }

// What an entry has ahead of the characters of its line.
void AppendEntryHead(std::string& out, const Sys& oSys, ReportForm form, int64_t nLine) {
  out += "Line ";
  AppendNumber(out, nLine);
  out += ": ";
  if (form == ReportForm::kRtf) Append(out, InputFont(oSys), " ");
}

// The rest of an entry after the characters of its line, in the RTF form.
void AppendRtfEntry(std::string& out, const Sys& oSys, const EntryStyle& style, const Entry& entry) {
  const ReportWriter& writer = style.writer;
  const std::string normal = "\\f0\\fs" + FontSizeText(oSys, "Ansi");
  const std::string input = InputFont(oSys);
  const int digits = std::max(entry.width, static_cast<int>(std::to_string(entry.length).size()));
  // Cell width ((200 + digits * 150) / 12) * size; the right edge of cell i
  // is the whole part of i times that.
  const int64_t widthTimes12 = (200 + digits * 150) * static_cast<int64_t>(oSys.hFonts.at("Ansi").Size);
  const auto [first, last] = WindowOf(entry, 10, 11);

  Append(out, normal, CutNote(entry, writer), "\\par", kCrLf);
  AppendPosition(out, entry, writer, style.leftQuote + input + " ", normal + style.rightQuote);
  Append(out, ".\\par\\qc", kCrLf, "\\trowd");
  for (int64_t i = 1; i <= last - first + 1; ++i) {
    out += "\\cellx";
    AppendNumber(out, i * widthTimes12 / 12);
  }
  Append(out, kCrLf, "\\intbl ");
  ForEachAt(entry, first, last, [&](int64_t p, int64_t code) {
    AppendNumber(out, p);
    Append(out, "\\par", input, " ");
    writer.AppendChar(out, code);
    Append(out, normal, "\\par ");
    AppendCode(out, "", code, digits);
    out += "\\cell ";
  });
  Append(out, "\\row\\ql", kCrLf, "\\pard", kCrLf, style.rule, writer.LineBreak());
}

std::string WasOrWere(int64_t count) { return count == 1 ? " was " : " were "; }

std::string SummarySentence(const Sys& oSys) {
  if (oSys.lCustRead) {
    return "Out of " + GroupedNumber(oSys.nCustLines) + " lines, " + GroupedNumber(oSys.nInv) + WasOrWere(oSys.nInv) +
           "invalid.";
  }
  std::string sentence = "Out of " + GroupedNumber(oSys.nInLenC) + " characters, ";
  if (oSys.nInv != 0) sentence += GroupedNumber(oSys.nInv) + WasOrWere(oSys.nInv) + "invalid";
  if (oSys.nInv != 0 && oSys.nUnt != 0) sentence += ", and ";
  if (oSys.nUnt != 0) sentence += GroupedNumber(oSys.nUnt) + WasOrWere(oSys.nUnt) + "untransformable";
  return sentence + ".";
}

std::string FontName(const Sys& oSys, const std::string& fontKey) { return oSys.hFonts.at(fontKey).Name.value_or(""); }

std::string TitleLine(const Sys& oSys, const ReportWriter& writer) {
  const std::string title = "Veltrana " + (writer.Form() == ReportForm::kAnsi ? "--" : writer.Char(kEmDash)) + " " +
                            writer.Name(oSys.cSubType) + writer.LineBreak();
  if (writer.Form() != ReportForm::kRtf) return title;
  return "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 " + FontName(oSys, "Ansi") + ";}" + "{\\f1\\fswiss\\fcharset1 " +
         FontName(oSys, oSys.cInFont) + ";}" + "}" + kCrLf + "\\uc1\\pard" + kCrLf + "\\f0\\fs" +
         FontSizeText(oSys, "Ansi") + " " + title;
}

std::string SourceLines(const Sys& oSys, const ReportWriter& writer) {
  if (oSys.lCustRead) {
    return "Errors in custom conversion control file " + writer.Name(oSys.cCustFile) + writer.LineBreak() +
           "Scan started " + ReportStamp();
  }
  return std::string("Errors in ") + (oSys.lInFile ? "input file " : "") + writer.Name(oSys.cInFile) +
         writer.LineBreak() + "Conversion started " + ReportStamp();
}

ReportClock& Clock() {
  static ReportClock clock;
  return clock;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

void ERRORCHAR(Sys& oSys, std::optional<ErrorText> xText, std::optional<int> nTextType, std::optional<ErrorChar> xChar,
               int64_t nLine, int64_t nLineStart, int64_t nPos, bool lInvalidChar, std::string_view cReason,
               ErrorCursor* cursor) {
  if (CountUnlisted(oSys, lInvalidChar)) return;
  CountBadCharacter(oSys, lInvalidChar);
  // Room for a full report, which only the entries written take up: the
  // report never moves while it grows.
  if (oSys.cErrBuff.capacity() < kErrorReportRoom) oSys.cErrBuff.reserve(kErrorReportRoom);
  const ErrorText text = xText.value_or(ErrorText(std::string_view(oSys.cInBuff)));
  const Addressing kind = AddressingOf(text, nTextType.value_or(oSys.nInType));
  const EntryStyle& style = StyleOf(ReportFormOf(oSys.nErrType));
  std::string& report = oSys.cErrBuff;
  // The last line is still the report's while the report ends with its entry.
  EntryLineCopy unkept;
  EntryLineCopy& copy = cursor && cursor->LastLine().reportEnd == report.size() ? cursor->LastLine() : unkept;

  const EntryLine chars(text, kind, nLineStart, cursor);
  AppendEntryHead(report, oSys, style.writer.Form(), nLine);
  AppendLineChars(report, chars, kind, style.writer, copy);
  const Entry entry = MakeEntry(chars, copy, kind, xChar, nLine, nLineStart, nPos, lInvalidChar, cReason);
  if (style.writer.Form() == ReportForm::kRtf) {
    AppendRtfEntry(report, oSys, style, entry);
  } else {
    AppendTextEntry(report, style, entry, copy.rows);
  }
  if (cursor) {
    if (&copy == &unkept) cursor->LastLine() = std::move(unkept);
    cursor->LastLine().reportEnd = report.size();
  }
}

std::string ERRORFINISH(Sys& oSys) {
  if (oSys.nInv == 0 && oSys.nUnt == 0) return "";
  const ReportWriter writer(ReportFormOf(oSys.nErrType));
  const std::string lineBreak = writer.LineBreak();
  const std::string rule = writer.Rule(kRuleLength, kLightRule, '-');
  const std::string sentence = SummarySentence(oSys);
  // The entries stay where they are: the report is made around them.
  std::string& report = oSys.cErrBuff;
  report.insert(0, TitleLine(oSys, writer) + SourceLines(oSys, writer) + lineBreak + rule + lineBreak);
  if (oSys.nOth != 0) Append(report, GroupedNumber(oSys.nOth), " other errors", lineBreak, rule, lineBreak);
  Append(report, sentence, lineBreak, writer.Rule(kRuleLength, kDoubleRule, '='), lineBreak);
  if (writer.Form() == ReportForm::kRtf) report += "}";

  const std::string source = oSys.lCustRead ? "Custom conversion control file " + oSys.cCustFile
                                            : "Input file " + oSys.cInFile;
  return source + ":" + kCrLf + sentence;
}

int64_t ErrorCursor::BytePositionOf(std::string_view text, Stepper step, int64_t index) {
  if (data_ != text.data() || size_ != text.size() || step_ != step) marks_ = {};
  data_ = text.data();
  size_ = text.size();
  step_ = step;
  const Mark beginning;
  const Mark* from = &beginning;
  for (const Mark& mark : marks_) {
    if (mark.index <= index && mark.index >= from->index) from = &mark;
  }
  if (from != &beginning && from->index == index) {
    recent_ = static_cast<size_t>(from - marks_.data());
    return from->bytePos;
  }
  const Mark reached{index, step(text, from->bytePos, index - from->index)};
  recent_ = 1 - recent_;
  marks_[recent_] = reached;
  return reached.bytePos;
}

ReportForm ReportFormOf(int nErrType) {
  if (nErrType == 9) return ReportForm::kRtf;
  if (nErrType == 3) return ReportForm::kUtf8;
  return ReportForm::kAnsi;
}

ReportWriter::ReportWriter(ReportForm form) : form_(form) {
  if (form_ == ReportForm::kAnsi) toAnsi_ = AnsiWritingCodePage();
}

void ReportWriter::AppendChar(std::string& out, int64_t code) const {
  const bool isChar = tessaron::ISUNICHAR(code);
  switch (form_) {
    case ReportForm::kAnsi:
      out += isChar ? static_cast<char>(tessaron::UNITOANSICODE(code, &*toAnsi_, true)) : '?';
      break;
    case ReportForm::kUtf8: tessaron::AppendU8Char(out, isChar ? code : tessaron::kReplacementChar); break;
    case ReportForm::kRtf: tessaron::AppendRtfChar(out, isChar ? code : tessaron::kReplacementChar); break;
  }
}

std::string ReportWriter::Char(int64_t code) const {
  std::string out;
  AppendChar(out, code);
  return out;
}

std::string ReportWriter::Name(std::string_view name) const {
  std::string out;
  if (tessaron::ISU8(name)) {
    int64_t code = 0;
    for (int64_t pos = 1; pos <= static_cast<int64_t>(name.size());) {
      pos = tessaron::U8INC(name, pos, 1, false, false, std::nullopt, &code);
      AppendChar(out, code);
    }
    return out;
  }
  const tessaron::CodePageMap fromAnsi = AnsiReadingCodePage();
  for (unsigned char byte : name) AppendChar(out, tessaron::ANSITOUNICODE(byte, &fromAnsi));
  return out;
}

std::string ReportWriter::LineBreak() const { return form_ == ReportForm::kRtf ? "\\par" + kCrLf : kCrLf; }

std::string ReportWriter::Rule(int count, int64_t uniCode, char ansiChar) const {
  const std::string one = form_ == ReportForm::kAnsi ? std::string(1, ansiChar) : Char(uniCode);
  std::string rule;
  for (int i = 0; i < count; ++i) rule += one;
  return rule;
}

std::string GroupedNumber(int64_t number) {
  const std::string digits = std::to_string(number);
  const size_t signLength = number < 0 ? 1 : 0;
  std::string grouped = digits.substr(0, signLength);
  for (size_t i = signLength; i < digits.size(); ++i) {
    if (i > signLength && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string ReportStamp() {
  const std::tm now = Clock() ? Clock()() : LocalNow();
  const Date day{std::chrono::year(now.tm_year + 1900), std::chrono::month(static_cast<unsigned>(now.tm_mon + 1)),
                 std::chrono::day(static_cast<unsigned>(now.tm_mday))};
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  return DISPDATE(day) + " " + time;
}

ReportClock SetReportClock(ReportClock clock) { return std::exchange(Clock(), std::move(clock)); }

}  // namespace veltrana

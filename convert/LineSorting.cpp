#include "LineSorting.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "CodeStream.h"
#include "DevanagariCodes.h"
#include "RoutineKit.h"
#include "Tessaron.h"
#include "TessaronMemory.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// What an undecodable unit (the odd byte at the end of a UTF-16 text)
// becomes in the output: U+FFFD.
constexpr std::string_view kReplacement16("\xFD\xFF", 2);

// The columns of the sort key, counted from 1; end 0 runs to the end of the
// line.
struct KeyColumns {
  int64_t begin;
  int64_t end;

  bool Hold(int64_t column) const { return column >= begin && (end == 0 || column <= end); }
};

// The UTF-16LE unit of a code point below the surrogates, or the surrogate
// pair of one above them.
void PutUtf16(tessaron::ChunkedText& out, int32_t code) {
  if (code < 0x10000) return out.Put(code & 0xFF, code >> 8);
  const auto [high, low] = tessaron::UPCODETOSURR(code);
  out.Put(high & 0xFF, high >> 8, low & 0xFF, low >> 8);
}

// A UTF-16LE text as the sorter reads it: a surrogate pair is one code
// point, the odd byte at the end of the text the undecodable unit. Its
// lines are written as they stand.
class Utf16Text {
 public:
  static constexpr size_t kUnitBytes = 2;

  explicit Utf16Text(std::string_view bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  const char* data() const { return bytes_.data(); }

  // True when the unit at byte i is the ASCII character c.
  bool Is(size_t i, char c) const { return UnitAt(i) == c; }

  // The code point at byte i and its width in bytes.
  std::pair<int32_t, size_t> CodeAt(size_t i) const {
    const int32_t unit = UnitAt(i);
    if (tessaron::IsHighSurrogate(unit) && tessaron::IsLowSurrogate(UnitAt(i + 2))) {
      return {static_cast<int32_t>(tessaron::SURRTOUPCODE(unit, UnitAt(i + 2))), 4};
    }
    return {unit, i + 1 < bytes_.size() ? 2 : 1};
  }

  // Appends the line that starts at byte `start`, up to its break or the
  // end of the text, as it stands; an odd byte at the end becomes U+FFFD.
  void AppendLine(tessaron::ChunkedText& out, size_t start, const SortWeights& weights) const {
    size_t end = start;
    while (end + 1 < bytes_.size() && weights.Of(UnitAt(end)) != SortWeights::kLineBreak) end += 2;
    out.Append(bytes_.substr(start, end - start));
    if (end + 1 == bytes_.size()) out.Append(kReplacement16);
  }

 private:
  int32_t UnitAt(size_t i) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(bytes_.data());
    return i + 1 < bytes_.size() ? bytes[i] | bytes[i + 1] << 8 : tessaron::kUndecodableUnit;
  }

  std::string_view bytes_;
};

// A standard UTF-8 text (IsStandardUtf8) as the sorter reads it: its lines
// are written as UTF-16LE.
class Utf8Text {
 public:
  static constexpr size_t kUnitBytes = 1;

  explicit Utf8Text(std::string_view bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  const char* data() const { return bytes_.data(); }

  bool Is(size_t i, char c) const { return i < bytes_.size() && bytes_[i] == c; }

  std::pair<int32_t, size_t> CodeAt(size_t i) const {
    const uint8_t lead = ByteAt(i);
    if (lead < 0x80) return {lead, 1};
    const tessaron::Utf8Unit unit = tessaron::DecodeStandardUtf8(Bytes() + i, bytes_.size() - i);
    return {unit.code, static_cast<size_t>(unit.length)};
  }

  void AppendLine(tessaron::ChunkedText& out, size_t start, const SortWeights& weights) const {
    for (size_t i = start; i < bytes_.size();) {
      const auto [code, width] = CodeAt(i);
      if (weights.Of(code) == SortWeights::kLineBreak) return;
      PutUtf16(out, code);
      i += width;
    }
  }

 private:
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }
  uint8_t ByteAt(size_t i) const { return Bytes()[i]; }

  std::string_view bytes_;
};

// A line to sort: where its text starts in the input, and its key: the
// first eight bytes as a big-endian number (zeros after a shorter key), and
// where the rest of a longer key lies among the keys.
struct SortLine {
  uint64_t head;
  uint32_t start;
  uint32_t tail;
};

// The key of the line being read: its first eight weights gather in a
// number, the rest go to the keys of all lines, each rest ended by a 0.
class KeyBuilder {
 public:
  explicit KeyBuilder(size_t mostBytes) { tessaron::ReserveLarge(keys_, mostBytes); }

  void Add(uint8_t weight) {
    if (length_ < kHeadBytes) {
      head_ |= uint64_t{weight} << (8 * (kHeadBytes - 1 - length_));
    } else {
      keys_ += static_cast<char>(weight);
    }
    ++length_;
  }

  // The line's sort line, starting a new key.
  SortLine End(size_t lineStart) {
    SortLine line{head_, static_cast<uint32_t>(lineStart), static_cast<uint32_t>(tailStart_)};
    if (length_ >= kHeadBytes) keys_ += '\0';
    Drop();
    return line;
  }

  // Forgets the key of the line being read.
  void Drop() {
    head_ = 0;
    length_ = 0;
    tailStart_ = keys_.size();
  }

  // Keys compare byte by byte as unsigned values, a short key padded with
  // blanks (0x20). Every weight lies above the blank, so a padded key sorts
  // exactly as the key itself with its proper prefixes first. Keys with
  // equal heads are equal unless both go on past their head (a head of a
  // shorter key ends with a zero byte).
  int Compare(const SortLine& a, const SortLine& b) const {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    if ((a.head & 0xFF) == 0) return 0;
    return std::strcmp(keys_.data() + a.tail, keys_.data() + b.tail);
  }

  void Release() { std::string().swap(keys_); }

 private:
  static constexpr size_t kHeadBytes = 8;

  std::string keys_;
  uint64_t head_ = 0;
  size_t length_ = 0;
  size_t tailStart_ = 0;
};

// One run of the sorter over a text: the lines are kept as places in the
// text, written in their order once sorted.
template <class Text>
class LineSorter {
 public:
  LineSorter(const Text& text, KeyColumns columns, BadCharacters& bad)
      : text_(text), columns_(columns), bad_(bad), weights_(SORTUNIASCCHARS()), key_(text.size() + 1) {}

  std::string Run(const tessaron::TextDrain* drain) {
    Scan();
    Sort();
    return Write(drain);
  }

 private:
  // At most as many lines as line breaks and one; a CR LF is one break.
  size_t MostLines() const {
    constexpr size_t kUnit = Text::kUnitBytes;
    size_t breaks = 0;
    for (size_t i = 0; i + kUnit <= text_.size(); i += kUnit) {
      breaks += text_.Is(i, '\n') || text_.Is(i, '\f') || (text_.Is(i, '\r') && !text_.Is(i + kUnit, '\n'));
    }
    return breaks + 1;
  }

  void Scan() {
    tessaron::ReserveLarge(lines_, MostLines());
    int64_t position = 0;  // of the code, in code points from 1
    int64_t column = 0;
    for (size_t i = 0; i < text_.size();) {
      auto [code, width] = text_.CodeAt(i);
      ++position;
      ++column;
      if (column == 1 && code == '/' && text_.Is(i + width, '/')) passThrough_ = true;
      const uint8_t weight = weights_.Of(code);
      if (weight > SortWeights::kLineBreak) {
        if (!passThrough_ && columns_.Hold(column)) key_.Add(weight);
      } else if (weight == SortWeights::kLineBreak) {
        if (code == kCr && text_.Is(i + width, '\n')) {  // one break
          ++position;
          width *= 2;
        }
        EndLine();
        lineStart_ = i + width;
        bad_.lines().EndAt(position);
        column = 0;
      } else if (weight == SortWeights::kInvalid) {
        bad_.Report(int64_t{code}, position, true);
      }
      i += width;
    }
    // A last line without a line break, unless it is empty.
    if (lineStart_ < text_.size()) EndLine();
  }

  // The line from lineStart_ on is complete.
  void EndLine() {
    if (passThrough_) {
      passThroughStarts_.push_back(static_cast<uint32_t>(lineStart_));
      key_.Drop();
      passThrough_ = false;
    } else {
      lines_.push_back(key_.End(lineStart_));
    }
  }

  // Among equal keys the later input line comes first.
  void Sort() {
    std::sort(lines_.begin(), lines_.end(), [this](const SortLine& a, const SortLine& b) {
      const int order = key_.Compare(a, b);
      return order != 0 ? order < 0 : a.start > b.start;
    });
    key_.Release();
  }

  // The "//" lines in their order, then the sorted ones, each ending with
  // CR LF.
  std::string Write(const tessaron::TextDrain* drain) {
    const size_t count = passThroughStarts_.size() + lines_.size();
    tessaron::ChunkedText out(2 * text_.size() + 4 * count + kReplacement16.size());
    out.DrainTo(drain);
    for (const uint32_t start : passThroughStarts_) WriteLine(out, start);
    // The lines lie all over the text: each is asked for a few lines ahead.
    constexpr size_t kAhead = 16;
    for (size_t n = 0; n < lines_.size(); ++n) {
      if (n + kAhead < lines_.size()) __builtin_prefetch(text_.data() + lines_[n + kAhead].start);
      WriteLine(out, lines_[n].start);
    }
    return out.Take();
  }

  void WriteLine(tessaron::ChunkedText& out, size_t start) const {
    text_.AppendLine(out, start, weights_);
    out.Put('\r', '\0', '\n', '\0');
  }

  const Text& text_;
  const KeyColumns columns_;
  BadCharacters& bad_;
  const SortWeights weights_;
  KeyBuilder key_;
  std::vector<SortLine> lines_;
  std::vector<uint32_t> passThroughStarts_;  // of the "//" lines
  size_t lineStart_ = 0;
  bool passThrough_ = false;
};

template <class Text>
std::string SortLines(const RoutineRun& run, const Text& text) {
  Sys& sys = run.sys();
  run.InProgress();
  BadCharacters bad(sys, false);
  return LineSorter<Text>(text, {sys.nBegCol, sys.nEndCol}, bad).Run(OutputDrain(sys));
}

}  // namespace

SortWeights::SortWeights(const SortTable& table) {
  CodePoint highest = 0;
  for (const auto& [key, row] : table) highest = std::max(highest, std::get<CodePoint>(key));
  bytes_.assign(static_cast<size_t>(highest) + 1, kInvalid);
  for (const auto& [key, row] : table) {
    uint8_t& slot = bytes_[static_cast<size_t>(std::get<CodePoint>(key))];
    if (row.sortClass == kSortWeighted) slot = *row.weight;
    if (row.sortClass == kSortIgnored) slot = kIgnored;
    if (row.sortClass == kSortLineBreak) slot = kLineBreak;
  }
}

std::optional<std::string> SortColumnsProblem(int nBegCol, int nEndCol) {
  if (nBegCol < 0 || nEndCol < 0) return "Columns of the sort key cannot be negative.";
  if (nEndCol != 0 && nEndCol < nBegCol) {
    return "Ending column of sort key must be 0 (end of line) or not below the starting column.";
  }
  return std::nullopt;
}

void SORTUNIASC(Sys& oSys) {
  const RoutineRun run(oSys);  // the bad characters stay in their lines: no mark
  if (const auto problem = SortColumnsProblem(oSys.nBegCol, oSys.nEndCol)) run.Stop(*problem);
  oSys.cInFont = "UDev";
  run.SetOutput(FILE_UTF16LE, true, "UDev");
  // The lines are sorted as UTF-16LE text or as the standard UTF-8 that the
  // console passes on as it was read; any other text is made UTF-16LE.
  const std::string_view input = InputBytes(oSys);
  if (oSys.nInType == FILE_UTF8 && IsStandardUtf8(input)) {
    oSys.cOutBuff = SortLines(run, Utf8Text(input));
  } else if (oSys.nInType == FILE_UTF16LE) {
    oSys.cOutBuff = SortLines(run, Utf16Text(input));
  } else {
    const std::string converted = ConvertText(input, oSys.nInType, FILE_UTF16LE, false);
    oSys.cOutBuff = SortLines(run, Utf16Text(converted));
  }
  run.Completed();
}

}  // namespace veltrana

#include "LineSorting.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "DevanagariCodes.h"
#include "RoutineKit.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

constexpr std::string_view kCrLf16("\r\0\n\0", 4);
constexpr int32_t kFormFeed = 0x000C;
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

// A line to sort: where its text lies in the input and where its key lies
// among the keys (byte positions), and the key's first eight bytes as a
// big-endian number (zeros after a shorter key) for the quick comparisons.
struct SortLine {
  uint64_t head;
  uint32_t start;
  uint32_t size;
  uint32_t keyStart;
  uint32_t keySize;
};

uint64_t KeyHead(std::string_view key) {
  uint64_t head = 0;
  for (size_t n = 0; n < 8; ++n) head = head << 8 | (n < key.size() ? static_cast<uint8_t>(key[n]) : 0);
  return head;
}

// One run of the sorter over a UTF-16LE text: the lines are kept as places
// in the text, their keys side by side in one buffer.
class LineSorter {
 public:
  LineSorter(std::string_view text, KeyColumns columns, BadCharacters& bad)
      : text_(text), columns_(columns), bad_(bad), weights_(SORTUNIASCCHARS()) {}

  std::string Run() {
    Scan();
    Sort();
    return Write();
  }

 private:
  int32_t UnitAt(size_t i) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    return i + 1 < text_.size() ? bytes[i] | bytes[i + 1] << 8 : tessaron::kUndecodableUnit;
  }

  // At most as many lines as line breaks and one; a CR LF is one break.
  size_t MostLines() const {
    size_t breaks = 0;
    for (size_t i = 0; i + 1 < text_.size(); i += 2) {
      const int32_t unit = UnitAt(i);
      breaks += unit == kLf || unit == kFormFeed || (unit == kCr && UnitAt(i + 2) != kLf);
    }
    return breaks + 1;
  }

  // The code point at byte i and its width in bytes: a surrogate pair is one
  // code point, the odd byte at the end of the text the undecodable unit.
  std::pair<int32_t, size_t> CodeAt(size_t i) const {
    const int32_t unit = UnitAt(i);
    if (tessaron::IsHighSurrogate(unit) && tessaron::IsLowSurrogate(UnitAt(i + 2))) {
      return {static_cast<int32_t>(tessaron::SURRTOUPCODE(unit, UnitAt(i + 2))), 4};
    }
    return {unit, i + 1 < text_.size() ? 2 : 1};
  }

  void Scan() {
    lines_.reserve(MostLines());
    int64_t position = 0;  // of the code, in code points from 1
    int64_t column = 0;
    for (size_t i = 0; i < text_.size();) {
      auto [code, width] = CodeAt(i);
      ++position;
      ++column;
      if (column == 1 && code == '/' && UnitAt(i + 2) == '/') passThrough_ = true;
      const uint8_t weight = weights_.Of(code);
      if (weight > SortWeights::kLineBreak) {
        if (!passThrough_ && columns_.Hold(column)) keys_.push_back(static_cast<char>(weight));
      } else if (weight == SortWeights::kLineBreak) {
        const size_t lineEnd = i;
        if (code == kCr && UnitAt(i + 2) == kLf) {  // one break
          ++position;
          width = 4;
        }
        EndLine(lineEnd);
        lineStart_ = i + width;
        bad_.lines().EndAt(position);
        column = 0;
      } else if (weight == SortWeights::kInvalid) {
        bad_.Report(int64_t{code}, position, true);
      }
      i += width;
    }
    // A last line without a line break, unless it is empty.
    if (lineStart_ < text_.size()) EndLine(text_.size());
  }

  // The line from lineStart_ to `end` (its break excluded) is complete.
  void EndLine(size_t end) {
    if (passThrough_) {
      AppendText(passThroughText_, lineStart_, end);
      passThroughText_ += kCrLf16;
      passThrough_ = false;
    } else {
      const std::string_view key = std::string_view(keys_).substr(keyStart_);
      lines_.push_back({KeyHead(key), static_cast<uint32_t>(lineStart_), static_cast<uint32_t>(end - lineStart_),
                        static_cast<uint32_t>(keyStart_), static_cast<uint32_t>(key.size())});
    }
    keyStart_ = keys_.size();
  }

  std::string_view KeyOf(const SortLine& line) const {
    return std::string_view(keys_).substr(line.keyStart, line.keySize);
  }

  // Keys compare byte by byte as unsigned values, a short key padded with
  // blanks (0x20). Every weight lies above the blank, so a padded key sorts
  // exactly as the key itself with its proper prefixes first. Among equal
  // keys the later input line comes first.
  void Sort() {
    std::sort(lines_.begin(), lines_.end(), [this](const SortLine& a, const SortLine& b) {
      if (a.head != b.head) return a.head < b.head;
      const int order = KeyOf(a).compare(KeyOf(b));
      return order != 0 ? order < 0 : a.start > b.start;
    });
    std::string().swap(keys_);
  }

  std::string Write() {
    size_t size = passThroughText_.size();
    for (const SortLine& line : lines_) size += line.size + kCrLf16.size();
    std::string out;
    out.reserve(size + kReplacement16.size());
    out += passThroughText_;
    std::string().swap(passThroughText_);
    for (const SortLine& line : lines_) {
      AppendText(out, line.start, line.start + line.size);
      out += kCrLf16;
    }
    return out;
  }

  // The text from `start` to `end` as it stands, but for an odd byte at the
  // end of the input, which keeps the output whole units.
  void AppendText(std::string& out, size_t start, size_t end) const {
    const bool oddEnd = end == text_.size() && text_.size() % 2 == 1;
    out.append(text_.substr(start, end - start - (oddEnd ? 1 : 0)));
    if (oddEnd) out += kReplacement16;
  }

  const std::string_view text_;
  const KeyColumns columns_;
  BadCharacters& bad_;
  const SortWeights weights_;
  std::string keys_;
  std::vector<SortLine> lines_;
  std::string passThroughText_;  // the "//" lines, each with CR LF
  size_t lineStart_ = 0;
  size_t keyStart_ = 0;
  bool passThrough_ = false;
};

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
  // The lines are sorted as UTF-16LE text: the front ends give that, or
  // standard UTF-8 as it was read.
  const bool utf16 = oSys.nInType == FILE_UTF16LE;
  const std::string converted = utf16 ? std::string() : ConvertText(InputBytes(oSys), oSys.nInType, FILE_UTF16LE, false);
  run.InProgress();
  BadCharacters bad(oSys, false);
  oSys.cOutBuff =
      LineSorter(utf16 ? InputBytes(oSys) : std::string_view(converted), {oSys.nBegCol, oSys.nEndCol}, bad).Run();
  run.Completed();
}

}  // namespace veltrana

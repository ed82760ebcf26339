// Where a scan stands in its text's lines, for the error report.
#pragma once

#include <cstdint>

namespace veltrana {

// The line a scan stands in, for the error report: its number and the
// 1-based position of its first element (byte or code point).
class LineTracker {
 public:
  int64_t line() const { return line_; }
  int64_t start() const { return start_; }

  // The line ends with the element at `last`; the next one starts after it.
  void EndAt(int64_t last) {
    ++line_;
    start_ = last + 1;
  }
  // `count` lines end, the last with the element at `last`. No branch, for
  // scans whose line ends come at unforeseeable places.
  void EndLines(int64_t count, int64_t last) {
    line_ += count;
    start_ += (last + 1 - start_) & -int64_t{count != 0};
  }

  // A one-element line break at `position`, `next` the element after it: a
  // CR directly followed by an LF leaves the end of the line to the LF.
  void Break(int64_t code, int64_t next, int64_t position) {
    if (code == '\r' && next == '\n') return;
    EndAt(position);
  }

 private:
  int64_t line_ = 1;
  int64_t start_ = 1;
};

}  // namespace veltrana

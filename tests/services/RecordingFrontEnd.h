// A recording stand-in for the status services of the front ends, for tests
// of shared code that reports progress through STAT and STATEND. Link the
// target recording_front_end; each call is kept in order until cleared.
#pragma once

#include <string>
#include <vector>

namespace veltrana {

struct StatusCall {
  enum Kind { kStat, kStatEnd };
  Kind kind;
  std::string text;

  bool operator==(const StatusCall&) const = default;
};

// The STAT and STATEND calls made since the last ClearStatusCalls.
const std::vector<StatusCall>& StatusCalls();
void ClearStatusCalls();

}  // namespace veltrana

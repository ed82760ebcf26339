// A recording stand-in for the front-end services that shared code calls
// (STAT, STATEND, MSGINFO and MSGSTOP, and CURSORRESTORE, which does
// nothing), for its tests. Link the target
// recording_front_end; each call is kept in order until cleared. MSGSTOP
// returns, as the windowed program's stop box does, so a test sees whether
// the code breaks off by itself afterwards.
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

struct StopMessage {
  std::string text;
  std::string title;
};

// The MSGSTOP calls made since the last ClearStopMessages.
const std::vector<StopMessage>& StopMessages();
void ClearStopMessages();

// The MSGINFO calls made since the last ClearInfoMessages.
const std::vector<StopMessage>& InfoMessages();
void ClearInfoMessages();

}  // namespace veltrana

// The body shared by the character steppers of the text library (UTF-8,
// UTF-16 and escape text): how a count becomes measurements and moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessaron.h"

namespace tessaron::detail {

// The arguments of one stepper call, for the library error's argument
// previews.
struct StepperCall {
  std::string_view text;
  int64_t pos;
  int64_t count;
  bool validate;
  bool lRepl;
  std::optional<int64_t> nRepl;

  std::vector<std::string> Args() const {
    return {ArgPreview(text),     ArgPreview(pos),   ArgPreview(count),
            ArgPreview(validate), ArgPreview(lRepl), ArgPreview(nRepl)};
  }
};

struct StepRun {
  int64_t position;  // where the steps ended
  int64_t length;    // byte length of the last step (0 when none was possible)
  int64_t start;     // position of the first byte of the character last passed over
};

// Count 0 measures at `position` without moving; a positive count steps
// forward and a negative count back, until that many steps were made or a
// step had length 0. `forward(p)` and `backward(p)` return the length of
// the step from `p`.
template <class Forward, class Backward>
StepRun RunSteps(int64_t position, int64_t count, Forward&& forward, Backward&& backward) {
  int64_t length = 0;
  if (count == 0) return {position, forward(position), position};
  if (count > 0) {
    for (int64_t i = 0; i < count; ++i) {
      length = forward(position);
      position += length;
      if (length == 0) break;
    }
    return {position, length, position - length};
  }
  for (int64_t i = 0; i > count; --i) {
    length = backward(position);
    position -= length;
    if (length == 0) break;
  }
  return {position, length, position};
}

}  // namespace tessaron::detail

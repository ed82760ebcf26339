// Walks over texts with a plain stepper, for the tests of the formats whose
// steps must never leave the text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron {

// A text, the number of characters a walk forward finds in it, and its last
// character as a step back from its end reads it.
struct WalkCase {
  std::string text;
  int64_t characters;
  std::string last;
};

// Steps back from the place after the last byte of `text` with `step(text,
// p, count)` (U8INC, ESCINC): each step moves back, and the walk ends
// before the first byte.
template <class Step>
void ExpectBackWalkEndsBeforeTheStart(std::string_view text, Step step) {
  for (int64_t p = static_cast<int64_t>(text.size()) + 1; p > 0;) {
    const int64_t back = step(text, p, -1);
    ASSERT_TRUE(back < p && back >= 0) << text << " from " << p;
    p = back;
  }
}

}  // namespace tessaron

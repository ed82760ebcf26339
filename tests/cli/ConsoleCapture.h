// Runs a piece of the console program and keeps what it printed and whether
// it broke off the run.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Console.h"
#include "FrontEnd.h"

namespace veltrana {

struct Outcome {
  std::string out;  // standard output
  std::string err;  // standard error
  bool broke = false;
};

inline Outcome Capture(const std::function<void()>& action) {
  Outcome outcome;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    action();
  } catch (const RunBreak&) {
    outcome.broke = true;
  }
  outcome.err = testing::internal::GetCapturedStderr();
  outcome.out = testing::internal::GetCapturedStdout();
  return outcome;
}

// Standard input replaced by a pipe that holds `text`, for as long as it lives.
class StdinText {
 public:
  explicit StdinText(const std::string& text) : saved_(dup(STDIN_FILENO)) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
  }
  ~StdinText() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StdinText(const StdinText&) = delete;
  StdinText& operator=(const StdinText&) = delete;

 private:
  int saved_;
};

// Every test starts printing, with exit code 0.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    SetQuiet(false);
    SetExitCode(kExitSuccess);
  }
  void TearDown() override { SetQuiet(false); }
};

}  // namespace veltrana

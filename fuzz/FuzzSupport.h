// What the fuzz targets share: the check that ends a run with a finding, the
// reader that takes a run's choices from the front of its input, the walks
// of a plain stepper over a text, the sink that takes the text library's
// errors for the length of one run, and the folder for the files of the
// targets that need them.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Tessaron.h"

// Ends the run with a report when `condition` is false: libFuzzer keeps the
// input as a finding, and a corpus replay fails.
#define FUZZ_CHECK(condition) ::veltrana::fuzz::Check((condition), #condition, __FILE__, __LINE__)

namespace veltrana::fuzz {

inline void Check(bool holds, const char* condition, const char* file, int line) {
  if (holds) return;
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
  std::abort();
}

// One run's input: choices are taken byte by byte from its front (0 once it
// is used up), and what is left is the text the run works on.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  // One of `count` choices.
  size_t Choice(size_t count) { return Byte() % count; }

  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A walk with a plain stepper `step(text, p, count)` (U8INC, ESCINC) from
// the start of a text moves forward at every step and ends just past its
// end, and a walk back from there moves back at every step and ends before
// its start.
template <class Step>
void WalksStayInTheText(std::string_view text, Step step) {
  const int64_t end = static_cast<int64_t>(text.size()) + 1;
  int64_t p = 1;
  for (int64_t next = step(text, p, 1); next != p; next = step(text, p, 1)) {
    FUZZ_CHECK(next > p && next <= end);
    p = next;
  }
  FUZZ_CHECK(p == end);
  for (int64_t next = step(text, p, -1); next != p; next = step(text, p, -1)) {
    FUZZ_CHECK(next < p && next >= 0);
    p = next;
  }
  FUZZ_CHECK(p == 0 || text.empty());  // the empty text has no place before it
}

// Takes the library's errors while it lives: it records their subcodes and
// returns, so that the raising operation goes on with its fallback, as the
// library promises. Nothing stays installed after it.
class ErrorSink {
 public:
  ErrorSink() : installed_([this](const tessaron::LibraryError& error) { subCodes.push_back(error.subCode); }) {}

  std::vector<int> subCodes;

 private:
  tessaron::ScopedErrorHandler installed_;
};

// The characters that an RTF document written from `codes` reads back as: a
// CR is not written, an LF becomes a paragraph (read back as CR LF), and
// what is no character is written as U+FFFD.
inline tessaron::CodePointArray AsWrittenInRtf(const tessaron::CodePointArray& codes) {
  tessaron::CodePointArray written;
  for (const int32_t code : codes) {
    if (code == '\r') continue;
    if (code == '\n') written.push_back('\r');
    written.push_back(tessaron::ISUNICHAR(code) ? code : tessaron::kReplacementChar);
  }
  return written;
}

// The folder of this process's files, removed when the process ends.
class ScratchFolder {
 public:
  ScratchFolder() : path_(std::filesystem::temp_directory_path() / ("veltrana-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline const ScratchFolder& Scratch() {
  static const ScratchFolder folder;
  return folder;
}

}  // namespace veltrana::fuzz

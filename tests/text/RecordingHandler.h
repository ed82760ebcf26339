// A library error handler for tests: it records every error and returns, so
// the raising operation goes on with its fallback. The previous handler comes
// back when the recorder goes out of scope.
#pragma once

#include <vector>

#include "Tessaron.h"

namespace tessaron {

class RecordingHandler {
 public:
  RecordingHandler() : installed_([this](const LibraryError& error) { errors.push_back(error); }) {}
  RecordingHandler(const RecordingHandler&) = delete;
  RecordingHandler& operator=(const RecordingHandler&) = delete;

  // The subcodes of the recorded errors, in the order they were raised.
  std::vector<int> SubCodes() const {
    std::vector<int> codes;
    for (const LibraryError& error : errors) codes.push_back(error.subCode);
    return codes;
  }

  std::vector<LibraryError> errors;

 private:
  ScopedErrorHandler installed_;
};

}  // namespace tessaron

// Environment variables set for one test and restored afterwards.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltrana {

// Sets environment variables (nullopt: unsets one) and restores them, in
// reverse order, when it goes.
class Environment {
 public:
  ~Environment() {
    for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
      const auto& [name, value] = *entry;
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace veltrana

// A fresh scratch folder for one test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace veltrana {

class TempFolder {
 public:
  // mkdtemp replaces the XXXXXX in place in the string's own buffer, so path_ is taken from
  // pattern only after it succeeds; a failure throws rather than leaving an empty path.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
  }
  // Uses the error_code overload so that a failed removal never throws from the destructor.
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Copies are deleted so that only one object removes the folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace veltrana

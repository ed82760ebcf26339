/*
 * Answers operating-system questions from the environment, the file system and uname: the running
 * program's path, the current folder, the user's Documents folder and the system's name text. No
 * query throws. Each one falls back to a fixed answer ("", "." or $HOME) when the system cannot
 * tell. DocumentsFolder chains the helpers in order: it needs $HOME, then tries the XDG user-dirs
 * entry, then $HOME/Documents.
 */
#include "Platform.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// An unset variable and one set to the empty text both give "", so callers cannot tell them apart.
std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsFolder(const std::string& path) {
  // Errors go to ec and read as false, so a missing or unreadable path counts as no folder.
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs, with $HOME expanded;
// nullopt when the file or the line is missing or the value is no
// absolute path.
std::optional<std::string> XdgDocumentsFolder(const std::string& home) {
  const std::string configHome = EnvText("XDG_CONFIG_HOME");
  const std::string config = configHome.empty() ? home + "/.config" : configHome;
  std::ifstream file(config + "/user-dirs.dirs");
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  // Only the first line carrying the key decides, and leading blanks and tabs are allowed before
  // it. With home "/home/u", the line XDG_DOCUMENTS_DIR="$HOME/Docs" gives "/home/u/Docs". A file
  // that cannot be opened yields no lines and so nullopt.
  for (std::string line; std::getline(file, line);) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    const auto valueStart = start + kKey.size();
    const auto valueEnd = line.find('"', valueStart);
    if (valueEnd == std::string::npos) return std::nullopt;
    std::string value = line.substr(valueStart, valueEnd - valueStart);
    constexpr std::string_view kHome = "$HOME";
    if (value.starts_with(kHome)) value = home + value.substr(kHome.size());
    if (!value.starts_with('/')) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::string ExecutablePath() {
  std::error_code ec;
  const fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : path.string();
}

std::string DocumentsFolder() {
  const std::string home = EnvText("HOME");
  if (home.empty()) return CurrentFolder();
  if (const auto xdg = XdgDocumentsFolder(home); xdg && IsFolder(*xdg)) return *xdg;
  if (const std::string documents = home + "/Documents"; IsFolder(documents)) return documents;
  return home;
}

std::string CurrentFolder() {
  std::error_code ec;
  const fs::path path = fs::current_path(ec);
  return ec ? "." : path.string();
}

std::string OsName() {
  utsname name{};
  if (uname(&name) != 0) return "";
  return std::string(name.sysname) + " " + name.release + " ";
}

}  // namespace veltrana

#include "VeltranaBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "Platform.h"
#include "TessaronU16.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ---- File name resolution -------------------------------------------------

bool IsBareName(std::string_view name) { return name.find(kPathSep) == std::string_view::npos; }

// The name as handed to the operating system: a bare name lies in the
// default folder, any other name is used as given. Without a default folder
// (a bare name was all the window had to take one from) a bare name lies in
// the current folder, never at the root of the file system.
std::string ResolvedPath(std::string_view name, const Sys& oSys) {
  if (IsBareName(name) && !oSys.cDefFolder.empty()) return oSys.cDefFolder + kPathSep + std::string(name);
  return std::string(name);
}

// Resolves a file function's name; nullopt for a blank name. With lSetDef a
// name that holds a folder makes that folder the default folder, whether
// the file operation then succeeds or not.
std::optional<std::string> ResolveName(std::string_view name, Sys& oSys, bool lSetDef) {
  if (IsBlankText(name)) return std::nullopt;
  if (lSetDef && !IsBareName(name)) oSys.cDefFolder = PATHPARSE(name)[PATH_ROOTFOLDER];
  return ResolvedPath(name, oSys);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// ---- Whole-file read and write --------------------------------------------

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The bytes of a regular file; nullopt when it cannot be read or is no
// regular file. Opening without blocking and checking the opened file
// keeps a FIFO or device from being read even if it replaces the name.
std::optional<std::string> ReadBytes(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  // Room for the whole file and one read more, which finds its end without
  // growing the buffer; it grows only when the file grew since fstat.
  constexpr size_t kReadAhead = 1 << 16;
  std::string data;
  ReserveLarge(data, static_cast<size_t>(info.st_size) + kReadAhead);
  data.resize(data.capacity());
  size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(2 * used);
    const ssize_t got = ::read(file.get(), data.data() + used, data.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  data.resize(used);
  return data;
}

bool StartsWithUtf16Mark(std::string_view data) {
  return data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF");
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Permissions of the written file: those of the file it replaces, else the
// usual ones of a new file.
mode_t TargetMode(const fs::file_status& status) {
  if (fs::exists(status)) return static_cast<mode_t>(status.permissions() & fs::perms::all);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The target with symbolic links resolved, so that writing through a link
// replaces the file it points to and keeps the link.
fs::path RealTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  const fs::path real = fs::weakly_canonical(path, ec);
  return ec ? fs::path(path) : real;
}

// Writes the prefix and then the body to a temporary file beside the target
// and renames it over the target, so that a failed write never leaves a
// truncated file.
bool ReplaceFile(const std::string& path, std::string_view prefix, std::string_view body) {
  const fs::path target = RealTarget(path);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A hidden name beside the target: "." + file name + a unique suffix.
  const std::string hiddenName =
      std::string(".").append(target.filename().string()).append(".XXXXXX");
  std::string temp = (folder / hiddenName).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;

  bool ok = WriteAll(fd, prefix) && WriteAll(fd, body) && ::fchmod(fd, TargetMode(status)) == 0 &&
            ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// ---- Paths ----------------------------------------------------------------

std::string JoinFolder(const List<std::string>& items, int from, int to) {
  std::string folder;
  for (int n = from; n <= to; ++n) folder += items[n] + kPathSep;
  return folder;
}

List<std::string> ParsedPath(const std::string& root, const std::string& folder,
                             const std::string& rootFolder, const std::string& file) {
  const auto dot = file.rfind('.');
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  return {root, folder, rootFolder, file, base, ext};
}

// Elements of a path whose root is known and whose components follow it.
List<std::string> ParseComponents(const std::string& root, const List<std::string>& parts,
                                  int first) {
  const int last = parts.size();
  if (first > last) return ParsedPath(root, "", root, "");
  const std::string folder = JoinFolder(parts, first, last - 1);
  return ParsedPath(root, folder, root + folder, parts[last]);
}

// ---- Numbers --------------------------------------------------------------

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- Text primitives ------------------------------------------------------

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlankByte);
}

std::string TrimItem(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return "";
  text = text.substr(0, end + 1);
  const auto start = text.find_first_not_of(" \t\n\r");
  return std::string(text.substr(start == std::string_view::npos ? text.size() : start));
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string LessAmpersand(std::string_view caption) {
  std::string label(caption);
  std::erase(label, '&');
  return label;
}

int NumericValue(std::string_view text) {
  size_t n = text.find_first_not_of(' ');
  if (n == std::string_view::npos) return 0;
  const bool negative = text[n] == '-';
  if (text[n] == '-' || text[n] == '+') ++n;
  long long value = 0;
  for (; n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])); ++n) {
    value = std::min<long long>(value * 10 + (text[n] - '0'), INT_MAX);
  }
  return static_cast<int>(negative ? -value : value);
}

// ---- File functions -------------------------------------------------------

bool ISFILE(std::string_view name, Sys& oSys, bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  return path && IsRegularFile(*path);
}

std::string FILEREAD(std::string_view name, Sys& oSys, bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  if (!path) return "";
  std::string data = ReadBytes(*path).value_or("");
  // DOS end-of-file marker; in UTF-16 text the byte belongs to a character.
  if (data.ends_with('\x1A') && !StartsWithUtf16Mark(data)) data.pop_back();
  return data;
}

bool FILEWRITE(std::string_view name, std::string_view text, Sys& oSys, bool lSetDef) {
  return FILEWRITE(name, "", text, oSys, lSetDef);
}

bool FILEWRITE(std::string_view name, std::string_view prefix, std::string_view body, Sys& oSys,
               bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  return path && ReplaceFile(*path, prefix, body);
}

bool FILEDELETE(std::string_view name, Sys& oSys, bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  return path && ::unlink(path->c_str()) == 0;
}

bool ISSAMEFILE(std::string_view name1, std::string_view name2, const Sys& oSys) {
  if (UpperCase(name1) == UpperCase(name2)) return true;
  const fs::path path1 = ResolvedPath(name1, oSys);
  const fs::path path2 = ResolvedPath(name2, oSys);
  std::error_code ec;
  if (fs::equivalent(path1, path2, ec)) return true;
  // Files that do not exist yet are the same when their names resolve to
  // the same place ("o.txt", "./o.txt", "sub/../o.txt").
  std::error_code ec1;
  std::error_code ec2;
  const fs::path canonical1 = fs::weakly_canonical(path1, ec1);
  const fs::path canonical2 = fs::weakly_canonical(path2, ec2);
  return !ec1 && !ec2 && canonical1 == canonical2;
}

// ---- Paths ----------------------------------------------------------------

std::string STARTUPFOLDER() {
  return STRSHAVE(PATHPARSE(ExecutablePath())[PATH_ROOTFOLDER], std::string(1, kPathSep));
}

std::string PATHTRIM(std::string_view path) {
  std::string trimmed = TrimItem(path);
  std::erase(trimmed, '"');
  return trimmed;
}

List<std::string> PATHPARSE(std::string_view path) {
  const std::string sep(1, kPathSep);
  const std::string trimmed = PATHTRIM(path);
  const List<std::string> parts = STR2ARRAY(trimmed, sep);
  if (!trimmed.starts_with(sep + sep)) return ParseComponents("", parts, 1);
  // Network path: //server/share/ is the root.
  if (parts.size() < 4) return ParsedPath(trimmed, "", trimmed, "");
  return ParseComponents(JoinFolder(parts, 1, 4), parts, 5);
}

std::string PATHSHAVE(std::string_view path, std::string_view refPath, bool lShave) {
  std::string shaved(path);
  if (!lShave) return shaved;
  const std::string sep(1, kPathSep);
  for (int extra = OCCURS(sep, path) - OCCURS(sep, refPath); extra > 0; --extra) {
    const auto first = shaved.find(kPathSep);
    if (first == std::string::npos) break;
    shaved.erase(0, first + 1);
  }
  return shaved;
}

// ---- Texts ----------------------------------------------------------------

List<std::string> STR2ARRAY(std::string_view text, std::string_view delimiter, int maxCount,
                            bool noTrim, bool unquote) {
  const bool split = !delimiter.empty();
  std::string padded(text);
  if (split && !padded.empty()) padded += delimiter;
  std::string_view rest = padded;
  List<std::string> items;
  while (!IsBlankText(rest)) {
    std::string_view item;
    size_t next;
    if (maxCount > 0 && items.size() == maxCount - 1) {
      item = rest.substr(0, rest.size() - (split ? delimiter.size() : 0));
      next = rest.size();
    } else if (split) {
      const auto hit = rest.find(delimiter);
      item = rest.substr(0, hit);
      next = hit + delimiter.size();
    } else {
      item = rest.substr(0, 1);
      next = 1;
    }
    std::string value(split && !noTrim ? TrimItem(item) : std::string(item));
    if (split && unquote && value.starts_with('"') && value.ends_with('"')) {
      value = value.size() >= 2 ? value.substr(1, value.size() - 2) : "";
    }
    items.push_back(std::move(value));
    rest.remove_prefix(next);
  }
  return items;
}

std::string ARRAY2STR(const List<std::string>& items, std::string_view delimiter) {
  std::string joined;
  for (int n = 1; n <= items.size(); ++n) {
    if (n > 1) joined += delimiter;
    joined += items[n];
  }
  return joined;
}

List<std::string> TEXT2ARRAY(std::string_view text, bool noTrim) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i] == '\n' ? '\r' : text[i];
  }
  return STR2ARRAY(lines, "\r", 0, noTrim);
}

std::string ARRAY2TEXT(const List<std::string>& lines) { return ARRAY2STR(lines, "\r\n"); }

int OCCURS(std::string_view find, std::string_view text) {
  if (find.empty()) return 0;
  int count = 0;
  while (!IsBlankText(text)) {
    const auto hit = text.find(find);
    if (hit == std::string_view::npos) break;
    ++count;
    text.remove_prefix(hit + 1);
  }
  return count;
}

std::string STRSHAVE(std::string_view text, std::string_view suffix) {
  if (!suffix.empty() && text.ends_with(suffix)) text.remove_suffix(suffix.size());
  return std::string(text);
}

std::string RSHAVE(std::string_view text) {
  if (!text.empty()) text.remove_suffix(1);
  return std::string(text);
}

std::string PAIRTRAN(std::string_view text, std::string_view find, std::string_view replacement) {
  return tessaron::U16STRTRAN(text, find, replacement);
}

// ---- Dates and numbers ----------------------------------------------------

std::string DISPDATE(const Date& date) {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  if (!date.ok()) return "";
  char year[16];
  std::snprintf(year, sizeof year, "%04d", static_cast<int>(date.year()));
  return std::to_string(static_cast<unsigned>(date.day())) + " " +
         kMonths[static_cast<unsigned>(date.month()) - 1] + " " + year;
}

std::optional<Date> YMD2D(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const Date date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                  std::chrono::day(static_cast<unsigned>(day))};
  return date.ok() ? std::optional<Date>(date) : std::nullopt;
}

int64_t HEXTODEC(std::string_view hex) {
  int64_t value = 0;
  for (char c : UpperCase(TrimItem(hex))) {
    // value * 16 + digit is the sum of digit * 16^(bytes after it); a value
    // beyond 64 bits saturates (its sign cannot change any more).
    int64_t next;
    if (__builtin_mul_overflow(value, 16, &next) ||
        __builtin_add_overflow(next, HexDigitValue(c), &next)) {
      return value < 0 ? INT64_MIN : INT64_MAX;
    }
    value = next;
  }
  return value;
}

}  // namespace veltrana

#include "VeltranaBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "Platform.h"
#include "TessaronU16.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ---- File name resolution -------------------------------------------------

bool IsBareName(std::string_view name) { return name.find(kPathSep) == std::string_view::npos; }

// Resolves a file function's name; nullopt for a blank name. With lSetDef a
// name that holds a folder makes that folder the default folder, whether
// the file operation then succeeds or not.
std::optional<std::string> ResolveName(std::string_view name, Sys& oSys, bool lSetDef) {
  if (IsBlankText(name)) return std::nullopt;
  if (lSetDef && !IsBareName(name)) oSys.cDefFolder = PATHPARSE(name)[PATH_ROOTFOLDER];
  return FilePath(name, oSys);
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
    const int kept = errno;
    if (fd_ >= 0) ::close(fd_);
    errno = kept;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The bytes of a regular file of at most maxBytes; nullopt when it cannot
// be read, is no regular file or is larger. Opening without blocking and
// checking the opened file keeps a FIFO or device from being read even if
// it replaces the name.
std::optional<std::string> ReadBytes(const std::string& path, size_t maxBytes) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uintmax_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  // Read through a small buffer and appended to room for the whole file:
  // the text's memory is written once, not zeroed ahead of the read. It
  // grows only when the file grew since fstat.
  std::string data;
  ReserveLarge(data, static_cast<size_t>(info.st_size) + 1);
  char piece[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    if (data.size() + static_cast<size_t>(got) > maxBytes) return std::nullopt;  // the file grew since fstat
    data.append(piece, static_cast<size_t>(got));
  }
  return data;
}

bool StartsWithUtf16Mark(std::string_view data) { return data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF"); }

// Writes in pieces of at most 1 MiB: one write of a whole large text into a
// new file costs the kernel many times more.
bool WriteAll(int fd, std::string_view text) {
  constexpr size_t kPiece = 1 << 20;
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), std::min(text.size(), kPiece));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Permissions of a new file: the usual ones, less the process's mask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a name stands for: symbolic links followed one by one, also a
// link to a file that does not exist yet, then the name made absolute with
// "." and ".." taken out. A loop of links ends where it was found.
fs::path FollowLinks(const fs::path& path) {
  constexpr int kMaxLinks = 40;
  fs::path current = path;
  std::error_code ec;
  for (int n = 0; n < kMaxLinks && fs::is_symlink(fs::symlink_status(current, ec)); ++n) {
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  const fs::path resolved = fs::weakly_canonical(current, ec);
  return ec ? current : resolved;
}

// A file the user has marked read-only (no write permission at all), or
// one this process may not write, is never replaced or deleted.
bool IsReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The existing file that a write or delete may take the place of; false
// with errno set when it must be left alone (a folder, a device, or a
// read-only file). A missing file is no obstacle.
bool MayReplace(const std::string& path, std::optional<struct stat>* existing) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (IsReadOnly(path, info)) {
    errno = EACCES;
    return false;
  }
  *existing = info;
  return true;
}

// The signals whose default action ends the process: the fallback's
// temporary files must not outlive them.
constexpr std::array<int, 4> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The ending signals held back for as long as it lives: the few steps it
// guards end as a whole before such a signal ends the process.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~SignalsHeld() {
    const int kept = errno;
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
    errno = kept;
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

// The names of the fallback's temporary files while they are written, one
// slot each, for the handler to remove when one of the ending signals ends
// the process meanwhile. A slot is free, taken by a file whose name it
// does not hold (not yet, or no longer: the file was renamed), or pending
// with the name of a file to remove. The handler reads only pending slots,
// and neither allocates nor takes a lock.
enum class SlotState { kFree, kTaken, kPending };
struct PendingSlot {
  std::atomic<SlotState> state{SlotState::kFree};
  char name[PATH_MAX];
};
static_assert(std::atomic<SlotState>::is_always_lock_free);
// More than a run ever writes at once: the output file and the report.
constexpr size_t kPendingSlots = 8;
std::array<PendingSlot, kPendingSlots> pendingFiles;

extern "C" void RemovePendingAndDie(int signal) {
  for (PendingSlot& slot : pendingFiles) {
    if (slot.state.load() == SlotState::kPending) ::unlink(slot.name);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The handler stands for the ending signals while any temporary file is
// pending; the actions it replaced come back after the last. A signal that
// the process ignores (a run under nohup) stays ignored.
std::mutex handlerMutex;
int handlerUsers = 0;
std::array<struct sigaction, kEndingSignals.size()> replacedActions{};

void TakeHandler() {
  const std::lock_guard lock(handlerMutex);
  if (handlerUsers++ > 0) return;
  struct sigaction action {};
  action.sa_handler = RemovePendingAndDie;
  sigemptyset(&action.sa_mask);
  for (size_t n = 0; n < kEndingSignals.size(); ++n) {
    ::sigaction(kEndingSignals[n], nullptr, &replacedActions[n]);
    if (replacedActions[n].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[n], &action, nullptr);
  }
}

void ReleaseHandler() {
  const std::lock_guard lock(handlerMutex);
  if (--handlerUsers > 0) return;
  for (size_t n = 0; n < kEndingSignals.size(); ++n) ::sigaction(kEndingSignals[n], &replacedActions[n], nullptr);
}

// Short hidden names beside the target, so that any target name that can
// be created leaves room for them.
constexpr std::string_view kTemporaryPrefix = ".vt";

}  // namespace

// A hidden temporary file beside the target, named for removal on the
// ending signals for as long as it lives, and removed at its end unless it
// was renamed.
class FileReplacement::NamedTemporary {
 public:
  NamedTemporary() = default;
  ~NamedTemporary() {
    if (!slot_) return;
    const int kept = errno;
    {
      const SignalsHeld held;
      if (!renamed_) ::unlink(name_.c_str());
      slot_->state.store(SlotState::kFree);
    }
    ReleaseHandler();
    errno = kept;
  }
  NamedTemporary(const NamedTemporary&) = delete;
  NamedTemporary& operator=(const NamedTemporary&) = delete;

  // Creates the file in the folder; its descriptor, open for writing, or -1
  // with errno telling why.
  int Create(const fs::path& folder) {
    name_ = (folder / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    if (name_.size() >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    slot_ = TakeFreeSlot();
    if (!slot_) {
      errno = EMFILE;
      return -1;
    }
    TakeHandler();
    const SignalsHeld held;  // the file exists only with its name in the slot
    const int fd = ::mkostemp(name_.data(), O_CLOEXEC);
    if (fd < 0) {
      const int failure = errno;
      slot_->state.store(SlotState::kFree);
      slot_ = nullptr;
      ReleaseHandler();
      errno = failure;
      return -1;
    }
    name_.copy(slot_->name, name_.size());
    slot_->name[name_.size()] = '\0';
    slot_->state.store(SlotState::kPending);
    return fd;
  }

  bool RenameTo(const fs::path& target) {
    const SignalsHeld held;
    renamed_ = std::rename(name_.c_str(), target.c_str()) == 0;
    if (renamed_) slot_->state.store(SlotState::kTaken);  // its name is the target's now
    return renamed_;
  }

 private:
  // A slot taken for this file, or nullptr when every one is taken.
  static PendingSlot* TakeFreeSlot() {
    for (PendingSlot& slot : pendingFiles) {
      SlotState free = SlotState::kFree;
      if (slot.state.compare_exchange_strong(free, SlotState::kTaken)) return &slot;
    }
    return nullptr;
  }

  std::string name_;
  PendingSlot* slot_ = nullptr;
  bool renamed_ = false;
};

namespace {

// Gives the finished unnamed file a hidden name in the folder and renames
// that over the target; false (errno tells why) when either step fails.
bool LinkOver(int fd, const fs::path& folder, const fs::path& target) {
  const SignalsHeld held;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (unsigned serial = 0; serial < 1000; ++serial) {
    char name[32];
    std::snprintf(name, sizeof name, "%.3s%x.%u", kTemporaryPrefix.data(), static_cast<unsigned>(::getpid()), serial);
    const std::string temporary = (folder / name).string();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    const int failure = errno;
    ::unlink(temporary.c_str());
    errno = failure;
    return false;
  }
  return false;
}

// Where this process may not give a file away, its writer stays the owner.
bool GiveOwner(int fd, const struct stat& info) { return ::fchown(fd, info.st_uid, info.st_gid) == 0; }

// Finishes a written file: the replaced file's owner (where permitted) and
// permissions, or those of a new file. A file that replaces another is
// flushed to disk first, so that a crash after the rename cannot leave an
// empty file where the old contents were; a new file has no old contents
// to lose, and the flush would only add its wait (tens of milliseconds) to
// every run.
bool FinishContents(int fd, const std::optional<struct stat>& existing) {
  if (existing) GiveOwner(fd, *existing);
  const mode_t mode = existing ? existing->st_mode & 07777 : NewFileMode();
  return ::fchmod(fd, mode) == 0 && (!existing || ::fsync(fd) == 0);
}

// ---- Paths ----------------------------------------------------------------

std::string JoinFolder(const List<std::string>& items, int from, int to) {
  std::string folder;
  for (int n = from; n <= to; ++n) folder += items[n] + kPathSep;
  return folder;
}

List<std::string> ParsedPath(const std::string& root, const std::string& folder, const std::string& rootFolder,
                             const std::string& file) {
  const auto dot = file.rfind('.');
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  return {root, folder, rootFolder, file, base, ext};
}

// Elements of a path whose root is known and whose components follow it.
List<std::string> ParseComponents(const std::string& root, const List<std::string>& parts, int first) {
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

bool IsBlankText(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlankByte); }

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

std::string FilePath(std::string_view name, const Sys& oSys) {
  if (IsBareName(name) && !oSys.cDefFolder.empty()) return oSys.cDefFolder + kPathSep + std::string(name);
  return std::string(name);
}

bool ISFILE(std::string_view name, Sys& oSys, bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  return path && IsRegularFile(*path);
}

std::string FILEREAD(std::string_view name, Sys& oSys, bool lSetDef, size_t maxBytes) {
  const auto path = ResolveName(name, oSys, lSetDef);
  if (!path) return "";
  std::string data = ReadBytes(*path, maxBytes).value_or("");
  // DOS end-of-file marker; in UTF-16 text the byte belongs to a character.
  if (data.ends_with('\x1A') && !StartsWithUtf16Mark(data)) data.pop_back();
  return data;
}

bool FILEWRITE(std::string_view name, std::string_view text, Sys& oSys, bool lSetDef) {
  return FILEWRITE(name, "", text, oSys, lSetDef);
}

bool FILEWRITE(std::string_view name, std::string_view prefix, std::string_view body, Sys& oSys, bool lSetDef) {
  FileReplacement file(name, oSys, lSetDef);
  return file.Append(prefix) && file.Append(body) && file.Commit();
}

FileReplacement::FileReplacement(std::string_view name, Sys& oSys, bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  if (!path) return;
  target_ = FollowLinks(*path);
  if (!MayReplace(target_.string(), &existing_)) return;
  folder_ = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
  named_ = std::make_unique<NamedTemporary>();
  fd_ = named_->Create(folder_);
  if (fd_ < 0) named_.reset();
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileReplacement::Append(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (!WriteAll(fd_, bytes)) Fail();
  return fd_ >= 0;
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  const Descriptor file(std::exchange(fd_, -1));
  return FinishContents(file.get(), existing_) &&
         (named_ ? named_->RenameTo(target_) : LinkOver(file.get(), folder_, target_));
}

void FileReplacement::Fail() { const Descriptor closed(std::exchange(fd_, -1)); }

bool FILEDELETE(std::string_view name, Sys& oSys, bool lSetDef) {
  const auto path = ResolveName(name, oSys, lSetDef);
  if (!path) return false;
  std::optional<struct stat> existing;
  if (!MayReplace(*path, &existing)) return false;
  return ::unlink(path->c_str()) == 0;
}

std::string FileFailure(std::string_view failed, std::string_view separator, std::string_view name) {
  return std::string(failed) + std::string(separator) + std::string(name) + ": " + std::strerror(errno) + ".";
}

std::optional<std::string_view> PutErrorFile(Sys& oSys) {
  if (!oSys.cErrBuff.empty()) {
    if (!FILEWRITE(oSys.cErrFile, oSys.cErrBuff, oSys)) return "Cannot write error file";
  } else if (ISFILE(oSys.cErrFile, oSys) && !FILEDELETE(oSys.cErrFile, oSys)) {
    return "Cannot delete error file";
  }
  return std::nullopt;
}

bool ISSAMEFILE(std::string_view name1, std::string_view name2, const Sys& oSys) {
  const fs::path path1 = FilePath(name1, oSys);
  const fs::path path2 = FilePath(name2, oSys);
  std::error_code ec;
  if (fs::equivalent(path1, path2, ec)) return true;
  // Files that do not exist yet are the same when their names, links
  // followed, lead to the same place ("o.txt", "./o.txt", "sub/../o.txt",
  // or a link to a name that the run is about to write).
  return FollowLinks(path1) == FollowLinks(path2);
}

// ---- Paths ----------------------------------------------------------------

std::string STARTUPFOLDER() { return STRSHAVE(PATHPARSE(ExecutablePath())[PATH_ROOTFOLDER], std::string(1, kPathSep)); }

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

List<std::string> STR2ARRAY(std::string_view text, std::string_view delimiter, int maxCount, bool noTrim,
                            bool unquote) {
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

std::string ARRAY2TEXT(const List<std::string>& lines) { return ARRAY2STR(lines, tessaron::kCrLf); }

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
  // clang-format off
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  // clang-format on
  if (!date.ok()) return "";
  char year[16];
  std::snprintf(year, sizeof year, "%04d", static_cast<int>(date.year()));
  return std::to_string(static_cast<unsigned>(date.day())) + " " + kMonths[static_cast<unsigned>(date.month()) - 1] +
         " " + year;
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
    if (__builtin_mul_overflow(value, 16, &next) || __builtin_add_overflow(next, HexDigitValue(c), &next)) {
      return value < 0 ? INT64_MIN : INT64_MAX;
    }
    value = next;
  }
  return value;
}

}  // namespace veltrana

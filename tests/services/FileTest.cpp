#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "TempFolder.h"
#include "UnnamedFilesRefused.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// A console-mode Sys whose default folder is a fresh scratch folder.
class FileServices : public ::testing::Test {
 protected:
  FileServices() { sys_.cDefFolder = folder_.Path(); }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the scratch folder, hidden temporary files included.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder_;
  Sys sys_{false};
};

TEST_F(FileServices, ReadDropsOneTrailingEndMarkerExceptInUtf16) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "abc"},
      {"abc\x1A", "abc"},
      {"abc\x1A\x1A", "abc\x1A"},
      {"\x1A", ""},
      {"", ""},
      {"\xEF\xBB\xBFx\x1A", "\xEF\xBB\xBFx"},
      {std::string("\xFF\xFE\x1A\x09", 4), std::string("\xFF\xFE\x1A\x09", 4)},
      {std::string("\xFE\xFF\x09\x1A", 4), std::string("\xFE\xFF\x09\x1A", 4)},
      {std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
  };
  for (const auto& [bytes, expected] : cases) {
    Put("in.txt", bytes);
    EXPECT_EQ(FILEREAD("in.txt", sys_), expected);
    EXPECT_EQ(FILEREAD(folder_ / "in.txt", sys_), expected);
  }
}

TEST_F(FileServices, ReadsLargeFilesWhole) {
  for (const size_t size : {size_t{1} << 16, (size_t{5} << 20) + 3}) {
    std::string bytes(size, '\0');
    for (size_t n = 0; n < size; ++n) bytes[n] = static_cast<char>(n * 7 % 251);
    Put("in.txt", bytes + "\x1A");
    EXPECT_EQ(FILEREAD("in.txt", sys_), bytes) << size;
  }
}

TEST_F(FileServices, NonFilesReadAsMissing) {
  fs::create_directory(folder_ / "dir");
  ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  for (const char* name : {"missing.txt", "dir", "fifo", "/dev/null"}) {
    EXPECT_FALSE(ISFILE(name, sys_)) << name;
    EXPECT_EQ(FILEREAD(name, sys_), "") << name;  // the FIFO must not block
  }
  Put("in.txt", "x");
  EXPECT_TRUE(ISFILE("in.txt", sys_));
  fs::create_symlink(folder_ / "in.txt", folder_ / "link.txt");
  EXPECT_TRUE(ISFILE("link.txt", sys_));
  EXPECT_EQ(FILEREAD("link.txt", sys_), "x");
}

TEST_F(FileServices, BlankNamesTouchNothing) {
  sys_.cDefFolder = "unchanged";
  for (const char* name : {"", " ", "\t\r\n"}) {
    EXPECT_FALSE(ISFILE(name, sys_, true));
    EXPECT_EQ(FILEREAD(name, sys_, true), "");
    EXPECT_FALSE(FILEWRITE(name, "x", sys_, true));
    EXPECT_FALSE(FILEDELETE(name, sys_, true));
  }
  EXPECT_EQ(sys_.cDefFolder, "unchanged");
}

TEST_F(FileServices, SetDefaultFolderFromAPathEvenWhenTheFileIsMissing) {
  EXPECT_EQ(FILEREAD("/nowhere/work/a.txt", sys_, true), "");
  EXPECT_EQ(sys_.cDefFolder, "/nowhere/work/");
  Put("b.txt", "b");
  EXPECT_EQ(FILEREAD("b.txt", sys_, true), "");  // bare names leave the folder as it is
  EXPECT_EQ(sys_.cDefFolder, "/nowhere/work/");
  EXPECT_EQ(FILEREAD(folder_ / "b.txt", sys_, true), "b");
  EXPECT_EQ(sys_.cDefFolder, folder_.Path() + "/");
  EXPECT_EQ(FILEREAD("b.txt", sys_), "b");  // the doubled "/" resolves the same
  EXPECT_EQ(FILEREAD("/nowhere/c.txt", sys_), "");
  EXPECT_EQ(sys_.cDefFolder, folder_.Path() + "/");  // without lSetDef it stays
}

// Without a default folder (the window took one from a bare name) a bare
// name is a file of the current folder, not of the root.
TEST_F(FileServices, BareNamesWithoutDefaultFolderLieInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_.Path());
  sys_.cDefFolder.clear();
  Put("in.txt", "x");
  const bool found = ISFILE("in.txt", sys_);
  const std::string read = FILEREAD("in.txt", sys_);
  const bool written = FILEWRITE("out.txt", "y", sys_);
  const bool same = ISSAMEFILE("in.txt", folder_ / "in.txt", sys_);
  fs::current_path(before);
  EXPECT_TRUE(found);
  EXPECT_EQ(read, "x");
  EXPECT_TRUE(written);
  EXPECT_EQ(Get("out.txt"), "y");
  EXPECT_TRUE(same);
  EXPECT_EQ(sys_.cDefFolder, "");
}

TEST_F(FileServices, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
  EXPECT_TRUE(FILEWRITE("out.txt", "", sys_));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "out.txt"));
  EXPECT_EQ(Get("out.txt"), "");
  EXPECT_TRUE(FILEWRITE("out.txt", "a longer first text", sys_));
  EXPECT_TRUE(FILEWRITE("out.txt", std::string("sh\0rt\x1A", 6), sys_));
  EXPECT_EQ(Get("out.txt"), std::string("sh\0rt\x1A", 6));
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
}

// The file is the prefix followed by the body, whichever of them is empty.
TEST_F(FileServices, WriteInTwoPiecesJoinsThem) {
  const std::tuple<std::string, std::string> cases[] = {
      {"\xFF\xFE", std::string("b\0dy", 4)},
      {"", "body only"},
      {"prefix only", ""},
      {"", ""},
  };
  for (const auto& [prefix, body] : cases) {
    EXPECT_TRUE(FILEWRITE("out.txt", prefix, body, sys_));
    EXPECT_EQ(Get("out.txt"), prefix + body);
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
  EXPECT_FALSE(FILEWRITE("missing/out.txt", "\xFF\xFE", "x", sys_));
}

// A replacement written in pieces shows nothing of itself until it is
// committed, and an abandoned one leaves the old file as it was.
TEST_F(FileServices, ReplacementTakesThePlaceOfTheFileOnlyWhenCommitted) {
  Put("out.txt", "old");
  {
    FileReplacement file("out.txt", sys_);
    EXPECT_TRUE(file.Append("ne"));
    EXPECT_TRUE(file.Append("w"));
    EXPECT_EQ(Get("out.txt"), "old");
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(Get("out.txt"), "old");
  FileReplacement file("out.txt", sys_);
  EXPECT_TRUE(file.Append("ne") && file.Append("w") && file.Commit());
  EXPECT_EQ(Get("out.txt"), "new");
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
  FileReplacement nowhere("missing/out.txt", sys_);
  EXPECT_FALSE(nowhere.Append("x"));
  EXPECT_FALSE(nowhere.Commit());
}

// Runs `steps` in a child process where the file system seems to offer no
// unnamed files, so that every replacement writes a hidden named file, and
// without core files. Returns the child's wait status: it exits with 0 when
// `steps` returns true.
int WithoutUnnamedFiles(const std::function<bool()>& steps) {
  return test_files::WaitFor(test_files::StartChild(true, [&] { _exit(steps() ? 0 : 1); }));
}

// Replacements written at the same time (the report while the output is
// open) each keep their own hidden file and reach their own target, in
// whichever order they end.
TEST_F(FileServices, OverlappingReplacementsWithoutUnnamedFilesEachReachTheirTarget) {
  for (const bool outputEndsFirst : {false, true}) {
    SCOPED_TRACE(outputEndsFirst ? "output ends first" : "report ends first");
    fs::remove(folder_ / "out.txt");
    fs::remove(folder_ / "err.txt");
    const int status = WithoutUnnamedFiles([&] {
      FileReplacement output("out.txt", sys_);
      std::optional<FileReplacement> report(std::in_place, "err.txt", sys_);
      bool written = output.Append("the output") && report->Append("the report");
      if (outputEndsFirst) written = output.Commit() && written;
      written = report->Commit() && written;
      report.reset();
      return (outputEndsFirst || output.Commit()) && written;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Get("out.txt"), "the output");
    EXPECT_EQ(Get("err.txt"), "the report");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"err.txt", "out.txt"}));
  }
}

// Every ending signal removes every hidden file still being written, and
// none that was put in place.
TEST_F(FileServices, EndingSignalsRemoveEveryPendingTemporary) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(signal);
    fs::remove(folder_ / "err.txt");
    const int status = WithoutUnnamedFiles([&] {
      FileReplacement output("out.txt", sys_);
      FileReplacement report("err.txt", sys_);
      FileReplacement other("other.txt", sys_);
      if (!(output.Append("output") && report.Append("report") && other.Append("other") && report.Commit())) {
        return false;
      }
      kill(getpid(), signal);
      return false;  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Listing(), std::vector<std::string>{"err.txt"});
  }
}

TEST_F(FileServices, WriteKeepsPermissionsAndSymbolicLinks) {
  Put("target.txt", "old");
  fs::permissions(folder_ / "target.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(folder_ / "target.txt", folder_ / "link.txt");
  EXPECT_TRUE(FILEWRITE("link.txt", "new", sys_));
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_EQ(Get("target.txt"), "new");
  EXPECT_EQ(fs::status(folder_ / "target.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The replacing file keeps the owner of the one it replaces where the
// process may give files away (as root), and its mode bits.
TEST_F(FileServices, WriteKeepsTheOwner) {
  if (getuid() != 0) GTEST_SKIP() << "only root may give a file away";
  Put("owned.txt", "old");
  ASSERT_EQ(chown((folder_ / "owned.txt").c_str(), 1234, 5678), 0);
  ASSERT_EQ(chmod((folder_ / "owned.txt").c_str(), 0604), 0);
  EXPECT_TRUE(FILEWRITE("owned.txt", "new", sys_));
  struct stat info {};
  ASSERT_EQ(stat((folder_ / "owned.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(Get("owned.txt"), "new");
}

// A read-only file is neither replaced nor deleted, also for root, and the
// failure says why; so is a folder.
TEST_F(FileServices, ReadOnlyFilesAreRefusedWithTheirReason) {
  Put("ro.txt", "keep");
  fs::permissions(folder_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("ro.txt", folder_ / "link.txt");
  fs::create_directory(folder_ / "dir");
  const std::tuple<std::string, int> cases[] = {{"ro.txt", EACCES}, {"link.txt", EACCES}, {"dir", EISDIR}};
  for (const auto& [name, reason] : cases) {
    errno = 0;
    EXPECT_FALSE(FILEWRITE(name, "new", sys_)) << name;
    EXPECT_EQ(errno, reason) << name;
    errno = 0;
    EXPECT_FALSE(FILEDELETE(name, sys_)) << name;
    EXPECT_EQ(errno, reason) << name;
  }
  EXPECT_EQ(Get("ro.txt"), "keep");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"dir", "link.txt", "ro.txt"}));
}

// Any name that the file system takes can be written: the temporary file
// beside it needs no longer one.
TEST_F(FileServices, WritesNamesOfTheLongestLength) {
  const std::string name = std::string(251, 'n') + ".txt";
  EXPECT_TRUE(FILEWRITE(name, "x", sys_));
  EXPECT_TRUE(FILEWRITE(name, "y", sys_));
  EXPECT_EQ(Get(name), "y");
  EXPECT_EQ(Listing(), std::vector<std::string>{name});
  errno = 0;
  EXPECT_FALSE(FILEWRITE(name + "x", "x", sys_));
  EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST_F(FileServices, WriteFailuresAreReported) {
  fs::create_directory(folder_ / "dir");
  EXPECT_FALSE(FILEWRITE("dir", "x", sys_));
  EXPECT_FALSE(FILEWRITE(folder_ / "missing/out.txt", "x", sys_));
  EXPECT_FALSE(FILEWRITE("/dev/null", "x", sys_));
  EXPECT_EQ(Listing(), std::vector<std::string>{"dir"});
}

// A write that fails half way (here: the file size limit) reports failure
// and leaves the earlier file whole, also when the prefix went in whole and
// the body broke off.
TEST_F(FileServices, FailedWriteKeepsTheOldFile) {
  const std::tuple<std::string, std::string> cases[] = {
      {"", std::string(4096, 'x')},
      {"\xFF\xFE", std::string(4096, 'x')},
      {std::string(4096, 'x'), "body"},
  };
  for (const auto& [prefix, body] : cases) {
    Put("out.txt", "old text");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = FILEWRITE("out.txt", prefix, body, sys_);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(Get("out.txt"), "old text");
    EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
  }
}

TEST_F(FileServices, DeleteRemovesFilesOnly) {
  Put("a.txt", "a");
  fs::create_directory(folder_ / "dir");
  EXPECT_TRUE(FILEDELETE("a.txt", sys_));
  EXPECT_FALSE(fs::exists(folder_ / "a.txt"));
  EXPECT_FALSE(FILEDELETE("a.txt", sys_));
  EXPECT_FALSE(FILEDELETE("dir", sys_));
  EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
}

// Letter case counts: names that differ only in case are two files here,
// whether both exist, one does or none.
TEST_F(FileServices, SameFileByIdentityNeverByLetterCase) {
  Put("in.txt", "x");
  Put("IN.TXT", "x");
  Put("other.txt", "x");
  fs::create_symlink(folder_ / "in.txt", folder_ / "link.txt");
  fs::create_hard_link(folder_ / "in.txt", folder_ / "hard.txt");
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"in.txt", "IN.TXT", false},
      {"in.txt", "In.txt", false},
      {"a.txt", "A.txt", false},
      {"in.txt", "in.txt", true},
      {"in.txt", "link.txt", true},
      {"in.txt", "hard.txt", true},
      {"in.txt", folder_ / "in.txt", true},
      {"in.txt", folder_.Path() + "/./in.txt", true},
      {"in.txt", "other.txt", false},
      {"missing1.txt", "missing2.txt", false},
      {"new.txt", folder_ / "new.txt", true},  // files not written yet, one place
      {"new.txt", folder_.Path() + "/./new.txt", true},
      {"new.txt", folder_.Path() + "/sub/../new.txt", true},
      {"new.txt", folder_.Path() + "/sub/new.txt", false},
      {"in.txt", "missing.txt", false},
      // Links to files not written yet lead to them, also through links.
      {"dangling.txt", "new.txt", true},
      {"new.txt", "chain.txt", true},
      {"dangling.txt", "elsewhere.txt", true},
      {"elsewhere.txt", folder_.Path() + "/sub/new.txt", false},
      {"loop1.txt", "new.txt", false},
  };
  fs::create_symlink("new.txt", folder_ / "dangling.txt");
  fs::create_symlink(folder_ / "dangling.txt", folder_ / "chain.txt");
  fs::create_directory(folder_ / "sub");
  fs::create_symlink("../new.txt", folder_ / "sub/up.txt");
  fs::create_symlink("sub/up.txt", folder_ / "elsewhere.txt");
  fs::create_symlink("loop2.txt", folder_ / "loop1.txt");
  fs::create_symlink("loop1.txt", folder_ / "loop2.txt");
  for (const auto& [name1, name2, same] : cases) {
    EXPECT_EQ(ISSAMEFILE(name1, name2, sys_), same) << name1 << " / " << name2;
  }
}

}  // namespace
}  // namespace veltrana

// Runs VeltranaCmd as a user does, for the tests of whole runs: in the work
// folder of a scratch folder, with standard input that is no terminal and
// its own configuration and home folders, collecting its exit code and what
// it printed. VELTRANACMD_PATH names the program.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace veltrana::testing_cli {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Reads a whole pipe.
inline std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
  close(fd);
  return text;
}

// In a child process: runs the program in the scratch work folder with its
// own configuration and home folders.
[[noreturn]] inline void ExecProgram(const fs::path& scratch, const std::vector<std::string>& args) {
  if (chdir((scratch / "work").c_str()) != 0) _exit(127);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("HOME", (scratch / "home").c_str(), 1);
  std::vector<char*> argv = {const_cast<char*>(VELTRANACMD_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(VELTRANACMD_PATH, argv.data());
  _exit(127);
}

inline RunResult RunProgram(const fs::path& scratch, const std::vector<std::string>& args) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    ExecProgram(scratch, args);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  result.out = Drain(outPipe[0]);
  result.err = Drain(errPipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every entry below a folder, a folder as "name/" and a file with its bytes.
inline Files Contents(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[entry.is_directory() ? name + "/" : name] = entry.is_directory() ? "" : ReadFile(entry.path());
  }
  return files;
}

// A fresh scratch folder, removed again at the end: "work" is the program's
// current folder, "config" and "home" its configuration and home folders.
class Scratch {
 public:
  explicit Scratch(const std::string& tag)
      : root_(fs::path(testing::TempDir()) / ("veltrana-" + tag + "-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    for (const char* folder : {"work", "config", "home"}) fs::create_directories(root_ / folder);
  }
  ~Scratch() { fs::remove_all(root_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& root() const { return root_; }
  fs::path work() const { return root_ / "work"; }

  // Puts the files into the work folder; a name ending in "/" makes a folder.
  void Put(const Files& files) const {
    for (const auto& [name, bytes] : files) {
      if (name.ends_with('/')) {
        fs::create_directory(work() / name);
      } else {
        std::ofstream(work() / name, std::ios::binary) << bytes;
      }
    }
  }

  void ExpectNoSettingsWritten() const {
    EXPECT_TRUE(fs::is_empty(root_ / "config")) << "a settings file was written";
    EXPECT_TRUE(fs::is_empty(root_ / "home")) << "a settings file was written";
  }

 private:
  fs::path root_;
};

// What a run in a fresh scratch folder printed, and the files its work
// folder holds afterwards.
struct ScratchRun {
  RunResult result;
  Files files;
};

// Runs the program in a fresh scratch folder (named after `tag` and this
// process) whose work folder holds the fixtures.
inline ScratchRun RunInScratch(const std::string& tag, const std::vector<std::string>& args, const Files& fixtures) {
  const Scratch scratch(tag);
  scratch.Put(fixtures);
  return {RunProgram(scratch.root(), args), Contents(scratch.work())};
}

// The status lines of a text's conversion into an array of codes and back.
inline const std::string kToArray = "Converting text to array";
inline const std::string kToText = "Converting array to text";

// The status lines as the console prints them: each after a line break, and
// one line break at the end of the run.
inline std::string ConsoleLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n" + line;
  return out + "\n";
}

// Checks a written file that holds a time of day (a report) by its beginning
// and by parts it must hold, and takes it out of the files.
inline void ExpectAndTake(Files& files, const std::string& name, const std::string& start,
                          const std::vector<std::string>& parts) {
  const std::string bytes = files[name];
  EXPECT_TRUE(bytes.starts_with(start)) << bytes;
  for (const std::string& part : parts) EXPECT_NE(bytes.find(part), std::string::npos) << bytes;
  files.erase(name);
}

// A case name as a test name: every character but letters and digits
// becomes "_".
inline std::string TestName(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// A file written with the time of the run (a report): its beginning and
// parts it must hold.
struct TimedFile {
  std::string name;
  std::string start;
  std::vector<std::string> parts = {};
};

// What a run prints: status texts on standard output, a stop message or a
// runtime error on standard error.
struct Printed {
  Printed(std::string outText = {}, std::string errText = {}) : out(std::move(outText)), err(std::move(errText)) {}
  Printed(const char* outText) : out(outText) {}
  std::string out;
  std::string err;
};

// Status texts printed before a stop.
inline Printed operator+(const std::string& before, const Printed& printed) {
  return {before + printed.out, printed.err};
}

// The stop message that ends a run: on standard error, after a line break
// and with one of its own.
inline Printed Stop(const std::string& text) { return {"", "\n" + text + "\n"}; }

// Status lines, each after a line break, then the stop message.
inline Printed StopAfter(const std::vector<std::string>& lines, const std::string& stop) {
  std::string out;
  for (const std::string& line : lines) out += "\n" + line;
  return out + Stop(stop);
}

// One whole run: the arguments, the exit code, what it printed, and the
// work folder before and after.
struct RunCase {
  std::string name;
  std::vector<std::string> args;
  int exitCode;
  Printed out;                                        // the whole standard output and error ...
  bool outIsPrefix = false;                           // ... or only the beginning of the output
  Files fixtures = {};                                // files in the work folder before the run; "name/" makes a folder
  Files after = {};                                   // files that the run adds or changes, byte for byte
  std::map<std::string, std::string> links = {};      // link name -> target
  std::vector<std::string> removed = {};              // files that the run deletes
  std::vector<TimedFile> timed = {};                  // files that the run writes with its time
  std::map<std::string, std::string> hardLinks = {};  // new name -> existing file
};

// Runs the case in a fresh scratch folder and checks the exit code, the
// output, every file of the work folder byte for byte, and that no settings
// file appeared.
inline void ExpectRun(const RunCase& c) {
  const Scratch scratch("cli");
  scratch.Put(c.fixtures);
  for (const auto& [link, target] : c.links) fs::create_symlink(target, scratch.work() / link);
  for (const auto& [name, file] : c.hardLinks) fs::create_hard_link(scratch.work() / file, scratch.work() / name);
  Files expected = Contents(scratch.work());

  const RunResult result = RunProgram(scratch.root(), c.args);

  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(c.outIsPrefix ? result.out.substr(0, c.out.out.size()) : result.out, c.out.out);
  EXPECT_EQ(result.err, c.out.err);
  for (const auto& [name, bytes] : c.after) expected[name] = bytes;
  for (const std::string& name : c.removed) expected.erase(name);
  Files actual = Contents(scratch.work());
  for (const TimedFile& file : c.timed) {
    ExpectAndTake(actual, file.name, file.start, file.parts);
    expected.erase(file.name);
  }
  EXPECT_EQ(actual, expected);
  scratch.ExpectNoSettingsWritten();
}

inline void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

inline std::string CaseName(const testing::TestParamInfo<RunCase>& info) { return TestName(info.param.name); }

}  // namespace veltrana::testing_cli

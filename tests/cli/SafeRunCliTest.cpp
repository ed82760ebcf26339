// Runs of VeltranaCmd as a careless or hostile user makes them: targets it
// must not replace, links, long names, signals, a reader of its output that
// goes away, and results that must not be thrown away in silence.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"
#include "TestSizes.h"
#include "UnnamedFilesRefused.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

const std::string kKeyType = "Roman/Indic/Asian script to Unicode Devanagari";
const std::string kKeyLabel = kKeyType + " - Ostrival - No copy";
const std::string kAnsiLabel = "Convert file between Unicode and ANSI formats";
const std::string kUtf8Label = "Convert between Unicode and unmarked UTF-8";
const std::string kConverting = "Converting text to array";
const std::string kConverted = "Converting array to text";
// "ka" in Ostrival is KA, written as UTF-16LE with its mark.
const std::string kKa = "ka";
const std::string kKaOutput = Hex("FF FE 15 09");
// An Ostrival text with a bad character: "%" is no key.
const std::string kBadKey = "ka%";

std::vector<std::string> KeyCommand(const std::vector<std::string>& more) {
  std::vector<std::string> args = {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> KeyLines(const std::vector<std::string>& more) {
  std::vector<std::string> lines = {kKeyLabel, "Input file in.txt read", kKeyType + ": in progress",
                                    kKeyType + " completed"};
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

const std::vector<RunCase> kCases = {
    // Every switch that the help shows is taken; a result is never dropped.
    {.name = "the eight-switch form of type 1",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q", "/W"}),
     .exitCode = 0,
     .out = "",
     .fixtures = {{"in.txt", kKa}},
     .after = {{"out.txt", kKaOutput}}},
    {.name = "every switch once",
     .args = KeyCommand({"/S3=unused", "/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q", "/W"}),
     .exitCode = 0,
     .out = "",
     .fixtures = {{"in.txt", kKa}},
     .after = {{"out.txt", kKaOutput}}},
    {.name = "a switch past the limit stops before anything is done",
     .args = KeyCommand({"/S3=unused", "/I=in.txt", "/E=err.txt", "/O=out.txt", "/W", "", "/X"}),
     .exitCode = 2,
     .out = Stop("Too many switches: at most 9 can be given."),
     .fixtures = {{"in.txt", kKa}}},
    {.name = "blank arguments past the limit are no switches",
     .args = KeyCommand({"/S3=unused", "/I=in.txt", "/E=err.txt", "/O=out.txt", "/W", "/Q", " ", ""}),
     .exitCode = 0,
     .out = "",
     .fixtures = {{"in.txt", kKa}},
     .after = {{"out.txt", kKaOutput}}},
    {.name = "a run with neither output nor error file stops",
     .args = KeyCommand({"/I=in.txt", "/Q"}),
     .exitCode = 2,
     .out = "",
     .fixtures = {{"in.txt", kKa}}},
    {.name = "a run with an error file and no output file checks the input",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt"}),
     .exitCode = 3,
     .out = ConsoleLines(
         KeyLines({"Input file in.txt:\nOut of 3 characters, 1 was invalid.", "Error  file err.txt written"})),
     .fixtures = {{"in.txt", kBadKey}},
     .timed = {{"err.txt",
                "Veltrana -- " + kKeyLabel + "\r\nErrors in input file in.txt\r\n",
                {"Position 3:  Character \"%\" (0x25) is invalid."}}}},
    {.name = "a clean run with an error file and no output file deletes the old report",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt"}),
     .exitCode = 0,
     .out = ConsoleLines(KeyLines({})),
     .fixtures = {{"in.txt", kKa}, {"err.txt", "old report"}},
     .removed = {"err.txt"}},

    // Links are followed for the checks, also to a file not written yet.
    {.name = "a dangling link as output to the error file",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt"}),
     .exitCode = 2,
     .out = StopAfter({kKeyLabel}, "Error and output files must be different."),
     .fixtures = {{"in.txt", kBadKey}},
     .links = {{"out.txt", "err.txt"}}},
    {.name = "a dangling link as error file to the output through a folder",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt", "/O=sub/../out.txt"}),
     .exitCode = 2,
     .out = StopAfter({kKeyLabel}, "Error and output files must be different."),
     .fixtures = {{"in.txt", kBadKey}, {"sub/", ""}},
     .links = {{"err.txt", "./out.txt"}}},

    // Files are told apart by what they are, never by the case of their
    // names.
    {.name = "names that differ only in letter case are three files",
     .args = KeyCommand({"/I=SAME.txt", "/E=Same.txt", "/O=same.txt"}),
     .exitCode = 0,
     .out = ConsoleLines({kKeyLabel, "Input file SAME.txt read", kKeyType + ": in progress", kKeyType + " completed",
                          "Output file same.txt written"}),
     .fixtures = {{"SAME.txt", kKa}},
     .after = {{"same.txt", kKaOutput}}},
    {.name = "a hard link to the input as output",
     .args = KeyCommand({"/I=in.txt", "/O=out.txt"}),
     .exitCode = 2,
     .out = StopAfter({kKeyLabel}, "Input and output files must be different."),
     .fixtures = {{"in.txt", kKa}},
     .hardLinks = {{"out.txt", "in.txt"}}},
    {.name = "a symbolic link to the error file through a folder as output",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt", "/O=sub/out.txt"}),
     .exitCode = 2,
     .out = StopAfter({kKeyLabel}, "Error and output files must be different."),
     .fixtures = {{"in.txt", kKa}, {"err.txt", "old report"}, {"sub/", ""}},
     .links = {{"sub/out.txt", "../err.txt"}}},

    // Only what was written is called written.
    {.name = "a clean run deletes an old report without calling it written",
     .args = KeyCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt"}),
     .exitCode = 0,
     .out = ConsoleLines(KeyLines({"Output file out.txt written"})),
     .fixtures = {{"in.txt", kKa}, {"err.txt", "old report"}},
     .after = {{"out.txt", kKaOutput}},
     .removed = {"err.txt"}},

    // Malformed RTF input is read as it stands, and never in silence: a
    // warning on standard error and the exit code of bad input.
    {.name = "an RTF input without its last brace converts like the whole document",
     .args = KeyCommand({"/I=in.rtf", "/O=out.txt"}),
     .exitCode = 3,
     .out = {ConsoleLines({kKeyLabel, "Input file in.rtf read", kConverting, kConverted, kKeyType + ": in progress",
                           kKeyType + " completed", "Output file out.txt written"}),
             "\nInput file in.rtf is malformed RTF (1 group left open); its text was read as it stands.\n"},
     .fixtures = {{"in.rtf", "{\\rtf1 ka"}},
     .after = {{"out.txt", kKaOutput}}},
    {.name = "an RTF input with groups left open",
     .args = {"/T=UNIANSICONV", "/S=8BIT", "/I=in.rtf", "/O=out.txt"},
     .exitCode = 3,
     .out = {ConsoleLines({kAnsiLabel + " - 8-bit Unicode", "Input file in.rtf read", kConverting, kConverted,
                           kAnsiLabel + " completed", "Output file out.txt written"}),
             "\nInput file in.rtf is malformed RTF (2 groups left open); its text was read as it stands.\n"},
     .fixtures = {{"in.rtf", "{\\rtf1 abc {\\b def"}},
     .after = {{"out.txt", Hex("EF BB BF") + "abc def"}}},
    {.name = "an RTF input with text after its end, quiet",
     .args = {"/T=UNIANSICONV", "/S=8BIT", "/I=in.rtf", "/O=out.txt", "/Q"},
     .exitCode = 3,
     .out = "",
     .fixtures = {{"in.rtf", "{\\rtf1 abc} def}"}},
     .after = {{"out.txt", Hex("EF BB BF") + "abc def"}}},
    {.name = "an RTF input that does not mark itself",
     .args = {"/T=UNIANSICONV", "/S=8BIT", "/I=in.rtf", "/O=out.txt"},
     .exitCode = 3,
     .out = {ConsoleLines({kAnsiLabel + " - 8-bit Unicode", "Input file in.rtf read", kConverting, kConverted,
                           kAnsiLabel + " completed", "Output file out.txt written"}),
             "\nInput file in.rtf is malformed RTF (no \\rtf1 in a group, 1 group closed too often); its text was "
             "read as it stands.\n"},
     .fixtures = {{"in.rtf", "{\\rtf12 abc}}"}},
     .after = {{"out.txt", Hex("EF BB BF")}}},  // no text before \rtf1

    // Undecodable input of the re-encoders is counted and reported; U+FFFD
    // marks it in the output.
    {.name = "a bad UTF-8 byte re-encoded to UTF-16",
     .args = {"/T=UNIANSICONV", "/S=16BIT", "/I=in.txt", "/E=err.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines({kAnsiLabel + " - 16-bit Unicode", "Input file in.txt read", kConverting, kConverted,
                          kAnsiLabel + " completed", "Input file in.txt:\nOut of 6 characters, 1 was invalid.",
                          "Error  file err.txt written", "Output file out.txt written"}),
     .fixtures = {{"in.txt", Hex("EF BB BF") + "a\xFF" + "b\r\nc"}},
     .after = {{"out.txt", Hex("FF FE 61 00 FD FF 62 00 0D 00 0A 00 63 00")}},
     .timed = {{"err.txt",
                "Veltrana \xE2\x80\x94 " + kAnsiLabel + " - 16-bit Unicode\r\n",
                {"Line 1: a\xEF\xBF\xBD"
                 "b\r\nPosition 2:  Character \xE2\x80\x9C\xEF\xBF\xBD\xE2\x80\x9D (0xFF) is "
                 "invalid."}}}},
    {.name = "bad UTF-8 bytes read as unmarked UTF-8",
     .args = {"/T=UNIUTF8", "/S=TOUNICODE", "/I=in.txt", "/O=out.txt"},
     .exitCode = 3,
     .out = ConsoleLines({kUtf8Label + " - Unmarked UTF-8 to Unicode", "Input file in.txt read",
                          kUtf8Label + ": in progress", kUtf8Label + " completed",
                          "Input file in.txt:\nOut of 3 characters, 1 was invalid.", "Output file out.txt written"}),
     .fixtures = {{"in.txt",
                   "a\xFF"
                   "b"}},
     .after = {{"out.txt", Hex("FF FE 61 00 FD FF 62 00")}}},
};

class SafeRun : public testing::TestWithParam<RunCase> {};

TEST_P(SafeRun, RunsAsSpecified) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, SafeRun, testing::ValuesIn(kCases), CaseName);

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A read-only target is never replaced nor deleted; the output is still
// written when only the report cannot be, and the run ends with exit code 2
// and the reason.
TEST(ReadOnlyTargets, AreRefusedWithTheirReason) {
  struct Case {
    std::string name;
    std::string input;
    std::string readOnly;
    bool outputWritten;
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"output file", kKa, "out.txt", false, "Cannot write output file out.txt: Permission denied."},
      {"error file of a run with a report", kBadKey, "err.txt", true,
       "Cannot write error file err.txt: Permission denied."},
      {"error file of a clean run", kKa, "err.txt", true, "Cannot delete error file err.txt: Permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scratch scratch("read-only");
    scratch.Put({{"in.txt", c.input}, {c.readOnly, "keep me"}});
    fs::permissions(scratch.work() / c.readOnly, fs::perms::owner_read | fs::perms::group_read);

    const RunResult result = RunProgram(scratch.root(), KeyCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q"}));

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");  // quiet
    EXPECT_EQ(ReadFile(scratch.work() / c.readOnly), "keep me");
    EXPECT_EQ(ModeOf(scratch.work() / c.readOnly), 0440u);
    EXPECT_EQ(fs::exists(scratch.work() / "out.txt"), c.outputWritten || c.readOnly == "out.txt");

    const RunResult loud = RunProgram(scratch.root(), KeyCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt"}));
    EXPECT_EQ(loud.exitCode, 2);
    EXPECT_EQ(loud.err, "\n" + c.stop + "\n");
    EXPECT_EQ(loud.out.find("Error  file err.txt written"), std::string::npos) << loud.out;
    EXPECT_EQ(loud.out.ends_with("Output file out.txt written"), c.outputWritten) << loud.out;
  }
}

TEST(ReplacedFiles, KeepTheirPermissions) {
  const Scratch scratch("modes");
  scratch.Put({{"in.txt", kBadKey}, {"out.txt", "old"}, {"err.txt", "old"}});
  fs::permissions(scratch.work() / "out.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::permissions(scratch.work() / "err.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  const RunResult result = RunProgram(scratch.root(), KeyCommand({"/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q"}));

  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(ReadFile(scratch.work() / "out.txt"), Hex("FF FE 15 09 3F 00"));
  EXPECT_EQ(ModeOf(scratch.work() / "out.txt"), 0640u);
  EXPECT_EQ(ModeOf(scratch.work() / "err.txt"), 0604u);
  // A new file gets the usual permissions.
  fs::remove(scratch.work() / "out.txt");
  umask(022);
  EXPECT_EQ(RunProgram(scratch.root(), KeyCommand({"/I=in.txt", "/O=out.txt", "/Q"})).exitCode, 3);
  EXPECT_EQ(ModeOf(scratch.work() / "out.txt"), 0644u);
}

// A name as long as the file system allows (255 bytes) can be written; the
// temporary file beside it needs no longer name.
TEST(LongNames, AreWritten) {
  const std::string name = std::string(251, 'n') + ".txt";
  ExpectRun({.name = "a 255-byte output name",
             .args = KeyCommand({"/I=in.txt", "/O=" + name, "/Q"}),
             .exitCode = 0,
             .out = "",
             .fixtures = {{"in.txt", kKa}},
             .after = {{name, kKaOutput}}});
}

// How the child is set up before it starts the program.
struct ChildSetting {
  // The file system seems to offer no unnamed temporary files: opening one
  // fails as it does there, so the program takes its fallback, a hidden
  // named file.
  bool refuseUnnamedFiles = false;
  int ignoredSignal = 0;  // 0: none, as under nohup for SIGHUP
};

// Starts the program in the scratch folder with standard output on `out`
// (standard input and error on /dev/null), without core files.
pid_t StartProgram(const fs::path& scratch, const std::vector<std::string>& args, int out,
                   const ChildSetting& setting = {}) {
  return test_files::StartChild(setting.refuseUnnamedFiles, [&] {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    if (setting.ignoredSignal != 0) signal(setting.ignoredSignal, SIG_IGN);
    ExecProgram(scratch, args);
  });
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the program quietly in the scratch folder as `setting` says and
// returns its wait status.
int RunQuietly(const Scratch& scratch, const std::vector<std::string>& args, const ChildSetting& setting) {
  const int devNull = open("/dev/null", O_WRONLY);
  const pid_t child = StartProgram(scratch.root(), args, devNull, setting);
  close(devNull);
  return test_files::WaitFor(child);
}

// Where the file system has no unnamed files, every file of a run gets a
// hidden temporary of its own: the error report, written while a large
// output's temporary is still open, and the output, written as it is made
// or whole, as text or RTF, each reach their own file and leave nothing
// behind.
TEST(WithoutUnnamedFiles, EveryWriterReachesItsOwnFile) {
  // Over 1 MiB of output, even under the sanitizers: it goes to its file
  // as it is made.
  constexpr size_t kStreamedWords = 300'000;
  std::string streamedInput;
  std::string streamedOutput = Hex("FF FE");
  for (size_t n = 0; n < kStreamedWords; ++n) {
    streamedInput += "ka ";
    streamedOutput += Hex("15 09 20 00");
  }
  streamedInput += "%";
  streamedOutput += Hex("3F 00");
  struct Writer {
    std::string name;
    std::string input;
    std::string outputName;  // empty: no output file
    std::string output;      // its bytes, or for RTF a piece of them
  };
  const std::vector<Writer> writers = {
      {"output text written as it is made", streamedInput, "out.txt", streamedOutput},
      {"output text written whole", kBadKey, "out.txt", Hex("FF FE 15 09 3F 00")},
      {"output RTF", kBadKey, "out.rtf", "\\u2325?"},
      {"error report alone", kBadKey, "", ""},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    const Scratch scratch("no-unnamed");
    scratch.Put({{"in.txt", w.input}});
    std::vector<std::string> args = KeyCommand({"/I=in.txt", "/E=err.txt", "/Q"});
    if (!w.outputName.empty()) args.push_back("/O=" + w.outputName);

    const int status = RunQuietly(scratch, args, {.refuseUnnamedFiles = true});

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::vector<std::string> names = {"err.txt", "in.txt"};
    if (!w.outputName.empty()) names.push_back(w.outputName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(scratch.work()), names);
    EXPECT_NE(ReadFile(scratch.work() / "err.txt").find("(0x25) is invalid."), std::string::npos);
    if (w.outputName.ends_with(".rtf")) {
      EXPECT_NE(ReadFile(scratch.work() / w.outputName).find(w.output), std::string::npos);
    } else if (!w.outputName.empty()) {
      EXPECT_EQ(ReadFile(scratch.work() / w.outputName), w.output);
    }
  }
}

// VeltranaCmd ... | head -c 0: the reader of the status texts is gone
// before the first one; the run still writes its output.
TEST(ClosedStandardOutput, StillWritesTheOutput) {
  const Scratch scratch("pipe");
  scratch.Put({{"in.txt", kKa}});
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t child = StartProgram(scratch.root(), KeyCommand({"/I=in.txt", "/O=out.txt"}), ends[1]);
  close(ends[1]);
  const int status = test_files::WaitFor(child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(scratch.work() / "out.txt"), kKaOutput);
}

// Standard output on a full device: help and status texts that cannot be
// written make a run that would succeed end with 2; a quiet run writes none,
// and a run that found bad characters keeps its own code. The output file
// is written all the same.
TEST(FullStandardOutput, EndsTheRunWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{"/?"}, "", 2},
      {{"/T=KEY2UNIDEV", "/?"}, "", 2},
      {KeyCommand({"/I=in.txt", "/O=out.txt"}), kKa, 2},
      {KeyCommand({"/I=in.txt", "/O=out.txt", "/Q"}), kKa, 0},
      {KeyCommand({"/I=in.txt", "/O=out.txt"}), kBadKey, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Scratch scratch("full");
    if (!c.input.empty()) scratch.Put({{"in.txt", c.input}});
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const pid_t child = StartProgram(scratch.root(), c.args, full);
    close(full);
    const int status = test_files::WaitFor(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    if (!c.input.empty()) {
      EXPECT_TRUE(fs::exists(scratch.work() / "out.txt"));
    }
  }
}

// Runs the program on in.txt to out.txt, quiet, and sends it the signal
// after the delay (none: no signal); returns its wait status.
int RunAndSignal(const Scratch& scratch, int signal, std::chrono::microseconds delay,
                 const ChildSetting& setting = {}) {
  const int devNull = open("/dev/null", O_WRONLY);
  const pid_t child = StartProgram(scratch.root(), KeyCommand({"/I=in.txt", "/O=out.txt", "/Q"}), devNull, setting);
  close(devNull);
  if (signal != 0) {
    std::this_thread::sleep_for(delay);
    kill(child, signal);
  }
  return test_files::WaitFor(child);
}

// A long run ("ka " 2 million times: 6 MB in, 8 MB out; a quarter of that
// under the sanitizers) and how long it takes here, to signal runs at points
// along it.
class Interruptions : public testing::Test {
 protected:
  static constexpr size_t kWords = test_sizes::ForBuild(2'000'000);
  static constexpr size_t kOutputSize = 2 + 4 * kWords;

  static void SetUpTestSuite() {
    input_ = new std::string;
    input_->reserve(3 * kWords);
    for (size_t n = 0; n < kWords; ++n) *input_ += "ka ";
    const Scratch timing("signal-timing");
    timing.Put({{"in.txt", *input_}});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunAndSignal(timing, 0, {}), 0);
    whole_ = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(fs::file_size(timing.work() / "out.txt"), kOutputSize);
  }
  static void TearDownTestSuite() { delete std::exchange(input_, nullptr); }

  static std::chrono::microseconds After(double share) {
    return std::chrono::microseconds(static_cast<int64_t>(share * static_cast<double>(whole_.count())));
  }

  // Signals a run at points along it: the folder afterwards holds the
  // input alone, or the input and the whole output; never a partial or
  // temporary file. Returns how many runs the signal ended.
  static int ExpectNothingLeftBehind(int signal, const ChildSetting& setting) {
    int interrupted = 0;
    for (const double share : {0.1, 0.4, 0.7, 0.85, 0.92, 0.96, 0.99, 1.02}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(After(share).count()) + " us");
      const Scratch scratch("signal");
      scratch.Put({{"in.txt", *input_}});
      const int status = RunAndSignal(scratch, signal, After(share), setting);
      // A signal may also come after the output is in place, as the
      // process ends.
      const std::vector<std::string> names = Names(scratch.work());
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
        ++interrupted;
      } else {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(names.size(), 2u);
      }
      EXPECT_TRUE(names == std::vector<std::string>{"in.txt"} ||
                  names == (std::vector<std::string>{"in.txt", "out.txt"}));
      if (names.size() == 2) {
        EXPECT_EQ(fs::file_size(scratch.work() / "out.txt"), kOutputSize);
      }
    }
    return interrupted;
  }

  static std::string* input_;
  static std::chrono::microseconds whole_;
};

std::string* Interruptions::input_ = nullptr;
std::chrono::microseconds Interruptions::whole_{};

// With an unnamed temporary file nothing can be left behind by any signal.
TEST_F(Interruptions, LeaveNothingBehind) {
  int interrupted = 0;
  for (const int signal : {SIGTERM, SIGINT}) interrupted += ExpectNothingLeftBehind(signal, {});
  EXPECT_GT(interrupted, 0) << "no run was interrupted";
}

// Where the file system has no unnamed files, the hidden temporary file is
// removed by every signal that ends the process by default.
TEST_F(Interruptions, LeaveNoHiddenFileWithoutUnnamedFiles) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    EXPECT_GT(ExpectNothingLeftBehind(signal, {.refuseUnnamedFiles = true}), 0) << "signal " << signal;
  }
}

// The fallback is taken: its hidden file shows while the output is
// written, and a SIGKILL, which no handler sees, leaves it behind.
TEST_F(Interruptions, WithoutUnnamedFilesWriteAHiddenFile) {
  const Scratch scratch("signal");
  scratch.Put({{"in.txt", *input_}});
  const int devNull = open("/dev/null", O_WRONLY);
  const pid_t child = StartProgram(scratch.root(), KeyCommand({"/I=in.txt", "/O=out.txt", "/Q"}), devNull,
                                   {.refuseUnnamedFiles = true});
  close(devNull);
  const auto hidden = [&] {
    const std::vector<std::string> names = Names(scratch.work());
    return std::ranges::any_of(names, [](const std::string& name) { return name.starts_with(".vt"); });
  };
  int status = 0;
  while (!hidden() && waitpid(child, &status, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before a hidden file showed";
  EXPECT_TRUE(hidden());
  EXPECT_FALSE(fs::exists(scratch.work() / "out.txt"));
}

// A run under nohup ignores SIGHUP while it writes its hidden file, and
// ends as if it had not come.
TEST_F(Interruptions, IgnoredHangupLetsTheRunEnd) {
  const Scratch scratch("signal");
  scratch.Put({{"in.txt", *input_}});
  const int status = RunAndSignal(scratch, SIGHUP, After(0.7), {.refuseUnnamedFiles = true, .ignoredSignal = SIGHUP});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Names(scratch.work()), (std::vector<std::string>{"in.txt", "out.txt"}));
  EXPECT_EQ(fs::file_size(scratch.work() / "out.txt"), kOutputSize);
}

}  // namespace
}  // namespace veltrana::testing_cli

/*
 * Tests the console driver's single steps in-process, each run inside Capture, which reports what
 * the step printed and whether it stopped the run. NumericValue is checked alone against a table
 * of texts. The DriverSteps fixture gives each test an empty scratch folder as the Sys default
 * folder, so plain names such as "err.txt" land there and Read can check them byte for byte.
 * WriteErrorFile hands its failure back as a string, while WriteOutputFile stops the run itself.
 */
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "TextForms.h"
#include "VeltranaBack.h"
#include "VeltranaCmd.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// Leading blanks and a sign are taken, reading stops at the first non-digit, no digits gives 0,
// and overflow is clamped to INT_MAX or to -INT_MAX rather than INT_MIN.
TEST(NumericValue, ReadsTheLeadingNumber) {
  // clang-format off
  const std::vector<std::pair<std::string, int>> cases = {
      {"5", 5},   {"  12abc", 12}, {"-3", -3}, {"+7", 7},          {"5.9", 5},
      {"x5", 0},  {"", 0},         {"-", 0},   {"99999999999", INT_MAX}, {"-99999999999", -INT_MAX},
  };
  // clang-format on
  for (const auto& [text, value] : cases) EXPECT_EQ(NumericValue(text), value) << text;
}

// A scratch folder as the default folder of a console run.
class DriverSteps : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The process id keeps parallel test processes apart, and the folder is removed first in case
    // a run with the same id left it behind.
    folder = fs::path(testing::TempDir()) / ("veltrana-steps-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Relative file names given to the steps resolve against this folder.
    sys.cDefFolder = folder.string();
  }
  void TearDown() override {
    fs::remove_all(folder);
    ConsoleTest::TearDown();
  }

  std::string Read(const std::string& name) {
    // Binary mode, so CR LF pairs and NUL bytes come back exactly as written.
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path folder;
  Sys sys{false};
};

// An empty report means the old file is deleted silently. A second call, with the file already
// gone, must also succeed and print nothing.
TEST_F(DriverSteps, EmptyReportDeletesAnOldErrorFileWithoutCallingItWritten) {
  std::ofstream(folder / "err.txt") << "old report";
  sys.cErrFile = "err.txt";
  std::string failure = "not run";
  const Outcome outcome = Capture([&] { failure = WriteErrorFile(sys); });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(fs::exists(folder / "err.txt"));
  EXPECT_EQ(Capture([&] { failure = WriteErrorFile(sys); }).out, "");
  EXPECT_EQ(failure, "");
}

TEST_F(DriverSteps, ReportIsWrittenUnchanged) {
  sys.cErrFile = "err.txt";
  sys.cErrBuff = "Line 1: x\r\n";
  const Outcome outcome = Capture([&] { EXPECT_EQ(WriteErrorFile(sys), ""); });
  EXPECT_FALSE(outcome.broke);
  // The status keeps two blanks after "Error", and the buffer's CR LF is not altered.
  EXPECT_EQ(outcome.out, "\nError  file err.txt written");
  EXPECT_EQ(Read("err.txt"), "Line 1: x\r\n");
}

// The report's failure is handed back for the driver to give after the
// output; the output's failure is a stop at once. Both say why.
TEST_F(DriverSteps, UnwritableFilesSayWhy) {
  // The parent folder "missing" does not exist, so opening fails with the system's "No such file
  // or directory" text.
  sys.cErrFile = (folder / "missing" / "err.txt").string();
  sys.cErrBuff = "report";
  std::string failure;
  Outcome outcome = Capture([&] { failure = WriteErrorFile(sys); });
  EXPECT_FALSE(outcome.broke);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(failure, "Cannot write error file " + sys.cErrFile + ": No such file or directory.");

  sys.cOutFile = (folder / "missing" / "out.txt").string();
  outcome = Capture([&] { WriteOutputFile(sys); });
  // The output step reports on standard error and stops with kExitStopped, unlike the error step
  // above.
  EXPECT_TRUE(outcome.broke);
  EXPECT_EQ(outcome.err, "\nCannot write output file " + sys.cOutFile + ": No such file or directory.\n");
  EXPECT_EQ(CurrentExitCode(), kExitStopped);
}

TEST_F(DriverSteps, UnmarkedOutputIsWrittenAsItStands) {
  for (int type : {1, 2, 4, 6, 8}) {
    sys.cOutFile = "out.txt";
    sys.cOutBuff = "bytes " + std::to_string(type);
    sys.nOutType = type;
    EXPECT_EQ(Capture([&] { WriteOutputFile(sys); }).out, "\nOutput file out.txt written");
    EXPECT_EQ(Read("out.txt"), sys.cOutBuff);
  }
}

// Types 3, 5 and 7 each put a mark ahead of the buffer, and type 9 puts none.
TEST_F(DriverSteps, MarkedOutputGetsItsByteOrderMark) {
  const std::vector<std::pair<int, std::string>> cases = {
      {3, "\xEF\xBB\xBF"}, {5, "\xFF\xFE"}, {7, "\xFE\xFF"}, {9, ""}};
  for (const auto& [type, mark] : cases) {
    sys.cOutFile = "out.txt";
    // The length is given so the NUL byte is kept in the buffer.
    sys.cOutBuff = std::string("A\0", 2);
    sys.nOutType = type;
    EXPECT_FALSE(Capture([&] { WriteOutputFile(sys); }).broke);
    EXPECT_EQ(Read("out.txt"), mark + sys.cOutBuff) << type;
  }
}

// An .rtf name makes a whole document for every type here, including type 9, whose buffer already
// holds RTF text.
TEST_F(DriverSteps, RtfOutputHoldsTheTextInADocument) {
  for (int type : {1, 2, 4, 9}) {
    sys.cOutFile = "out.rtf";
    sys.cOutBuff = type == 9 ? "{\\rtf1 Hi}" : "Hi";
    sys.nOutType = type;
    sys.cOutFont = "Ansi";
    EXPECT_EQ(Capture([&] { WriteOutputFile(sys); }).out, "\nOutput file out.rtf written");
    const std::string document = Read("out.rtf");
    EXPECT_TRUE(document.starts_with("{\\rtf1")) << type;
    EXPECT_NE(document.find("Times New Roman"), std::string::npos) << type;
    EXPECT_NE(document.find("Hi"), std::string::npos) << type;
    EXPECT_TRUE(document.ends_with("}")) << type;
  }
}

TEST_F(DriverSteps, InputIsBroughtIntoTheFormTheTypeWants) {
  struct Case {
    // nullopt leaves the Unicode flag unset, so the type is chosen from what was found.
    std::optional<bool> inUni;
    std::string bytes;
    int type;
    int typeFound;
    std::string buffer;
    int characters;
    std::string status;
  };
  // Printed only when the input passes through the array form. The first two cases keep their
  // found form and print nothing.
  const std::string kConverting = "\nConverting text to array\nConverting array to text";
  const std::string utf16BigEndian("\xFE\xFF\x00\x41\x09\x15", 6);
  const std::vector<Case> cases = {
      {std::nullopt, utf16BigEndian, 5, 7, std::string("\x41\x00\x15\x09", 4), 2, ""},
      {true, utf16BigEndian, 5, 7, std::string("\x41\x00\x15\x09", 4), 2, ""},
      {false, utf16BigEndian, 1, 7, "A?", 2, kConverting},
      {true, "A", 5, 1, std::string("A\0", 2), 1, kConverting},
      {false, "\xEF\xBB\xBF\xC3\xA9", 1, 3, "\xE9", 1, kConverting},
  };
  for (const Case& c : cases) {
    sys.lInUni = c.inUni;
    sys.cInBuff = c.bytes;
    EXPECT_EQ(Capture([&] { BringInputIntoForm(sys); }).out, c.status);
    EXPECT_EQ(sys.nInType, c.type);
    EXPECT_EQ(sys.nInTypeF, c.typeFound);
    EXPECT_EQ(sys.cInBuff, c.buffer);
    EXPECT_EQ(sys.nInLen, static_cast<int>(c.buffer.size()));
    // nInLen counts bytes and nInLenC counts characters. In the first case, 4 bytes give 2
    // characters.
    EXPECT_EQ(sys.nInLenC, c.characters);
  }
}

}  // namespace
}  // namespace veltrana

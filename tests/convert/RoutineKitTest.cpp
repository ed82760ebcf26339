#include "RoutineKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEnd.h"
#include "RecordingFrontEnd.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

TEST(RoutineRun, AStopEndsTheRun) {
  Sys sys(false);
  sys.cConvType = "Add or remove Unicode file mark";
  ClearStopMessages();
  const auto stoppedRun = [&] {
    const RoutineRun run(sys);
    run.Stop("in.txt is not marked as a Unicode file.");
  };
  EXPECT_THROW(stoppedRun(), RunBreak);
  ASSERT_EQ(StopMessages().size(), 1u);
  EXPECT_EQ(StopMessages()[0].text, "in.txt is not marked as a Unicode file.");
  EXPECT_EQ(StopMessages()[0].title, sys.cConvType);
}

TEST(RoutineRun, IsTheRoutinesCallFrameAndSetsTheOutput) {
  Sys sys(false);
  const size_t outer = CallFrame::Active().size();
  {
    const RoutineRun run(sys);
    ASSERT_EQ(CallFrame::Active().size(), outer + 1);
    EXPECT_EQ(CallFrame::Active().back()->name(), "TestBody");
    run.SetOutput(FILE_UTF16LE, true, "UDev");
  }
  EXPECT_EQ(CallFrame::Active().size(), outer);
  EXPECT_EQ(sys.nOutType, FILE_UTF16LE);
  EXPECT_TRUE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "UDev");
}

// The lines of "a CR LF b LF c CR d FF e" element by element: the line
// number and start seen by each element after the breaks before it.
TEST(LineTracker, CountsCrLfAsOneBreakAndLoneCrLfFfAsOne) {
  const std::string text = "a\r\nb\nc\rd\fe";
  LineTracker lines;
  std::vector<std::pair<int64_t, int64_t>> seen;
  for (size_t k = 0; k < text.size(); ++k) {
    const char code = text[k];
    const int64_t position = static_cast<int64_t>(k) + 1;
    if (code == '\r' || code == '\n' || code == '\f') {
      lines.Break(code, k + 1 < text.size() ? text[k + 1] : 0, position);
    } else {
      seen.emplace_back(lines.line(), lines.start());
    }
  }
  const std::vector<std::pair<int64_t, int64_t>> expected = {{1, 1}, {2, 4}, {3, 6}, {4, 8}, {5, 10}};
  EXPECT_EQ(seen, expected);
}

// Inputs of 2 GiB and more: the run converts the whole buffer, and lines
// and positions count on past 2^31 (a 32-bit length would wrap to a
// negative one and the run would convert nothing).
TEST(InputSize, LengthsAndPositionsPastTwoGiB) {
  constexpr int64_t kPast2GiB = (int64_t{1} << 31) + 5;
  Sys sys(false);
  sys.cInBuff = "abc";
  sys.nInLen = kPast2GiB;  // more than the buffer holds: all of it
  EXPECT_EQ(InputBytes(sys), "abc");
  sys.nInLen = 2;
  EXPECT_EQ(InputBytes(sys), "ab");

  LineTracker lines;
  lines.Break('\r', '\n', kPast2GiB);  // the LF after it ends the line
  lines.Break('\n', 'x', kPast2GiB + 1);
  lines.EndAt(int64_t{1} << 32);
  EXPECT_EQ(lines.line(), 3);
  EXPECT_EQ(lines.start(), (int64_t{1} << 32) + 1);
}

class BadCharactersTest : public ::testing::Test {
 protected:
  BadCharactersTest() : sys(false) { sys.nErrType = FILE_ANSI; }
  Sys sys;
};

// Whether the run makes entries or only counts, each report hands back the
// mark that stands in the output, and a core learns whether its reports
// read their places.
TEST_F(BadCharactersTest, HandsBackTheMarkWithOrWithoutEntries) {
  const CodePointArray codes = {'a', 0x4F60, 'b'};
  for (const bool entries : {true, false}) {
    sys.lErrEntries = entries;
    sys.nUnt = 0;
    sys.cErrBuff.clear();
    BadCharacters bad(sys, codes, false);
    EXPECT_EQ(bad.ReadsPlaces(), entries);
    EXPECT_EQ(bad.Report(BadCharacter{int64_t{0x4F60}, 1, 1, 2, false}), kErrorMark);
    EXPECT_EQ(sys.nUnt, 1);
    EXPECT_EQ(sys.cErrBuff.empty(), !entries);
  }
}

// A core that reports against a line of its own making has the entry made
// from that line, not from the run's text.
TEST_F(BadCharactersTest, ReportsAgainstTheLineACoreMade) {
  sys.cInBuff = "unrelated";
  sys.nInType = FILE_ANSI;
  BadCharacters bad(sys, false);
  const std::string line = "ab%c";
  EXPECT_EQ(bad.Report(BadCharacter{std::string_view("%"), 7, 1, 3, true, line}), kErrorMark);
  EXPECT_EQ(sys.cErrBuff.substr(0, sys.cErrBuff.find("\r\n")), "Line 7: ab%c");
  EXPECT_NE(sys.cErrBuff.find("Position 3:"), std::string::npos) << sys.cErrBuff;
  EXPECT_EQ(sys.nInv, 1);
}

// A core may make each line in the room of the last one. The entry on a
// line of another number lists the characters around its bad one as a run
// that reports that line alone lists them, even where the line lies where
// the last one did and has its size.
TEST_F(BadCharactersTest, ReadsEachLineACoreMakesInTheSameRoomAsItsOwn) {
  sys.nErrType = FILE_UTF8;
  std::string first;
  for (int i = 0; i < 20; ++i) first += "\xC3\xA9";  // 20 characters of 2 bytes
  const std::string second = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  std::string room = first;
  const char* const place = room.data();
  const auto entryOn = [&](BadCharacters& bad, const std::string& line, int64_t number, int64_t position,
                           std::string_view character) {
    room = line;
    EXPECT_EQ(room.data(), place);
    const size_t start = sys.cErrBuff.size();
    bad.Report(BadCharacter{character, number, 1, position, true, room});
    return sys.cErrBuff.substr(start);
  };
  BadCharacters bad(sys, false);
  entryOn(bad, first, 1, 12, "\xC3\xA9");
  const std::string entry = entryOn(bad, second, 2, 14, "d");
  EXPECT_NE(entry.find("\r\n11  a  61\r\n"), std::string::npos) << entry;

  sys.cErrBuff.clear();
  BadCharacters alone(sys, false);
  EXPECT_EQ(entry, entryOn(alone, second, 2, 14, "d"));
}

// Each bad character of a long UTF-8 input is reported with its own line,
// however far into the input it lies.
TEST_F(BadCharactersTest, ReportsEachLineOfAUtf8InputAtItsPlace) {
  const std::string line = "\xE0\xA4\x95xyz";  // 4 characters
  for (int n = 0; n < 2000; ++n) sys.cInBuff += line + std::to_string(n % 10) + "\n";
  sys.nInType = FILE_UTF8;
  BadCharacters bad(sys, false);
  for (int64_t n = 1; n <= 2000; ++n) {
    const int64_t start = (n - 1) * 6 + 1;
    sys.cErrBuff.clear();
    bad.Report(std::string_view("\xE0\xA4\x95"), start, true);
    ASSERT_EQ(sys.cErrBuff.substr(0, sys.cErrBuff.find("\r\n")),
              "Line " + std::to_string(n) + ": ?xyz" + std::to_string((n - 1) % 10));
    bad.lines().EndAt(start + 5);
  }
  EXPECT_EQ(sys.nInv, 2000);
}

}  // namespace
}  // namespace veltrana

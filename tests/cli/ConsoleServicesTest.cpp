/*
 * Tests check the console's message services: the text each one prints on standard output or
 * standard error, whether it breaks off the run with RunBreak, and the exit code it leaves. Every
 * test starts from ConsoleTest's setup, printing and with the success code, and runs its calls
 * inside Capture. Answers that must be read come from a StdinText pipe, which has to exist before
 * the call that reads it.
 */
#include <string>
#include <vector>

#include "ConsoleCapture.h"

namespace veltrana {
namespace {

using ConsoleServices = ConsoleTest;

// Each message begins on a new line and the last one leaves no line end; MSGINFO's "\r\n" becomes
// "\n" and its title is dropped, and the cursor calls print nothing.
TEST_F(ConsoleServices, MessagesStandOnConsecutiveLines) {
  const Outcome outcome = Capture([] {
    STAT("Reading");
    STATEND("Read");
    MSGINFO("Input file a.txt:\r\nOut of 3 characters", "title is not shown");
    CURSORBUSY();
    CURSORRESTORE();
  });
  EXPECT_EQ(outcome.out, "\nReading\nRead\nInput file a.txt:\nOut of 3 characters");
  EXPECT_FALSE(outcome.broke);
  EXPECT_EQ(CurrentExitCode(), kExitSuccess);
}

// The bad-characters code set first is replaced by the stopped code, and the STAT after MSGSTOP
// never runs because the stop throws.
TEST_F(ConsoleServices, StopMessageEndsTheRunWithCodeTwo) {
  SetExitCode(kExitBadCharacters);
  const Outcome outcome = Capture([] {
    MSGSTOP("Cannot go on.", "title");
    STAT("never reached");
  });
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "\nCannot go on.\n");
  EXPECT_TRUE(outcome.broke);
  EXPECT_EQ(CurrentExitCode(), kExitStopped);
}

TEST_F(ConsoleServices, QuietModePrintsNothingButStillStops) {
  SetQuiet(true);
  const Outcome outcome = Capture([] {
    STAT("a");
    STATEND("b");
    MSGINFO("c");
    // Even quiet, the question answers yes here without any standard input to read.
    EXPECT_TRUE(MSGYESNO("Really?"));
    MSGSTOP("d");
  });
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(outcome.broke);
  EXPECT_EQ(CurrentExitCode(), kExitStopped);
}

// "\r\ny\n" answers yes while a lone "\n" answers no, so a leading carriage-return line is passed
// over; empty input and a first NUL byte both answer no.
TEST_F(ConsoleServices, YesNoReadsTheFirstCharacterOfOneAnswer) {
  // clang-format off
  const std::vector<std::pair<std::string, bool>> answers = {
      {"y\n", true}, {"Y\r\n", true}, {"yes\n", true}, {"n\n", false}, {"\n", false},
      {"", false},   {"x\n", false},  {"\r\ny\n", true}, {std::string("\0y", 2), false},
  };
  // clang-format on
  for (const auto& [answer, yes] : answers) {
    StdinText input(answer);
    // Starting from the opposite answer makes a call that never sets the result fail the check.
    bool result = !yes;
    const Outcome outcome = Capture([&] { result = MSGYESNO("Go on?", "title"); });
    EXPECT_EQ(result, yes) << answer;
    EXPECT_EQ(outcome.out, "\nGo on?");
  }
}

// No input is set up, so the answer comes without reading standard input.
TEST_F(ConsoleServices, OkCancelAnswersOkSilently) {
  const Outcome outcome = Capture([] { EXPECT_TRUE(MSGOKCANCEL("Proceed?", "title")); });
  EXPECT_EQ(outcome.out, "");
}

TEST_F(ConsoleServices, DebugListsValuesAndStopsOnNo) {
  StdinText input("n\n");
  const Outcome outcome = Capture([] {
    // Strings are shown in double quotes, or in single quotes when they hold one; a flag as "flag
    // true"; an empty value as "nil". Then "Continue?" is asked, and the "n" answer stops the run.
    MSGDEBUG("State", {{"cText", std::string("ab")},
                       {"cQuoted", std::string("say \"hi\"")},
                       {"nCount", int64_t{-42}},
                       {"nRatio", 2.5},
                       {"lFlag", true},
                       {"xNil", std::monostate{}}});
  });
  EXPECT_EQ(outcome.out,
            "\nState\ncText = \"ab\"\ncQuoted = 'say \"hi\"'\nnCount = -42\nnRatio = 2.5\nlFlag = flag true\n"
            "xNil = nil\nContinue?");
  EXPECT_TRUE(outcome.broke);
  EXPECT_EQ(CurrentExitCode(), kExitStopped);
}

TEST_F(ConsoleServices, DebugGoesOnAfterYes) {
  StdinText input("y\n");
  const Outcome outcome = Capture([] { MSGDEBUG("State", {}); });
  EXPECT_FALSE(outcome.broke);
  EXPECT_EQ(CurrentExitCode(), kExitSuccess);
}

// An empty pipe stands for input that is no terminal; WAITKEY must print nothing and return.
TEST_F(ConsoleServices, WaitNeverBlocksWithoutATerminal) {
  StdinText input("");
  EXPECT_EQ(Capture(WAITKEY).out, "");
}

}  // namespace
}  // namespace veltrana

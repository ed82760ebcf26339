/*
 * Tests how the command-line error handling turns a RuntimeError into its report text and what
 * recovery points do with failures that reach them. ErrorReport is checked against whole report
 * lines built from an error's fields, then against the "Called from" lines that live CallFrame
 * objects add, innermost first. The ConsoleTest cases use Capture to see what a raised
 * text-library error, a foreign C++ exception and a stop print, whether the capture saw a break,
 * and which exit code is left afterwards.
 */
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandError.h"
#include "ConsoleCapture.h"
#include "Tessaron.h"

namespace veltrana {
namespace {

// "???", spelled so that it never reads as a trigraph before "/".
const std::string kUnknown = "?\?\?";

RuntimeError MakeError(const std::function<void(RuntimeError&)>& fill) {
  RuntimeError error;
  fill(error);
  return error;
}

TEST(ErrorReport, WritesTheReportLineFromTheErrorsParts) {
  struct Case {
    RuntimeError error;
    std::string line;
  };
  // As the expected lines show: description and operation are joined by ": "; severity 1 reads
  // "Warning" and an empty description ends the line after "BASE/0 "; with a file name and osCode
  // 5 the line shows the file and "(DOS Error 5)" but not the operation.
  const std::vector<Case> cases = {
      {MakeError([](RuntimeError& e) {
         e.subSystem = "TESSARON";
         e.subCode = 3;
         e.description = "U8INC: Invalid byte";
         e.operation = "Byte position 2";
       }),
       "Error TESSARON/3   U8INC: Invalid byte: Byte position 2"},
      {MakeError([](RuntimeError& e) { e.description = "std::bad_alloc"; }),
       "Error " + kUnknown + "/" + kUnknown + "   std::bad_alloc"},
      {MakeError([](RuntimeError& e) {
         e.severity = 1;
         e.subSystem = "BASE";
         e.subCode = 0;
       }),
       "Warning BASE/0 "},
      {MakeError([](RuntimeError& e) {
         e.osCode = 5;
         e.subSystem = "BASE";
         e.subCode = 2011;
         e.description = "Open error";
         e.fileName = "in.txt";
         e.operation = "FOPEN";
       }),
       "Error BASE/2011   Open error: in.txt (DOS Error 5)"},
  };
  // Every report starts and ends with a line break.
  for (const Case& c : cases) EXPECT_EQ(ErrorReport(c.error), "\n" + c.line + "\n");
}

void Inner(std::string* report) {
  CallFrame frame;
  RuntimeError error;
  error.description = "Inner failed";
  *report = ErrorReport(error);
}

// Outer and Inner each hold a CallFrame, so both frames are active while Inner builds its report.
void Outer(std::string* report) {
  CallFrame frame;
  Inner(report);
}

TEST(ErrorReport, ListsTheActiveCallsInnermostFirst) {
  std::string report;
  Outer(&report);
  const size_t inner = report.find("\nCalled from Inner (");
  const size_t outer = report.find("\nCalled from Outer (");
  ASSERT_NE(inner, std::string::npos) << report;
  ASSERT_NE(outer, std::string::npos) << report;
  EXPECT_LT(inner, outer);
  EXPECT_TRUE(report.ends_with(")\n"));
  // Once Outer returns its frames are destroyed, so no frame is left active.
  EXPECT_EQ(CallFrame::Active().size(), 0u);
}

TEST(CallFrame, NamesTheBareFunctionAndLineOfItsCaller) {
  // The frame records the line it is declared on, which is the next line.
  const unsigned line = __LINE__ + 1;
  const CallFrame frame;
  EXPECT_EQ(frame.name(), "TestBody");
  EXPECT_EQ(frame.line(), line);
}

using CommandErrorHandler = ConsoleTest;

void RaiseLibraryError() {
  CallFrame frame;
  tessaron::UNIRAISEERROR("U8INC", tessaron::UNIERR_UTF8BYTE, 255);
}

TEST_F(CommandErrorHandler, TakesTheTextLibrarysErrorsEvenWhenQuiet) {
  // SetErrorHandler({}) below clears the text library's handler again, so later tests do not run
  // with this one.
  ERRORSYS();
  SetQuiet(true);
  // Another exit code is set first, so the check below shows that the error replaced it.
  SetExitCode(kExitBadCharacters);
  const Outcome outcome = Capture(RaiseLibraryError);
  tessaron::SetErrorHandler({});
  EXPECT_TRUE(outcome.broke);
  EXPECT_EQ(CurrentExitCode(), kExitRuntimeError);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with(
      "\nError TESSARON/3   U8INC: Invalid byte in UTF-8 string: Byte position 255 (0xFF)\nCalled from "
      "RaiseLibraryError ("))
      << outcome.err;
}

TEST_F(CommandErrorHandler, RecoveryPointReportsForeignExceptions) {
  Outcome outcome;
  bool ranToEnd = true;
  // A bad_alloc is reported as "Out of memory" with unknown subsystem and code; RunRecovering
  // gives false, and the capture sees no break because the recovery point absorbed it.
  outcome = Capture([&] { ranToEnd = RunRecovering([] { throw std::bad_alloc(); }); });
  EXPECT_FALSE(ranToEnd);
  EXPECT_FALSE(outcome.broke);
  EXPECT_EQ(outcome.err, "\nError " + kUnknown + "/" + kUnknown + "   Out of memory\n");
  EXPECT_EQ(CurrentExitCode(), kExitRuntimeError);

  outcome = Capture([&] { ranToEnd = RunRecovering([] { throw 42; }); });
  EXPECT_EQ(outcome.err, "\nError " + kUnknown + "/" + kUnknown + "   Unknown exception\n");
}

TEST_F(CommandErrorHandler, RecoveryPointEndsABreakSilently) {
  bool ranToEnd = true;
  // A stop prints only its message, with no "Error" line, and leaves kExitStopped.
  const Outcome outcome = Capture([&] { ranToEnd = RunRecovering([] { MSGSTOP("Stop."); }); });
  EXPECT_FALSE(ranToEnd);
  EXPECT_FALSE(outcome.broke);
  EXPECT_EQ(outcome.err, "\nStop.\n");
  EXPECT_EQ(CurrentExitCode(), kExitStopped);

  EXPECT_TRUE(RunRecovering([] {}));
}

}  // namespace
}  // namespace veltrana

/*
 * Tests the re-encoding converters UNIANSICONV, UNIUTF8 and UNICODEMARK, and the CONVERTPROC
 * dispatcher, on a Sys filled the way the front end fills it. Each test calls Prepare, sets the
 * subtype field the converter reads, runs the converter, then checks the output buffer, output
 * type, fonts, invalid and untranslatable counts, error report and the recorded status calls. The
 * fixture clears the status and stop-message recorders before each test and requires the library
 * error handler to end with no sub-codes.
 */
#include "ReEncoding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CodePieces.h"
#include "FrontEnd.h"
#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "VeltranaConvert.h"

namespace veltrana {

namespace {

using tessaron::Hex;

// A run as the front end prepares it: the type's labels and format, the
// input buffer with its types, counts at 0 and an ANSI error report.
class ReEncoding : public testing::Test {
 protected:
  // The recorders are cleared only once per test, so tests that loop over several cases clear them
  // again for each case.
  void SetUp() override {
    ClearStatusCalls();
    ClearStopMessages();
  }
  // A conversion that raises any library sub-code fails whichever test ran it, even when its own
  // checks pass.
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  // The status helpers below build on sys.cConvType, so they only make sense after Prepare.
  // Prepare leaves nInv, nUnt and cErrBuff alone, which is why the loops reset them themselves.
  void Prepare(int convType, std::string buffer, int inType, int inTypeF) {
    sys.nConvType = convType;
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInBuff = std::move(buffer);
    sys.nInType = inType;
    sys.nInTypeF = inTypeF;
    sys.lInFile = true;
    sys.cInFile = "in.txt";
    sys.nErrType = 1;
  }

  // Completed is a one-element vector so that it can be compared with StatusCalls() whole, or
  // indexed with [0] to end a longer expected sequence.
  std::vector<StatusCall> Completed() const { return {{StatusCall::kStatEnd, sys.cConvType + " completed"}}; }
  StatusCall InProgress() const { return {StatusCall::kStat, sys.cConvType + ": in progress"}; }
  static StatusCall ToArray() { return {StatusCall::kStat, "Converting text to array"}; }
  static StatusCall ToText() { return {StatusCall::kStat, "Converting array to text"}; }

  Sys sys{false};
  tessaron::RecordingHandler libraryErrors;
};

// ---- UNIANSICONV ------------------------------------------------------------

TEST_F(ReEncoding, AnsiTargetWritesMapBytesAndReportsWhatAnsiCannotHold) {
  Prepare(16, Hex("E2 80 9C C3 A9 E0 A4 95"), 3, 1);  // U+201C U+00E9 U+0915
  sys.nAnunType = 1;
  UNIANSICONV(sys);
  EXPECT_EQ(sys.cOutBuff, Hex("93 E9 3F"));
  EXPECT_EQ(sys.nUnt, 1);
  EXPECT_EQ(sys.nInv, 0);
  EXPECT_TRUE(sys.cErrBuff.starts_with("Line 1: ")) << sys.cErrBuff;
  EXPECT_EQ(sys.nOutType, 1);
  EXPECT_FALSE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "Ansi");
  EXPECT_EQ(sys.cInFont, "UDev");
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{ToArray(), InProgress(), Completed()[0]}));
}

TEST_F(ReEncoding, AnsiTargetCountsLinesWithCrLfAsOneBreak) {
  Prepare(16, Hex("61 00 0D 00 0A 00 62 00 15 09 0D 00 0A 00"), 5, 5);  // a CR LF b U+0915 CR LF
  sys.nAnunType = 1;
  UNIANSICONV(sys);
  EXPECT_EQ(sys.cOutBuff, "a\r\nb?\r\n");
  EXPECT_TRUE(sys.cErrBuff.starts_with("Line 2: ")) << sys.cErrBuff;
}

TEST_F(ReEncoding, AnsiTargetReportsUndecodableUnitsAsInvalid) {
  // The first input holds ED A0 80, a UTF-8 encoded surrogate. The second holds 00 D8, a lone
  // UTF-16LE high surrogate. Each gives one "?" counted in nInv, not nUnt.
  for (const auto& [input, inType] : {std::pair{Hex("41 ED A0 80 42"), 3}, std::pair{Hex("41 00 00 D8 42 00"), 5}}) {
    sys.nInv = sys.nUnt = 0;
    Prepare(16, input, inType, inType);
    sys.nAnunType = 1;
    UNIANSICONV(sys);
    EXPECT_EQ(sys.cOutBuff, "A?B") << inType;
    EXPECT_EQ(sys.nInv, 1) << inType;
    EXPECT_EQ(sys.nUnt, 0) << inType;
  }
}

TEST_F(ReEncoding, UnicodeTargetOrAnsiInputConvertsWithoutReport) {
  struct Case {
    const char* name;
    std::string input;
    int inType;
    int anunType;
    std::string output;
    int outType;
    const char* inFont;
  };
  const std::vector<Case> cases = {
      {"ANSI to UTF-8", Hex("93 E9 B5"), 1, 2, Hex("E2 80 9C C3 A9 CE BC"), 3, "Ansi"},
      {"ANSI to UTF-16LE", Hex("41 80"), 1, 3, Hex("41 00 AC 20"), 5, "Ansi"},
      {"ANSI to ANSI through the maps", Hex("41 AD 81"), 1, 1, Hex("41 AD 81"), 1, "Ansi"},
      {"UTF-16LE to UTF-8", Hex("15 09 3D D8 00 DE"), 5, 2, Hex("E0 A4 95 F0 9F 98 80"), 3, "UDev"},
      {"UTF-8 to UTF-16LE", Hex("E0 A4 95"), 3, 3, Hex("15 09"), 5, "UDev"},
  };
  // The recorders are cleared per case so that each case's status sequence is compared alone.
  for (const Case& c : cases) {
    ClearStatusCalls();
    Prepare(16, c.input, c.inType, 1);
    sys.nAnunType = c.anunType;
    UNIANSICONV(sys);
    EXPECT_EQ(sys.cOutBuff, c.output) << c.name;
    EXPECT_EQ(sys.nOutType, c.outType) << c.name;
    // lOutUni is expected to be true exactly when the output type is not 1.
    EXPECT_EQ(sys.lOutUni, c.outType != 1) << c.name;
    EXPECT_EQ(sys.cInFont, c.inFont) << c.name;
    EXPECT_EQ(sys.nInv + sys.nUnt, 0) << c.name;
    EXPECT_EQ(sys.cErrBuff, "") << c.name;
    // With a Unicode target or ANSI input, the status sequence is text-to-array, array-to-text,
    // completion, with no in-progress step, unlike the ANSI-target tests above.
    EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{ToArray(), ToText(), Completed()[0]})) << c.name;
  }
}

// ---- UNIUTF8 ----------------------------------------------------------------

TEST_F(ReEncoding, UnicodeToUnmarkedUtf8HandsTheBytesOnAsAnsi) {
  // The UTF-16LE bytes E9 00 are U+00E9, and C3 A9 is its UTF-8. That output is then labelled type
  // 1 with font "Ansi".
  Prepare(15, Hex("E9 00"), 5, 1);
  sys.nUtf8Type = 1;
  UNIUTF8(sys);
  EXPECT_EQ(sys.cOutBuff, Hex("C3 A9"));
  EXPECT_EQ(sys.nOutType, 1);
  EXPECT_FALSE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "Ansi");
  EXPECT_EQ(sys.cInFont, "UDev");
  // Here the in-progress status comes first, before both conversion steps.
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{InProgress(), ToArray(), ToText(), Completed()[0]}));
}

// A byte that is no UTF-8 becomes U+FFFD and is reported invalid.
TEST_F(ReEncoding, UnmarkedUtf8ToUnicodeReadsTheAnsiBytesAsUtf8) {
  // C3 A9 and E2 80 9C decode to U+00E9 and U+201C. AD alone is the third character, hence
  // "Position 3:".
  Prepare(15, Hex("C3 A9 E2 80 9C AD"), 1, 1);  // the last byte is no UTF-8
  sys.nUtf8Type = 2;
  UNIUTF8(sys);
  // The output is UTF-16LE: E9 00, 1C 20, then FD FF for the replacement character.
  EXPECT_EQ(sys.cOutBuff, Hex("E9 00 1C 20 FD FF"));
  EXPECT_EQ(sys.nOutType, 5);
  EXPECT_TRUE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "UDev");
  EXPECT_EQ(sys.cInFont, "Ansi");
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 0);
  EXPECT_NE(sys.cErrBuff.find("Position 3:"), std::string::npos) << sys.cErrBuff;
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{InProgress(), Completed()[0]}));
}

// Into a Unicode type (type 16), or into unmarked UTF-8 (type 15), input
// that does not decode is reported invalid and written as U+FFFD, whether it
// is UTF-8 or UTF-16LE; a U+FFFD of the input is no bad character, nor is a
// "?" or U+FFFD in an over-long form, which reads as the character it encodes.
TEST_F(ReEncoding, UnicodeTargetsReportWhatDidNotDecode) {
  struct Case {
    const char* name;
    int convType;
    int subtype;  // nAnunType or nUtf8Type
    std::string input;
    int inType;
    std::string output;
    int invalid;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a bad byte into UTF-16", 16, 3, Hex("61 FF 62"), 3, Hex("61 00 FD FF 62 00"), 1},
      {"a bad byte into UTF-8", 16, 2, Hex("61 FF 62"), 3, Hex("61 EF BF BD 62"), 1},
      {"a cut sequence on the second line", 16, 2, Hex("61 0D 0A E0 A4"), 3, Hex("61 0D 0A EF BF BD EF BF BD"), 2},
      {"a U+FFFD of the input", 16, 3, Hex("61 EF BF BD"), 3, Hex("61 00 FD FF"), 0},
      {"half a surrogate pair into UTF-8", 16, 2, Hex("61 00 00 D8 62 00"), 5, Hex("61 EF BF BD 62"), 1},
      {"a lone low surrogate and an odd byte into UTF-16", 16, 3, Hex("00 DC 61 00 62"), 5,
       Hex("FD FF 61 00 FD FF"), 2},
      {"a bad byte of UTF-8 into unmarked UTF-8", 15, 1, Hex("61 FF 62 E0 A4"), 3, Hex("61 EF BF BD 62 EF BF BD EF BF BD"),
       3},
      {"over-long forms of a question mark and of U+FFFD after a cut sequence", 15, 2, Hex("E1 C0 BF 62 F0 8F BF BD"),
       1, Hex("FD FF 3F 00 62 00 FD FF"), 1},
      {"half a surrogate pair into unmarked UTF-8", 15, 1, Hex("3D D8 0D 00 0A 00 62 00"), 5,
       Hex("EF BF BD 0D 0A 62"), 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Prepare keeps counts and the report, so each case starts them from zero here.
    sys.nInv = sys.nUnt = 0;
    sys.cErrBuff.clear();
    Prepare(c.convType, c.input, c.inType, 1);
    // Type 16 reads its subtype from nAnunType through UNIANSICONV; type 15 reads it from
    // nUtf8Type through UNIUTF8.
    if (c.convType == 16) {
      sys.nAnunType = c.subtype;
      UNIANSICONV(sys);
    } else {
      sys.nUtf8Type = c.subtype;
      UNIUTF8(sys);
    }
    EXPECT_EQ(sys.cOutBuff, c.output) << c.name;
    // In "a cut sequence on the second line", E0 A4 gives two replacement characters and counts 2,
    // one for each byte that failed to decode.
    EXPECT_EQ(sys.nInv, c.invalid) << c.name;
    EXPECT_EQ(sys.nUnt, 0) << c.name;
    // A report is expected exactly when at least one unit was invalid.
    EXPECT_EQ(sys.cErrBuff.empty(), c.invalid == 0) << c.name;
  }
}

// Where the output is drained, UTF-8 input is converted a piece of 1 MB at
// a time, each piece ending after a whole unit: with units across the edges
// of the pieces, the drained output, the report and the status texts are
// those of the whole conversion.
TEST_F(ReEncoding, DrainedUnicodeTargetsConvertAsTheWholeText) {
  // The size argument is 1 << 20 = 1,048,576 bytes, the piece size the comment above gives.
  const std::string input = NonStandardUtf8AcrossEdges(std::size_t{1} << 20, 4);
  // The targets are unmarked UTF-8 with subtype 2, and type 16 with subtypes 3 and 2.
  for (const auto& target : {std::pair{15, 2}, std::pair{16, 3}, std::pair{16, 2}}) {
    // Named apart from the pair: Clang 14 takes no structured binding into a lambda.
    const int convType = target.first;
    const int subtype = target.second;
    // The trace shows 152, 163 or 162, the type and subtype run together.
    SCOPED_TRACE(convType * 10 + subtype);
    const auto run = [&](bool drained) {
      ClearStatusCalls();
      // Input type 1 feeds type 15 and input type 3 feeds type 16, as in the tests above.
      Prepare(convType, input, convType == 15 ? 1 : 3, 1);
      sys.nInv = 0;
      sys.cErrBuff.clear();
      (convType == 15 ? sys.nUtf8Type : sys.nAnunType) = subtype;
      std::string output;
      // With a drain set, pieces go to the callback. Whatever stays in cOutBuff is appended
      // afterwards, so both runs compare the complete output.
      if (drained) sys.bOutDrain = [&output](std::string_view piece) { output += piece; };
      convType == 15 ? UNIUTF8(sys) : UNIANSICONV(sys);
      // The drain is cleared so that no later run keeps a callback that refers to this call's
      // local string.
      sys.bOutDrain = nullptr;
      return std::tuple{output + sys.cOutBuff, sys.cErrBuff, sys.nInv, StatusCalls()};
    };
    const auto whole = run(false);
    // More than 4 invalid units ensures the report and count comparison covers real content.
    EXPECT_GT(std::get<2>(whole), 4);
    // The tuple compares output, report, invalid count and status calls all at once.
    EXPECT_EQ(run(true), whole);
  }
}

// ---- UNICODEMARK --------------------------------------------------------------

struct MarkCase {
  const char* name;
  int editType;
  int markType;
  int inType;
  int inTypeF;
  int outType;
};

// This Prepare hides the base one: it fixes type 17 and the buffer "bytes", and clears both
// recorders per case.
class FileMark : public ReEncoding {
 protected:
  void Prepare(const MarkCase& c) {
    ClearStatusCalls();
    ClearStopMessages();
    ReEncoding::Prepare(17, "bytes", c.inType, c.inTypeF);
    sys.nEditType = c.editType;
    sys.nMarkType = c.markType;
  }
};

TEST_F(FileMark, HandsTheBytesOnWithTheTypeOfTheMark) {
  const std::vector<MarkCase> cases = {
      {"add UTF-8 to ANSI", 1, 1, 1, 1, 3},
      {"add UTF-8 to unmarked UTF-8", 1, 1, 3, 1, 3},
      {"add UTF-16LE", 1, 2, 1, 1, 5},
      {"add UTF-16BE", 1, 3, 3, 1, 7},
      {"remove UTF-8 mark", 2, 1, 3, 3, 4},
      {"remove UTF-16LE mark", 2, 1, 5, 5, 6},
      // The text was read little-endian; it goes back to the file's order.
      {"remove UTF-16BE mark", 2, 1, 5, 7, 8},
  };
  for (const MarkCase& c : cases) {
    Prepare(c);
    UNICODEMARK(sys);
    // Only outType 8 swaps each byte pair: "by" becomes "yb", "te" becomes "et", and the odd final
    // "s" stays, giving "ybets".
    EXPECT_EQ(sys.cOutBuff, c.outType == 8 ? "ybets" : "bytes") << c.name;
    EXPECT_EQ(sys.nOutType, c.outType) << c.name;
    EXPECT_TRUE(sys.lOutUni) << c.name;
    EXPECT_EQ(sys.cOutFont, "UDev") << c.name;
    // The input font follows the input type: "Ansi" for type 1, "UDev" otherwise.
    EXPECT_EQ(sys.cInFont, c.inType == 1 ? "Ansi" : "UDev") << c.name;
    EXPECT_EQ(StatusCalls(), Completed()) << c.name;
  }
}

TEST_F(FileMark, StopsWhenTheMarkStateDoesNotFit) {
  const std::vector<MarkCase> cases = {
      {"add to a UTF-8 file with mark", 1, 1, 3, 3, 0},
      {"add to an RTF file", 1, 2, 9, 9, 0},
      {"remove from an ANSI file", 2, 1, 1, 1, 0},
      {"remove from unmarked UTF-8", 2, 1, 3, 1, 0},
  };
  for (const MarkCase& c : cases) {
    Prepare(c);
    // A mismatch must throw RunBreak after exactly one stop message and leave cOutBuff empty.
    EXPECT_THROW(UNICODEMARK(sys), RunBreak) << c.name;
    const std::string expected = c.editType == 1 ? "in.txt is already marked as a Unicode file."
                                                 : "in.txt is not marked as a Unicode file.";
    ASSERT_EQ(StopMessages().size(), 1u) << c.name;
    EXPECT_EQ(StopMessages()[0].text, expected) << c.name;
    EXPECT_EQ(StopMessages()[0].title, "Add or remove Unicode file mark") << c.name;
    EXPECT_EQ(sys.cOutBuff, "") << c.name;
  }
}

TEST_F(FileMark, OfWindowTextGoesByTheBufferType) {
  // With lInFile false and nInTypeF empty, the buffer type 5 decides, giving 6 as when removing a
  // mark from a UTF-16LE file.
  Prepare({"remove from UTF-16LE window text", 2, 1, 5, 1, 6});
  sys.lInFile = false;
  sys.nInTypeF = std::nullopt;
  UNICODEMARK(sys);
  EXPECT_EQ(sys.nOutType, 6);
}

TEST_F(ReEncoding, DispatcherRunsTheFileMarkEditor) {
  Prepare(17, "x", 1, 1);
  sys.nEditType = 1;
  sys.nMarkType = 2;
  // Type 17 through the dispatcher gives the same 5 as the "add UTF-16LE" case run directly.
  CONVERTPROC(sys);
  EXPECT_EQ(sys.nOutType, 5);
}

}  // namespace
}  // namespace veltrana

/*
 * Checks the syllable-count conversion end to end. Each case goes through the fixture's Run, which
 * sets the conversion and its two subtype fields, feeds UTF-16LE input through CONVERTPROC and
 * decodes cOutBuff in whatever form the run chose. The table test checks where segment, verse and
 * total counts land for each place and copy setting. The other tests cover the output form and
 * status messages, the report of characters outside Devanagari, and a long output handed to
 * bOutDrain in pieces. TearDown fails any test that left a library error recorded.
 */
#include "SyllableCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePieces.h"
#include "DevanagariCodes.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// Devanagari code points for the inputs. kJaNukta is the one-code letter that the nukta case sets
// beside kJa followed by kNukta.
constexpr CodePoint kKa = 0x0915;
constexpr CodePoint kKha = 0x0916;
constexpr CodePoint kGa = 0x0917;
constexpr CodePoint kSsa = 0x0937;
constexpr CodePoint kJa = 0x091C;
constexpr CodePoint kJaNukta = 0x095B;
constexpr CodePoint kYa = 0x092F;
constexpr CodePoint kDa = 0x0926;
constexpr CodePoint kVa = 0x0935;
constexpr CodePoint kBa = 0x092C;
constexpr CodePoint kSignAa = 0x093E;
constexpr CodePoint kLetterA = 0x0905;
constexpr CodePoint kSignI = 0x093F;
constexpr CodePoint kDigitOne = 0x0967;
constexpr CodePoint kDigitTwo = 0x0968;

// A run as the front end prepares it: UTF-16LE input, a UTF-8 error report.
class SyllableCount : public testing::Test {
 protected:
  // Status calls are kept outside the fixture, so they are cleared here. That way each test sees
  // only the messages of its own runs.
  void SetUp() override { ClearStatusCalls(); }
  // Any error the library raised during the test fails it here, even one that left the output
  // right.
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  // The subtype fields are set before CONVTYPELABEL and CONVERTFORMAT so those calls see this
  // run's values. nInType is stated rather than detected, matching the UTF-16LE encoding of the
  // input.
  CodePointArray Run(const CodePointArray& input, int place, bool copy) {
    sys.nConvType = 13;
    sys.nSylDType = place;
    sys.lSylCType = copy;
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInBuff = ARRAY2UNICODE(input, FILE_UTF16LE, false);
    sys.nInType = FILE_UTF16LE;
    sys.nErrType = 3;
    CONVERTPROC(sys);
    // The output is decoded with nOutType as the run left it, because the form differs between
    // copying and not copying.
    return UNICODE2ARRAY(sys.cOutBuff, sys.nOutType, false);
  }

  // Shared by every Run within one test, so a second Run sees fields such as bOutDrain that the
  // test set between them.
  Sys sys{false};
  tessaron::RecordingHandler libraryErrors;
};

// The cases use place 1 to count after dandas, 2 after numerals and 3 before line breaks. In the
// double-danda case, ka then danda writes (1 syllables), and kha and ga before the double danda
// write (2 syllables). The verse line then adds these to 3.
struct CountCase {
  const char* name;
  std::vector<Piece> input;
  int place;  // nSylDType
  bool copy;
  std::vector<Piece> output;
};

// clang-format off
const std::vector<CountCase> kCountCases = {
    {"a danda closes a segment; an unfinished verse is written before the total",
     {kKa, kDanda}, 1, true,
     {kKa, " (1 syllables)", kDanda, " (verse 1 syllables)", " (total 1 syllables) "}},
    {"vowel sign, conjunct and independent vowel are one syllable each",
     {kKa, kSignI, kKa, kVirama, kSsa, kLetterA, kDanda}, 1, true,
     {kKa, kSignI, kKa, kVirama, kSsa, kLetterA, " (3 syllables)", kDanda, " (verse 3 syllables)",
      " (total 3 syllables) "}},
    {"a virama takes back only a consonant's count",
     {kLetterA, kVirama, kKa, kZwj, kVirama, kGa, kVirama, kZwnj}, 3, false, {" (total 2 syllables) "}},
    {"a virama after a consonant and its nukta takes back the consonant's count, as after the one-code letter",
     {kJa, kNukta, kVirama, kYa, kSignAa, kDa, kSignAa, kCr, kLf, kJaNukta, kVirama, kYa, kSignAa, kDa, kSignAa, kCr, kLf,
      kKha, kNukta, kNukta, kVirama, kVa, kSignAa, kBa}, 3, false,
     {" (2 syllables) ", kCr, kLf, " (2 syllables) ", kCr, kLf, " (total 6 syllables) "}},
    {"a nukta after a vowel leaves the virama after it with nothing to take back",
     {kLetterA, kNukta, kVirama, kKa}, 3, false, {" (total 2 syllables) "}},
    {"a danda right after a danda writes nothing",
     {kKa, kDanda, kDanda}, 1, true,
     {kKa, " (1 syllables)", kDanda, kDanda, " (verse 1 syllables)", " (total 1 syllables) "}},
    {"a double danda writes the verse of both half-verses",
     {kKa, kDanda, kCr, kLf, kKha, kGa, kDoubleDanda}, 1, true,
     {kKa, " (1 syllables)", kDanda, kCr, kLf, kKha, kGa, " (2 syllables)", " (verse 3 syllables) ", kDoubleDanda,
      " (total 3 syllables) "}},
    {"a line without danda ends the verse count",
     {kKa, kDanda, kCr, kLf, kKha, kCr, kLf, kGa, kDoubleDanda}, 1, false,
     {" (1 syllables)", kCr, kLf, kCr, kLf, " (2 syllables)", " (verse 2 syllables) ", " (total 3 syllables) "}},
    {"numerals close segments",
     {kKa, kKha, kDigitOne, kGa, kDigitTwo}, 2, true,
     {kKa, kKha, " (2 syllables) ", kDigitOne, kGa, " (1 syllables) ", kDigitTwo, " (total 3 syllables) "}},
    {"dandas close nothing when numerals do", {kKa, kDanda, kKha, kDigitOne}, 2, false,
     {" (2 syllables) ", " (total 2 syllables) "}},
    {"line breaks close segments", {kKa, kCr, kLf, kKha}, 3, true,
     {kKa, " (1 syllables) ", kCr, kLf, kKha, " (total 2 syllables) "}},
    {"without copying only counts and line breaks remain", {kKa, kCr, kLf, kKha}, 3, false,
     {" (1 syllables) ", kCr, kLf, " (total 2 syllables) "}},
    {"a lone LF is a line break too", {kKa, kLf, kKha, kLf}, 3, false,
     {" (1 syllables) ", kLf, " (1 syllables) ", kLf, " (total 2 syllables) "}},
    {"an empty text has a total of 0", {}, 1, true, {" (total 0 syllables) "}},
};
// clang-format on

TEST_F(SyllableCount, WritesTheCountsWhereTheSubtypeSays) {
  // All cases run on the same Sys, so state left over from one case would show up as a mismatch in
  // the next. nInv staying 0 shows that no table input holds a character reported as invalid.
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(Codes(c.input), c.place, c.copy), Codes(c.output));
    EXPECT_EQ(sys.nInv, 0);
  }
}

// With copying, the output must be UTF-16LE in the UDev font. The run must send exactly these four
// status messages, in this order.
TEST_F(SyllableCount, SetsTheOutputFormAndReportsItsSteps) {
  Run({kKa}, 1, true);
  EXPECT_EQ(sys.nOutType, FILE_UTF16LE);
  EXPECT_TRUE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "UDev");
  EXPECT_EQ(sys.cInFont, "UDev");
  const std::string label = "Count syllables in Unicode Devanagari text";
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, "Converting text to array"},
                                                    {StatusCall::kStat, label + ": in progress"},
                                                    {StatusCall::kStat, "Converting array to text"},
                                                    {StatusCall::kStatEnd, label + " completed"}}));
  // Same Sys without copying: the form turns to Ansi, so it is chosen on each run from the copy
  // flag.
  Run({kKa}, 1, false);
  EXPECT_FALSE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "Ansi");
}

// 'a' and '(' are counted in nInv and copied through, but they add no syllables: ka gives 1, kha
// and ga give 2, for a total of 3. Positions count code points from the line's start, with kha at
// 1.
TEST_F(SyllableCount, ReportsCharactersOutsideDevanagariWithoutMarkAndGoesOn) {
  // "a" and "(" on the second line; the report shows that line from its start.
  const CodePointArray input = Codes({kKa, kCr, kLf, kKha, "a(", kGa, kCr, kLf});
  EXPECT_EQ(Run(input, 3, true), Codes({kKa, " (1 syllables) ", kCr, kLf, kKha, "a(", kGa, " (2 syllables) ", kCr, kLf,
                                        " (total 3 syllables) "}));
  EXPECT_EQ(sys.nInv, 2);
  EXPECT_EQ(sys.nUnt, 0);
  EXPECT_TRUE(
      sys.cErrBuff.starts_with("Line 2: \xE0\xA4\x96"
                               "a(\xE0\xA4\x97\r\n"
                               "Position 2:  Character \xE2\x80\x9C"
                               "a\xE2\x80\x9D (U+0061) is invalid.\r\n"))
      << sys.cErrBuff;
  EXPECT_NE(sys.cErrBuff.find("Position 3:  Character \xE2\x80\x9C(\xE2\x80\x9D (U+0028) is invalid."),
            std::string::npos);

  // Without copying, the invalid characters drop out with the rest of the text, while the counts
  // stay the same.
  EXPECT_EQ(Run(input, 3, false),
            Codes({" (1 syllables) ", kCr, kLf, " (2 syllables) ", kCr, kLf, " (total 3 syllables) "}));
}

TEST_F(SyllableCount, HandsALongOutputToTheDrainInPiecesThatMakeTheWholeOutput) {
  // 30000 lines of two syllables: far more codes than one piece holds.
  CodePointArray input;
  for (int line = 0; line < 30000; ++line) input.insert(input.end(), {kKa, kSignI, kKha, kCr, kLf});
  // The run without a drain gives the reference output.
  const CodePointArray whole = Run(input, 3, true);

  std::vector<std::string> pieces;
  // With a drain set, the run passes encoded output to the callback in pieces, and the lambda
  // keeps each piece as bytes.
  sys.bOutDrain = [&pieces](std::string_view piece) { pieces.emplace_back(piece); };
  const CodePointArray rest = Run(input, 3, true);
  // Cleared at once, so the Sys holds no callback that refers to the local vector.
  sys.bOutDrain = nullptr;
  EXPECT_GT(pieces.size(), 1u);
  std::string drained;
  for (const std::string& piece : pieces) drained += piece;
  // Whatever stays in cOutBuff after the last piece is appended, so the drained pieces plus that
  // tail must decode to the reference output. rest being empty shows that nothing decodable stayed
  // behind.
  EXPECT_EQ(UNICODE2ARRAY(drained + sys.cOutBuff, FILE_UTF16LE, false), whole);
  EXPECT_EQ(rest, CodePointArray{});
}

}  // namespace
}  // namespace veltrana

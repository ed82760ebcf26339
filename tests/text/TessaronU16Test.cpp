/*
 * Tests the UTF-16 routines for both byte orders: the steppers UL16INC and UB16INC going forward
 * and back, the encoders UL16CHAR and UB16CHAR, reading by index, validity checks, byte swapping
 * and unit-aligned replacement. The fast paths (measures, bulk decode and encode, the plain walk
 * and the writer) are each checked against the stepper or encoder on edge units or random texts.
 * Positions are 1-based byte positions: 0 lies before the text and size+1 just past it. Errors are
 * read from a RecordingHandler made before the calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "RandomPieces.h"
#include "RecordingHandler.h"
#include "TessaronU16.h"

namespace tessaron {
namespace {

// The outputs of one step: where it stopped, the code decoded, the bytes stepped over and whether
// the step met a bad unit.
struct StepResult {
  int64_t position = 0;
  int64_t code = 0;
  int64_t length = 0;
  bool invalid = false;
};

// codeBefore seeds the code, so a test can tell a step that decodes nothing (the code stays 7, as
// in the boundary test) from one that decodes 0.
StepResult Step(ByteOrder order, std::string_view text, int64_t pos, int64_t count, bool validate, bool lRepl = false,
                int64_t codeBefore = 0) {
  StepResult r;
  r.code = codeBefore;
  auto stepper = order == ByteOrder::Little ? UL16INC : UB16INC;
  r.position = stepper(text, pos, count, validate, lRepl, std::nullopt, &r.code, &r.length, &r.invalid);
  return r;
}

constexpr ByteOrder kLE = ByteOrder::Little;
constexpr ByteOrder kBE = ByteOrder::Big;

// Each case makes one step from byte 1. With "3D D8 00 DE" little-endian, units 0xD83D and 0xDE00
// join to 0x1F600 over 4 bytes, so the step ends at 5. A byte-order mark is decoded as 0xFEFF, not
// skipped. A lone odd byte still counts 2 bytes, so "41" ends at 3.
TEST(U16Inc, StepsUnitsAndSurrogatePairsInBothOrders) {
  struct Case {
    ByteOrder order;
    const char* bytes;
    bool validate;
    int64_t length, code;
  };
  // clang-format off
  const Case kCases[] = {
      {kLE, "41 00", true, 2, 0x41},
      {kLE, "3D D8 00 DE", true, 4, 0x1F600},
      {kBE, "D8 3D DE 00", true, 4, 0x1F600},
      {kBE, "09 15", false, 2, 0x915},
      {kLE, "3D D8 41 00", false, 2, 0xD83D},  // plain: a lone surrogate is one unit
      {kLE, "00 DE", false, 2, 0xDE00},
      {kLE, "41", false, 2, -1},  // plain: an odd last byte is the unit -1
      {kLE, "FF FE", true, 2, 0xFEFF},
  };
  // clang-format on
  for (const Case& c : kCases) {
    const StepResult r = Step(c.order, Hex(c.bytes), 1, 1, c.validate);
    EXPECT_EQ(r.length, c.length) << c.bytes;
    EXPECT_EQ(r.position, 1 + c.length) << c.bytes;
    EXPECT_EQ(r.code, c.code) << c.bytes;
  }
}

// Each bad unit raises one error at byte 1, named after the stepper, and the step covers just 2
// bytes even when a second unit follows. "FE FF" read little-endian is 0xFFFE and "FF DB FF DF" is
// the pair 0x10FFFF; both still decode but count as byte errors.
TEST(U16Inc, BadUnitsRaiseTheTwinsErrorAndStepOneUnit) {
  struct Case {
    const char* little;  // the big-endian case is the same text with its pairs swapped
    int error;           // for little-endian; big-endian reports 5 where this is 4
    int64_t code;        // the value decoded, kept when the handler returns
  };
  const Case kCases[] = {
      {"3D D8 41 00", UNIERR_SURROGATE, 0xD83D},
      {"00 DE", UNIERR_UTF16LEBYTE, 0xDE00},
      {"FE FF", UNIERR_UTF16LEBYTE, 0xFFFE},
      {"FF DB FF DF", UNIERR_UTF16LEBYTE, 0x10FFFF},
  };
  for (const Case& c : kCases) {
    for (ByteOrder order : {kLE, kBE}) {
      // Swapping each byte pair turns the little-endian text into the same units big-endian.
      const std::string text = order == kLE ? Hex(c.little) : U16SWAP(Hex(c.little));
      const int error = c.error == UNIERR_UTF16LEBYTE && order == kBE ? UNIERR_UTF16BEBYTE : c.error;
      RecordingHandler recorder;
      const StepResult r = Step(order, text, 1, 1, true);
      ASSERT_EQ(recorder.SubCodes(), std::vector<int>{error}) << c.little;
      EXPECT_EQ(recorder.errors[0].operation, "Byte position 1 (0x1)");
      EXPECT_EQ(recorder.errors[0].description.substr(0, 9), order == kLE ? "UL16INC: " : "UB16INC: ");
      EXPECT_EQ(r.length, 2) << c.little;
      EXPECT_EQ(r.code, c.code) << c.little;
      EXPECT_TRUE(r.invalid);
    }
  }
}

// With replacement a lone high surrogate gives 0xFFFD and stops at 3, so the following 0x41 is
// still read. In "41 00 42" the last odd byte also gives 0xFFFD, yet the position moves two bytes
// to 5. Neither replacement nor plain steps raise anything; only the validating step without
// replacement does.
TEST(U16Inc, ReplacementResumesAtTheNextUnit) {
  RecordingHandler recorder;
  const std::string text = Hex("3D D8 41 00");
  const StepResult first = Step(kLE, text, 1, 1, true, true);
  EXPECT_EQ(first.code, 0xFFFD);
  EXPECT_EQ(first.position, 3);
  EXPECT_TRUE(first.invalid);
  EXPECT_EQ(Step(kLE, text, 3, 1, true, true).code, 0x41);

  const std::string odd = Hex("41 00 42");
  const StepResult oddEnd = Step(kLE, odd, 3, 1, true, true);
  EXPECT_EQ(oddEnd.code, 0xFFFD);
  EXPECT_EQ(oddEnd.position, 5);
  EXPECT_EQ(Step(kLE, odd, 3, 1, false).code, -1);
  EXPECT_TRUE(recorder.errors.empty());

  Step(kLE, odd, 3, 1, true);
  EXPECT_EQ(recorder.SubCodes(), std::vector<int>{UNIERR_UTF16LEBYTE});
}

// The text holds 0x41 at bytes 1-2 and the pair 0x1F600 at 3-6, so 7 is its end. Stepping from 0
// only reaches byte 1, and steps at either end leave the position alone with length 0. Back from
// 7, the whole pair is read, landing on 3. Five steps from 0 go 0, 1, 3, 7 and then stay at 7.
TEST(U16Inc, BoundariesAndBackwardSteps) {
  const std::string text = Hex("41 00 3D D8 00 DE");
  EXPECT_EQ(Step(kLE, text, 0, 1, false, false, 7).code, 7);  // the step to byte 1 decodes nothing
  EXPECT_EQ(Step(kLE, text, 0, 1, true, false, 7).code, 7);
  EXPECT_EQ(Step(kLE, text, 0, 1, false).position, 1);
  EXPECT_EQ(Step(kLE, text, 1, -1, false).position, 0);
  EXPECT_EQ(Step(kLE, text, 0, -1, false).length, 0);
  EXPECT_EQ(Step(kLE, text, 7, 1, true).length, 0);
  EXPECT_EQ(Step(kLE, text, 7, 1, true).position, 7);

  const StepResult pair = Step(kLE, text, 7, -1, false);
  EXPECT_EQ(pair.position, 3);
  EXPECT_EQ(pair.length, 4);
  EXPECT_EQ(pair.code, 0x1F600);
  const StepResult unit = Step(kLE, text, 3, -1, false);
  EXPECT_EQ(unit.position, 1);
  EXPECT_EQ(unit.code, 0x41);
  EXPECT_EQ(Step(kLE, text, 0, 5, false).position, 7);
}

// With replacement 0xFFFE becomes 0xFFFD (FD FF), or the given 0x2A. Without it the surrogate is
// still written as its unit and 0x110000 as four zero bytes.
TEST(U16Char, EncodesUnitsAndSurrogates) {
  EXPECT_EQ(UL16CHAR(0x1F600), Hex("3D D8 00 DE"));
  EXPECT_EQ(UB16CHAR(0x1F600), Hex("D8 3D DE 00"));
  EXPECT_EQ(UL16CHAR(0xFFFE, true), Hex("FD FF"));
  EXPECT_EQ(UB16CHAR(0x0915), Hex("09 15"));
  EXPECT_EQ(UL16CHAR(0xD800, true, 0x2A), Hex("2A 00"));

  RecordingHandler recorder;
  EXPECT_EQ(UL16CHAR(0xD800), Hex("00 D8"));
  EXPECT_EQ(UB16CHAR(0x110000), Hex("00 00 00 00"));
  EXPECT_EQ(UL16CHAR(-1), Hex("FD FF"));
  // The replacement 0xFFFF is itself unusable, so the surrogate 0xDC00 is written as it stands;
  // the four calls raise five errors, the second of them UB16CHAR's.
  EXPECT_EQ(UL16CHAR(0xDC00, true, 0xFFFF), Hex("00 DC"));
  EXPECT_EQ(recorder.SubCodes(), (std::vector<int>{UNIERR_CODEPOINT, UNIERR_CODEPOINT, UNIERR_SUPPLEMENTARY,
                                                   UNIERR_CODEPOINT, UNIERR_REPLACEMENT}));
  EXPECT_EQ(recorder.errors[1].description, "UB16CHAR: Invalid Unicode code point");
}

// The number counts characters unless the third argument is true: index 3 is 0x42 because the pair
// is one character, while byte 3 is where the pair begins. An index past the end gives 0 and
// length 0.
TEST(U16Code, ByIndexOrBytePosition) {
  const std::string text = Hex("41 00 3D D8 00 DE 42 00");
  int64_t length = 0;
  EXPECT_EQ(UL16CODE(text, 2, false, false, std::nullopt, &length), 0x1F600);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(UL16CODE(text, 3), 0x42);
  EXPECT_EQ(UL16CODE(text, 3, true), 0x1F600);
  EXPECT_EQ(UL16CODE(text), 0x41);
  EXPECT_EQ(UB16CODE(U16SWAP(text), 2), 0x1F600);
  EXPECT_EQ(UL16CODE(text, 9, false, false, std::nullopt, &length), 0);
  EXPECT_EQ(length, 0);
}

TEST(U16Validity, WholeTextTests) {
  EXPECT_TRUE(ISUL16(""));
  EXPECT_FALSE(ISUL16(Hex("41 00 42")));
  EXPECT_TRUE(ISUL16(Hex("FF FE 41 00")));
  EXPECT_FALSE(ISUL16(Hex("3D D8")));
  EXPECT_TRUE(ISUB16(Hex("D8 3D DE 00")));
  // Read big-endian, these bytes are units 0x3DD8 and 0x00DE, neither a surrogate.
  EXPECT_TRUE(ISUB16(Hex("3D D8 00 DE")));  // two ordinary units big-endian
  EXPECT_FALSE(ISUB16(Hex("DE 00")));
  EXPECT_EQ(UL16BOM(), Hex("FF FE"));
  EXPECT_EQ(UB16BOM(), Hex("FE FF"));
}

TEST(U16Bytes, SwapAndUnitAlignedReplace) {
  EXPECT_EQ(U16SWAP(Hex("41 00 42 00")), Hex("00 41 00 42"));
  // An odd last byte has no partner and stays where it is.
  EXPECT_EQ(U16SWAP(Hex("41 00 42")), Hex("00 41 42"));
  EXPECT_EQ(U16SWAP(""), "");

  struct Case {
    const char *text, *find, *replacement, *expected;
  };
  // Matches count only at even offsets. "42 43" at offset 1 is skipped, and so is "00 41". In "41
  // 41 41" with the one-byte "41", offset 0 becomes "5A 5A 41 41", offset 2 then matches, then
  // offset 4, giving six bytes of 5A. The third case shows that searching resumes after the
  // inserted text, which never matches again.
  const Case kCases[] = {
      {"41 42 42 43", "42 43", "58 59", "41 42 58 59"},
      {"41 42 43 44", "42 43", "58 59", "41 42 43 44"},
      {"41 00 42 00", "41 00", "41 00 41 00", "41 00 41 00 42 00"},
      // unit boundaries are those of the text as changed so far
      {"41 41 41 41", "41 41", "58", "58 41 41"},
      {"41 00 41 00", "00 41", "", "41 00 41 00"},
      {"58 41 41 41 41", "41 41", "", "58 41 41"},
      {"41 41 41", "41", "5A 5A", "5A 5A 5A 5A 5A 5A"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(U16STRTRAN(Hex(c.text), Hex(c.find), Hex(c.replacement)), Hex(c.expected)) << c.text;
  }
}

// Every pair of edge units in both orders, cut to 1-4 bytes so odd and truncated endings are
// included, must measure alike under the fast scan and the rule version.
TEST(U16Fast, ValidatingMeasureAgreesWithTheRules) {
  const uint16_t kUnits[] = {0x0000, 0x0041, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                             0xE000, 0xFDD0, 0xFDEF, 0xFFFD, 0xFFFE, 0xFFFF};
  for (ByteOrder order : {kLE, kBE}) {
    for (uint16_t first : kUnits) {
      for (uint16_t second : kUnits) {
        const std::string text{static_cast<char>(first & 0xFF), static_cast<char>(first >> 8),
                               static_cast<char>(second & 0xFF), static_cast<char>(second >> 8)};
        for (size_t size = 1; size <= 4; ++size) {
          const std::string piece = text.substr(0, size);
          const auto scan = detail::U16ValidatingMeasure(order, piece, 1);
          const auto rules = detail::U16ValidatingRules(order, piece, 1);
          ASSERT_EQ(scan.length, rules.length);
          ASSERT_EQ(scan.code, rules.code);
          ASSERT_EQ(scan.error, rules.error);
        }
      }
    }
  }
}

// Units and pairs of every kind, lone surrogates among them, and in every
// third round an odd last byte.
std::string RandomUnits(testkit::Random& random, int round) {
  // Read little-endian: a unit, a pair, each lone half, 0xFFFE, 0x0915, the pair 0x10FFFF and
  // 0xE000.
  const char* const kPieces[] = {"41 00", "3D D8 00 DE", "3D D8", "00 DE", "FE FF", "15 09", "FF DB FF DF", "00 E0"};
  std::string text;
  for (size_t i = random() % 10; i > 0; --i) text += Hex(kPieces[random() % std::size(kPieces)]);
  // An odd last byte is added only when round is a multiple of 3.
  if (round % 3 == 0) text += "\x41";
  return text;
}

// The plain measurement must give what a plain step of 0 from a code of 0
// gives at every position, before, inside and past the text.
TEST(U16Fast, PlainMeasureAgreesWithThePlainStep) {
  testkit::Random random(7);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUnits(random, round);
    // From -1 to size+2, so positions before and past the text are checked as well.
    for (int64_t p = -1; p <= static_cast<int64_t>(text.size()) + 2; ++p) {
      const StepResult step = Step(kLE, text, p, 0, false);
      // The -7 seed shows up if the measure leaves its output unwritten.
      int64_t measured = -7;
      ASSERT_EQ(UL16PlainMeasure(text, p, measured), step.length) << round << " " << p;
      ASSERT_EQ(measured, step.code) << round << " " << p;
    }
  }
}

TEST(U16Fast, BulkDecodeAgreesWithSteppingLoop) {
  testkit::Random random(5);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUnits(random, round);
    // Order changes every two rounds and lRepl every round, so all four combinations occur.
    const ByteOrder order = round % 4 < 2 ? kLE : kBE;
    const bool lRepl = round % 2;
    auto stepper = order == kLE ? UL16INC : UB16INC;
    RecordingHandler recorder;
    CodePointArray expected;
    int64_t code = 0;
    for (int64_t p = 1; p <= static_cast<int64_t>(text.size());) {
      // The loop passes no replacement code while the bulk call passes 0xFFFD, and both must still
      // agree.
      p = stepper(text, p, 1, true, lRepl, std::nullopt, &code, nullptr, nullptr);
      expected.push_back(static_cast<int32_t>(code));
    }
    // The loop's errors are kept and cleared, so the bulk call's errors are compared on their own.
    const std::vector<int> loopErrors = recorder.SubCodes();
    recorder.errors.clear();
    CodePointArray bulk;
    U16DecodeAppend(order, text, 1, lRepl, 0xFFFD, bulk);
    ASSERT_EQ(bulk, expected) << round;
    ASSERT_EQ(recorder.SubCodes(), loopErrors) << round;
  }
}

// The bulk encoder works through a long list in blocks: the list repeats its
// cases past several block boundaries, with 4-byte pairs among them.
CodePointArray LongEncoderList() {
  const CodePointArray cases = {0x41, 0, 0xD7FF, 0xD800, 0xE000, 0xFFFE, 0x1F600, 0x110000, -1};
  CodePointArray list;
  while (list.size() < 3000) list.insert(list.end(), cases.begin(), cases.end());
  return list;
}

TEST(U16Fast, BulkEncodeAgreesWithTheEncoder) {
  const CodePointArray list = LongEncoderList();
  for (ByteOrder order : {kLE, kBE}) {
    for (bool lRepl : {false, true}) {
      RecordingHandler recorder;
      // The "pre" prefix checks that the bulk call appends rather than overwrites.
      std::string expected = "pre";
      for (int32_t code : list) expected += order == kLE ? UL16CHAR(code, lRepl) : UB16CHAR(code, lRepl);
      const std::vector<int> encoderErrors = recorder.SubCodes();
      recorder.errors.clear();
      std::string bulk = "pre";
      U16EncodeAppend(order, list, lRepl, std::nullopt, bulk);
      EXPECT_EQ(bulk, expected);
      EXPECT_EQ(recorder.SubCodes(), encoderErrors);
    }
  }
}

// The plain walk must give what the plain stepper gives from byte 1, lone
// surrogates and an odd last byte included.
TEST(U16Fast, PlainWalkAgreesWithThePlainStepper) {
  testkit::Random random(7);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomUnits(random, round);
    for (ByteOrder order : {kLE, kBE}) {
      auto stepper = order == kLE ? UL16INC : UB16INC;
      CodePointArray expected;
      for (int64_t p = 1; p <= static_cast<int64_t>(text.size());) {
        int64_t code = 0;
        p = stepper(text, p, 1, false, false, std::nullopt, &code, nullptr, nullptr);
        expected.push_back(static_cast<int32_t>(code));
      }
      CodePointArray walked;
      const auto onUnit = [&](int32_t code) { walked.push_back(code); };
      if (order == kLE) {
        U16WalkPlain<kLE>(text, onUnit);
      } else {
        U16WalkPlain<kBE>(text, onUnit);
      }
      ASSERT_EQ(walked, expected) << round;
    }
  }
}

// The writer's bytes are those of the encoder with replacement, across its
// chunk edge; the last unit can be looked at and taken back there.
template <ByteOrder kOrder>
void ExpectWriterAgreesWithTheEncoder() {
  const CodePointArray list = LongEncoderList();
  // Since the writer is compared with the replacing encoder, bad codes must come out as 0xFFFD
  // bytes.
  Utf16Writer<kOrder> writer(0);
  std::string expected;
  for (int round = 0; round < 4; ++round) {
    for (const int32_t code : list) {
      writer.Put(code);
      expected += kOrder == kLE ? UL16CHAR(code, true) : UB16CHAR(code, true);
    }
    writer.PutAscii("a\n");
    expected += kOrder == kLE ? Hex("61 00 0A 00") : Hex("00 61 00 0A");
  }
  EXPECT_TRUE(writer.EndsWithUnit('\n'));
  EXPECT_FALSE(writer.EndsWithUnit('a'));
  // Dropping the last unit removes the two bytes of '\n', which leaves 'a' last.
  writer.DropLastUnit();
  expected.resize(expected.size() - 2);
  EXPECT_TRUE(writer.EndsWithUnit('a'));
  EXPECT_EQ(writer.Size(), expected.size());
  EXPECT_EQ(writer.Take(), expected);
}

TEST(U16Fast, WriterAgreesWithTheEncoder) {
  ExpectWriterAgreesWithTheEncoder<kLE>();
  ExpectWriterAgreesWithTheEncoder<kBE>();
}

// The 1500 units of 'A' come before the surrogate. When the raised error throws, they stay in the
// output, but nothing for 0xD800 or 0x42 is added.
TEST(U16Fast, BulkEncodeKeepsOnlyWrittenBytesWhenTheHandlerThrows) {
  // The bad code comes after more than one block of good ones.
  CodePointArray list(1500, 0x41);
  list.push_back(0xD800);
  list.push_back(0x42);
  std::string out = "pre";
  EXPECT_THROW(U16EncodeAppend(ByteOrder::Little, list, false, std::nullopt, out), LibraryException);
  std::string expected = "pre";
  // The explicit length keeps the zero byte of each little-endian unit.
  for (int i = 0; i < 1500; ++i) expected += std::string("A\0", 2);
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace tessaron

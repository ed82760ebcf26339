/*
 * Tests the type-1 conversion from key-scheme or ISCII text to Unicode Devanagari through
 * KEY2UNIDEV and CONVERTPROC. The KeyToUnicode fixture fills a Sys as the front end would: labels
 * and format from CONVTYPELABEL and CONVERTFORMAT, plus the input buffer and its length. It then
 * runs the conversion and reads the UTF-16LE output back as hex code points. The cases cover
 * syllables in each scheme, line breaks and report lines, the copy flag, chunked output, agreement
 * of the rules and scan shapes on random texts, ISCII against a fixture, and a Unicode script
 * scheme. TearDown expects the library error handler to have recorded nothing.
 */
#include "KeyToUnicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CoreAgreement.h"
#include "DevanagariCodes.h"
#include "FrontEnd.h"
#include "HexBytes.h"
#include "KeySchemes.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {

namespace {

using tessaron::Hex;

// These are the key-type numbers passed to Run, where they index sys.aKeyFonts and select the
// scheme.
constexpr int kOstrival = 1;
constexpr int kOstrivalHindi = 2;
constexpr int kWx = 3;
constexpr int kInscript = 4;
constexpr int kPhonetic = 5;
constexpr int kIscii = 6;

// Code points as blank-separated hex numbers ("0915 094D"), so that a
// failure shows what was written.
std::string HexCodes(const tessaron::CodePointArray& list) {
  std::string codes;
  for (const int32_t code : list) {
    char hex[16];
    // Each code is printed with at least four upper-case hex digits, so 0x915 reads "0915" and
    // 0x1CD9 reads "1CD9". Sixteen bytes are enough for any 32-bit value.
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
    if (!codes.empty()) codes += ' ';
    codes += hex;
  }
  return codes;
}

std::string ReadFixture(const std::string& name) {
  // The fixture is read in binary mode so that line ends and bytes above 127 arrive unchanged. A
  // missing file yields an empty string.
  std::ifstream in(std::string(VELTRANA_CONVERT_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A type-1 run as the front end prepares it: the labels and the input form
// of the scheme, the ANSI input buffer with its length, counts at 0 and an
// ANSI error report.
class KeyToUnicode : public testing::Test {
 protected:
  // Status calls and stop messages are recorded globally, so each test starts with none.
  void SetUp() override {
    ClearStatusCalls();
    ClearStopMessages();
  }
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  void Run(int keyType, const std::string& input, bool copy = false, CoreShape shape = CoreShape::kScan) {
    // Sys is rebuilt on each Run so that counts, buffers and the error report of an earlier run in
    // the same test do not carry over.
    sys = Sys{false};
    sys.nConvType = 1;
    sys.nKeyType = keyType;
    sys.cKeyFont = sys.aKeyFonts[keyType];
    // With the copy flag on, a byte that starts no key is copied. With it off, the byte is marked
    // "?" and reported.
    sys.lKeyCType = copy;
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInBuff = input;
    sys.nInLen = static_cast<int64_t>(input.size());
    sys.nInType = FILE_ANSI;
    sys.cInFile = "in.txt";
    sys.nErrType = 1;
    KEY2UNIDEV(sys, shape);
  }

  // The UTF-16LE output is turned back into code points and then into hex.
  std::string Output() const { return HexCodes(UNICODE2ARRAY(sys.cOutBuff, FILE_UTF16LE, false)); }

  Sys sys{false};
  tessaron::RecordingHandler libraryErrors;
};

struct DecodeCase {
  const char* name;
  int keyType;
  std::string input;
  std::string codes;
};

TEST_F(KeyToUnicode, KeySchemesBuildSyllables) {
  const std::vector<DecodeCase> cases = {
      {"consonant without vowel keeps its virama", kOstrival, "kSa", "0915 094D 0937"},
      {"vowel key replaces the virama", kOstrival, "kama", "0915 092E"},
      {"vowel sign", kOstrival, "kA", "0915 093E"},
      {"lone consonant", kOstrival, "k", "0915 094D"},
      {"word-final virama before a blank", kOstrival, "kam ", "0915 092E 094D 0020"},
      {"Hindi drops the word-final virama", kOstrivalHindi, "kam ", "0915 092E 0020"},
      {"Hindi drops it at the end of the text", kOstrivalHindi, "kam", "0915 092E"},
      {"explicit virama adds a second one", kOstrival, "k=", "0915 094D 094D"},
      {"Hindi keeps the explicit virama", kOstrivalHindi, "k=", "0915 094D"},
      {"independent vowels at a syllable start", kOstrival, "aki", "0905 0915 093F"},
      {"longest key wins", kOstrival, "khai", "0916 0948"},
      {"separator splits a digraph", kOstrival, "k\\ha", "0915 094D 0939"},
      {"consonant with nukta key", kOstrival, "k*a", "0958"},
      {"nukta goes before the virama", kOstrival, "s*a", "0938 093C"},
      {"virama with ZWNJ stays in the syllable", kOstrival, "k:Sa", "0915 094D 200C 0937"},
      {"marker takes the vowel as a sign", kOstrival, "[dv]e", "200B 0947"},
      {"modifier after a vowel", kOstrival, "kaM", "0915 0902"},
      {"named sign", kOstrival, "[n14]", "A830"},
      {"six-byte key", kOstrival, "[ykss]", "1CD9"},
      {"WX three-byte key", kWx, "lY+", "0934"},
      {"WX keys are whole characters", kWx, "kA", "0915 093E"},
      {"WX longest key", kWx, "kaA", "0915 0906"},
      {"Inscript conjunct", kInscript, "&", "0915 094D 0937"},
      {"Inscript virama then RA", kInscript, "#", "094D 0930"},
      {"Inscript RA then virama", kInscript, "$", "0930 094D"},
      {"Inscript keys for KSSA", kInscript, "kd<", "0915 094D 0937"},
      {"Inscript short O", kInscript, "~`", "0912 094A"},
      {"Phonetic keys for KSSA", kPhonetic, "kfx", "0915 094D 0937"},
      // Nukta and virama: the nukta alone after a consonant without virama.
      {"Inscript nukta key adds no virama", kInscript, ";]", "091A 093C"},
      {"WX nukta key adds no virama", kWx, "c+", "091A 093C"},
      {"Ostrival nukta key after a vowel adds no virama", kOstrival, "a*", "0905 093C"},
      {"Ostrival nukta key after a consonant goes before its virama", kOstrival, "c*", "091A 093C 094D"},
      // Explicit and soft halant forms keep their virama in every scheme.
      {"WX explicit halant", kWx, "k__", "0915 094D 200C"},
      {"WX soft halant", kWx, "k_+", "0915 094D 200D"},
      {"Inscript explicit halant", kInscript, "kdd", "0915 094D 200C"},
      {"Inscript soft halant", kInscript, "kd]", "0915 094D 200D"},
      {"Ostrival explicit halant has one virama", kOstrival, "k:", "0915 094D 200C"},
      {"Ostrival soft halant has one virama", kOstrival, "k;", "0915 094D 200D"},
  };
  // Every case also expects no invalid count, since each input consists of keys only.
  for (const DecodeCase& c : cases) {
    Run(c.keyType, c.input);
    EXPECT_EQ(Output(), c.codes) << c.name;
    EXPECT_EQ(sys.nInv, 0) << c.name;
  }
}

// CR LF, a lone CR, a lone LF and a form feed each become CR LF. The Hindi run also drops the
// virama of m before the break.
TEST_F(KeyToUnicode, EveryLineBreakIsWrittenAsCrLf) {
  Run(kOstrival, "a\r\ni\ru\ne\fo");
  EXPECT_EQ(Output(), "0905 000D 000A 0907 000D 000A 0909 000D 000A 090F 000D 000A 0913");
  Run(kOstrivalHindi, "kam\r\n");
  EXPECT_EQ(Output(), "0915 092E 000D 000A");
}

TEST_F(KeyToUnicode, KeySchemeLineBreaksCountLinesForTheReport) {
  Run(kOstrival, "a\r\n%\r%\n%\f%");
  EXPECT_EQ(sys.nInv, 4);
  size_t from = 0;
  for (const char* line : {"Line 2: %", "Line 3: %", "Line 4: %", "Line 5: %"}) {
    from = sys.cErrBuff.find(line, from);
    ASSERT_NE(from, std::string::npos) << line << "\n" << sys.cErrBuff;
    // The position line is expected to begin right after the newline that ends the "Line n:" line.
    EXPECT_EQ(sys.cErrBuff.find("Position 1:  Character \"%\" (0x25) is invalid.", from),
              sys.cErrBuff.find('\n', from) + 1)
        << line;
  }
}

TEST_F(KeyToUnicode, UnmatchedByteIsReportedWithItsLineAndPosition) {
  Run(kOstrival, "ai\r\nu%");
  EXPECT_EQ(Output(), "0910 000D 000A 0909 003F");
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 0);
  EXPECT_TRUE(sys.cErrBuff.starts_with("Line 2: u%\r\nPosition 2:  Character \"%\" (0x25) is invalid.\r\n"))
      << sys.cErrBuff;
}

// With copy on, the unmatched byte is written as a character, ends the pending syllable and goes
// unreported. With copy off, it becomes "?" inside the pending syllable, so the following "a" adds
// no independent vowel, and it is reported.
TEST_F(KeyToUnicode, CopyFlagDecidesBetweenCopyAndMark) {
  struct CopyCase {
    const char* name;
    std::string input;
    bool copy;
    std::string codes;
    int invalid;
  };
  const std::vector<CopyCase> cases = {
      {"copied as its character", "%", true, "0025", 0},
      {"marked and reported", "%", false, "003F", 1},
      {"a byte above 127 is read as ANSI text", Hex("93"), true, "201C", 0},
      {"a byte above 127 is reported", Hex("93"), false, "003F", 1},
      {"a copy ends the pending syllable", "k%a", true, "0915 094D 0025 0905", 0},
      {"the mark joins the pending syllable", "k%a", false, "0915 094D 003F", 1},
  };
  for (const CopyCase& c : cases) {
    Run(kOstrival, c.input, c.copy);
    EXPECT_EQ(Output(), c.codes) << c.name;
    EXPECT_EQ(sys.nInv, c.invalid) << c.name;
    // The error report must be empty exactly when nothing is invalid.
    EXPECT_EQ(sys.cErrBuff.empty(), c.invalid == 0) << c.name;
  }
}

// The output is gathered in chunks: a long text crosses their edges at
// varying places within its words, now and then with a virama that a vowel
// sign takes back right there.
TEST_F(KeyToUnicode, LongTextDecodesLikeItsWords) {
  // Each word is decoded alone first. Its 5003-fold repetition must then decode to the word's
  // output repeated 5003 times, even though the text crosses chunk edges.
  const std::vector<std::pair<int, std::string>> words = {
      {kOstrival, "kSa s*a k:Sa kam k= kA "}, {kOstrivalHindi, "dharm karma "}, {kInscript, "kd< & $ "}};
  for (const auto& [keyType, word] : words) {
    Run(keyType, word);
    const std::string wordOutput = sys.cOutBuff;
    std::string text;
    std::string expected;
    for (int n = 0; n < 5003; ++n) {
      text += word;
      expected += wordOutput;
    }
    Run(keyType, text);
    EXPECT_EQ(sys.cOutBuff, expected) << word;
  }
}

// Random runs of keys of each scheme's table, with now and then a byte that
// starts no key: the scan writes and reports what the rules do, with the
// copy flag off and on.
TEST_F(KeyToUnicode, ScanAgreesWithTheRules) {
  // The fixed seed 19 makes the random texts the same on every run.
  Random random(19);
  for (const int keyType : {kOstrival, kOstrivalHindi, kWx, kInscript, kPhonetic}) {
    const KeyTable table = std::get<KeyTableProvider>(KeySchemeOf(keyType).decoding)();
    // Kind 0 holds every key of the table and kind 1 every single byte 0 to 255. The {49, 1}
    // beside them sets how the two kinds are mixed.
    PieceKinds<std::string> pieces{{{}, {}}, {49, 1}};
    for (const Key& key : KeysOf(table)) pieces.kinds[0].push_back(std::get<std::string>(key));
    for (int byte = 0; byte < 256; ++byte) pieces.kinds[1].push_back(std::string(1, static_cast<char>(byte)));
    std::vector<std::string> texts = AgreementTexts(pieces, random, {});
    for (int round = 0; round < 20; ++round) texts.push_back(pieces.Make(random, 9000));
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(testing::Message() << "key type " << keyType << (copy ? ", copying" : ""));
      // readBy returns, for one core shape, a reader that runs the whole conversion and collects
      // the output, both counts and the report. The rules shape and the scan shape must agree on
      // all four. The inner lambda copies shape but refers to keyType, copy and the fixture by
      // reference.
      const auto readBy = [&](CoreShape shape) {
        return [&, shape](const std::string& text) {
          Run(keyType, text, copy, shape);
          return RunResult{sys.cOutBuff, sys.nInv, sys.nUnt, sys.cErrBuff};
        };
      };
      ExpectAgreement(texts, readBy(CoreShape::kRules), readBy(CoreShape::kScan));
    }
  }
}

// "ka" yields a single UTF-16LE code unit with no virama. The status calls must be exactly one
// progress message followed by one completion message.
TEST_F(KeyToUnicode, SetsTheOutputAndReportsProgress) {
  Run(kOstrival, "ka");
  EXPECT_EQ(sys.cInFont, "Ansi");
  EXPECT_TRUE(sys.lOutUni);
  EXPECT_EQ(sys.nOutType, FILE_UTF16LE);
  EXPECT_EQ(sys.cOutFont, "UDev");
  EXPECT_EQ(sys.cOutBuff, Hex("15 09"));
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, sys.cConvType + ": in progress"},
                                                    {StatusCall::kStatEnd, sys.cConvType + " completed"}}));
}

TEST_F(KeyToUnicode, EmptyInputGivesEmptyOutput) {
  // Both a key scheme and ISCII must leave the output buffer empty for empty input.
  for (const int keyType : {kOstrival, kIscii}) {
    Run(keyType, "");
    EXPECT_EQ(sys.cOutBuff, "") << keyType;
  }
}

TEST_F(KeyToUnicode, IsciiDecodesByteByByte) {
  struct IsciiCase {
    const char* name;
    std::string bytes;
    std::string codes;
  };
  // Unlike the key schemes, ISCII writes line breaks as they are instead of turning them into CR
  // LF, as the last case shows.
  const std::vector<IsciiCase> cases = {
      {"nukta form", Hex("B3 E9"), "0958"},
      {"plain letter before another", Hex("B3 B4"), "0915 0916"},
      {"halant at the end", Hex("B3 E8"), "0915 094D"},
      {"soft halant", Hex("B3 E8 E9 D6"), "0915 094D 200D 0937"},
      {"explicit halant", Hex("B3 E8 E8 D6"), "0915 094D 200C 0937"},
      {"EXT with two values", Hex("F0 B7"), "0951 0952"},
      {"EXT after the visarga form", Hex("F0 A1"), "0903 1CE2"},
      {"EXT consumes a byte without values", Hex("F0 41 A4"), "0905"},
      {"EXT at the end", Hex("A4 F0"), "0905"},
      {"bytes outside ISCII-91", Hex("91 92"), "0965 0970"},
      {"danda with nukta is avagraha", Hex("EA E9"), "093D"},
      {"ASCII is copied", Hex("41 09 7E"), "0041 0009 007E"},
      {"line breaks are written as they are", Hex("A4 0D 0A A5 0D A6 0A A7 0C"),
       "0905 000D 000A 0906 000D 0907 000A 0908 000C"},
  };
  for (const IsciiCase& c : cases) {
    Run(kIscii, c.bytes);
    EXPECT_EQ(Output(), c.codes) << c.name;
    EXPECT_EQ(sys.nInv, 0) << c.name;
  }
}

TEST_F(KeyToUnicode, IsciiInvalidByteIsReportedOrCopiedAsAnsi) {
  Run(kIscii, Hex("A4 0D 0A EB"));
  EXPECT_EQ(Output(), "0905 000D 000A 003F");
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_NE(sys.cErrBuff.find("Line 2: "), std::string::npos) << sys.cErrBuff;
  EXPECT_NE(sys.cErrBuff.find("Position 1:  Character \"\xEB\" (0xEB) is invalid."), std::string::npos) << sys.cErrBuff;

  // With copy on, both bytes are copied as ANSI characters and nothing counts as invalid.
  Run(kIscii, Hex("EB 93"), true);
  EXPECT_EQ(Output(), "00EB 201C");
  EXPECT_EQ(sys.nInv, 0);
}

TEST_F(KeyToUnicode, IsciiCountsCrLfAsOneLine) {
  Run(kIscii, Hex("0D 0A EB 0D EB 0A EB 0C EB"));
  EXPECT_EQ(sys.nInv, 4);
  size_t from = 0;
  for (const char* line : {"Line 2: ", "Line 3: ", "Line 4: ", "Line 5: "}) {
    from = sys.cErrBuff.find(line, from);
    EXPECT_NE(from, std::string::npos) << line << "\n" << sys.cErrBuff;
  }
}

// The canonical decomposition of the four nukta letters that ICU writes as
// base letter and nukta when they are spelt with the ISCII nukta.
tessaron::CodePointArray DecomposeNuktaLetters(const tessaron::CodePointArray& list) {
  // Each pair holds a precomposed letter and its base letter. Any other code passes through
  // unchanged.
  const std::vector<std::pair<int32_t, int32_t>> kBases = {
      {0x0929, 0x0928}, {0x0931, 0x0930}, {0x0934, 0x0933}, {0x095F, 0x092F}};
  tessaron::CodePointArray decomposed;
  for (const int32_t code : list) {
    const auto base = std::ranges::find(kBases, code, &std::pair<int32_t, int32_t>::first);
    if (base == kBases.end()) {
      decomposed.push_back(code);
    } else {
      // Writing the base letter followed by kNukta makes both sides compare in the same decomposed
      // form, whichever form a decoder chose for these letters.
      decomposed.insert(decomposed.end(), {base->second, kNukta});
    }
  }
  return decomposed;
}

TEST_F(KeyToUnicode, IsciiAgreesWithAnIndependentDecoder) {
  const std::string iscii = ReadFixture("iscii91-letters.isc");
  // This guards against a missing fixture, which ReadFixture returns as an empty string.
  ASSERT_FALSE(iscii.empty());
  Run(kIscii, iscii);
  const tessaron::CodePointArray expected = UNICODE2ARRAY(ReadFixture("iscii91-letters.utf8"), FILE_UTF8, false);
  EXPECT_EQ(HexCodes(DecomposeNuktaLetters(UNICODE2ARRAY(sys.cOutBuff, FILE_UTF16LE, false))),
            HexCodes(DecomposeNuktaLetters(expected)));
  EXPECT_EQ(sys.nInv, 0);
}

// A script scheme's text comes as UTF-16LE and goes out as UTF-8; a
// character that no row reads is reported and leaves "?".
TEST_F(KeyToUnicode, UnicodeScriptSchemesReadUnicodeAndWriteUtf8) {
  // Key type 7 is set up by hand because Run fills in ANSI input. CONVERTFORMAT is expected to
  // mark this scheme's input as Unicode.
  sys.nConvType = 1;
  sys.nKeyType = 7;
  sys.cKeyFont = sys.aKeyFonts[7];
  CONVTYPELABEL(sys);
  CONVERTFORMAT(sys);
  EXPECT_EQ(sys.lInUni, true);
  // The scheme reads the first two code points, while the fourth is read by no row. That one alone
  // counts as invalid and becomes "?"; the blank and the CR LF pass through.
  sys.cInBuff = ARRAY2UNICODE({0x0995, 0x09AE, 0x0020, 0x0078, 0x000D, 0x000A}, FILE_UTF16LE, false);
  sys.nInType = FILE_UTF16LE;
  sys.cInFile = "in.txt";
  sys.nErrType = FILE_UTF8;
  CONVERTPROC(sys);
  EXPECT_EQ(sys.cOutBuff, "\xE0\xA4\x95\xE0\xA4\xAE ?\r\n");
  EXPECT_EQ(sys.nInv, 1);
  // After the run the input type reads FILE_UTF8 as well, like the output type.
  EXPECT_EQ(sys.nInType, FILE_UTF8);
  EXPECT_EQ(sys.nOutType, FILE_UTF8);
  EXPECT_TRUE(sys.lOutUni);
  EXPECT_EQ(sys.cInFont, "UBen");
  EXPECT_EQ(sys.cOutFont, "UDev");
  EXPECT_EQ(StatusCalls(), (std::vector<StatusCall>{{StatusCall::kStat, sys.cConvType + ": in progress"},
                                                    {StatusCall::kStatEnd, sys.cConvType + " completed"}}));
}

// CONVERTPROC dispatches on nConvType. With no key type set beyond the fixture's Sys, "ka" gives
// the same bytes as the Ostrival run.
TEST_F(KeyToUnicode, DispatcherRunsTypeOne) {
  EXPECT_TRUE(HasConversionRoutine(1));
  sys.nConvType = 1;
  CONVTYPELABEL(sys);
  sys.cInBuff = "ka";
  sys.nInLen = 2;
  CONVERTPROC(sys);
  EXPECT_EQ(sys.cOutBuff, Hex("15 09"));
}

}  // namespace
}  // namespace veltrana

// UNIDEV2KEY: the text of each key scheme and of ISCII, the bad codes with
// their marks and lines, the stop for the script schemes, and round trips
// through KEY2UNIDEV.
#include "UnicodeToKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CoreAgreement.h"
#include "FrontEnd.h"
#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {

namespace {

using tessaron::CodePointArray;
using tessaron::Hex;

enum KeyType : int { kOstrival = 1, kOstrivalHindi, kWx, kInscript, kPhonetic, kIscii };

// A type-2 run as the front end prepares it: labels, format, the input as
// UTF-16LE text and a UTF-8 error report.
class UnicodeToKey : public testing::Test {
 protected:
  void SetUp() override {
    ClearStatusCalls();
    ClearStopMessages();
  }
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  // `text` is UTF-16LE, or of the file type `inType`.
  void Run(int keyType, bool copy, std::string text, CoreShape shape = CoreShape::kScan, int inType = FILE_UTF16LE) {
    sys.nConvType = 2;
    sys.nKeyType = keyType;
    sys.lKeyCType = copy;
    sys.cKeyFont = sys.aKeyFonts[keyType];
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInBuff = std::move(text);
    sys.nInType = inType;
    sys.cInFile = "in.txt";
    sys.nErrType = FILE_UTF8;
    if (shape == CoreShape::kRules) {
      UNIDEV2KEY(sys, shape);
    } else {
      CONVERTPROC(sys);
    }
  }
  void Run(int keyType, bool copy, const CodePointArray& codes, CoreShape shape = CoreShape::kScan) {
    Run(keyType, copy, ARRAY2UNICODE(codes, FILE_UTF16LE, false), shape);
  }

  Sys sys{false};
  tessaron::RecordingHandler libraryErrors;
};

struct Case {
  std::string name;
  int keyType;
  bool copy;
  CodePointArray codes;
  std::string expected;
  int invalid = 0;
  int untransformable = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UnicodeToKeyCases : public UnicodeToKey, public testing::WithParamInterface<Case> {};

TEST_P(UnicodeToKeyCases, WritesTheSchemeText) {
  const Case& c = GetParam();
  Run(c.keyType, c.copy, c.codes);
  EXPECT_EQ(sys.cOutBuff, c.expected);
  EXPECT_EQ(sys.nInv, c.invalid);
  EXPECT_EQ(sys.nUnt, c.untransformable);
}

const CodePointArray kKa = {0x0915};
const CodePointArray kKaPlusYaNukta = {0x092F, 0x093C, 0x093E};
const CodePointArray kKaViramaZwnj = {0x0915, 0x094D, 0x200C};

// clang-format off
const std::vector<Case> kCases = {
    // Ostrival syllables and the separator rule.
    {"ostrival cluster with vowel sign", kOstrival, false, {0x0915, 0x094D, 0x0937, 0x093E}, "kSA"},
    {"ostrival consonant alone takes a", kOstrival, false, kKa, "ka"},
    {"ostrival virama before blank", kOstrival, false, {0x0915, 0x094D, 0x20}, "k "},
    {"ostrival separator between k and h", kOstrival, false, {0x0915, 0x094D, 0x0939}, "k\\ha"},
    {"ostrival separator between a and i", kOstrival, false, {0x0905, 0x0907}, "a\\i"},
    {"ostrival modifier closes the syllable", kOstrival, false, {0x0915, 0x093E, 0x0902, 0x0916}, "kAMkha"},
    {"ostrival visarga before j is separated", kOstrival, false, {0x0915, 0x0903, 0x091C}, "kaH\\ja"},
    {"ostrival two anusvaras stay two", kOstrival, false, {0x0915, 0x0902, 0x0902}, "kaM\\M"},
    {"ostrival two dandas stay two", kOstrival, false, {0x0964, 0x0964}, ".\\."},
    {"ostrival rupee sign before s stays apart", kOstrival, false, {0x20B9, 0x0938}, "R\\sa"},
    {"ostrival nukta consonant takes its vowel sign", kOstrival, false, {0x091C, 0x093C, 0x093F}, "j*i"},
    {"ostrival nukta consonant alone", kOstrival, false, {0x0921, 0x093C, 0x20}, "D*a "},
    {"ostrival double virama", kOstrival, false, {0x0915, 0x094D, 0x094D}, "k="},
    {"ostrival follower ya nukta", kOstrival, false, kKaPlusYaNukta, "y*A"},
    {"ostrival virama zwnj", kOstrival, false, kKaViramaZwnj, "k:"},
    {"ostrival virama zwj", kOstrival, false, {0x0915, 0x094D, 0x200D, 0x0937}, "k;Sa"},
    {"ostrival marker stands for a consonant", kOstrival, false, {0x200B, 0x0947}, "[dv]e"},
    {"ostrival line breaks become CR LF", kOstrival, false, {0x0915, 0x0D, 0x0A, 0x0916, 0x0A}, "ka\r\nkha\r\n"},
    {"ostrival named sign", kOstrival, false, {0x0951, 0x1CD0}, "|[stk]"},
    // Bad codes.
    {"vowel sign at the start is invalid and written", kOstrival, false, {0x093E}, "?A", 1, 0},
    {"vowel sign at the start is reported also with the copy flag: ASCII cannot hold it", kOstrival, true, {0x093E},
     "?A", 1, 0},
    {"text ending untransformable ends with the mark", kOstrival, false, {0x0915, 0x00E9}, "ka?", 0, 1},
    {"untransformable ASCII is copied", kOstrival, true, {0x26, 0x0915}, "&ka"},
    {"untransformable above ASCII is reported also with the copy flag", kOstrival, true, {0x00E9, 0x0100}, "??", 0,
     2},
    {"a mark stays before the blank after it", kOstrival, false, {0x0915, 0x00E9, 0x20, 0x0916}, "ka? kha", 0, 1},
    {"a mark at the start stays before the blank", kOstrival, false, {0x00E9, 0x20, 0x0915}, "? ka", 0, 1},
    {"marks of ASCII letters stay before the blank", kOstrival, false, {0x61, 0x62, 0x63, 0x20, 0x0915}, "??? ka", 0,
     3},
    {"marks stay between the words where their characters stood", kOstrival, false,
     {0x0930, 0x093E, 0x092E, 0x20, 0x4E2D, 0x2C, 0x20, 0x0915, 0x0943, 0x0937, 0x094D, 0x0923}, "rAma ?? kqSNa", 0,
     2},
    {"copied characters and marks keep the order of the input", kOstrival, true, {0x61, 0x00E9, 0x20, 0x62, 0x0915},
     "a? bka", 0, 1},
    {"first code past the Devanagari block has no row", kOstrival, false, {0x097C, 0x0980}, "j^a?", 0, 1},
    {"empty input", kOstrival, false, {}, ""},
    // Ostrival Hindi.
    {"hindi word-final consonant takes no a", kOstrivalHindi, false, {0x0915, 0x092E, 0x20}, "kam "},
    {"hindi one-consonant word keeps its a", kOstrivalHindi, false, {0x0915, 0x20}, "ka "},
    {"hindi final virama is written", kOstrivalHindi, false, {0x0915, 0x094D, 0x20}, "k= "},
    {"hindi word-final cluster keeps its a", kOstrivalHindi, false, {0x0915, 0x094D, 0x0924, 0x20}, "kta "},
    {"hindi final consonant at the end of text", kOstrivalHindi, false, {0x0915, 0x092E}, "kam"},
    // WX, Inscript, Phonetic.
    {"wx follower ya nukta", kWx, false, kKaPlusYaNukta, "y+A"},
    {"inscript follower ya nukta", kInscript, false, kKaPlusYaNukta, "?e"},
    {"wx virama zwnj", kWx, false, kKaViramaZwnj, "k__"},
    {"inscript virama zwnj", kInscript, false, kKaViramaZwnj, "kdd"},
    {"wx has no separator", kWx, false, {0x0915, 0x094D, 0x0939, 0x093E}, "k_hA"},
    {"inscript short o and its sign", kInscript, false, {0x0912, 0x0915, 0x094A}, "~k`"},
    {"inscript cluster", kInscript, false, {0x0915, 0x094D, 0x0937}, "kd<"},
    {"inscript ra virama is one token", kInscript, false, {0x0930, 0x094D, 0x0915}, "$k"},
    {"inscript virama ra is one token", kInscript, false, {0x0915, 0x094D, 0x0930}, "k#"},
    {"phonetic cluster", kPhonetic, false, {0x0915, 0x094D, 0x0937}, "kfx"},
    {"phonetic copies punctuation", kPhonetic, false, {0x28, 0x0915, 0x29}, "(k)"},
    {"wx untransformable", kWx, false, {0x0915, 0x0951}, "k?", 0, 1},
    // ISCII.
    {"iscii virama zwj", kIscii, false, {0x0915, 0x094D, 0x200D}, Hex("B3 E8 E9")},
    {"iscii virama zwnj", kIscii, false, {0x0915, 0x094D, 0x200C}, Hex("B3 E8 E8")},
    {"iscii CR LF once", kIscii, false, {0x0D, 0x0A}, Hex("0D 0A")},
    {"iscii lone LF", kIscii, false, {0x0A}, Hex("0D 0A")},
    {"iscii lone CR", kIscii, false, {0x0D}, Hex("0D 0A")},
    {"iscii double danda", kIscii, false, {0x0965}, Hex("EA EA")},
    {"iscii nukta forms", kIscii, false, {0x0958, 0x0950, 0x093D}, Hex("B3 E9 A1 E9 EA E9")},
    {"iscii digits and ASCII", kIscii, false, {0x0966, 0x41, 0x096F}, Hex("F1 41 FA")},
    {"iscii visarga with its Vedic follower", kIscii, false, {0x0903, 0x1CE2}, Hex("F0 A1")},
    {"iscii visarga alone", kIscii, false, {0x0903, 0x0915}, Hex("A3 B3")},
    {"iscii udatta anudatta pair", kIscii, false, {0x0951, 0x0952}, Hex("F0 B7")},
    {"iscii two udattas", kIscii, false, {0x0951, 0x0951}, Hex("F0 B5 F0 B5")},
    {"iscii anudatta udatta", kIscii, false, {0x0952, 0x0951}, Hex("F0 B8 F0 B5")},
    {"iscii visarga before udatta", kIscii, false, {0x0903, 0x0951}, Hex("A3 F0 B5")},
    {"iscii Vedic sign alone", kIscii, false, {0xA8F8}, Hex("F0 A2")},
    {"iscii joiners are ignored", kIscii, false, {0x200C, 0x0915, 0x200D}, Hex("B3")},
    {"iscii untransformable", kIscii, false, {0x0904}, "?", 0, 1},
    {"iscii untransformable above a byte is reported with the copy flag", kIscii, true, {0x0904}, "?", 0, 1},
    {"iscii without row is invalid", kIscii, false, {0x00E9}, "?", 1, 0},
    {"iscii without row copied as ASCII", kIscii, true, {0x01, 0x7F, 0x0915}, Hex("01 7F B3")},
    {"iscii without row above ASCII is reported with the copy flag: its byte is an ISCII character", kIscii, true,
     {0x0915, 0x20, 0x00E9, 0x20, 0x00B3, 0x20, 0x00A2, 0x0080}, Hex("B3 20 3F 20 3F 20 3F 3F"), 4, 0},
    {"iscii without row above a byte is reported with the copy flag", kIscii, true, {0x0A8F, 0x0A00}, "??", 2, 0},
};
// clang-format on

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnicodeToKeyCases, testing::ValuesIn(kCases), CaseName);

TEST_F(UnicodeToKey, ReportsProgressAndSetsTheOutputForm) {
  for (const int keyType : {kOstrival, kIscii}) {
    ClearStatusCalls();
    sys.cInFont = "Ansi";
    Run(keyType, false, CodePointArray{0x0915});
    const std::vector<StatusCall> expected = {{StatusCall::kStat, "Converting text to array"},
                                              {StatusCall::kStat, sys.cConvType + ": in progress"},
                                              {StatusCall::kStatEnd, sys.cConvType + " completed"}};
    EXPECT_EQ(StatusCalls(), expected);
    EXPECT_EQ(sys.nOutType, keyType == kIscii ? FILE_ANSI : FILE_ASCII);
    EXPECT_FALSE(sys.lOutUni);
    EXPECT_EQ(sys.cInFont, "UDev");
    EXPECT_EQ(sys.cOutFont, sys.aKeyFonts[keyType]);
  }
}

// The entry of a bad code names its line; a CR LF pair ends one line, a
// lone CR or LF one each.
TEST_F(UnicodeToKey, ReportsBadCodesWithTheirLine) {
  const CodePointArray codes = {0x0915, 0x0D, 0x0A, 0x0916, 0x0A, 0x0D, 0x0917, 0x00E9};
  for (const int keyType : {kOstrival, kWx, kIscii}) {
    sys.cErrBuff.clear();
    sys.nInv = sys.nUnt = 0;
    Run(keyType, false, codes);
    EXPECT_EQ(sys.nInv + sys.nUnt, 1) << keyType;
    EXPECT_NE(sys.cErrBuff.find("Line 4: \xE0\xA4\x97\xC3\xA9\r\nPosition 2:"), std::string::npos) << sys.cErrBuff;
    EXPECT_TRUE(sys.cOutBuff.ends_with("?")) << keyType;
  }
}

// A unit that does not decode is reported invalid even with the copy flag:
// there is no character to copy.
TEST_F(UnicodeToKey, UndecodableUnitIsInvalidOnEveryPath) {
  const std::string oddByteAtTheEnd = Hex("15 09 16 09 41");
  const std::vector<std::pair<int, std::string>> expected = {{kOstrival, "kakha?"}, {kIscii, Hex("B3 B4 3F")}};
  for (const auto& [keyType, output] : expected) {
    for (const bool copy : {false, true}) {
      sys.nInv = sys.nUnt = 0;
      Run(keyType, copy, oddByteAtTheEnd);
      EXPECT_EQ(sys.cOutBuff, output) << keyType << copy;
      EXPECT_EQ(sys.nInv, 1);
    }
  }
}

// The mark of a UTF-8 byte that does not decode stands in the byte's place,
// before the blank after it.
TEST_F(UnicodeToKey, UndecodableByteIsMarkedInItsPlace) {
  const std::string byteBeforeBlank = "\xA4 \xE0\xA4\x95";
  const std::vector<std::pair<int, std::string>> expected = {
      {kOstrival, "? ka"}, {kOstrivalHindi, "? ka"}, {kWx, "? k"}, {kIscii, Hex("3F 20 B3")}};
  for (const auto& [keyType, output] : expected) {
    sys.nInv = sys.nUnt = 0;
    Run(keyType, true, byteBeforeBlank, CoreShape::kScan, FILE_UTF8);
    EXPECT_EQ(sys.cOutBuff, output) << keyType;
    EXPECT_EQ(sys.nInv, 1);
  }
}

// The key text is gathered in chunks: a long text crosses their edges at
// varying places within its words, where the separator rule still sees the
// byte before.
TEST_F(UnicodeToKey, LongTextWritesLikeItsWords) {
  // clang-format off
  const CodePointArray word = {0x0915, 0x094D, 0x0937, 0x20, 0x0915, 0x094D, 0x0939, 0x093F, 0x0902, 0x0902,
                               0x20, 0x0927, 0x0930, 0x094D, 0x092E, 0x0964, 0x0964, 0x0D, 0x0A};
  // clang-format on
  for (const int keyType : {kOstrival, kOstrivalHindi, kWx, kIscii}) {
    Run(keyType, false, word);
    const std::string wordOutput = sys.cOutBuff;
    CodePointArray text;
    std::string expected;
    for (int n = 0; n < 5003; ++n) {
      text.insert(text.end(), word.begin(), word.end());
      expected += wordOutput;
    }
    Run(keyType, false, text);
    EXPECT_EQ(sys.cOutBuff, expected) << keyType;
  }
}

// Codes drawn with the weights of Devanagari text, and among them the codes
// that stop the compiled scan: bad and untransformable codes, joiners and
// the special forms they make, codes past the Devanagari block, lone CRs.
PieceKinds<CodePointArray> DevanagariPieces() {
  const std::vector<CodePointArray> kinds = {
      {0x0915, 0x0916, 0x0917, 0x0924, 0x0926, 0x092E, 0x092F, 0x0930, 0x0937, 0x0938, 0x0939, 0x0958, 0x095F},
      {0x093E, 0x093F, 0x0940, 0x0947, 0x094C, 0x0943, 0x0962},
      {0x094D, 0x093C},
      {0x0901, 0x0902, 0x0903},
      {0x0905, 0x0906, 0x0907, 0x0910, 0x0914},
      {0x20, 0x20, 0x0D, 0x0A, 0x0A, 0x0C, 0x09, 0x2D},
      {0x0964, 0x0965, 0x0966, 0x096F, 0x0950, 0x20B9},
      {0x200B, 0x200C, 0x200D, 0x0951, 0x1CD0, 0x00E9, 0x0980, 0x41, 0x26, 0x28},
  };
  PieceKinds<CodePointArray> pieces{{}, {40, 20, 10, 6, 5, 12, 4, 3, 3}};
  for (const CodePointArray& codes : kinds) {
    std::vector<CodePointArray>& kind = pieces.kinds.emplace_back();
    for (const int32_t code : codes) kind.push_back({code});
  }
  pieces.kinds[5].push_back({0x0D, 0x0A});  // CR LF beside the lone CR and LF
  // Marks, copies and blanks between and within syllables.
  pieces.kinds.push_back({{0x00E9, 0x20, 0x0915},
                          {0x41, 0x0915, 0x093F, 0x26, 0x20},
                          {0x0915, 0x4E2D, 0x2C, 0x20, 0x0916, 0x094D},
                          {0x0905, 0x093C, 0x093E, 0x00E9, 0x0915},
                          {0x093E, 0x00E9, 0x20, 0x0964, 0x28}});
  return pieces;
}

// The scan writes and reports what the rules do, on texts
// that cross its stretches and the decoded blocks of the input.
TEST_F(UnicodeToKey, ScanAgreesWithTheRules) {
  Random random(2);
  const PieceKinds<CodePointArray> pieces = DevanagariPieces();
  for (const int keyType : {kOstrival, kOstrivalHindi, kWx, kInscript, kPhonetic}) {
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(testing::Message() << "key type " << keyType << (copy ? ", copying" : ""));
      const std::vector<CodePointArray> texts = AgreementTexts(pieces, random, {50000});
      const auto writeBy = [&](CoreShape shape) {
        return [&, shape](const CodePointArray& codes) {
          sys.cErrBuff.clear();
          sys.nInv = sys.nUnt = 0;
          Run(keyType, copy, codes, shape);
          return RunResult{sys.cOutBuff, sys.nInv, sys.nUnt, sys.cErrBuff};
        };
      };
      ExpectAgreement(texts, writeBy(CoreShape::kRules), writeBy(CoreShape::kScan));
      Run(keyType, copy, texts[0]);
      EXPECT_GT(sys.cOutBuff.size(), texts[0].size());
    }
  }
}

// Codes that stand outside any syllable in every key scheme: blanks, a TAB,
// a hyphen, punctuation that some schemes copy and others cannot write, an
// ASCII digit, and characters that no scheme writes. No letter: a copied
// letter may take the separator from the Ostrival syllable beside it.
const CodePointArray kOutsideSyllables = {0x20, 0x20,   0x09,   0x2D,   0x2C,   0x26,   0x25,
                                          0x30, 0x00E9, 0x00B3, 0x4E2D, 0x0980, 0x1F600};
// Codes of which every key scheme writes syllables.
const CodePointArray kSyllableCodes = {0x0915, 0x0916, 0x091C, 0x092F, 0x0930, 0x0937, 0x0938, 0x0939, 0x0958,
                                       0x093E, 0x093F, 0x0940, 0x0947, 0x094C, 0x0943, 0x094D, 0x094D, 0x093C,
                                       0x0901, 0x0902, 0x0903, 0x0905, 0x0906, 0x0907, 0x0964, 0x0966};

// Each code outside syllables alone, and each run of other codes between
// them, in order.
std::vector<CodePointArray> SplitOutsideSyllables(const CodePointArray& text) {
  std::vector<CodePointArray> pieces;
  bool inRun = false;
  for (const int32_t code : text) {
    const bool outside = std::find(kOutsideSyllables.begin(), kOutsideSyllables.end(), code) != kOutsideSyllables.end();
    if (outside || !inRun) pieces.emplace_back();
    pieces.back().push_back(code);
    inRun = !outside;
  }
  return pieces;
}

// A blank, a copied character and a mark each keep their place among the
// syllables: a text is written as its pieces, each written alone, one
// after another, by the rules and by the scan.
TEST_F(UnicodeToKey, CodesOutsideSyllablesKeepTheirPlaces) {
  Random random(5);
  std::vector<CodePointArray> texts = {
      {0x00E9, 0x20, 0x0915},
      {0x61, 0x62, 0x63, 0x20, 0x0915},
      {0x0930, 0x093E, 0x092E, 0x20, 0x4E2D, 0x2C, 0x20, 0x0915, 0x0943, 0x0937, 0x094D, 0x0923},
  };
  for (int n = 0; n < 12; ++n) {
    CodePointArray& text = texts.emplace_back();
    for (int k = 0; k < 24; ++k) text.push_back(random.Pick(random.Below(3) == 0 ? kOutsideSyllables : kSyllableCodes));
  }
  for (const int keyType : {kOstrival, kOstrivalHindi, kWx, kInscript, kPhonetic}) {
    for (const bool copy : {false, true}) {
      for (const CoreShape shape : {CoreShape::kRules, CoreShape::kScan}) {
        for (const CodePointArray& text : texts) {
          SCOPED_TRACE(testing::Message() << "key type " << keyType << (copy ? ", copying" : "")
                                          << (shape == CoreShape::kRules ? ", by the rules, " : ", by the scan, ")
                                          << testing::PrintToString(text));
          std::string pieces;
          int64_t bad = 0;
          for (const CodePointArray& piece : SplitOutsideSyllables(text)) {
            sys.nInv = sys.nUnt = 0;
            Run(keyType, copy, piece, shape);
            pieces += sys.cOutBuff;
            bad += sys.nInv + sys.nUnt;
          }
          sys.nInv = sys.nUnt = 0;
          Run(keyType, copy, text, shape);
          EXPECT_EQ(sys.cOutBuff, pieces);
          EXPECT_EQ(sys.nInv + sys.nUnt, bad);
        }
      }
    }
  }
}

// Every script scheme writes UTF-8; a Latin letter has no counterpart and
// leaves "?", or stays as it is under the copy flag.
TEST_F(UnicodeToKey, ScriptSchemesWriteUtf8AndMarkWhatTheyCannotWrite) {
  for (int keyType = sys.nKeyAscTypes + 1; keyType <= static_cast<int>(sys.aKeyTypes.size()); ++keyType) {
    for (const bool copy : {false, true}) {
      sys.nInv = sys.nUnt = 0;
      Run(keyType, copy, CodePointArray{0x0915, 0x0020, 0x0078});
      EXPECT_EQ(sys.nOutType, FILE_UTF8);
      EXPECT_TRUE(sys.lOutUni);
      EXPECT_EQ(sys.cOutFont, sys.aKeyFonts[keyType]);
      EXPECT_TRUE(sys.cOutBuff.ends_with(copy ? " x\n" : " ?\n")) << keyType << " " << sys.cOutBuff;
      EXPECT_EQ(sys.nInv, copy ? 0 : 1) << keyType;
    }
  }
}

// ---- Round trips through KEY2UNIDEV ------------------------------------------

// Texts that each scheme holds one code for one code: written in the
// scheme and read back they give the same code points.
struct SchemeTexts {
  int keyType;
  std::vector<CodePointArray> texts;
};

// Sanskrit and Hindi words shared by the schemes.
const CodePointArray kSanskritam = {0x0938, 0x0902, 0x0938, 0x094D, 0x0915, 0x0943, 0x0924, 0x092E, 0x094D};
const CodePointArray kKshatriya = {0x0915, 0x094D, 0x0937, 0x0924, 0x094D, 0x0930, 0x093F, 0x092F};
// clang-format off
const CodePointArray kOmNamah = {0x0950, 0x20,   0x0928, 0x092E, 0x0903, 0x20,   0x0936,
                                 0x093F, 0x0935, 0x093E, 0x092F, 0x0964, 0x0D,   0x0A};
// clang-format on
const CodePointArray kZindagi = {0x095B, 0x093F, 0x0902, 0x0926, 0x0917, 0x0940};
const CodePointArray kDigits = {0x0967, 0x0968, 0x0969, 0x20, 0x0965};
// The explicit and soft halant forms of KA before SSA.
const CodePointArray kHalantForms = {0x0915, 0x094D, 0x200C, 0x0937, 0x20, 0x0915, 0x094D, 0x200D, 0x0937};
// One syllable of forty consonants joined by viramas, far longer than the
// few bytes a syllable's key text takes in ordinary words.
CodePointArray LongCluster() {
  CodePointArray cluster;
  for (int n = 0; n < 40; ++n)
    cluster.insert(cluster.end(), {n % 3 == 0 ? 0x0915 : n % 3 == 1 ? 0x0937 : 0x0924, 0x094D});
  cluster.insert(cluster.end(), {0x092F, 0x093E, 0x20});
  return cluster;
}

// clang-format off
const std::vector<SchemeTexts> kRoundTrips = {
    {kOstrival,
     {kSanskritam, kKshatriya, kOmNamah, kZindagi, kDigits, LongCluster(),
      {0x0905, 0x0907, 0x0909, 0x20, 0x0915, 0x0907, 0x0910},
      {0x0915, 0x0901, 0x20, 0x0915, 0x0902, 0x0902, 0x20, 0x0915, 0x0903, 0x091C},
      {0x0964, 0x0964, 0x20, 0x20B9, 0x0938, 0x20, 0x20A8},
      {0x0905, 0x0951, 0x0917, 0x094D, 0x0928, 0x093F, 0x0952},
      kHalantForms,
      {0x0915, 0x09, 0x0916, 0x2D, 0x0917, 0x0D, 0x0A, 0x0918}}},
    {kOstrivalHindi,
     {kZindagi, kDigits,
      {0x0915, 0x092E, 0x0932, 0x20, 0x0914, 0x0930, 0x20, 0x0915, 0x20, 0x0915, 0x094D, 0x20},
      {0x0939, 0x093F, 0x0928, 0x094D, 0x0926, 0x0940, 0x20, 0x092D, 0x093E, 0x0937, 0x093E, 0x0964}}},
    {kWx,
     {kSanskritam, kKshatriya, kOmNamah, kZindagi, kDigits, kHalantForms, LongCluster(),
      {0x091A, 0x093C, 0x20, 0x0905, 0x093C}}},
    {kInscript,
     {kSanskritam, kKshatriya, kOmNamah, kZindagi, kDigits, {0x0930, 0x094D, 0x0915, 0x0915, 0x094D, 0x0930},
      {0x0912, 0x0915, 0x094A}, kHalantForms, {0x091A, 0x093C, 0x20, 0x0905, 0x093C}}},
    {kPhonetic, {kSanskritam, kKshatriya, kZindagi, kDigits, {0x0928, 0x092E, 0x0903, 0x20, 0x0936, 0x093F, 0x0935, 0x0964}}},
    {kIscii,
     {kSanskritam, kKshatriya, kOmNamah, kZindagi,
      {0x0967, 0x0968, 0x0969, 0x20, 0x0964},
      {0x0958, 0x0929, 0x0931, 0x0934, 0x095F, 0x090C, 0x0960, 0x093D},
      kHalantForms,
      {0x0903, 0x1CE2, 0x20, 0x0951, 0x0952, 0x20, 0x0951, 0x0951, 0x20, 0x0952, 0x0951, 0x20, 0x0903, 0x0951}}},
};
// clang-format on

TEST_F(UnicodeToKey, SchemeTextReadsBackAsTheSameCodePoints) {
  for (const SchemeTexts& scheme : kRoundTrips) {
    for (const CodePointArray& text : scheme.texts) {
      sys.nInv = sys.nUnt = 0;
      Run(scheme.keyType, false, text);
      const std::string keyText = sys.cOutBuff;
      sys.nConvType = 1;
      CONVTYPELABEL(sys);
      CONVERTFORMAT(sys);
      sys.cInBuff = keyText;
      sys.nInLen = static_cast<int64_t>(keyText.size());
      sys.nInType = FILE_ANSI;
      CONVERTPROC(sys);
      EXPECT_EQ(UNICODE2ARRAY(sys.cOutBuff, FILE_UTF16LE, false), text)
          << "key type " << scheme.keyType << ", key text " << keyText;
      EXPECT_EQ(sys.nInv + sys.nUnt, 0) << sys.cErrBuff;
    }
  }
}

}  // namespace
}  // namespace veltrana

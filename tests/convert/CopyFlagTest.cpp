// The copy flags against outputs of bytes: a bad character is copied only
// where the output holds it, so that no run writes a byte (0x00 above all)
// that stands for another character.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "HexBytes.h"
#include "RecordingFrontEnd.h"
#include "Sys.h"
#include "TempFolder.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

// A vowel sign with no consonant (U+0942 after a blank), Latin letters that
// no key scheme or Ostrival writes, and characters whose codes are
// multiples of 256 (U+0100, U+1E00, U+1F600): a byte copied by its code's
// low bits would be 0x00.
const std::string kUnicodeInput =
    "\xE0\xA4\x95 \xE0\xA5\x82 \xE0\xA4\x96 \xC3\xA9\xC4\x80\xC5\x94\xE1\xB8\x80\xE1\xB8\xB9"
    "\xF0\x9F\x98\x80 \xE0\xA4\x84\xE0\xA5\x91~\r\nka";
// Byte input: Ostrival and glyph-font text with bytes no table knows.
const std::string kByteInput = "ka k\xE9\x80\xFF\x81~`|  kh\x01 A\r\n\xE6";

void SetSubtype(Sys& sys, int type, int subtype) {
  switch (type) {
    case 2:
      sys.nKeyType = subtype;
      sys.cKeyFont = sys.aKeyFonts[subtype];
      break;
    case 4: sys.nRemType = subtype; break;
    case 6: sys.nTuniType = subtype; break;
    case 7:
    case 8: sys.nCharType = subtype; break;
    case 9: sys.nTranType = subtype; break;
    case 10: sys.nScheType = subtype; break;
    case 13: sys.nSylDType = subtype; break;
    case 14: sys.nEntDType = subtype; break;
    case 16: sys.nAnunType = subtype; break;
    default: break;
  }
}

int SubtypeCount(const Sys& sys, int type) {
  switch (type) {
    case 2: return sys.aKeyTypes.size();
    case 4: return sys.aRemTypes.size();
    case 6: return sys.aTuniTypes.size();
    case 7:
    case 8: return sys.aCharTypesE.size();
    case 9: return sys.aTranTypes.size();
    case 10: return sys.aScheTypes.size();
    case 13: return sys.aSylDTypes.size();
    case 14: return sys.aEntDTypesS.size();
    case 16: return sys.aAnunTypes.size();
    default: return 1;
  }
}

// The offset of the first NUL character of an output, if any.
std::optional<size_t> FirstNul(const std::string& output, int outType) {
  if (outType == FILE_UTF16LE) {
    for (size_t i = 0; i + 1 < output.size(); i += 2) {
      if (output[i] == '\0' && output[i + 1] == '\0') return i;
    }
    return std::nullopt;
  }
  const size_t at = output.find('\0');
  return at == std::string::npos ? std::nullopt : std::optional<size_t>(at);
}

class CopyFlag : public testing::Test {
 protected:
  void SetUp() override {
    ClearStopMessages();
    ClearInfoMessages();
  }

  // Runs the type and subtype with every copy flag on, as the front ends
  // prepare a run: `input` is in the form the type asks for, of type `inType`.
  void Run(int type, int subtype, const std::string& input, int inType) {
    sys.nConvType = type;
    SetSubtype(sys, type, subtype);
    sys.lKeyCType = sys.lSylCType = sys.lEntCType = true;
    sys.cDefFolder = folder.Path();
    sys.cCustFile = "rules.ini";
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.cInBuff = input;
    sys.nInType = inType;
    sys.nInLen = static_cast<int>(input.size());
    sys.nInLenC = static_cast<int>(UNICODELEN(input, inType));
    sys.cInFile = "in.txt";
    sys.cErrBuff.clear();
    sys.nInv = sys.nUnt = sys.nOth = 0;
    sys.nErrType = FILE_UTF8;
    sys.cOutBuff.clear();
    CONVERTPROC(sys);
  }

  TempFolder folder;
  Sys sys{false};
};

// Every type and subtype; the inputs hold no NUL, so no output may.
TEST_F(CopyFlag, NoOutputHoldsANulThatItsInputDidNotHold) {
  std::ofstream(folder / "rules.ini", std::ios::binary) << "[SUBSTITUTIONS]\nk \xE9\n";
  for (int type = 1; type <= 18; ++type) {
    for (int subtype = 1; subtype <= SubtypeCount(sys, type); ++subtype) {
      const std::string name = "type " + std::to_string(type) + " subtype " + std::to_string(subtype);
      sys.nConvType = type;
      SetSubtype(sys, type, subtype);
      CONVERTFORMAT(sys);
      // Type 17 adds a mark (its first subtype) to a file that has none.
      const bool bytes = sys.lInUni == false || type == 17;
      ClearStopMessages();
      EXPECT_NO_THROW(Run(type, subtype, bytes ? kByteInput : kUnicodeInput, bytes ? FILE_ANSI : FILE_UTF8)) << name;
      EXPECT_EQ(StopMessages().size(), 0u) << name;
      const std::optional<size_t> nul = FirstNul(sys.cOutBuff, sys.nOutType);
      EXPECT_FALSE(nul) << name << ": output type " << sys.nOutType << ", NUL at " << nul.value_or(0) << " of "
                        << tessaron::ToHex(sys.cOutBuff.substr(0, 200));
    }
  }
}

// The copy path itself: each output of bytes copies what it can hold and
// reports, and marks, what it cannot.
TEST_F(CopyFlag, CopiesOnlyWhatTheOutputHolds) {
  const struct {
    std::string name;
    int type;
    int subtype;
    std::string input;  // UTF-8
    std::string output;
    int invalid;
    int untransformable;
  } cases[] = {
      {"Ostrival: a character above ASCII is reported, ASCII is copied", 2, 1, "&\xC3\xA9", "&?", 0, 1},
      {"WX: an untransformable sign is reported", 2, 3, "\xE0\xA4\x95\xE0\xA5\x91", "k?", 0, 1},
      {"ISCII: an ASCII code is copied as it is", 2, 6, "\x01~", "\x01~", 0, 0},
      {"ISCII: a code above ASCII is reported, its byte being an ISCII character", 2, 6,
       "\xE0\xA4\x95 \xC3\xA9 \xC2\xB3 \xC2\xA2", "\xB3 ? ? ?", 3, 0},
      {"ISCII: a code above a byte is reported", 2, 6, "\xC4\x80\xF0\x9F\x98\x80\xE0\xA4\x84", "???", 2, 1},
      {"Ostrival from IAST: a letter above ASCII is reported", 6, 1,
       "\xC5\x94"
       "a\xE1\xB8\xB9~",
       "?a?~", 0, 2},
  };
  for (const auto& c : cases) {
    Run(c.type, c.subtype, c.input, FILE_UTF8);
    EXPECT_EQ(tessaron::ToHex(sys.cOutBuff), tessaron::ToHex(c.output)) << c.name;
    EXPECT_EQ(sys.nInv, c.invalid) << c.name;
    EXPECT_EQ(sys.nUnt, c.untransformable) << c.name;
  }
}

// The case that showed the fault: a vowel sign with no consonant, copy flag
// on, Devanagari to Ostrival.
TEST_F(CopyFlag, AVowelSignWithoutConsonantIsReportedAndMarked) {
  Run(2, 1, "\xE0\xA4\x95 \xE0\xA5\x82 \xE0\xA4\x96", FILE_UTF8);  // क ू ख
  EXPECT_EQ(tessaron::ToHex(sys.cOutBuff), tessaron::ToHex("ka ?U kha"));
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(sys.nUnt, 0);
  EXPECT_NE(sys.cErrBuff.find("Position 3:  Character \xE2\x80\x9C\xE0\xA5\x82\xE2\x80\x9D (U+0942) is invalid."),
            std::string::npos)
      << sys.cErrBuff;
}

}  // namespace
}  // namespace veltrana

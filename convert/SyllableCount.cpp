#include "SyllableCount.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CompiledOnce.h"
#include "DevanagariCodes.h"
#include "KeySchemeTables.h"
#include "LongestMatch.h"
#include "RoutineKit.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// Where the counts go: nSylDType.
enum CountPlace : int { kBetweenDandas = 1, kBetweenNumerals = 2, kAtLineBreaks = 3 };

// The class of every code point: the action of the Ostrival column of its
// UNIDEV2SCHEME row, untransformable (0) when it has no row. The codes up to
// the end of the Devanagari block are classed by direct index.
class CharacterClasses {
 public:
  CharacterClasses() : CharacterClasses(UNIDEV2SCHEME()) {}

  int Of(CodePoint code) const {
    if (code >= 0 && code < kLowCodes) [[likely]]
      return lowClasses_[static_cast<std::size_t>(code)];
    const std::optional<std::size_t> position = index_.Find(code);
    return position ? classes_[*position] : kSchemeUntransformable;
  }

 private:
  static constexpr CodePoint kLowCodes = 0x0980;

  explicit CharacterClasses(const SchemeTable& scheme) : index_(scheme) {
    classes_.reserve(scheme.size());
    for (const auto& [code, row] : scheme) classes_.push_back(row.columns[kOstrivalColumn].action);
    for (CodePoint code = 0; code < kLowCodes; ++code) {
      const std::optional<std::size_t> position = index_.Find(code);
      lowClasses_[static_cast<std::size_t>(code)] =
          static_cast<int8_t>(position ? classes_[*position] : kSchemeUntransformable);
    }
  }

  CodePointIndex index_;
  std::vector<int> classes_;  // by table position
  std::array<int8_t, kLowCodes> lowClasses_;
};

// One run of the count over the codes.
class SyllableCounter {
 public:
  // With the copy flag lSylCType the input lines are copied to the output.
  SyllableCounter(Sys& sys, const CodeStream& codes) : sys_(sys), codes_(codes), bad_(sys, codes, sys.lSylCType) {}

  // The output, in the output type.
  std::string Run() {
    int previousClass = kSchemeUntransformable;
    for (std::size_t k = 0; codes_.Has(k); ++k) {
      const CodePoint code = codes_[k];
      const bool secondHalfOfBreak = code == kLf && k > 0 && codes_[k - 1] == kCr;
      const int kind = secondHalfOfBreak ? kSchemeLineCountOnly : classes_.Of(code);
      Count(code, kind, previousClass, k);
      if (bad_.copies() || kind == kSchemeLineBreak || kind == kSchemeLineCountOnly) output_.push_back(code);
      // A nukta only marks the letter before it: a virama after a consonant
      // and its nukta follows the consonant.
      if (code != kNukta) previousClass = kind;
      if (output_.size() >= kEncodedFrom && sys_.nOutType != FILE_RTF) Encode();
    }
    Finish();
    Encode();
    return std::move(text_);
  }

 private:
  // The code at index k (0-based) of the list.
  void Count(CodePoint code, int kind, int previousClass, std::size_t k) {
    const int64_t position = static_cast<int64_t>(k) + 1;
    switch (kind) {
      case kSchemeUntransformable: bad_.Report(int64_t{code}, position, true); break;
      case kSchemeIndependentVowel:
      case kSchemeConsonant: ++segment_; break;
      case kSchemeLiteral: AtLiteral(code); break;
      case kSchemeViramaOrNukta:
        // A consonant without its vowel is no syllable.
        if (code == kVirama && previousClass == kSchemeConsonant) --segment_;
        break;
      case kSchemeLineBreak:
        AtLineBreak();
        bad_.lines().Break(code, codes_.At(k + 1), position);
        break;
      case kSchemeLineCountOnly:
        // The LF of a CR LF: the count was written at the CR, the line ends
        // here.
        bad_.lines().EndAt(position);
        break;
      default: break;
    }
  }

  void AtLiteral(CodePoint code) {
    if (sys_.nSylDType == kBetweenDandas && (code == kDanda || code == kDoubleDanda)) {
      if (segment_ != 0) {
        WriteCount("", segment_, "");
        verse_ += segment_;
        CloseSegment();
      }
      if (code == kDoubleDanda && verse_ != 0) {
        WriteCount("verse ", verse_, " ");
        verse_ = 0;
      }
    } else if (sys_.nSylDType == kBetweenNumerals && code >= kDigitZero && code <= kDigitNine) {
      WriteSegment();
    }
  }

  // A line without any danda leaves the verse count as it was, and ends it
  // there: a heading or an empty line between verses carries no half-verse
  // counts into the next verse.
  void AtLineBreak() {
    if (sys_.nSylDType == kBetweenDandas) {
      if (verse_ == previousVerse_) verse_ = 0;
      previousVerse_ = verse_;
    } else if (sys_.nSylDType == kAtLineBreaks) {
      WriteSegment();
    }
  }

  void WriteSegment() {
    if (segment_ == 0) return;
    WriteCount("", segment_, " ");
    CloseSegment();
  }

  void CloseSegment() {
    total_ += segment_;
    segment_ = 0;
  }

  void Finish() {
    if (sys_.nSylDType == kBetweenDandas && verse_ != 0) WriteCount("verse ", verse_, "");
    CloseSegment();
    WriteCount("total ", total_, " ");
  }

  // " (" + word + count + " syllables)" + after.
  void WriteCount(std::string_view word, int64_t count, std::string_view after) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    Write(" (");
    Write(word);
    Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    Write(" syllables)");
    Write(after);
  }

  // The count texts are ASCII: each byte is its own code point.
  void Write(std::string_view text) { output_.insert(output_.end(), text.begin(), text.end()); }

  // The output codes so far go into the output text. Code by code each type
  // but an RTF document encodes alike however the codes are split, so they
  // are encoded a part at a time and handed to the output drain, or held
  // whole without one.
  void Encode() {
    std::string piece = ARRAY2UNICODE(output_, sys_.nOutType, false);
    output_.clear();
    if (drain_ && sys_.nOutType != FILE_RTF && !piece.empty()) {
      (*drain_)(piece);
    } else {
      text_ += piece;
    }
  }
  static constexpr std::size_t kEncodedFrom = std::size_t{1} << 16;

  Sys& sys_;
  const CodeStream& codes_;
  const CharacterClasses& classes_ = CompiledOnce<CharacterClasses>(0, [] { return CharacterClasses(); });
  CodePointArray output_;
  std::string text_;
  const OutDrainFn* drain_ = OutputDrain(sys_);
  int64_t segment_ = 0;        // syllables since the last count written
  int64_t verse_ = 0;          // syllables of the half-verses closed since the last double danda
  int64_t previousVerse_ = 0;  // the verse count at the last line break
  int64_t total_ = 0;
  BadCharacters bad_;
};

}  // namespace

void SYLCOUNT(Sys& oSys) {
  const RoutineRun run(oSys);  // the marks go nowhere: the output is the counts
  oSys.cInFont = "UDev";
  // The output takes the type of the input's form: UTF-16LE for the Unicode
  // form, for which standard UTF-8 input stands without being converted.
  const int outType = oSys.lInUni == true ? FILE_UTF16LE : oSys.nInType;
  run.SetOutput(outType, oSys.lSylCType, oSys.lSylCType ? "UDev" : "Ansi");
  const CodeStream codes = InputCodes(oSys);
  run.InProgress();
  SyllableCounter counter(oSys, codes);
  STAT("Converting array to text");
  oSys.cOutBuff = counter.Run();
  run.Completed();
}

}  // namespace veltrana

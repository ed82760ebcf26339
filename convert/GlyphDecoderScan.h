// The workings of the glyph-font decoder (GlyphFontConversion.h): the
// steps of the font's reading, the common pieces compiled for its scan and
// the syllable it builds, with the rules it hands the syllables it declines
// back to. Private to GlyphDecoder.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Containers.h"
#include "GlyphDecoderRules.h"
#include "GlyphFontConversion.h"
#include "GlyphReading.h"

namespace veltrana {

// The decoder's scan of the Devanagari fonts, and what it keeps for the run.
// What it reads the font by is compiled from the font's rows once per
// process and shared by its runs (CompiledOnce.h).
class GlyphDecoder::Workings : public GlyphWorkings {
 public:
  Workings(const GlyphFont& font, const SyllabicDecoding& decoding);
  // The decoder's workings: the scan, or the rules alone.
  static std::unique_ptr<GlyphWorkings> For(const GlyphFont& font, CoreShape shape);

  std::string Convert(std::string_view input, BadCharacterReporter& reporter,
                      const tessaron::TextDrain* drain) override;

 private:
  using Letter = GlyphLetter;

  // The font's reading, and what the common pieces read it by; no run
  // changes them. The steps look into the reading's texts, so it stays
  // where it is built.
  struct Tables {
    explicit Tables(const SyllabicDecoding& decoding);
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    GlyphReading reading;
    std::array<GlyphTraits, 256> keepOpen{};      // by byte: its step's, kept compact for the scan
    bool commonPieces = false;                    // false: the font's separator pairs make too many classes
    std::array<uint32_t, 256> pairClassOf{};      // by byte
    std::array<uint32_t, 256> separatedBefore{};  // by a text's first byte

   private:
    bool PlacePairClasses();
  };

  // The glyph read after the current one.
  struct Lookahead {
    GlyphTraits traits;
    const GlyphStep* step;  // null at the end
    bool blankMoves;        // a blank that moves behind the glyph after it
  };
  class Scan;
  // What a glyph's step leaves: the syllable open or closed, or the glyph
  // declined and handed back to the rules.
  enum class StepEnd : uint8_t { kKeepsOpen, kCloses, kHandsBack };
  // What a vowel sign did.
  enum class SignMerged : uint8_t { kIntoLetter, kCompletedHalf, kDeclined };
  // The vowel that a sign leaves in the letter it merges into, for one
  // byte, class and vowel of the letter, and pending i sign or none.
  struct MergeChoice {
    uint64_t vowel = 0;
    uint32_t context = 0;  // 0: nothing chosen yet
    bool merges = false;   // false: no merge applies
    std::string_view result;
  };

  // The text of a common piece (PutCommonRun), padded for one fixed-size copy.
  // Separators go by pair classes: bytes that start the same separator
  // pairs share a class, one bit of a mask (none for a byte that starts no
  // pair).
  struct CommonText {
    static constexpr std::size_t kMost = 16;
    std::array<char, kMost> bytes{};
    uint32_t separatedAfter = 0;  // the classes of the last bytes it takes a separator after
    uint32_t lastClass = 0;       // the class of its last byte
    uint32_t lastKept = 0;        // all ones where it is empty: the class before it stays
    uint8_t length = 0;
    uint8_t lineBreak = 0;  // 1 for the text of a line break
  };
  // What a piece's first byte and the byte after it make between syllables:
  // the bytes the piece takes in the top bits (kDeclined: no common piece,
  // the scan reads it), its text (in commonTexts_) below. A pair is placed
  // when a run first meets it; 0 is a pair not placed yet.
  static constexpr unsigned kTakenShift = 14;
  static constexpr uint16_t kTextMask = (1u << kTakenShift) - 1;
  static constexpr uint16_t kUnplaced = 0;
  static constexpr uint16_t kDeclined = 3u << kTakenShift;
  static constexpr std::size_t kMostCommonTexts = std::size_t{1} << kTakenShift;
  // The common pieces of a font, which no run changes once placed. They are
  // kept for each thread: its later runs neither make nor clear the table
  // of pairs (128 KB) again, nor place the pairs again.
  struct CommonPieces {
    ZeroedArray<uint16_t> pairs;  // by a piece's first byte << 8 | the byte after it
    std::vector<CommonText> texts;
    std::unordered_map<std::string, uint16_t> placed;  // by whether it is a line break's, and text
  };
  static CommonPieces& CommonPiecesOf(const Tables& tables);
  // What a run of common pieces has done so far.
  struct CommonRun {
    std::size_t at;      // where the next piece starts
    uint32_t lastClass;  // the pair class of the last byte written
    int64_t lineBreaks;  // line breaks put
    std::size_t lastLineBreak;
  };
  // Pieces put between two checks for room in the output.
  static constexpr std::size_t kCommonBlock = 512;

  void ConvertSyllabic(std::string_view input, BadCharacterReporter& reporter);
  // No syllable open and nothing waiting for the next glyph.
  bool Between() const { return syllable_.empty() && pendingI_ == 0 && !nukta_; }
  std::size_t HandBack(std::string_view input, Scan& scan);
  void CloseBefore(const Scan& scan);
  Lookahead LookaheadAfter(std::string_view input, std::size_t i) const;
  std::size_t PutCommonRun(std::string_view input, std::size_t i, Scan& scan);
  bool PutCommonBlock(std::string_view input, std::size_t end, CommonRun& run);
  bool PrepareCommonPieces();
  void PlaceCommonPiece(std::size_t first, std::size_t after);
  std::string FlushedText(std::initializer_list<Letter> letters, int pendingI);
  // Applies one glyph's step, or declines it.
  StepEnd Apply(const GlyphStep& step, const Lookahead& next, Scan& scan);
  SignMerged MergeSign(const GlyphStep& step, const Scan& scan);
  SignMerged MergeSignInSyllable(const GlyphStep& step, const Scan& scan);
  const MergeChoice& ChoiceFor(const GlyphStep& step, const Letter& last, unsigned char byte);
  const MergeChoice& Choose(MergeChoice& choice, const GlyphStep& step, const Letter& last, unsigned char byte);
  uint32_t ChoiceContext(const Letter& last, unsigned char byte) const;
  void AddModifier(const GlyphStep& step);
  void AddAccent(const GlyphStep& step);
  bool TakeVowel();
  bool MarkNukta(const GlyphStep& next);
  bool AddReph();
  void AddRephOverVowel();
  bool JoinConsonant(const GlyphStep& step);
  bool AppendToLast(const GlyphStep& step);
  void Push(const GlyphStep& step);
  void MarkWithNukta(Letter& letter);
  void PushHalfR();
  // A text kept until the syllable is written.
  std::string_view Made(std::string_view text);
  void Extend(std::string_view& consonants, char letter);
  void Flush();
  void DropSyllable();
  void WriteMarks(std::size_t start);

  const Tables& tables_;
  GlyphDecoderRules rules_;
  std::vector<Letter> syllable_;
  std::size_t start_ = 0;  // where the scan last stood between syllables
  PaddedTexts made_;       // texts made for the syllable
  int pendingI_ = 0;
  int marked_ = 0;                               // letters of the syllable with a modifier or accent
  std::optional<TextChange> nukta_;              // the form the next consonant takes
  std::array<MergeChoice, 256> mergeChoices_{};  // by a hash of what the choice depends on
  CommonPieces& common_;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
};

}  // namespace veltrana

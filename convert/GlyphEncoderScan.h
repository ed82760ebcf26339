// The workings of the glyph-font encoder (GlyphFontConversion.h): the
// ligature passes, token pairs and syllable shapes compiled for its scan,
// and the rows it reads. Private to GlyphFontConversion.cpp (and the tests
// of those pieces).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GlyphFontConversion.h"
#include "GlyphFontTables.h"
#include "KeyAppend.h"
#include "LongestMatch.h"

namespace veltrana {

// One ligature pass over the glyphs of a syllable: the windows of the
// longest length first, each length from the right to the left, a window
// read from the text as it stands (one that no longer fits inside it does
// not match) and replaced where it is a key of the map.
class LigaturePass {
 public:
  explicit LigaturePass(const LigatureMap& map);
  // Looks the windows up in a flat index of the map built for the run.
  void Run(std::string& glyphs) const;
  // Looks each window up in the map itself: the reference that Run matches.
  static void RunByMap(const LigatureMap& map, std::string& glyphs);

 private:
  // A key packed into one integer: its bytes, and its length in the top
  // byte, so that no key packs to 0, the mark of a free slot.
  struct Entry {
    uint64_t key = 0;
    uint32_t at = 0;  // the replacement, in replacements_
    uint32_t length = 0;
  };
  static constexpr std::size_t kLongestKey = 7;
  static uint64_t Pack(std::string_view window);
  std::size_t SlotOf(uint64_t key) const;
  std::vector<Entry> slots_;  // open addressing over a power-of-two table
  std::string replacements_;
  std::array<uint8_t, 256> lengthsFrom_{};  // bit n: some key of n bytes starts with this byte
  std::size_t longest_ = 0;
};

// The longest token at a position of a text by one lookup of the two bytes
// there, wherever that token is at most two bytes long and no longer token
// starts with them; the longest match otherwise. The next token of a scan
// waits on this lookup, so it is one load from the bytes.
class TokenPairs {
 public:
  TokenPairs(const LongestMatch& matcher, const std::vector<Key>& keys);
  LongestMatch::Hit Find(std::string_view text, std::size_t offset) const {
    if (offset + 1 < text.size()) [[likely]] {
      const uint16_t hit = hits_[static_cast<uint8_t>(text[offset]) << 8 | static_cast<uint8_t>(text[offset + 1])];
      if (hit != kLongerKey) [[likely]]
        return {static_cast<std::size_t>(hit & kLengthMask), static_cast<std::size_t>(hit >> kLengthBits)};
    }
    return matcher_.Find(text, offset);
  }

 private:
  // A hit is the table position shifted past the length (0 to 2), or
  // kLongerKey where a longer key starts with the pair.
  static constexpr uint16_t kLengthBits = 2;
  static constexpr uint16_t kLengthMask = (1u << kLengthBits) - 1;
  static constexpr uint16_t kLongerKey = kLengthMask;
  const LongestMatch& matcher_;
  std::vector<uint16_t> hits_;  // by first byte << 8 | second byte
};

// The glyphs of the syllables met, by their shape: the rows of their
// tokens packed into one key. A text has a few thousand shapes, whatever
// its words; past a bound nothing more is kept. Each shape's glyphs sit in
// its slot, so that they are copied as one block of fixed size.
class SyllableShapes {
 public:
  static constexpr std::size_t kMostConsonants = 5;
  static constexpr std::size_t kMostGlyphs = 23;
  struct Slot {
    uint64_t key = 0;  // 0: a free slot
    std::array<char, kMostGlyphs> glyphs{};
    uint8_t length = 0;
  };

  SyllableShapes() : slots_(kFirstSlots) {}

  // The slot of `key`; null when it is not kept. Defined here so that the
  // encoder's scan inlines it.
  const Slot* Find(uint64_t key) const {
    const Slot& slot = slots_[SlotOf(key)];
    return slot.key == 0 ? nullptr : &slot;
  }
  // `key` is not 0 and not kept yet; glyphs longer than kMostGlyphs are not
  // kept.
  void Keep(uint64_t key, std::string_view glyphs);

 private:
  static constexpr std::size_t kMost = 1 << 16;
  static constexpr std::size_t kFirstSlots = 256;
  std::size_t SlotOf(uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
    while (slots_[slot].key != 0 && slots_[slot].key != key) slot = (slot + 1) & mask;
    return slot;
  }
  void Grow();
  std::vector<Slot> slots_;  // open addressing over a power-of-two table
  std::size_t kept_ = 0;
};

// The encoder's rules and scan, and what they keep for the run. The tables
// they read are compiled from the font's rows once per process and shared
// by its runs (CompiledOnce.h).
class GlyphEncoder::Workings : public GlyphWorkings {
 public:
  Workings(const GlyphFont& glyphFont, CoreShape shape);
  ~Workings() override;

  std::string Convert(std::string_view input, BadCharacterReporter& reporter,
                      const tessaron::TextDrain* drain) override;

 private:
  // How the scan by shapes takes a token.
  enum class Step : uint8_t { kConsonant, kVowel, kSign, kOther };
  // A row of the font's token table as the scan reads it.
  struct TokenRow {
    const SyllableRow* row = nullptr;
    int cls = kSylUntransformable;
    std::string_view glyphs;  // what a blank, literal or line break writes
    uint64_t shapeBits = 0;   // its part in a shape key
    uint16_t classBit = 0;    // 1 << cls
    uint16_t closedBy = 0;    // the classes that close the syllable after it (0: it takes no part)
    Step step = Step::kOther;
  };
  // What the encoder compiles from the font's rows; no run changes it. It
  // looks into itself, so it stays where it is built.
  struct Tables {
    explicit Tables(const GlyphFont& glyphFont);
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    bool syllabic;
    SimpleTable simple;
    SyllabicFont font;
    LongestMatch matcher;
    TokenPairs pairs;
    std::vector<LigaturePass> passes;
    std::array<int, 256> widths{};
    std::array<int, 256> depths{};
    std::vector<TokenRow> rows;  // by position in the token table
    TokenRow endRow;             // the blank read past the end of the text

   private:
    void PlaceRows();
  };
  // The line the scan is on: a line break counts from the byte after it.
  struct Line {
    int64_t number = 1;
    int64_t start = 1;
  };
  struct Token;
  struct Letter;
  struct Syllable;

  void ConvertSimple(std::string_view input, BadCharacterReporter& reporter);
  void ConvertSyllabic(std::string_view input, BadCharacterReporter& reporter);
  bool Handle(const Token& token, const char* input, Syllable& syllable, BadCharacterReporter& reporter);
  void ConvertByShape(std::string_view input, BadCharacterReporter& reporter);
  // What a token that takes no part in a syllable, or one reported, does
  // once the token after it is read.
  void Finish(const TokenRow& row, std::string_view token, std::string_view input, const Line& line,
              BadCharacterReporter& reporter);
  // Reports each byte of `skipped`, a run of bytes that are no token.
  void ReportSkipped(std::string_view skipped, std::string_view input, const Line& line,
                     BadCharacterReporter& reporter);
  void ReportUnfinished(const TokenRow& row, std::string_view token, std::string_view input, const Line& line,
                        BadCharacterReporter& reporter);
  // The Devanagari fonts write their own error glyph and ignore `mark`; the
  // romanization fonts write `mark`. It lands where the output stands.
  void PutMark(std::string_view mark);
  void WriteShape(uint64_t key, std::string_view input, std::size_t begin, std::size_t end);
  void BuildShape(uint64_t key, std::string_view text);
  // The syllable whose tokens `text` holds, with the bytes that are no token skipped.
  const Syllable& ReadSyllable(std::string_view text);
  std::string_view BuildSyllable(const Syllable& syllable);
  // The consonants of the syllable and the vowel part drawn inside them, into cluster_.
  void BuildCluster(const Syllable& syllable, std::size_t first, std::string_view inside);
  std::string_view PreBaseIFor(std::string_view cluster, std::string_view otherwise) const;
  void AddAccents(std::string& glyphs, const Syllable& syllable, bool hasAfterPart) const;

  const Tables& tables_;
  CoreShape shape_;
  tessaron::ChunkedText* output_ = nullptr;  // while a conversion runs
  SyllableShapes shapes_;
  // Room reused from syllable to syllable.
  std::unique_ptr<Syllable> read_;
  std::string cluster_;
  std::string glyphs_;
};

}  // namespace veltrana

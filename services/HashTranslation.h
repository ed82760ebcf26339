// Hash translation: a text rewritten through a rewrite map by greedy longest
// match, the key lengths tried from the longest key down to one.
//
//  - HASHTRAN rewrites a text quietly (the normalisation and join maps of
//    the script conversions); a key's bytes give way to its value, every
//    other byte is kept.
//  - HASHTRANEXUNI translates UTF-8 text line by line and reports what it
//    cannot translate: a key whose value is nil as untransformable, a
//    character that starts no key as invalid; with the copy flag both are
//    copied instead.
//  - HASHTRANEXBYTE is the same for byte text, with line counting.
//
// All three hand back the text unchanged when it is blank (nothing but
// blanks, TABs, CR and LF) or the map is empty; none changes the map. The
// reporting ones hand each bad piece to a reporter and put the mark that it
// hands back in the piece's place in the result.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BadCharacter.h"
#include "CharacterMatch.h"
#include "TableModel.h"

namespace veltrana {

// Keys and lengths in bytes. A key with a nil value is taken as a key and
// its piece kept as it stands.
std::string HASHTRAN(std::string_view text, const RewriteMap& map);

// Keys and lengths in UTF-8 characters (a stray continuation byte is one
// character). The text is split at LF; trailing lines that are blank are
// dropped, and every line comes back followed by one LF. A bad piece is
// reported against its own line (lineText), at its line number and its
// character index in the line.
std::string HASHTRANEXUNI(std::string_view text, const RewriteMap& map, bool lCopy, BadCharacterReporter& reporter);

// Keys and lengths in bytes. A bad piece is reported against the whole text
// with byte positions. A matched piece that is CR, LF or FF ends a line (CR
// LF ends one); bytes that match no key do not count lines.
std::string HASHTRANEXBYTE(std::string_view text, const RewriteMap& map, bool lCopy, BadCharacterReporter& reporter);

// The pieces of the translations above for callers that run several maps
// over a text line by line, without a whole-text copy between them.

// HASHTRAN's rewriting of `text` appended to `out`, with a matcher built
// once for the map; the text is rewritten even when it is blank.
void HashTranAppend(std::string_view text, const RewriteMap& map, const CharacterMatch& match, std::string& out);

// The part of `text` whose lines HASHTRANEXUNI translates: up to the end of
// the last line that is not blank; empty when there is none.
inline std::string_view LinesToTranslate(std::string_view text) {
  const std::size_t lastSeen = text.find_last_not_of(" \t\r\n");
  if (lastSeen == std::string_view::npos) return {};
  return text.substr(0, std::min(text.find('\n', lastSeen), text.size()));
}

// Calls fn(line) for each line HASHTRANEXUNI translates: the text split at
// LF, without the blank lines at its end.
template <class LineFn>
void ForEachLineToTranslate(std::string_view text, LineFn fn) {
  const std::string_view kept = LinesToTranslate(text);
  if (kept.empty()) return;
  for (std::size_t start = 0;;) {
    const std::size_t lf = std::min(kept.find('\n', start), kept.size());
    fn(kept.substr(start, lf - start));
    if (lf == kept.size()) return;
    start = lf + 1;
  }
}

// Room for translated text, written through a pointer: grown as needed and
// never filled ahead of the writing, so that room made for the most a long
// line could take costs only what is written.
class WriteRoom {
 public:
  // Room for `bytes` more after `at`, a place in the room (or its Data()),
  // keeping what was written before it.
  char* After(const char* at, std::size_t bytes) {
    const std::size_t used = Used(at);
    if (used + bytes > capacity_) {
      const std::size_t capacity = std::max(used + bytes, 2 * capacity_);
      auto grown = std::make_unique_for_overwrite<char[]>(capacity);
      if (used > 0) std::memcpy(grown.get(), data_.get(), used);
      data_ = std::move(grown);
      capacity_ = capacity;
    }
    return data_.get() + used;
  }
  std::size_t Used(const char* at) const { return static_cast<std::size_t>(at - data_.get()); }
  char* Data() const { return data_.get(); }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

// The tables of HASHTRANEXUNI's translation, compiled from a map once:
// they never change while lines are translated, so one set serves any
// number of texts (and threads), each with a translation of its own.
//
// Besides, most characters of a script table translate on their own: a
// character that is a whole key, that no longer key starts with, and whose
// value is short. TranslatePlain translates runs of them without a look at
// lines or reports, and leaves the rest to UnicodeLineTranslation.
class LineTranslationTables {
 public:
  explicit LineTranslationTables(const RewriteMap& map);

  // Makes TranslatePlain stop at `character` where a key of its `watched`
  // starts, or wherever it is (Stop). A bad character stops either way.
  // Watch takes the rest of each watched key that starts with the
  // character. Called while the tables are made ready, before any line.
  void Watch(std::string_view character, std::string_view rest);
  void Stop(std::string_view character) { Mark(character, StepKind::kStop); }

  // Translates `text` from byte `p` on while the character there translates
  // on its own, writing its value at `at` (which moves on) with room for
  // Room(bytes of text from p) bytes. Gives where it stopped: an LF, a
  // character that does not translate on its own (a bad one among them),
  // one that starts a key of `watched` (see Watch), or one of the text's
  // last two bytes.
  std::size_t TranslatePlain(std::string_view text, std::size_t p, char*& at, const CharacterMatch& watched) const {
    char* out = at;
    while (p + 2 < text.size()) {
      const Step& step = StepAt(text.data() + p);
      if (step.kind != StepKind::kPlain &&
          (step.kind != StepKind::kWatched || (MayGoOnAt(text, p + step.keyBytes) && watched.Find(text, p)))) {
        break;
      }
      out = PutValue(out, step);
      p += step.keyBytes;
    }
    at = out;
    return p;
  }

  // True when TranslatePlain stopped at `p` of `text` on a character that
  // is bad on its own: one that is a whole key without value, or with which
  // no key starts.
  bool IsBadAt(std::string_view text, std::size_t p) const {
    return p + 2 < text.size() && StepAt(text.data() + p).kind == StepKind::kBad;
  }

  // The bytes the translation of `bytes` of a text may take at most, with
  // room for the last fixed-size copy.
  std::size_t Room(std::size_t bytes) const { return bytes * widening_ + kShortValue; }

 private:
  friend class UnicodeLineTranslation;

  // What a key of the map gives, by its position: where its value lies in
  // values_ and its bytes, whether it has one, and its length in characters.
  struct KeyTranslation {
    uint32_t offset;
    uint32_t bytes;
    bool known;
    int64_t characters;
  };

  // What TranslatePlain does at a character: writes the value and goes on
  // (kPlain), first looks for a watched key (kWatched), or stops: for the
  // passes (kStop) or for a bad character (kBad, which PutBad puts).
  enum class StepKind : uint8_t { kStop, kPlain, kWatched, kBad };
  struct Step {
    uint32_t offset = 0;
    uint8_t valueBytes = 0;
    uint8_t keyBytes = 0;
    StepKind kind = StepKind::kStop;
    bool invalid = false;  // of a bad character: no key starts with it
  };

  // The steps come in pages of 256, one per value of a character's third
  // byte, named by its first two bytes: kStopPage for bytes that start no
  // character with a step. A character of one or two bytes has a page of
  // its own, all alike, which all pairs of bytes it starts name.
  static constexpr std::size_t kStepPage = 256;
  static constexpr uint16_t kStopPage = 0;  // so that the index starts as zeroed memory

  // False where no watched key goes on at offset `q` of `text`, after the
  // character it starts with: the second and third bytes there are those of
  // no rest of a key. Keys whose rest is shorter leave it true.
  bool MayGoOnAt(std::string_view text, std::size_t q) const {
    if (!restsKnown_ || q + 2 >= text.size()) return true;
    return restPairs_.test(PairAt(text.data() + q + 1));
  }
  static std::size_t PairAt(const char* bytes) {
    return static_cast<std::size_t>(static_cast<uint8_t>(bytes[0])) << 8 | static_cast<uint8_t>(bytes[1]);
  }

  // The step of the character at `bytes`, of which three can be read.
  const Step& StepAt(const char* bytes) const {
    const auto lead = static_cast<uint8_t>(bytes[0]);
    const auto second = static_cast<uint8_t>(bytes[1]);
    const auto third = static_cast<uint8_t>(bytes[2]);
    return steps_[stepPageOf_[lead << 8 | second] * kStepPage + third];
  }
  char* PutValue(char* at, const Step& step) const {
    std::memcpy(at, values_.data() + step.offset, kShortValue);
    return at + step.valueBytes;
  }
  // The steps that stand for `character`: none when it has no page.
  std::span<Step> StepsOf(std::string_view character);
  // The page of `character`, made where it has none.
  uint16_t AddPage(std::string_view character);

  // Values up to this long are copied with one fixed-size copy, which may
  // read and write this many bytes whatever the value's length.
  static constexpr std::size_t kShortValue = 16;

  // The step of each slot, from the key the slot's characters decide.
  void AddSteps();
  // The steps of the ASCII characters with which no key starts.
  void AddInvalidAscii();
  void Mark(std::string_view character, StepKind kind);

  // Writes the value of `key` at `at` (with room for kShortValue bytes
  // more), and gives the end of what it wrote.
  char* PutValue(char* at, const KeyTranslation& key) const;

  CharacterMatch match_;
  std::vector<KeyTranslation> keys_;
  std::vector<Step> steps_;
  ZeroedArray<uint16_t> stepPageOf_;             // by a character's first two bytes; kStopPage is 0
  std::string values_;                           // the values end to end, then kShortValue bytes more
  std::size_t widening_ = 1;                     // the most bytes a value has per byte of its key
  std::bitset<std::size_t{1} << 16> restPairs_;  // the second and third bytes of the rests of watched keys
  bool restsKnown_ = true;                       // false once a rest shorter than three bytes is watched
};

// HASHTRANEXUNI's translation of one text, a line at a time, by tables
// compiled before (which must outlive it): the lines it has counted, the
// columns of their bad characters and the report.
class UnicodeLineTranslation {
 public:
  UnicodeLineTranslation(const LineTranslationTables& tables, bool lCopy, BadCharacterReporter& reporter)
      : tables_(tables), reporter_(reporter), copy_(lCopy) {}

  const LineTranslationTables& tables() const { return tables_; }

  // Writes the translation of `line` (without its LF), the next line of the
  // text, at `at` in `room` (`at` moves on); bad pieces are reported against
  // it.
  void Translate(std::string_view line, WriteRoom& room, char*& at);

  // Writes the translation of `line` from byte `from` on (a character's
  // start) at `at` in `room`, as Translate would translate that part where
  // it took the characters before one by one. Bad pieces are reported
  // against the line, as line `lineNumber` of the text.
  void TranslateRest(std::string_view line, std::size_t from, int64_t lineNumber, WriteRoom& room, char*& at);

  // True when the report of a bad character reads its line: when the
  // reporter reads places and the copy flag is off.
  bool ReportsLines() const { return !copy_ && reporter_.ReadsPlaces(); }

  // Reports or copies the bad character at `p` of `line`, line `lineNumber`
  // of the text, as TranslateRest would, where the tables' IsBadAt found it;
  // what it leaves goes at `at`, which moves on. Gives the offset after it.
  // The bad characters of a line are put in order: the column of each is
  // counted on from the one before.
  std::size_t PutBad(std::string_view line, std::size_t p, int64_t lineNumber, char*& at);

 private:
  // Copies or reports the bad `piece` of `line`, line `lineNumber` of the
  // text, and writes what it leaves (the piece or the error mark) at `at`;
  // gives the end of what it wrote. column() gives the piece's character
  // index in the line, asked only where the reporter reads places.
  template <class ColumnFn>
  char* PutBadPiece(char* at, std::string_view line, std::string_view piece, int64_t lineNumber, ColumnFn column,
                    bool invalid);

  // The character index of a byte offset in a line, counted on from the
  // offset asked before where it is in the same line and not behind it, so
  // that the columns of a line's bad characters take one pass over it.
  class LineColumns {
   public:
    LineColumns() = default;
    int64_t At(std::string_view line, int64_t lineNumber, std::size_t p);

   private:
    LineColumns(const char* line, int64_t lineNumber) : line_(line), lineNumber_(lineNumber) {}
    const char* line_ = nullptr;
    int64_t lineNumber_ = 0;
    std::size_t offset_ = 0;
    int64_t column_ = 1;
  };

  const LineTranslationTables& tables_;
  BadCharacterReporter& reporter_;
  const bool copy_;
  LineColumns columns_;
  int64_t lineNumber_ = 0;
};

}  // namespace veltrana

// The two conversion cores of the Remington fonts: glyph text of a font to
// Unicode Devanagari, and back. Each takes one font's table and reports the
// bad characters it meets through a reporter; while it reports, the
// reporter may hand an error mark back through AddMark, which puts it where
// the syllable's consonants go.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DevanagariCodes.h"
#include "ErrorReport.h"
#include "LongestMatch.h"
#include "RemingtonTables.h"
#include "RoutineKit.h"
#include "Tessaron.h"
#include "TessaronMemory.h"
#include "TessaronU16.h"

namespace veltrana {

// The items of one part of the syllable being written: a slot of glyph
// bytes. Its room is kept from syllable to syllable, so adding an item is a
// store, and there is always kSpare more room than items, so that a short
// part is copied out as one block of fixed size.
template <class T>
class SyllablePart {
 public:
  static constexpr std::size_t kSpare = 16;

  void AddAll(std::basic_string_view<T> run) {
    Reserve(run.size());
    for (const T item : run) items_[size_++] = item;
  }
  void Set(std::basic_string_view<T> run) {
    size_ = 0;
    AddAll(run);
  }
  void Clear() { size_ = 0; }

  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  std::optional<T> Last() const { return size_ == 0 ? std::nullopt : std::optional<T>(items_[size_ - 1]); }
  std::basic_string_view<T> Items() const { return {items_.data(), size_}; }

  // Copies the items to `to`, which has room for kSpare items past them,
  // and returns how many there are.
  std::size_t CopyTo(T* to) const {
    if (size_ <= kSpare) [[likely]] {
      std::memcpy(to, items_.data(), kSpare * sizeof(T));
    } else {
      std::memcpy(to, items_.data(), size_ * sizeof(T));
    }
    return size_;
  }

 private:
  void Reserve(std::size_t count) {
    if (size_ + count + kSpare > items_.size()) [[unlikely]] Grow(count);
  }
  [[gnu::noinline]] void Grow(std::size_t count) {
    items_.resize(std::max({2 * items_.size(), size_ + count + kSpare}));
  }

  std::vector<T> items_ = std::vector<T>(2 * kSpare);
  std::size_t size_ = 0;
};

// Reads a font's glyph bytes by greedy longest match over the keys of its
// reading table and sorts the UTF-16 units of each key's code points into
// the parts of a syllable, which are written out in Unicode order.
//
// The syllable is kept where it is written: its parts lie one after another
// at the end of the text made so far, so that closing it moves nothing and
// a unit joins its part with a copy, or with a short move where later parts
// already hold units. The scan runs on rows compiled for it: a key of up to
// three bytes is found in two table steps (a third where keys of three bytes
// begin with its first two), and a row's action becomes the units it adds
// to each part. The syllable's state lies in a few registers: where it
// starts and ends, the ends of its parts in one word, and a set of bits
// that tells which parts hold units and whether it waits for a consonant;
// a key of one op is a few stores and adds, its flush and its line end
// taken without a branch. Keys of several ops, a stem that completes a half
// form, and rows the compiled form cannot hold take the general way. The plain form (the longest-match
// walk, the action of the row) stays beside it: UsePlainScan runs a whole
// conversion on it, against which the compiled scan is tested.
class RemingtonReader {
 public:
  explicit RemingtonReader(RemReadTable table);

  // The input's glyph bytes as UTF-16LE text. Bytes that are no key and
  // keys without meaning are reported invalid.
  std::string Convert(std::string_view input, CoreReporter& reporter);

  // The error mark's first byte goes where the syllable's consonants go.
  void AddMark(std::string_view mark);

  // Convert hands its text to `drain` as it grows (null: it returns it whole).
  void DrainOutputTo(const tessaron::TextDrain* drain) { drain_ = drain; }

  // From now on Convert finds every key with the greedy matcher and applies
  // every row by its action.
  void UsePlainScan() { plainScan_ = true; }

  // The longest key at an offset, found in the flat tables of the keys.
  LongestMatch::Hit KeyAt(std::string_view input, std::size_t offset) const;

 private:
  // The parts of a syllable, in the order they are written out.
  enum PartIndex : uint8_t { kReph, kCluster, kSigns, kMarks, kFinal, kPartCount };
  enum FlushRule : uint8_t { kNoFlush, kFlush, kFlushUnlessOpen };
  static constexpr char16_t kShortI = 0x093F;
  // Units one op adds at most: they are copied as one block.
  static constexpr std::size_t kOpUnits = 8;
  static constexpr std::size_t kMaxOps = 3;
  // Units a step may write past the syllable's end: its ops' blocks, and a
  // block of the units it moves up.
  static constexpr std::size_t kStepRoom = (kMaxOps + 1) * kOpUnits;
  // Units a compiled row adds to one part.
  struct Op {
    std::array<char16_t, kOpUnits> units{};
    uint8_t part = 0;
    uint8_t count = 0;
  };
  // A row compiled for the scan.
  struct Step {
    std::array<Op, kMaxOps> ops{};
    uint8_t opCount = 0;
    FlushRule flush = kNoFlush;
    bool stem = false;       // joins a half form in place of its first op
    bool closes = false;     // its units go to the output: the syllable closes after them
    bool plain = true;       // applied by its action (ApplyRow)
    bool lineBreak = false;  // ends a line
  };

  // The bits of the held syllable's state (HeldSyllable::mode). The low
  // four tell whether it flushes before a key (the fifth is there so that
  // the mode's low bits need no mask); kPartBit << p: part p holds units;
  // kAlways is always set.
  enum ModeBit : uint32_t {
    kClusterEmpty = 1,
    kClusterOpen = 2,  // the cluster ends in a virama
    kShortIWaits = 4,  // the signs end in the short-i sign
    kClosing = 8,      // the last key closed the syllable: the next one flushes it
    kPartBit = 16,
    kAlways = kPartBit << kPartCount,
    kFlushed = kClusterEmpty | kAlways,
  };
  static constexpr std::size_t kFlushModes = 32;
  // The short-i sign waits for its consonant, or the cluster ends in a
  // virama: the next consonant belongs to a syllable of this mode.
  static constexpr bool HoldsOpen(uint32_t mode) {
    return (mode & kClusterEmpty) != 0 ? (mode & kShortIWaits) != 0 : (mode & kClusterOpen) != 0;
  }
  // The held syllable's part ends take 16 bits each; a longer syllable is
  // read the plain way.
  static constexpr std::size_t kEndBits = 16;
  static constexpr std::size_t kHeldLength = std::size_t{1} << 14;
  // A step as the held syllable takes it: its flush, and the one op that it
  // adds.
  struct alignas(64) HeldStep {
    std::array<char16_t, kOpUnits> units{};
    uint64_t shifts = 0;     // the ends of the reph, cluster, signs and marks move by this
    uint32_t keep = ~0u;     // the mode's bits after the op: (mode & keep) | set
    uint32_t set = 0;
    uint32_t general = 0;    // mode bits with which it takes the general way
    // Those, and the bits of the parts after its op's: where these hold
    // units, it moves them.
    uint32_t unusual = 0;
    uint32_t flushes = 0;    // by the mode's five low bits: whether it flushes first
    uint8_t count = 0;
    uint8_t endShift = 0;    // where the end of its op's part lies in the held ends
    uint8_t lineBreak = 0;
  };

  // A key as the scan finds it: its table position times kKeyLengths plus
  // its length (0: no key, at the position after the table's rows).
  static constexpr uint32_t kKeyLengths = 4;
  static LongestMatch::Hit HitOf(uint32_t key) { return {key % kKeyLengths, key / kKeyLengths}; }
  // Keys of up to three bytes in two flat tables, by first byte and the
  // classes of the bytes after it. Class 0 stands for a byte that is no
  // later byte of a key and for the end of the text; the rows are
  // kClassCount wide, so that an index is a shift and an or, and the table
  // of pairs lies in the object itself, so that a scan reaches all of it
  // through one pointer.
  struct KeyTable {
    static constexpr std::size_t kClassBits = 4;
    static constexpr std::size_t kClassCount = std::size_t{1} << kClassBits;
    // A pair's bits from here on: the row of triples that holds the keys of
    // three bytes that begin with it (0: none).
    static constexpr std::size_t kTripleShift = 16;
    static constexpr uint32_t kNoTriple = ~0u;
    std::array<uint8_t, 256> classOf{};
    // By first byte and second class: the longest key of one or two bytes,
    // and its row of triples.
    std::array<uint32_t, 256 * kClassCount> pairs{};
    std::vector<uint32_t> triples;  // by triple row and third class: the key, or kNoTriple
    // false: a key is longer than three bytes, the later bytes of the keys
    // fall in more classes than a row holds, or the table has more rows than
    // a pair holds
    bool holdsAllKeys = true;
  };

  // The open syllable, at the end of the text not yet handed to the output:
  // its parts lie one after another from units[start], part p ending
  // ends[p] units after it. The plain form works on syllable_. No part after
  // lastPart holds units, so that a unit of that part or a later one goes at
  // the end.
  struct Syllable {
    char16_t* units = nullptr;
    std::size_t start = 1;
    std::array<std::size_t, kPartCount> ends{};  // ends[kFinal]: its length
    std::size_t lastPart = kReph;

    std::size_t Length() const { return ends[kFinal]; }
    std::size_t Begin(std::size_t part) const { return part == kReph ? 0 : ends[part - 1]; }
    bool EndsWith(PartIndex part, char16_t unit) const {
      return ends[part] != Begin(part) && units[start + ends[part] - 1] == unit;
    }
    uint32_t Mode() const;
    bool HoldsOpen() const { return RemingtonReader::HoldsOpen(Mode()); }
    // Closes the syllable: its units become final.
    void Flush() {
      start += Length();
      ends = {};
      lastPart = kReph;
    }
    // Moves the ends of the parts from `part` on by `count` units.
    void Move(std::size_t part, std::ptrdiff_t count) {
      for (std::size_t later = part; later < kPartCount; ++later) ends[later] += count;
    }
    void Add(const Op& op);
    void DropLast(PartIndex part);
  };
  // Puts `count` units of `block` at `at`, moving the units from there
  // to `end` up.
  static void Insert(const std::array<char16_t, kOpUnits>& block, std::size_t count, char16_t* at, char16_t* end);

  // The open syllable as the compiled scan holds it: units from start to
  // tail, the ends of the parts before the final one (from start)
  // kEndBits each in ends, and its ModeBits.
  struct HeldSyllable {
    char16_t* units = nullptr;
    std::size_t start = 1, tail = 1;
    uint64_t ends = 0;
    uint32_t mode = kFlushed;
  };
  // The plain form's syllable held, unless it is too long to hold. (Held
  // syllables go by value, so that the scan's copy stays in registers.)
  static std::optional<HeldSyllable> Held(const Syllable& syllable);
  static void Release(HeldSyllable held, Syllable& syllable);

  void BuildKeyTable();
  // The key at `offset`, whose byte is `first` and the class of the byte
  // after it `secondClass`.
  [[gnu::always_inline]] static inline uint32_t FindKey(const KeyTable& keys, std::string_view input,
                                                       std::size_t offset, std::size_t first, std::size_t secondClass);
  // The class of the byte at `at`; 0 past the end.
  static std::size_t ClassAt(const KeyTable& keys, std::string_view input, std::size_t at);
  Step Compile(const RemReadRow& row, std::string_view key) const;
  static HeldStep CompileHeld(const Step& step);
  // Returns the offset up to which it read: the end, or where the syllable
  // grew too long to hold.
  std::size_t ScanCompiled(std::string_view input, CoreReporter& reporter, LineTracker& place);
  // The lines that ended since `place` last heard of it: how many, and the
  // offset after the last in after[1] (each key's offset goes to
  // after[ends a line], a store in place of a branch).
  struct LineEnds {
    int64_t count = 0;
    std::array<int64_t, 2> after{};
  };
  // The keys at every offset of a block, found ahead of the scan, so that
  // finding where the next key starts waits for one load. Blocks begin at
  // multiples of their size: the key at an offset lies at the offset's
  // remainder.
  static constexpr std::size_t kKeyBlock = 1024;
  void FindKeys(std::string_view input, std::size_t from, std::size_t to, uint32_t* keys) const;
  // Returns false where the syllable grew too long to hold: it is then in
  // syllable_.
  [[gnu::always_inline]] inline bool ScanKey(HeldSyllable& held, LineEnds& lines, std::size_t& room, uint32_t key,
                                             const HeldStep* steps, std::string_view input, std::size_t& offset,
                                             CoreReporter& reporter, LineTracker& place);
  [[gnu::noinline]] std::size_t ScanGeneral(std::string_view input, std::size_t offset, LongestMatch::Hit hit,
                                            CoreReporter& reporter, const LineTracker& place);
  void ScanPlain(std::string_view input, std::size_t offset, CoreReporter& reporter, LineTracker& place);
  std::size_t Scan(std::string_view input, std::size_t offset, const LongestMatch::Hit& hit,
                   CoreReporter& reporter, const LineTracker& place);
  static void ApplyStep(Syllable& syllable, const Step& step);
  void ApplyRow(const RemReadRow& row, std::string_view key);
  void AddCodes(PartIndex part, std::initializer_list<CodePoint> codes);
  void Flush() { syllable_.Flush(); }
  void ConditionalFlush() {
    if (!syllable_.HoldsOpen()) Flush();
  }
  void KeepRoom(std::size_t count);
  void Unstage(std::size_t end);

  RemReadTable table_;
  LongestMatch matcher_;
  KeyTable keys_;
  std::vector<Step> steps_;  // by table position, then a plain one for no key
  std::vector<HeldStep> heldSteps_;  // the same, as the held syllable takes them
  bool plainScan_ = false;
  // The text not yet handed to output_: final units up to the syllable's
  // start, then the syllable. Unit 0 stays 0.
  std::vector<char16_t> units_;
  Syllable syllable_;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
  const tessaron::TextDrain* drain_ = nullptr;
};

// Writes Unicode Devanagari code points as a font's glyph bytes, choosing
// each glyph by the codes that follow and the glyphs already in the
// syllable, and writes the syllable's slots in the font's visual order when
// it closes.
class RemingtonWriter {
 public:
  explicit RemingtonWriter(RemWriteTable table);
  // The follower lists point into the writer's own table.
  RemingtonWriter(const RemingtonWriter&) = delete;
  RemingtonWriter& operator=(const RemingtonWriter&) = delete;

  // The codes (a negative code marks an undecodable unit, reported invalid)
  // as glyph bytes. Codes the font cannot show are reported untransformable.
  std::string Convert(const CodeStream& codes, CoreReporter& reporter);
  std::string Convert(const tessaron::CodePointArray& codes, CoreReporter& reporter) {
    return Convert(CodeStream(codes), reporter);
  }

  // The error mark goes where the syllable's consonants go.
  void AddMark(std::string_view mark);

  // Convert hands its text to `drain` as it grows (null: it returns it whole).
  void DrainOutputTo(const tessaron::TextDrain* drain) { drain_ = drain; }

  // The table position of a code's row. Codes below the Bengali block
  // (ASCII, Devanagari) are found by direct index, the rest through the
  // table's index.
  std::optional<std::size_t> PositionOf(CodePoint code) const;
  // The follower row for `code` in the row at `position`; null if none.
  const RemFollowerRow* FollowerAt(std::size_t position, CodePoint code) const {
    return FollowerOf(followers_[position], code);
  }

 private:
  static constexpr CodePoint kLowCodes = 0x0980;
  static constexpr int32_t kNoPosition = -1;
  // The closed syllables gather in a block of about this size before they
  // go to the output.
  static constexpr std::size_t kStageBytes = std::size_t{1} << 13;

  struct Choice {
    const RemStep* step;
    bool fromFollower;
  };
  // A row's followers in a flat list: each row has a few, found by a scan.
  using FollowerList = std::vector<std::pair<CodePoint, const RemFollowerRow*>>;
  static const RemFollowerRow* FollowerOf(const FollowerList& followers, CodePoint code);

  std::optional<CodePoint> At(std::size_t index) const;
  [[gnu::always_inline]] inline Choice Choose(std::size_t index, CodePoint code, const RemWriteRow& row,
                                              const FollowerList& followers) const;
  [[gnu::always_inline]] inline std::size_t Apply(const Choice& choice, std::size_t index, CodePoint code);
  [[gnu::always_inline]] inline const std::string& GlyphOf(const RemStep& step) const;
  void FlushUnlessHalf();
  void Flush();
  // Room for `count` bytes after the staged ones, made by handing these to
  // the output when the block is full.
  [[gnu::always_inline]] inline char* StageRoom(std::size_t count);
  [[gnu::noinline]] void MakeRoom(std::size_t count);
  void Stage(std::string_view bytes);
  void Unstage();

  RemWriteTable table_;
  CodePointIndex index_;
  std::array<int32_t, kLowCodes> lowPositions_;
  std::vector<FollowerList> followers_;  // by table position
  const CodeStream* codes_ = nullptr;
  const tessaron::TextDrain* drain_ = nullptr;
  SyllablePart<char> preBase_, cluster_, sign_, reph_, anusvara_, final_;
  bool half_ = false;
  bool rephWaits_ = false;
  bool clusterStart_ = false;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
  std::vector<char> stage_ = std::vector<char>(kStageBytes);
  std::size_t staged_ = 0;
};

}  // namespace veltrana

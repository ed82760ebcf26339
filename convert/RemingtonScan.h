// The workings of the two Remington cores (RemingtonConversion.h): the
// syllables of their rules, the rows compiled for their scans and the
// syllables the scans hold in registers. Private to RemingtonConversion.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Containers.h"
#include "DevanagariCodes.h"
#include "LineTracker.h"
#include "LongestMatch.h"
#include "RemingtonConversion.h"
#include "RemingtonTables.h"
#include "Tessaron.h"
#include "TessaronMemory.h"
#include "TessaronU16.h"

namespace veltrana {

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
// form, and rows the compiled form cannot hold are handed back to the rules
// (the longest-match walk, the action of the row), which a reader made with
// CoreShape::kRules runs on the whole text.
class RemingtonReader::Workings {
 public:
  struct Tables;
  // Reads by tables of its own, compiled from `table`.
  Workings(RemReadTable table, CoreShape shape);
  // Reads by tables that outlive it (CompiledOnce.h).
  Workings(const Tables& tables, CoreShape shape);
  static const Tables& CompiledTables(int nRemType);

  std::string Convert(std::string_view input, BadCharacterReporter& reporter);
  void DrainOutputTo(const tessaron::TextDrain* drain) { drain_ = drain; }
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
    bool handBack = true;    // handed back to the rules: applied by its action (ApplyRow)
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
  // The held syllable's part ends take 16 bits each, far more than a
  // syllable grows (kLongestSyllable and one key).
  static constexpr std::size_t kEndBits = 16;
  // A syllable longer than this is closed before the next key. No written
  // syllable comes near it; a run of error marks (which join the cluster),
  // half forms or signs would otherwise be held whole, as long as the input,
  // and every unit put in an earlier part of it would move all the others.
  static constexpr std::size_t kLongestSyllable = 128;
  // A step as the held syllable takes it: its flush, and the one op that it
  // adds.
  struct alignas(64) HeldStep {
    std::array<char16_t, kOpUnits> units{};
    uint64_t shifts = 0;  // the ends of the reph, cluster, signs and marks move by this
    uint32_t keep = ~0u;  // the mode's bits after the op: (mode & keep) | set
    uint32_t set = 0;
    uint32_t general = 0;  // mode bits with which it takes the general way
    // Those, and the bits of the parts after its op's: where these hold
    // units, it moves them.
    uint32_t unusual = 0;
    uint32_t flushes = 0;  // by the mode's five low bits: whether it flushes first
    uint8_t count = 0;
    uint8_t endShift = 0;  // where the end of its op's part lies in the held ends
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
  // ends[p] units after it. The rules work on syllable_. No part after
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
    bool HoldsOpen() const { return Workings::HoldsOpen(Mode()); }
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
  // The rules' syllable held. (Held syllables go by value, so that the
  // scan's copy stays in registers.)
  static HeldSyllable Held(const Syllable& syllable);
  static void Release(HeldSyllable held, Syllable& syllable);

  static KeyTable KeysOf(const RemReadTable& table);
  // The key at `offset`, whose byte is `first` and the class of the byte
  // after it `secondClass`.
  [[gnu::always_inline]] static inline uint32_t FindKey(const KeyTable& keys, std::string_view input,
                                                        std::size_t offset, std::size_t first, std::size_t secondClass);
  // The class of the byte at `at`; 0 past the end.
  static std::size_t ClassAt(const KeyTable& keys, std::string_view input, std::size_t at);
  static Step Compile(const RemReadRow& row, std::string_view key);
  static HeldStep CompileHeld(const Step& step);
  void ScanCompiled(std::string_view input, BadCharacterReporter& reporter, LineTracker& place);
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
  static void FindKeys(const KeyTable& table, std::string_view input, std::size_t from, std::size_t to, uint32_t* keys);
  // (The scan hands the tables and their held steps down from registers.)
  [[gnu::always_inline]] inline void ScanKey(const Tables& tables, HeldSyllable& held, LineEnds& lines,
                                             std::size_t& room, uint32_t key, const HeldStep* steps,
                                             std::string_view input, std::size_t& offset,
                                             BadCharacterReporter& reporter, LineTracker& place);
  [[gnu::noinline]] std::size_t ScanGeneral(const Tables& tables, std::string_view input, std::size_t offset,
                                            LongestMatch::Hit hit, BadCharacterReporter& reporter,
                                            const LineTracker& place);
  void ReadWithRules(std::string_view input, BadCharacterReporter& reporter, LineTracker& place);
  std::size_t Scan(std::string_view input, std::size_t offset, const LongestMatch::Hit& hit,
                   BadCharacterReporter& reporter, const LineTracker& place);
  static void ApplyStep(Syllable& syllable, const Step& step);
  void ApplyRow(const RemReadRow& row, std::string_view key);
  void AddCodes(PartIndex part, std::initializer_list<CodePoint> codes);
  // The error mark's first byte goes where the syllable's consonants go.
  void PutMark(std::string_view mark);
  void Flush() { syllable_.Flush(); }
  void CloseIfLong() {
    if (syllable_.Length() > kLongestSyllable) Flush();
  }
  // Where the held scan next stops to make room or close a long syllable.
  std::size_t RoomFrom(std::size_t start) const {
    return std::min(units_.size() - kStepRoom, start + kLongestSyllable);
  }
  void ConditionalFlush() {
    if (!syllable_.HoldsOpen()) Flush();
  }
  void KeepRoom(std::size_t count);
  void Unstage(std::size_t end);

 public:
  // What the reader compiles from a font's rows: never changed by a run,
  // so that the runs of a process share it (CompiledOnce.h). Its matcher
  // looks into its table, so it is never moved.
  struct Tables {
    Tables(RemReadTable rows, CoreShape shape);
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    const RemReadTable table;
    const KeyTable keys;
    std::optional<LongestMatch> matcher;  // only where KeyAt walks
    std::vector<Step> steps;              // by table position, then one handed back for no key
    std::vector<HeldStep> heldSteps;      // the same, as the held syllable takes them
  };

 private:
  // Set where the reader compiled its own tables.
  const std::unique_ptr<const Tables> ownTables_;
  const Tables& tables_;
  const CoreShape shape_;
  // The state of one run.
  // The text not yet handed to output_: final units up to the syllable's
  // start, then the syllable. Unit 0 stays 0. A syllable may grow as long
  // as the input (error marks join its cluster), so the room grows where it
  // stands, touched only where units are written.
  GrowingArray<char16_t> units_;
  Syllable syllable_;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
  const tessaron::TextDrain* drain_ = nullptr;
};

// The syllable is kept where it is written: its slots lie one after another
// after the bytes already closed, so that closing it moves nothing and a
// glyph joins its slot with a fixed-size copy, moving the few bytes of later
// slots up as one block. Each code's row is compiled into a step for the
// common case, where the codes after it leave the row's default and no reph
// waits: the step holds its glyphs padded, the slot they go to and how the
// syllable's bounds move, its flush rule and flags, and the classes of the
// next codes that would choose otherwise. Every other code is handed back to
// the rules (the choice by the row and the codes after it, the action
// applied by a switch), which a writer made with CoreShape::kRules runs on
// the whole text.
class RemingtonWriter::Workings {
 public:
  struct Tables;
  // Writes by tables of its own, compiled from `table`.
  Workings(RemWriteTable table, CoreShape shape);
  // Writes by tables that outlive it (CompiledOnce.h).
  Workings(const Tables& tables, CoreShape shape);
  static const Tables& CompiledTables(int nRemType);

  std::string Convert(const CodeStream& codes, BadCharacterReporter& reporter);
  void DrainOutputTo(const tessaron::TextDrain* drain) { drain_ = drain; }
  std::optional<std::size_t> PositionOf(CodePoint code) const { return tables_.PositionOf(code); }
  const RemFollowerRow* FollowerAt(std::size_t position, CodePoint code) const {
    return FollowerOf(tables_.followers[position], code);
  }

 private:
  static constexpr CodePoint kLowCodes = 0x0980;
  static constexpr int32_t kNoPosition = -1;
  // The closed syllables gather in a block of about this size before they
  // go to the output.
  static constexpr std::size_t kStageBytes = std::size_t{1} << 13;
  // A compiled glyph's padded size, and how many bytes of later slots move
  // up as one block when a glyph goes before them.
  static constexpr std::size_t kGlyphRoom = 8;
  static constexpr std::size_t kTailBlock = 16;
  // Bytes a compiled step may write past the syllable's end.
  static constexpr std::size_t kStepRoom = kGlyphRoom + kTailBlock;

  // The bounds of the syllable: the end of the closed bytes, then the end of
  // each slot, in the order the slots are written out.
  enum Bound : uint8_t {
    kClosedEnd,
    kPreBaseEnd,
    kClusterEnd,
    kSignEnd,
    kRephEnd,
    kAnusvaraEnd,
    kFinalEnd,
    kBoundCount
  };
  using Bounds = std::array<std::size_t, kBoundCount>;
  using Glyph = std::array<char, kGlyphRoom>;

  struct Choice {
    const RemStep* step;
    bool fromFollower;
  };
  // A row's followers in a flat list: each row has a few, found by a scan.
  using FollowerList = std::vector<std::pair<CodePoint, const RemFollowerRow*>>;
  static const RemFollowerRow* FollowerOf(const FollowerList& followers, CodePoint code);

  // The staged bytes and the open syllable after them: slot s holds the
  // bytes from ends[s - 1] to ends[s]. The byte before bytes[0] always
  // exists, so that the last byte of an empty slot reads without a test.
  // The rules work on it; the scan on a packed copy.
  struct Syllable {
    char* bytes = nullptr;
    Bounds ends{};
    bool half = false;          // the cluster is open: the next consonant joins it
    bool rephWaits = false;     // a reph glyph waits and may fuse with a sign
    bool clusterStart = false;  // the last consonant began an empty cluster

    bool Empty(Bound slot) const { return ends[slot] == ends[slot - 1]; }
    std::optional<char> Last(Bound slot) const {
      return Empty(slot) ? std::nullopt : std::optional<char>(bytes[ends[slot] - 1]);
    }
    // Closes the syllable when `flush` holds: its bytes join the closed ones.
    void FlushIf(bool flush);
    void Insert(Bound slot, std::string_view glyph);
    void Clear(Bound slot);
  };

  // The syllable as the compiled scan holds it: where it starts, and in one
  // word the ends of its six slots as offsets from its start, ten bits
  // each, its flags above them and a bit that is always set. A syllable too
  // long for the offsets is not packed; from half their room on, it is
  // handed back to the rules.
  struct PackedSyllable {
    static constexpr unsigned kLaneBits = 10;
    static constexpr uint64_t kLaneMask = (uint64_t{1} << kLaneBits) - 1;
    static constexpr uint64_t kLong = uint64_t{1} << (kFinalEnd * kLaneBits - 1);
    static constexpr uint64_t kHalf = uint64_t{1} << 60;
    static constexpr uint64_t kRephWaits = uint64_t{1} << 61;
    static constexpr uint64_t kClusterStart = uint64_t{1} << 62;
    static constexpr uint64_t kAlways = uint64_t{1} << 63;
    static constexpr unsigned ShiftOf(Bound bound) { return (bound - 1) * kLaneBits; }

    std::size_t start = 0;
    uint64_t lanes = kAlways;

    std::size_t End(Bound bound) const { return lanes >> ShiftOf(bound) & kLaneMask; }
  };
  // Room after a packed syllable's start for the longest one and a step.
  static constexpr std::size_t kPackedRoom = PackedSyllable::kLaneMask + kStepRoom;

  // A step of a row compiled for the scan: its default, or the step of a
  // follower that takes its place. Its effect on the packed syllable is a
  // few masks.
  struct Step {
    std::array<Glyph, 3> glyphs{};  // the default, the alternative and the second, as RemGlyph
    uint64_t nextClasses = 0;       // classes of the next codes that choose another step
    uint64_t laterClasses = 0;      // classes of the code after the next that choose another step
    // The packed syllable's bits that hand the code back to the rules:
    // always set for a step handed back.
    uint64_t slowBits = PackedSyllable::kAlways;
    // The bits that close the syllable before the glyph, with the half flag
    // turned over: the bit always set, or the half flag.
    uint64_t flushBits = 0;
    uint64_t laneAdds = 0;  // the glyph's length in the lane of its slot and every later one
    uint64_t keptBits = ~uint64_t{0};
    uint64_t setBits = 0;
    uint64_t offsetMask = 0;    // the lane of its slot (none: the glyph closes at the start)
    uint64_t closedLength = 0;  // the glyph's length where it closes at the start
    uint16_t followers = 0;     // where its follower steps begin in Tables::followerSteps
    uint8_t followerCount = 0;
    uint8_t length = 0;
    uint8_t laneShift = 0;        // of the lane of its slot
    uint8_t choices = 0;          // the row of Tables::choices that picks its glyph by the cluster's last byte
    uint8_t takes = 0;            // codes after this one that it takes
    bool startsCluster = false;   // notes whether its consonant began an empty cluster
    bool lineBreak = false;       // ends a line
    bool consonantAfter = false;  // chosen only where a consonant comes after the next code

    bool HandsBack() const { return (slowBits & PackedSyllable::kAlways) != 0; }
  };
  using GlyphChoices = std::array<uint8_t, 257>;  // by the last byte + 1, 0 for none: which of a step's glyphs

 public:
  // What the writer compiles from a font's rows: never changed by a run,
  // so that the runs of a process share it (CompiledOnce.h). Its follower
  // lists and step pointers point into itself, so it is never moved.
  struct Tables {
    explicit Tables(RemWriteTable rows);
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    std::optional<std::size_t> PositionOf(CodePoint code) const;
    [[gnu::always_inline]] inline const Step& StepOf(CodePoint code) const;
    [[gnu::always_inline]] inline uint64_t NextClassBit(CodePoint next) const;

    const RemWriteTable table;
    const CodePointIndex index;
    std::array<int32_t, kLowCodes> lowPositions;
    std::vector<FollowerList> followers;          // by table position
    std::vector<Step> steps;                      // one handed back for codes without a low row, then by table position
    std::array<const Step*, kLowCodes> lowSteps;  // by code
    std::vector<std::pair<CodePoint, Step>> followerSteps;  // by the code they follow
    std::array<uint8_t, kLowCodes> nextClass{};             // 0: a code that never changes a step's choice
    std::size_t nextClassCount = 1;
    std::vector<GlyphChoices> choices = std::vector<GlyphChoices>(1);  // row 0: always the default

   private:
    void CompileSteps();
    Step CompileRow(const RemWriteRow& row, CodePoint code);
    Step Compile(const RemStep& rem, CodePoint code, CodePoint next);
    void CompileFollower(Step& step, const RemStep& rem, CodePoint code, CodePoint next);
    bool AddClass(uint64_t& classes, CodePoint code);
    uint8_t ChoicesOf(const RemGlyph& glyph);
  };

 private:
  // (The scan hands the tables down from a register.)
  const Step& FollowerStep(const Tables& tables, const Step& step, CodePoint next, std::size_t index) const;

  void ScanCompiled(BadCharacterReporter& reporter, LineTracker& place);
  [[gnu::always_inline]] static inline void ApplyStep(const Tables& tables, PackedSyllable& syllable, char* bytes,
                                                      const Step& step);
  static std::size_t ChoiceAt(const Tables& tables, const PackedSyllable& syllable, const char* bytes,
                              const Step& step);
  bool Pack(PackedSyllable& packed) const;
  void Unpack(const PackedSyllable& packed);
  std::size_t RuleStep(const Tables& tables, std::size_t index, BadCharacterReporter& reporter, LineTracker& place);
  std::optional<CodePoint> At(std::size_t index) const;
  Choice Choose(std::size_t index, CodePoint code, const RemWriteRow& row, const FollowerList& followers) const;
  std::size_t Apply(const Choice& choice, std::size_t index, CodePoint code);
  const std::string& GlyphOf(const RemStep& step) const;
  void Add(Bound slot, std::string_view glyph);
  void FlushUnlessHalf();
  void Flush() { syllable_.FlushIf(true); }
  // Room for `count` bytes after the syllable, made by handing the closed
  // bytes to the output when the block is full.
  void KeepRoom(std::size_t count);
  void Unstage();

  // Set where the writer compiled its own tables.
  const std::unique_ptr<const Tables> ownTables_;
  const Tables& tables_;
  const CoreShape shape_;
  // The state of one run.
  const CodeStream* codes_ = nullptr;
  const tessaron::TextDrain* drain_ = nullptr;
  tessaron::ChunkedText* output_ = nullptr;  // while Convert runs
  std::vector<char> stage_ = std::vector<char>(kStageBytes);
  Syllable syllable_;
};

}  // namespace veltrana

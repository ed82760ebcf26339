// The two conversion cores of the Remington fonts: glyph text of a font to
// Unicode Devanagari, and back. Each takes one font's table and reports the
// bad characters it meets through a reporter; while it reports, the
// reporter may hand an error mark back through AddMark, which puts it where
// the syllable's consonants go.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ErrorReport.h"
#include "LongestMatch.h"
#include "RemingtonTables.h"
#include "RoutineKit.h"
#include "Tessaron.h"
#include "TessaronMemory.h"
#include "TessaronU16.h"

namespace veltrana {

// The items of one part of the syllable being built: a bucket of code
// points, a slot of glyph bytes. Its room is kept from syllable to syllable,
// so adding an item is a store.
template <class T>
class SyllablePart {
 public:
  template <class... Items>
  void Add(Items... items) {
    Reserve(sizeof...(items));
    ((items_[size_++] = static_cast<T>(items)), ...);
  }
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
  std::optional<T> Last() const { return size_ == 0 ? std::nullopt : std::optional<T>(items_[size_ - 1]); }
  bool EndsWith(T item) const { return size_ > 0 && items_[size_ - 1] == item; }
  void DropLast() { --size_; }
  void InsertBeforeLast(T item) {
    Add(items_[size_ - 1]);
    items_[size_ - 2] = item;
  }

  // Puts the items into the output one by one and empties the part.
  template <class Output>
  void MoveTo(Output& output) {
    if (size_ == 0) return;
    for (std::size_t i = 0; i < size_; ++i) output.Put(items_[i]);
    size_ = 0;
  }

 private:
  void Reserve(std::size_t count) {
    if (size_ + count > items_.size()) [[unlikely]] Grow(count);
  }
  [[gnu::noinline]] void Grow(std::size_t count) {
    items_.resize(std::max({std::size_t{16}, 2 * items_.size(), size_ + count}));
  }

  std::vector<T> items_;
  std::size_t size_ = 0;
};

// Reads a font's glyph bytes by greedy longest match over the keys of its
// reading table and sorts the code points of each key into the buckets of
// a syllable, which it writes out in Unicode order when the syllable closes.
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

  // The longest key at an offset: for a byte that is a whole key and
  // begins no longer one, its row without walking the matcher.
  LongestMatch::Hit KeyAt(std::string_view input, std::size_t offset) const {
    const int32_t position = singleByteKeys_[static_cast<uint8_t>(input[offset])];
    if (position >= 0) return {1, static_cast<std::size_t>(position)};
    return matcher_.Find(input, offset);
  }

 private:
  // A row with its absent codes read as U+0000.
  struct Step {
    int action;
    CodePoint a, b, c;
  };

  [[gnu::always_inline]] inline void Apply(const Step& step, std::string_view key);
  bool HoldsSyllableOpen() const;
  void ConditionalFlush();
  void Flush();

  RemReadTable table_;
  LongestMatch matcher_;
  std::array<int32_t, 256> singleByteKeys_;  // table position; -1: ask the matcher
  std::vector<Step> steps_;                  // by table position
  SyllablePart<CodePoint> reph_, cluster_, signs_, marks_, final_;
  tessaron::Utf16LeWriter* output_ = nullptr;  // while Convert runs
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
  const std::string& GlyphOf(const RemStep& step) const;
  void FlushUnlessHalf();
  void Flush();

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
};

}  // namespace veltrana

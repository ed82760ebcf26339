/*
 * Builds the lookup tables of ShortKeyMatch in three passes over the keys. The first numbers the
 * bytes seen at the second and third place of the text keys. The second numbers the one- and
 * two-byte prefixes of longer keys, each with a row of one slot per byte class. The last writes
 * every key's hit into the slot its bytes lead to. Integer keys are skipped but keep their
 * positions.
 */
#include "ShortKeyMatch.h"

#include <limits>
#include <map>
#include <stdexcept>
#include <string>

namespace veltrana {

namespace {

// Numbers the bytes at one place of the keys from 1, in order of first use.
class ByteClasses {
 public:
  // A byte already numbered keeps its class; there are at most 256 bytes, so the classes fit in 16
  // bits.
  void Add(uint8_t byte) {
    if (classOf_[byte] == 0) classOf_[byte] = static_cast<uint16_t>(count_++);
  }
  const std::array<uint16_t, 256>& Table() const { return classOf_; }
  std::size_t Count() const { return count_; }

 private:
  std::array<uint16_t, 256> classOf_{};
  // Starts at 1 so that class 0 stays for bytes of no key, and Count() is the row width.
  std::size_t count_ = 1;
};

// Numbers the prefixes that lead to one level of rows from 1 (row 0 leads
// nowhere) and gives the offset of each one's row.
class Rows {
 public:
  explicit Rows(std::size_t width) : width_(width) {}
  // A prefix already numbered keeps its number; numbering from 1 leaves row 0 as the dead row that
  // every unknown prefix leads to.
  void Add(const std::string& prefix) { number_.try_emplace(prefix, number_.size() + 1); }
  std::size_t Count() const { return number_.size() + 1; }
  std::size_t Slots() const { return Count() * width_; }
  // 0 for a prefix without a row.
  std::size_t OffsetOf(const std::string& prefix) const {
    const auto found = number_.find(prefix);
    return found == number_.end() ? 0 : found->second * width_;
  }

 private:
  std::size_t width_;
  std::map<std::string, std::size_t> number_;
};

// Row offsets live in 16-bit slots, so rows times width must stay within 65535.
uint16_t RowOffset(std::size_t offset) {
  if (offset > std::numeric_limits<uint16_t>::max()) throw std::length_error("too many short key prefixes");
  return static_cast<uint16_t>(offset);
}

}  // namespace

ShortKeyMatch::ShortKeyMatch(const std::vector<Key>& keys) {
  if (keys.size() > kPositionMask) throw std::length_error("too many keys for a short key match");
  // A hit of length 0 at position keys.size(): below every real hit, and PositionOf gives the
  // number of keys.
  const auto none = static_cast<uint32_t>(keys.size());
  firstHit_.fill(none);
  ByteClasses second;
  ByteClasses third;
  for (const Key& key : keys) {
    const std::string* text = std::get_if<std::string>(&key);
    if (text == nullptr) continue;
    if (text->size() > 1) second.Add(static_cast<uint8_t>((*text)[1]));
    if (text->size() > 2) third.Add(static_cast<uint8_t>((*text)[2]));
  }
  secondClass_ = second.Table();
  thirdClass_ = third.Table();

  Rows secondRows(second.Count());
  Rows thirdRows(third.Count());
  for (const Key& key : keys) {
    const std::string* text = std::get_if<std::string>(&key);
    if (text == nullptr) continue;
    if (text->size() > 1) secondRows.Add(text->substr(0, 1));
    if (text->size() > 2) thirdRows.Add(text->substr(0, 2));
  }
  for (std::size_t byte = 0; byte < firstRow_.size(); ++byte) {
    firstRow_[byte] = RowOffset(secondRows.OffsetOf(std::string(1, static_cast<char>(byte))));
  }
  // Zero slots lie below none, so the max in Hits falls back to firstHit_ where the deeper levels
  // find nothing.
  secondHit_.assign(secondRows.Slots(), 0);
  secondRow_.assign(secondRows.Slots(), 0);
  thirdHit_.assign(thirdRows.Slots(), 0);

  for (std::size_t position = 0; position < keys.size(); ++position) {
    const std::string* text = std::get_if<std::string>(&keys[position]);
    if (text == nullptr || text->empty()) continue;
    const auto byteAt = [text](std::size_t i) { return static_cast<uint8_t>((*text)[i]); };
    const uint32_t hit = static_cast<uint32_t>(std::min(text->size(), kDepth)) << kLengthShift |
                         static_cast<uint32_t>(position);
    if (text->size() == 1) {
      firstHit_[byteAt(0)] = hit;
      continue;
    }
    // Keys {"a", "ab", "abc"} give rows of width 2 and "a" the row at offset 2, so "ab" lands in
    // slot 2 + 1 = 3; for text "abx" the third byte reads class 0, so the hit of "ab" wins.
    const std::size_t secondSlot = secondRows.OffsetOf(text->substr(0, 1)) + secondClass_[byteAt(1)];
    if (text->size() == 2) {
      secondHit_[secondSlot] = hit;
      continue;
    }
    secondRow_[secondSlot] = RowOffset(thirdRows.OffsetOf(text->substr(0, 2)));
    // The max lets a kLonger already in the slot beat any three-byte hit, whichever key came
    // first.
    uint32_t& thirdHit = thirdHit_[secondRow_[secondSlot] + thirdClass_[byteAt(2)]];
    // A longer key through the slot leaves its positions to LongestMatch.
    thirdHit = text->size() == kDepth ? std::max(thirdHit, hit) : kLonger | none;
  }
}

}  // namespace veltrana

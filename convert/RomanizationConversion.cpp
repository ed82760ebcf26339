#include "RomanizationConversion.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KeyAppend.h"
#include "LongestMatch.h"
#include "TessaronMemory.h"
#include "TessaronU16.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

bool IsAsciiLetter(CodePoint code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }
char AsciiUpper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }
char AsciiLower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }
CodePoint ByteCode(char byte) { return static_cast<unsigned char>(byte); }
// The byte of a code up to 127, else 0x00.
char CharacterByte(CodePoint code) { return code >= 0 && code <= 127 ? static_cast<char>(code) : '\0'; }

// The line a byte scan stands in, for the report: its number and the
// 1-based position where it starts.
struct ScanLine {
  int64_t number = 1;
  int64_t start = 1;

  // The line ends with the byte at the 1-based position `last` when `ends`,
  // by selects rather than a branch: line breaks come at no pattern that a
  // branch could learn. Kept in a local, the line stays in registers.
  void EndIf(bool ends, int64_t last) {
    number += ends;
    start = ends ? last + 1 : start;
  }
};

// What the byte scans share: the input, its longest-match lookup and the
// report of a bad token.
class ByteScan {
 public:
  template <class Table>
  ByteScan(std::string_view input, const Table& table, BadCharacterReporter& reporter)
      : input_(input), matcher_(table), reporter_(reporter) {}

  std::string_view Input() const { return input_; }
  LongestMatch::Hit Find(std::size_t offset) const { return matcher_.Find(input_, offset); }
  // The same through the pair table, for the scans of short tokens.
  LongestMatch::Hit FindShort(std::size_t offset) const { return matcher_.FindShort(input_, offset); }
  // Reports the token at the 0-based offset in `line`; returns the error
  // mark.
  std::string_view Report(std::string_view token, std::size_t offset, bool invalid, ScanLine line) {
    return reporter_.Report({token, line.number, line.start, static_cast<int64_t>(offset) + 1, invalid});
  }

 private:
  std::string_view input_;
  LongestMatch matcher_;
  BadCharacterReporter& reporter_;
};

// Short texts kept one after another with room after the last, so that any
// of them can be written as one fixed-size store (PutPadded). Views of them
// are taken once all are added.
class PaddedTexts {
 public:
  static constexpr std::size_t kRoom = 8;

  PaddedTexts() : texts_(kRoom, '\0') {}

  // Adds a text; returns where it starts.
  uint32_t Add(std::string_view text) {
    const std::size_t offset = texts_.size() - kRoom;
    texts_.insert(offset, text);
    return static_cast<uint32_t>(offset);
  }

  std::string_view View(uint32_t offset, std::size_t bytes) const { return {texts_.data() + offset, bytes}; }

 private:
  std::string texts_;
};

// Writes a text of a PaddedTexts: a short one as one fixed-size store with
// the bytes past it taken back, so that its length steers no branch.
[[gnu::always_inline]] inline void PutPadded(tessaron::ChunkedText& output, std::string_view text) {
  static_assert(PaddedTexts::kRoom == 8);
  if (text.size() <= PaddedTexts::kRoom) [[likely]] {
    uint64_t bytes = 0;
    std::memcpy(&bytes, text.data(), sizeof bytes);
    // Parts of one value, in memory order: the compiler stores them at once.
    const auto byte = [bytes](int i) {
      return static_cast<char>(std::endian::native == std::endian::little ? bytes >> (8 * i) : bytes >> (56 - 8 * i));
    };
    output.Put(byte(0), byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
    output.DropBack(PaddedTexts::kRoom - text.size());
    return;
  }
  output.Append(text);
}

// ---- Ostrival to a Unicode romanization -------------------------------------------

class UnicodeRomanizationWriter {
 public:
  UnicodeRomanizationWriter(std::string_view ostrival, const RomanTable& table, bool copy,
                            BadCharacterReporter& reporter)
      : scan_(ostrival, table, reporter), table_(table), copy_(copy) {}

  std::string Convert() {
    const std::string_view input = scan_.Input();
    for (std::size_t offset = 0; offset < input.size();) {
      const LongestMatch::Hit hit = scan_.Find(offset);
      const std::size_t length = hit ? hit.length : 1;
      const std::string_view key = input.substr(offset, length);
      if (hit) {
        Apply(table_.valueAt(hit.position), key, offset);
      } else {
        CopyOrReport(key, offset, true);
      }
      offset += length;
    }
    EndPending();
    return std::move(output_);
  }

 private:
  void Apply(const RomanRow& row, std::string_view key, std::size_t offset) {
    switch (row.action) {
      case kRomanCopy: AddBytes(key, false); break;
      case kRomanCapitalCopy: AddBytes(key.substr(1), true); break;
      case kRomanOneCode:
      case kRomanTwoCodes:
      case kRomanThreeCodes: AddCodes(row); break;
      case kRomanWordStart:
        Add(wordStart_ ? row.c1.value() : row.c2.value());
        wordStart_ = false;
        break;
      case kRomanLineBreak:
        Add(row.c1.value());
        Add(row.c2.value());
        EndPending();
        wordStart_ = true;
        line_.EndIf(true, static_cast<int64_t>(offset + key.size()));
        break;
      default: CopyOrReport(key, offset, false); break;
    }
  }

  // Each byte as the code point of its value; a word starts after a key
  // that ends with anything but a letter.
  void AddBytes(std::string_view bytes, bool upper) {
    for (const char byte : bytes) Add(ByteCode(upper ? AsciiUpper(byte) : byte));
    wordStart_ = !IsAsciiLetter(ByteCode(bytes.back()));
  }

  // A word starts after codes that begin with an ASCII character other than
  // a letter.
  void AddCodes(const RomanRow& row) {
    for (const std::optional<CodePoint>& code : {row.c1, row.c2, row.c3}) {
      if (code) Add(*code);
    }
    wordStart_ = *row.c1 <= 127 && !IsAsciiLetter(*row.c1);
  }

  // A key the table cannot write or a byte that starts no key; the word
  // start stays as it was.
  void CopyOrReport(std::string_view key, std::size_t offset, bool invalid) {
    if (copy_) {
      for (const char byte : key) Add(ByteCode(byte));
      return;
    }
    const std::string_view mark = scan_.Report(key, offset, invalid, line_);
    if (!mark.empty()) Add(ByteCode(mark.front()));
  }

  void Add(CodePoint code) { pending_.push_back(code); }

  // The code points of a line become text at its end.
  void EndPending() {
    tessaron::U16EncodeAppend(tessaron::ByteOrder::Little, pending_, true, tessaron::kReplacementChar, output_);
    pending_.clear();
  }

  ByteScan scan_;
  const RomanTable& table_;
  const bool copy_;
  CodePointArray pending_;
  std::string output_;
  bool wordStart_ = true;
  ScanLine line_;
};

// The same conversion with each row resolved once per run into the codes
// it writes, straight into the output text. A key's own bytes (copy rows)
// are fixed by the key, so every row but the word-start ones writes a fixed
// run of codes.
class RomanSteps {
 public:
  enum Kind : uint8_t { kWrite, kWriteAtWordStart, kUntransformable };
  struct Step {
    Kind kind = kUntransformable;
    uint8_t count = 0;            // codes written (kWrite)
    bool wordStartAfter = false;  // the word start after them (kWrite)
    bool endsLine = false;
    uint32_t first = 0;           // the first code in codes_; kWriteAtWordStart: c1, then c2
    uint32_t text = 0;            // where its UTF-16LE text starts in texts_ (kWriteAtWordStart: c1's)
    uint8_t textBytes = 0;
    uint32_t otherText = 0;       // kWriteAtWordStart: c2's text
    uint8_t otherTextBytes = 0;
  };

  explicit RomanSteps(const RomanTable& table) {
    steps_.reserve(table.size());
    for (const auto& [key, row] : table) {
      const std::string& text = std::get<std::string>(key);
      steps_.push_back(StepOf(text, row));
      Measure(text.size(), steps_.back().first);
    }
    for (Step& step : steps_) AddTexts(step);
  }

  const Step& At(std::size_t position) const { return steps_[position]; }
  std::string_view Text(uint32_t offset, uint8_t bytes) const { return texts_.View(offset, bytes); }

  // The most UTF-16 bytes a step writes for each byte of its key, at least
  // the two of a copied or reported byte.
  std::size_t MostBytesPerKeyByte() const { return mostBytesPerKeyByte_; }

 private:
  Step StepOf(std::string_view key, const RomanRow& row) {
    Step step;
    step.first = static_cast<uint32_t>(codes_.size());
    switch (row.action) {
      case kRomanCopy: return Written(step, key, key, false);
      case kRomanCapitalCopy: return Written(step, key, key.substr(1), true);
      case kRomanOneCode:
      case kRomanTwoCodes:
      case kRomanThreeCodes:
      case kRomanLineBreak:
        for (const std::optional<CodePoint>& code : {row.c1, row.c2, row.c3}) {
          if (code) codes_.push_back(*code);
        }
        step.kind = kWrite;
        step.count = static_cast<uint8_t>(codes_.size() - step.first);
        step.endsLine = row.action == kRomanLineBreak;
        step.wordStartAfter = step.endsLine || (*row.c1 <= 127 && !IsAsciiLetter(*row.c1));
        return step;
      case kRomanWordStart:
        codes_.push_back(row.c1.value());
        codes_.push_back(row.c2.value());
        step.kind = kWriteAtWordStart;
        return step;
      default: return step;
    }
  }

  // The bytes of a copy row as the code points of their values; a word
  // starts after a key that ends with anything but a letter.
  Step Written(Step step, std::string_view key, std::string_view bytes, bool upper) {
    for (const char byte : bytes) codes_.push_back(ByteCode(upper ? AsciiUpper(byte) : byte));
    step.kind = kWrite;
    step.count = static_cast<uint8_t>(codes_.size() - step.first);
    step.wordStartAfter = !IsAsciiLetter(ByteCode(key.back()));
    return step;
  }

  // Counts the codes a step added against the bytes of its key.
  void Measure(std::size_t keyBytes, uint32_t first) {
    std::size_t bytes = 0;
    for (std::size_t i = first; i < codes_.size(); ++i) bytes += codes_[i] > 0xFFFF ? 4 : 2;
    mostBytesPerKeyByte_ = std::max(mostBytesPerKeyByte_, (bytes + keyBytes - 1) / keyBytes);
  }

  // The UTF-16LE text of a step's codes, as the output writer encodes them.
  void AddTexts(Step& step) {
    if (step.kind == kWrite) {
      step.text = AddText(step.first, step.count, step.textBytes);
    } else if (step.kind == kWriteAtWordStart) {
      step.text = AddText(step.first, 1, step.textBytes);
      step.otherText = AddText(step.first + 1, 1, step.otherTextBytes);
    }
  }
  uint32_t AddText(uint32_t first, uint32_t count, uint8_t& bytes) {
    tessaron::Utf16LeWriter writer(0);
    for (uint32_t i = first; i < first + count; ++i) writer.Put(codes_[i]);
    const std::string text = writer.Take();
    bytes = static_cast<uint8_t>(text.size());
    return texts_.Add(text);
  }

  std::vector<Step> steps_;
  std::vector<CodePoint> codes_;
  PaddedTexts texts_;
  std::size_t mostBytesPerKeyByte_ = 2;
};

class UnicodeRomanizationStepWriter {
 public:
  UnicodeRomanizationStepWriter(std::string_view ostrival, const RomanTable& table, bool copy,
                                BadCharacterReporter& reporter, const tessaron::TextDrain* drain)
      : scan_(ostrival, table, reporter),
        steps_(table),
        copy_(copy),
        output_(steps_.MostBytesPerKeyByte() * ostrival.size()) {
    output_.DrainTo(drain);
  }

  std::string Convert() {
    const std::string_view input = scan_.Input();
    // Locals, which stay in registers while the output is stored to.
    ScanLine line;
    bool wordStart = true;
    for (std::size_t offset = 0; offset < input.size();) {
      const LongestMatch::Hit hit = scan_.FindShort(offset);
      if (!hit) [[unlikely]] {
        CopyOrReport(input.substr(offset, 1), offset, true, line);
        ++offset;
        continue;
      }
      const RomanSteps::Step& step = steps_.At(hit.position);
      offset += hit.length;
      if (step.kind == RomanSteps::kWrite) [[likely]] {
        PutText(step.text, step.textBytes);
        wordStart = step.wordStartAfter;
        line.EndIf(step.endsLine, static_cast<int64_t>(offset));
      } else if (step.kind == RomanSteps::kWriteAtWordStart) {
        if (wordStart) {
          PutText(step.text, step.textBytes);
        } else {
          PutText(step.otherText, step.otherTextBytes);
        }
        wordStart = false;
      } else {
        CopyOrReport(input.substr(offset - hit.length, hit.length), offset - hit.length, false, line);
      }
    }
    return output_.Take();
  }

 private:
  // A key the table cannot write or a byte that starts no key; the word
  // start stays as it was.
  [[gnu::noinline]] void CopyOrReport(std::string_view key, std::size_t offset, bool invalid, ScanLine line) {
    if (copy_) {
      for (const char byte : key) PutByteUnit(byte);
      return;
    }
    const std::string_view mark = scan_.Report(key, offset, invalid, line);
    if (!mark.empty()) PutByteUnit(mark.front());
  }

  // The unit of a byte's value.
  void PutByteUnit(char byte) { output_.Put(byte, '\0'); }

  void PutText(uint32_t offset, uint8_t bytes) { PutPadded(output_, steps_.Text(offset, bytes)); }

  ByteScan scan_;
  const RomanSteps steps_;
  const bool copy_;
  tessaron::ChunkedText output_;
};

// ---- A Unicode romanization to Ostrival -------------------------------------------

// A reverse table resolved once per run into flat nodes: each row with the
// token it stands for (at the top level, the one its action names) and its
// followers side by side in one list; the top level indexed by code. The
// first node stands for a code without a row and for no token.
class ReverseNodes {
 public:
  // What a top-level row does: writes its resolved token (copy, self,
  // capital, token and nothing rows), writes a follower sequence's token
  // (no base), ends a line, or stands for an untransformable character.
  enum Kind : uint8_t { kWriteToken, kNoBase, kLineBreak, kUntransformable };
  struct Node {
    Kind kind = kUntransformable;
    int action = 0;  // the follower action below the top level
    bool hasToken = false;
    uint8_t tokenBytes = 0;
    uint32_t token = 0;  // where the token starts in texts_
    uint32_t firstFollower = 0;  // in followers_
    uint32_t followerCount = 0;
    // The codes of the followers lie in the range of followerSpan codes from
    // lowestFollower on (none: an empty range).
    CodePoint lowestFollower = 0;
    uint32_t followerSpan = 0;
  };

  explicit ReverseNodes(const ReverseTable& table) {
    CodePoint highest = -1;
    for (const auto& entry : table) highest = std::max(highest, std::get<CodePoint>(entry.first));
    nodes_.emplace_back();
    topOf_.assign(static_cast<std::size_t>(highest + 1), kNoRow);
    for (const auto& [key, row] : table) {
      const CodePoint code = std::get<CodePoint>(key);
      topOf_[static_cast<std::size_t>(code)] = AddTop(code, row);
    }
  }

  // The node of a top-level code; an untransformable one for a code without
  // a row (negative codes too).
  const Node& Top(CodePoint code) const {
    const auto index = static_cast<std::size_t>(static_cast<uint32_t>(code));
    return nodes_[index < topOf_.size() ? topOf_[index] : kNoRow];
  }

  // The node of no token, whose token is empty.
  const Node& NoToken() const { return nodes_[kNoRow]; }

  // The follower of `node` for the next code; null when it lists none (a
  // node without followers has an empty range of them).
  const Node* Follower(const Node& node, CodePoint code) const {
    // One compare for both ends: a code below the range wraps far above it.
    if (static_cast<uint32_t>(code) - static_cast<uint32_t>(node.lowestFollower) >= node.followerSpan) return nullptr;
    for (uint32_t i = node.firstFollower; i < node.firstFollower + node.followerCount; ++i) {
      if (followers_[i].code == code) return &nodes_[followers_[i].node];
    }
    return nullptr;
  }

  // The token of a node (empty when it has none), with room after it for
  // PutPadded.
  std::string_view Token(const Node& node) const { return texts_.View(node.token, node.tokenBytes); }

  // Bytes of the longest token.
  std::size_t LongestToken() const { return longestToken_; }

 private:
  static constexpr uint32_t kNoRow = 0;

  struct FollowerEntry {
    CodePoint code;
    uint32_t node;
  };

  uint32_t AddTop(CodePoint code, const ReverseRow& row) {
    const char self = CharacterByte(code);
    switch (row.action) {
      case kReverseNoBase: return Add(kNoBase, row, std::nullopt, true);
      case kReverseCopy: return Add(kWriteToken, row, std::string(1, self), false);
      case kReverseSelf: return Add(kWriteToken, row, std::string(1, self), true);
      case kReverseCapital: return Add(kWriteToken, row, std::string{'+', AsciiLower(self)}, true);
      case kReverseToken: return Add(kWriteToken, row, row.token, true);
      case kReverseNothing: return Add(kWriteToken, row, std::nullopt, false);
      case kReverseLineBreak: return Add(kLineBreak, row, row.token, true);
      default: return Add(kUntransformable, row, std::nullopt, false);
    }
  }

  // A node with its token and, where they are looked at, its followers.
  uint32_t Add(Kind kind, const ReverseRow& row, const std::optional<std::string>& token, bool withFollowers) {
    const auto index = static_cast<uint32_t>(nodes_.size());
    Node node;
    node.kind = kind;
    node.action = row.action;
    node.hasToken = token.has_value();
    if (token) {
      node.token = texts_.Add(*token);
      node.tokenBytes = static_cast<uint8_t>(token->size());
      longestToken_ = std::max(longestToken_, token->size());
    }
    nodes_.push_back(node);
    if (withFollowers) AddFollowers(index, row.followers);
    return index;
  }

  void AddFollowers(uint32_t index, const KeyedMap<ReverseRow>& followers) {
    const auto first = static_cast<uint32_t>(followers_.size());
    followers_.resize(first + followers.size());
    nodes_[index].firstFollower = first;
    nodes_[index].followerCount = static_cast<uint32_t>(followers.size());
    uint32_t slot = first;
    CodePoint lowest = std::numeric_limits<CodePoint>::max();
    CodePoint highest = std::numeric_limits<CodePoint>::min();
    for (const auto& [key, row] : followers) {
      const CodePoint code = std::get<CodePoint>(key);
      const std::optional<std::string>& token = row.action == kFollowerReplace ? row.token : std::nullopt;
      const uint32_t child = Add(kUntransformable, row, token, true);
      followers_[slot++] = {code, child};
      lowest = std::min(lowest, code);
      highest = std::max(highest, code);
    }
    if (followers.empty()) return;
    nodes_[index].lowestFollower = lowest;
    nodes_[index].followerSpan = static_cast<uint32_t>(highest - lowest) + 1;
  }

  std::vector<uint32_t> topOf_;
  std::vector<Node> nodes_;
  std::vector<FollowerEntry> followers_;
  PaddedTexts texts_;
  std::size_t longestToken_ = 1;
};

class UnicodeRomanizationReader {
 public:
  UnicodeRomanizationReader(const CodeStream& codes, const ReverseTable& table, bool copy,
                            BadCharacterReporter& reporter, const tessaron::TextDrain* drain)
      : codes_(codes),
        nodes_(table),
        copy_(copy),
        reporter_(reporter),
        output_(nodes_.LongestToken() * codes.MostCodes()) {
    output_.DrainTo(drain);
  }

  std::string Convert() {
    for (std::size_t i = 0; codes_.Has(i); ++i) i = Read(i);
    return output_.Take();
  }

 private:
  using Node = ReverseNodes::Node;

  // Reads the code at the 0-based index i with what follows it; returns the
  // index of the last code consumed.
  std::size_t Read(std::size_t i) {
    const CodePoint code = codes_[i];
    const Node& node = nodes_.Top(code);
    if (node.kind == ReverseNodes::kUntransformable) [[unlikely]] {
      if (code < 0) {
        Report(code, i, true);
      } else {
        CopyOrReport(code, i);
      }
      return i;
    }
    std::size_t last = i;
    const Node& token = Resolve(node, last);
    if (node.kind == ReverseNodes::kWriteToken) [[likely]] {
      Put(token);
    } else if (node.kind == ReverseNodes::kLineBreak) {
      Put(token);
      ++line_;
      lineStart_ = static_cast<int64_t>(last) + 2;
    } else if (token.tokenBytes != 0) {  // no base: a follower sequence's token
      Put(token);
    } else {
      CopyOrReport(code, i);
    }
    return last;
  }

  // The node whose token stands for a character and the codes after it that
  // its followers list (NoToken: none): each level that lists the next code
  // consumes it (a kept code stays consumed even when nothing further
  // follows); the first level that does not list it leaves it for the main
  // loop.
  const Node& Resolve(const Node& top, std::size_t& last) const {
    const Node* token = top.hasToken ? &top : &nodes_.NoToken();
    for (const Node* level = &top; codes_.Has(last + 1);) {
      const Node* next = nodes_.Follower(*level, codes_[last + 1]);
      if (next == nullptr) break;
      ++last;
      if (next->action == kFollowerAbsorb) break;
      if (next->action == kFollowerReplace) token = next->hasToken ? next : &nodes_.NoToken();
      level = next;
    }
    return *token;
  }

  void Put(const Node& token) { PutPadded(output_, nodes_.Token(token)); }

  void CopyOrReport(CodePoint code, std::size_t i) {
    if (copy_) {
      output_.Put(CharacterByte(code));
    } else {
      Report(code, i, false);
    }
  }

  [[gnu::noinline]] void Report(CodePoint code, std::size_t i, bool invalid) {
    AppendShort(output_, reporter_.Report({code, line_, lineStart_, static_cast<int64_t>(i) + 1, invalid}));
  }

  const CodeStream& codes_;
  const ReverseNodes nodes_;
  const bool copy_;
  BadCharacterReporter& reporter_;
  tessaron::ChunkedText output_;
  int64_t line_ = 1;
  int64_t lineStart_ = 1;
};

// The same by the rules alone, through the table's own follower maps: the
// reference that the reader above must match.
class UnicodeRomanizationRuleReader {
 public:
  UnicodeRomanizationRuleReader(const CodeStream& codes, const ReverseTable& table, bool copy,
                            BadCharacterReporter& reporter)
      : codes_(codes), table_(table), index_(table), copy_(copy), reporter_(reporter) {}

  std::string Convert() {
    for (std::size_t i = 0; codes_.Has(i); ++i) i = Read(i);
    return std::move(output_);
  }

 private:
  // Reads the code at the 0-based index i with what follows it; returns the
  // index of the last code consumed.
  std::size_t Read(std::size_t i) {
    const CodePoint code = codes_[i];
    if (code < 0) {
      Report(code, i, true);
      return i;
    }
    const std::optional<std::size_t> found = index_.Find(code);
    if (!found) {
      CopyOrReport(code, i);
      return i;
    }
    const ReverseRow& row = table_.valueAt(*found);
    const std::string self(1, CharacterByte(code));
    std::size_t last = i;
    switch (row.action) {
      case kReverseNoBase: {
        const std::optional<std::string> token = Resolve(std::nullopt, row.followers, last);
        if (token && !token->empty()) {
          output_ += *token;
        } else {
          CopyOrReport(code, i);
        }
        break;
      }
      case kReverseCopy: output_ += self; break;
      case kReverseSelf: output_ += *Resolve(self, row.followers, last); break;
      case kReverseCapital: output_ += *Resolve(std::string{'+', AsciiLower(self[0])}, row.followers, last); break;
      case kReverseToken: output_ += *Resolve(row.token, row.followers, last); break;
      case kReverseNothing: break;
      case kReverseLineBreak:
        output_ += *Resolve(row.token, row.followers, last);
        ++line_;
        lineStart_ = static_cast<int64_t>(last) + 2;
        break;
      default: CopyOrReport(code, i); break;
    }
    return last;
  }

  // The token of a character and the codes after it that its follower maps
  // list: each level that lists the next code consumes it (a kept code
  // stays consumed even when nothing further follows); the first level that
  // does not list it leaves it for the main loop.
  std::optional<std::string> Resolve(std::optional<std::string> base, const KeyedMap<ReverseRow>& followers,
                                     std::size_t& last) const {
    const KeyedMap<ReverseRow>* next = &followers;
    while (!next->empty() && codes_.Has(last + 1)) {
      const ReverseRow* row = next->find(codes_[last + 1]);
      if (row == nullptr) break;
      ++last;
      if (row->action == kFollowerAbsorb) break;
      if (row->action == kFollowerReplace) base = row->token;
      next = &row->followers;
    }
    return base;
  }

  void CopyOrReport(CodePoint code, std::size_t i) {
    if (copy_) {
      output_ += CharacterByte(code);
    } else {
      Report(code, i, false);
    }
  }

  void Report(CodePoint code, std::size_t i, bool invalid) {
    output_ += reporter_.Report({code, line_, lineStart_, static_cast<int64_t>(i) + 1, invalid});
  }

  const CodeStream& codes_;
  const ReverseTable& table_;
  const CodePointIndex index_;
  const bool copy_;
  BadCharacterReporter& reporter_;
  std::string output_;
  int64_t line_ = 1;
  int64_t lineStart_ = 1;
};

// ---- Ostrival to and from an ASCII romanization ---------------------------------------

// A keyed table's replacement texts by table position, resolved once per
// run: absent where the row has none.
struct Replacement {
  std::string_view text;  // in Replacements::texts
  bool present = false;
  bool endsLine = false;
};

struct Replacements {
  PaddedTexts texts;
  std::vector<Replacement> rows;
};

template <class Table, class ReplacementOf>
void AddReplacements(const Table& table, ReplacementOf replacementOf, Replacements& replacements) {
  std::vector<uint32_t> offsets;
  for (const auto& entry : table) {
    const std::optional<std::string>& text = replacementOf(entry.second);
    offsets.push_back(text ? replacements.texts.Add(*text) : 0);
    replacements.rows.push_back(text ? Replacement{*text, true, *text == "\r\n"} : Replacement{});
  }
  // Each text as the copy kept with room after it.
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    Replacement& row = replacements.rows[i];
    if (row.present) row.text = replacements.texts.View(offsets[i], row.text.size());
  }
}

// The most bytes written for one byte of input: a replacement and the
// separator that may come before it, against the bytes of its key.
template <class Table>
std::size_t MostBytesPerKeyByte(const Table& table, const std::vector<Replacement>& replacements,
                                std::size_t separatorBytes) {
  std::size_t most = 1;
  std::size_t position = 0;
  for (const auto& entry : table) {
    const std::size_t keyBytes = std::get<std::string>(entry.first).size();
    const std::size_t bytes = replacements[position++].text.size() + separatorBytes;
    most = std::max(most, (bytes + keyBytes - 1) / keyBytes);
  }
  return most;
}

// Rewrites a byte text token by token through a keyed table whose rows give
// each key its replacement text (nil: none). `Append` writes a replacement
// to the output text, with at most `separatorBytes` before it. With `drain`,
// the text goes there as it grows and only its rest is returned.
template <class Table, class ReplacementOf, class Append>
std::string RewriteTokens(std::string_view input, const Table& table, ReplacementOf replacementOf, bool copy,
                          bool unknownInvalid, BadCharacterReporter& reporter, std::size_t separatorBytes,
                          Append append, const tessaron::TextDrain* drain) {
  ByteScan scan(input, table, reporter);
  Replacements resolved;
  AddReplacements(table, replacementOf, resolved);
  const std::vector<Replacement>& replacements = resolved.rows;
  tessaron::ChunkedText output(MostBytesPerKeyByte(table, replacements, separatorBytes) * input.size());
  output.DrainTo(drain);
  ScanLine line;
  const auto copyOrReport = [&](std::string_view bytes, std::size_t offset, bool invalid) {
    if (copy) {
      output.Append(bytes);
    } else {
      AppendShort(output, scan.Report(bytes, offset, invalid, line));
    }
  };
  for (std::size_t offset = 0; offset < input.size();) {
    const LongestMatch::Hit hit = scan.FindShort(offset);
    if (!hit) [[unlikely]] {
      copyOrReport(input.substr(offset, 1), offset, true);
      ++offset;
      continue;
    }
    const Replacement& replacement = replacements[hit.position];
    if (replacement.present) [[likely]] {
      append(output, replacement.text);
    } else {
      copyOrReport(input.substr(offset, hit.length), offset, unknownInvalid);
    }
    offset += hit.length;
    line.EndIf(replacement.endsLine, static_cast<int64_t>(offset));
  }
  return output.Take();
}

}  // namespace

std::string OstrivalToUnicodeRomanization(std::string_view ostrival, const RomanTable& table, bool copy,
                                          BadCharacterReporter& reporter, const tessaron::TextDrain* drain) {
  return UnicodeRomanizationStepWriter(ostrival, table, copy, reporter, drain).Convert();
}

std::string OstrivalToUnicodeRomanizationByRules(std::string_view ostrival, const RomanTable& table, bool copy,
                                                 BadCharacterReporter& reporter) {
  return UnicodeRomanizationWriter(ostrival, table, copy, reporter).Convert();
}

std::string UnicodeRomanizationToOstrival(const CodeStream& codes, const ReverseTable& table, bool copy,
                                          BadCharacterReporter& reporter, const tessaron::TextDrain* drain) {
  return UnicodeRomanizationReader(codes, table, copy, reporter, drain).Convert();
}

std::string UnicodeRomanizationToOstrivalByRules(const CodeStream& codes, const ReverseTable& table, bool copy,
                                                 BadCharacterReporter& reporter) {
  return UnicodeRomanizationRuleReader(codes, table, copy, reporter).Convert();
}

std::string OstrivalToAsciiRomanization(std::string_view ostrival, const AsciiFormTable& table, int scheme, bool copy,
                                        BadCharacterReporter& reporter, const tessaron::TextDrain* drain) {
  const auto form = [scheme](const AsciiForms& forms) -> const std::optional<std::string>& {
    return forms[static_cast<std::size_t>(scheme)];
  };
  const auto append = [](tessaron::ChunkedText& output, std::string_view text) { PutPadded(output, text); };
  return RewriteTokens(ostrival, table, form, copy, true, reporter, 0, append, drain);
}

std::string AsciiRomanizationToOstrival(std::string_view text, const AsciiSchemeMap& map, bool copy,
                                        BadCharacterReporter& reporter, const tessaron::TextDrain* drain) {
  const SeparatorRule separator = OstrivalSeparatorRule();
  const auto token = [](const std::optional<std::string>& value) -> const std::optional<std::string>& {
    return value;
  };
  // The separator rule of KEYAPPEND, with the piece written as one store.
  const auto append = [&separator](tessaron::ChunkedText& output, std::string_view piece) {
    AppendShort(output, separator.Between(output.Last(), piece));
    PutPadded(output, piece);
  };
  return RewriteTokens(text, map, token, copy, false, reporter, 1, append, drain);
}

}  // namespace veltrana

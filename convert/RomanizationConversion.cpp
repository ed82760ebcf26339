#include "RomanizationConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CopiedByte.h"
#include "KeyAppend.h"
#include "LineTracker.h"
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
// The byte of a code that its row writes as itself: the tables give such
// rows to ASCII codes only.
char CharacterByte(CodePoint code) { return static_cast<char>(code); }

// A count or index of a table, in a narrower type that must hold it.
template <class Narrower>
Narrower Narrow(std::size_t value) {
  if (value > std::numeric_limits<Narrower>::max()) throw std::length_error("table too large for its index");
  return static_cast<Narrower>(value);
}

// What the byte scans share: the input, the longest-match lookup of its
// table's keys and the report of a bad token.
class ByteScan {
 public:
  ByteScan(std::string_view input, const LongestMatch& matcher, BadCharacterReporter& reporter)
      : input_(input), matcher_(matcher), reporter_(reporter) {}

  std::string_view Input() const { return input_; }
  LongestMatch::Hit Find(std::size_t offset) const { return matcher_.Find(input_, offset); }
  const LongestMatch& Matcher() const { return matcher_; }
  std::size_t LongestKey() const { return matcher_.LongestKey(); }
  // Reports the token at the 0-based offset in `line`; returns the error
  // mark.
  std::string_view Report(std::string_view token, std::size_t offset, bool invalid, LineTracker line) {
    return reporter_.Report({token, line.line(), line.start(), static_cast<int64_t>(offset) + 1, invalid});
  }

 private:
  std::string_view input_;
  const LongestMatch& matcher_;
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
    texts_.resize(offset);
    texts_.append(text);
    texts_.append(kRoom, '\0');
    return static_cast<uint32_t>(offset);
  }

  std::string_view View(uint32_t offset, std::size_t bytes) const { return {texts_.data() + offset, bytes}; }

 private:
  std::string texts_;
};

// The room that a run of stores straight to the output's end asks for at
// the most: a quarter of what the output can give, so that the output
// hands its text on only when three quarters full, and not at every run.
constexpr std::size_t kRunRoom = tessaron::ChunkedText::kMostRoom / 4;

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

// ---- Fast token scans -------------------------------------------------------------

// What one key of a table writes, as a conversion resolves it once per run
// for TokenScan.
struct TokenWriting {
  std::optional<std::string> text;         // none: the key cannot be written
  std::optional<std::string> atWordStart;  // the text where a word starts, where it differs
  bool endsLine = false;
  bool wordStartAfter = false;  // a word starts after the key
};

// How a TokenScan puts the bytes it copies and the error marks: as bytes,
// or as the UTF-16LE units of their values (and then the mark's first byte
// only).
enum class CopiedBytes : uint8_t { kAsBytes, kAsUnits };

// A TokenWriting as the scan's fast path takes it: each text as one
// fixed-size store with its length.
struct TokenStep {
  static constexpr std::size_t kStore = 8;
  using Text = std::array<char, kStore>;
  // Written by a store; written when handed back (a longer text); copied
  // or reported.
  enum Kind : uint8_t { kStored, kLong, kUnwritable };

  std::array<Text, 2> texts{};  // inside a word, at a word start
  std::array<uint8_t, 2> bytes{};
  Kind kind = kUnwritable;
  bool endsLine = false;
  bool wordStartAfter = false;
  // Where the row of separator lengths before this text starts: one per last
  // byte written and one for nothing written (row 0: never a separator).
  uint16_t separatorRow = 0;
};

}  // namespace

// What a TokenScan reads of its table and never changes: the keys'
// longest-match lookup and its pair table, the writings, the step of each
// writing and of each slot of the pair table, and the separator lengths.
// Compiled once for a table, scheme and separator rule, it serves every run
// (CompiledOnce).
class TokenScanTables {
 public:
  // Past the texts' bytes, room for a store of a separator and of a text.
  static constexpr std::size_t kRoomAfter = 2 * TokenStep::kStore;
  static constexpr uint16_t kNothingWritten = 256;
  static constexpr std::size_t kSeparatorRowBytes = 257;

  TokenScanTables(const std::vector<Key>& keys, std::vector<TokenWriting> writings, const SeparatorRule& separator,
                  CopiedBytes copied)
      : matcher_(keys),
        pairs_(matcher_),
        writings_(std::move(writings)),
        separator_(separator),
        copied_(copied),
        steps_(StepsOf(writings_)),
        slotSteps_(SlotSteps(pairs_)),
        mostBytesPerKeyByte_(MostBytesPerKeyByte(keys)),
        block_((kRunRoom - kRoomAfter) / mostBytesPerKeyByte_ - matcher_.LongestKey()) {}

  // The step of a table position: the first step stands for a slot that
  // hands the token back.
  static std::size_t StepOf(std::size_t position) { return position + 1; }

  // The step of each slot of the pair table above the length of its key
  // (at most two bytes): the first step for a slot without a hit.
  static constexpr uint16_t kSlotLengthBits = 2;
  static constexpr uint16_t kSlotLengthMask = (1u << kSlotLengthBits) - 1;

  // Read by the runs' scans.
  const LongestMatch matcher_;
  const LongestMatch::PairTable pairs_;
  const std::vector<TokenWriting> writings_;
  const SeparatorRule separator_;
  const CopiedBytes copied_;
  // Filled while the steps are made: empty where the rule never separates.
  std::vector<uint8_t> separatorBytes_;
  TokenStep::Text separatorText_{};

 private:
  std::array<std::optional<uint16_t>, 256> separatorRowOfFirst_{};

 public:
  const std::vector<TokenStep> steps_;
  const std::vector<uint16_t> slotSteps_;
  const std::size_t mostBytesPerKeyByte_;
  const std::size_t block_;

 private:
  std::vector<TokenStep> StepsOf(const std::vector<TokenWriting>& writings) {
    std::vector<TokenStep> steps(StepOf(writings.size()));
    for (std::size_t position = 0; position < writings.size(); ++position) {
      const TokenWriting& writing = writings[position];
      TokenStep& step = steps[StepOf(position)];
      step.endsLine = writing.endsLine;
      step.wordStartAfter = writing.wordStartAfter;
      if (!writing.text) continue;
      const std::string& atWordStart = writing.atWordStart.value_or(*writing.text);
      step.kind = writing.text->size() <= TokenStep::kStore && atWordStart.size() <= TokenStep::kStore
                      ? TokenStep::kStored
                      : TokenStep::kLong;
      if (step.kind == TokenStep::kLong) continue;
      std::copy(writing.text->begin(), writing.text->end(), step.texts[0].begin());
      std::copy(atWordStart.begin(), atWordStart.end(), step.texts[1].begin());
      step.bytes = {static_cast<uint8_t>(writing.text->size()), static_cast<uint8_t>(atWordStart.size())};
      step.separatorRow = SeparatorRowOf(*writing.text);
    }
    return steps;
  }

  static std::vector<uint16_t> SlotSteps(const LongestMatch::PairTable& pairs) {
    std::vector<uint16_t> steps(pairs.PairSlots());
    for (std::size_t slot = 0; slot < steps.size(); ++slot) {
      const std::optional<LongestMatch::Hit> hit = pairs.SlotHit(slot);
      if (hit && *hit) steps[slot] = Narrow<uint16_t>(StepOf(hit->position) << kSlotLengthBits | hit->length);
    }
    return steps;
  }

  // The row of separator lengths before a text: the first row whose
  // lengths are those the rule gives, added where there is none yet. The
  // lengths depend on the text's first byte only, so a row is found once
  // for each first byte.
  uint16_t SeparatorRowOf(const std::string& text) {
    if (separator_.separator().empty() || text.empty()) return 0;
    std::optional<uint16_t>& known = separatorRowOfFirst_[static_cast<uint8_t>(text.front())];
    if (!known) known = SeparatorRowBefore(text.front());
    return *known;
  }
  uint16_t SeparatorRowBefore(char first) {
    std::array<uint8_t, kSeparatorRowBytes> row{};
    bool any = false;
    for (std::size_t last = 0; last < kNothingWritten; ++last) {
      const std::string_view between = separator_.Between(static_cast<char>(last), first);
      if (between.empty()) continue;
      if (between.size() > TokenStep::kStore) throw std::logic_error("a separator longer than a store");
      std::copy(between.begin(), between.end(), separatorText_.begin());
      row[last] = static_cast<uint8_t>(between.size());
      any = true;
    }
    if (!any) return 0;
    if (separatorBytes_.empty()) separatorBytes_.assign(kSeparatorRowBytes, 0);  // row 0
    for (std::size_t start = 0; start < separatorBytes_.size(); start += kSeparatorRowBytes) {
      if (std::equal(row.begin(), row.end(), separatorBytes_.begin() + static_cast<std::ptrdiff_t>(start))) {
        return Narrow<uint16_t>(start);
      }
    }
    separatorBytes_.insert(separatorBytes_.end(), row.begin(), row.end());
    return Narrow<uint16_t>(separatorBytes_.size() - kSeparatorRowBytes);
  }

  // The most bytes written for one byte of a key: its text and the
  // separator before it, or its bytes copied.
  std::size_t MostBytesPerKeyByte(const std::vector<Key>& keys) const {
    std::size_t most = copied_ == CopiedBytes::kAsUnits ? 2 : 1;
    std::size_t separatorBytes = 0;
    for (const uint8_t bytes : separatorBytes_) separatorBytes = std::max<std::size_t>(separatorBytes, bytes);
    for (std::size_t position = 0; position < writings_.size(); ++position) {
      const TokenWriting& writing = writings_[position];
      if (!writing.text) continue;
      const std::size_t keyBytes = std::get<std::string>(keys[position]).size();
      const std::size_t bytes =
          separatorBytes + std::max(writing.text->size(), writing.atWordStart.value_or("").size());
      most = std::max(most, (bytes + keyBytes - 1) / keyBytes);
    }
    return most;
  }
};

namespace {

// Rewrites a byte text token by token through the TokenWritings of a
// table's keys, a block of the text at a time. The step of each slot of the
// matcher's pair table, with the length of its key, is resolved once per
// run; a block's positions are looked up first, each on its own, so that
// the walk from token to token waits on one load a token. The tokens
// written by a store are carried out with the output's end, the line and
// the word start in locals and one check for room per block; the others
// (keys of more than two bytes among them) go through LongestMatch and the
// output's own writing. The rule's separator goes between two texts whose
// junction asks for it (not before copied bytes or a mark).
class TokenScan {
 public:
  TokenScan(std::string_view input, const TokenScanTables& tables, bool copy, bool unknownInvalid,
            BadCharacterReporter& reporter, const tessaron::TextDrain* drain)
      : tables_(tables),
        scan_(input, tables.matcher_, reporter),
        copy_(copy),
        unknownInvalid_(unknownInvalid),
        positionSteps_(tables.block_),
        output_(tables.mostBytesPerKeyByte_ * input.size()) {
    output_.DrainTo(drain);
  }

  std::string Convert() {
    const std::size_t size = scan_.Input().size();
    // The pair table reads a byte past each position.
    const std::size_t inBlocks = size > 0 ? size - 1 : 0;
    State state;
    std::size_t offset = 0;
    while (offset < inBlocks) {
      const std::size_t to = std::min(inBlocks, offset + tables_.block_);
      offset = tables_.separatorBytes_.empty() ? ScanBlock<false>(offset, to, state)
                                               : ScanBlock<true>(offset, to, state);
    }
    while (offset < size) offset = HandBack(offset, state);
    return output_.Take();
  }

 private:
  static constexpr std::size_t kRoomAfter = TokenScanTables::kRoomAfter;
  static constexpr uint16_t kNothingWritten = TokenScanTables::kNothingWritten;

  struct State {
    LineTracker line;
    bool wordStart = true;
    uint16_t last = kNothingWritten;  // the last byte written
  };

  // Carries out the tokens that start from `from` on and before `to`;
  // returns the offset after the last one (a token may end past `to`).
  // Kept out of line, so that its loop has the registers to itself.
  template <bool kSeparated>
  [[gnu::noinline]] std::size_t ScanBlock(std::size_t from, std::size_t to, State& kept) {
    // The most that the tokens from an offset on write by stores.
    // Locals: a store through the output's end may alias any member.
    const std::size_t longestKey = scan_.LongestKey();
    const std::size_t mostBytesPerKeyByte = tables_.mostBytesPerKeyByte_;
    const auto room = [to, longestKey, mostBytesPerKeyByte](std::size_t offset) {
      return (to - offset + longestKey) * mostBytesPerKeyByte + kRoomAfter;
    };
    const LongestMatch::PairTable& pairs = tables_.pairs_;
    const char* const input = scan_.Input().data();
    const TokenStep* const steps = tables_.steps_.data();
    const uint16_t* const slotSteps = tables_.slotSteps_.data();
    const Separators separators = SeparatorsNow();
    // A copy that no call sees, so that it stays in registers.
    State state = kept;
    // The slot step of every position first: positions that do not depend
    // on one another, so that the token walk below waits only on the load of
    // the step it stands at.
    uint16_t* const positions = positionSteps_.data();
    for (std::size_t offset = from; offset < to; ++offset) {
      positions[offset - from] = slotSteps[pairs.PairSlot(input + offset)];
    }
    char* at = output_.End(room(from));
    std::size_t offset = from;
    while (offset < to) {
      const uint16_t slotStep = positions[offset - from];
      const TokenStep& step = steps[slotStep >> TokenScanTables::kSlotLengthBits];
      if (step.kind != TokenStep::kStored) [[unlikely]] {
        output_.SetEnd(at);
        kept = state;
        offset = HandBack(offset, kept);
        state = kept;
        at = output_.End(room(std::min(offset, to)));
        continue;
      }
      at = Store<kSeparated>(step, at, state, separators);
      offset += slotStep & TokenScanTables::kSlotLengthMask;
      state.line.EndLines(step.endsLine, static_cast<int64_t>(offset));
    }
    output_.SetEnd(at);
    kept = state;
    return offset;
  }

  // The separator lengths and text as Store takes them.
  struct Separators {
    const uint8_t* lengths = nullptr;  // null: the rule never separates (kSeparated false)
    TokenStep::Text text{};
  };
  Separators SeparatorsNow() const {
    return {tables_.separatorBytes_.empty() ? nullptr : tables_.separatorBytes_.data(), tables_.separatorText_};
  }

  // Writes a step's text (with the separator before it where the junction
  // asks for it) by fixed-size stores from `at`, which has kRoomAfter bytes
  // of room; returns the new end.
  template <bool kSeparated>
  [[gnu::always_inline]] static char* Store(const TokenStep& step, char* at, State& state,
                                            const Separators& separators) {
    if constexpr (kSeparated) {
      std::memcpy(at, separators.text.data(), TokenStep::kStore);
      at += separators.lengths[step.separatorRow + state.last];
    }
    std::memcpy(at, step.texts[state.wordStart].data(), TokenStep::kStore);
    const uint8_t bytes = step.bytes[state.wordStart];
    at += bytes;
    if constexpr (kSeparated) state.last = bytes == 0 ? state.last : static_cast<uint8_t>(at[-1]);
    state.wordStart = step.wordStartAfter;
    return at;
  }

  // Store for a step handed back; returns the new end.
  char* StoreWithRoom(const TokenStep& step, State& state) {
    char* const at = output_.End(kRoomAfter);
    const Separators separators = SeparatorsNow();
    return separators.lengths == nullptr ? Store<false>(step, at, state, separators)
                                         : Store<true>(step, at, state, separators);
  }

  // Hands the token at the offset back to the rules: its row, carried out
  // through the output's own writing; where no token starts, the byte there
  // and each byte after it that starts none either. Returns the offset after
  // them. A run of such bytes is handed back at once: moving the scan's
  // state out of its registers and back for each byte made the processor
  // wait each time (a wide load of what narrow stores had just written).
  [[gnu::noinline]] std::size_t HandBack(std::size_t offset, State& state) {
    const LongestMatch::Hit hit = scan_.Find(offset);
    if (!hit) {
      const std::size_t size = scan_.Input().size();
      do {
        CopyOrReport(scan_.Input().substr(offset, 1), offset, true, state);
        ++offset;
      } while (offset < size && !scan_.Find(offset));
      return offset;
    }
    const TokenStep& step = tables_.steps_[TokenScanTables::StepOf(hit.position)];
    switch (step.kind) {
      case TokenStep::kStored: output_.SetEnd(StoreWithRoom(step, state)); break;
      case TokenStep::kLong: WriteLong(tables_.writings_[hit.position], state); break;
      case TokenStep::kUnwritable:
        CopyOrReport(scan_.Input().substr(offset, hit.length), offset, unknownInvalid_, state);
        break;
    }
    state.line.EndLines(step.endsLine, static_cast<int64_t>(offset + hit.length));
    return offset + hit.length;
  }

  void WriteLong(const TokenWriting& writing, State& state) {
    const std::string& text = state.wordStart && writing.atWordStart ? *writing.atWordStart : *writing.text;
    if (!tables_.separatorBytes_.empty()) AppendShort(output_, tables_.separator_.Between(output_.Last(), text));
    output_.Append(text);
    state.last = LastWritten();
    state.wordStart = writing.wordStartAfter;
  }

  // A key that cannot be written or a byte that starts no key; the word
  // start stays as it was.
  void CopyOrReport(std::string_view key, std::size_t offset, bool invalid, State& state) {
    if (copy_) {
      PutCopied(key);
    } else {
      const std::string_view mark = scan_.Report(key, offset, invalid, state.line);
      PutCopied(tables_.copied_ == CopiedBytes::kAsUnits ? mark.substr(0, 1) : mark);
    }
    state.last = LastWritten();
  }

  void PutCopied(std::string_view bytes) {
    // A local: a byte put may alias any member.
    const CopiedBytes copied = tables_.copied_;
    for (const char byte : bytes) {
      if (copied == CopiedBytes::kAsUnits) {
        output_.Put(byte, '\0');
      } else {
        output_.Put(byte);
      }
    }
  }

  uint16_t LastWritten() const {
    const std::string_view last = output_.Last();
    return last.empty() ? kNothingWritten : static_cast<uint8_t>(last.front());
  }

  const TokenScanTables& tables_;
  ByteScan scan_;
  const bool copy_;
  const bool unknownInvalid_;
  std::vector<uint16_t> positionSteps_;
  tessaron::ChunkedText output_;
};

// ---- Ostrival to a Unicode romanization -------------------------------------------

class UnicodeRomanizationWriter {
 public:
  UnicodeRomanizationWriter(std::string_view ostrival, const RomanTable& table, bool copy,
                            BadCharacterReporter& reporter)
      : matcher_(table), scan_(ostrival, matcher_, reporter), table_(table), copy_(copy) {}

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
        line_.EndAt(static_cast<int64_t>(offset + key.size()));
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

  const LongestMatch matcher_;
  ByteScan scan_;
  const RomanTable& table_;
  const bool copy_;
  CodePointArray pending_;
  std::string output_;
  bool wordStart_ = true;
  LineTracker line_;
};

// The texts the keys of a Unicode romanization write, by table position:
// UTF-16LE without mark. A key's own bytes (copy rows) are fixed by the key,
// so every row but the word-start ones writes one fixed text.
std::vector<TokenWriting> RomanWritings(const RomanTable& table) {
  const auto text = [](const std::vector<CodePoint>& codes) {
    tessaron::Utf16LeWriter writer(0);
    for (const CodePoint code : codes) writer.Put(code);
    return writer.Take();
  };
  const auto bytesOf = [](std::string_view bytes, bool upper) {
    std::vector<CodePoint> codes;
    for (const char byte : bytes) codes.push_back(ByteCode(upper ? AsciiUpper(byte) : byte));
    return codes;
  };
  std::vector<TokenWriting> writings;
  writings.reserve(table.size());
  for (const auto& [key, row] : table) {
    const std::string& token = std::get<std::string>(key);
    TokenWriting& writing = writings.emplace_back();
    switch (row.action) {
      case kRomanCopy:
      case kRomanCapitalCopy: {
        const bool capital = row.action == kRomanCapitalCopy;
        writing.text = text(bytesOf(capital ? std::string_view(token).substr(1) : token, capital));
        writing.wordStartAfter = !IsAsciiLetter(ByteCode(token.back()));
        break;
      }
      case kRomanOneCode:
      case kRomanTwoCodes:
      case kRomanThreeCodes:
      case kRomanLineBreak: {
        std::vector<CodePoint> codes;
        for (const std::optional<CodePoint>& code : {row.c1, row.c2, row.c3}) {
          if (code) codes.push_back(*code);
        }
        writing.text = text(codes);
        writing.endsLine = row.action == kRomanLineBreak;
        writing.wordStartAfter = writing.endsLine || (*row.c1 <= 127 && !IsAsciiLetter(*row.c1));
        break;
      }
      case kRomanWordStart:
        writing.text = text({row.c2.value()});
        writing.atWordStart = text({row.c1.value()});
        break;
      default: break;
    }
  }
  return writings;
}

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
    uint32_t token = 0;          // where the token starts in texts_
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

  // True when the node's token is all that a top-level code followed by
  // `next` writes: it writes its token, and `next` is none of its
  // followers.
  bool WritesAlone(const Node& node, CodePoint next) const {
    return node.kind == kWriteToken && !MayFollow(node, next);
  }

  // The follower of `node` for the next code; null when it lists none (a
  // node without followers has an empty range of them).
  const Node* Follower(const Node& node, CodePoint code) const {
    if (!MayFollow(node, code)) return nullptr;
    for (uint32_t i = node.firstFollower; i < node.firstFollower + node.followerCount; ++i) {
      if (followers_[i].code == code) return &nodes_[followers_[i].node];
    }
    return nullptr;
  }

  // The token of a node (empty when it has none), with room after it for
  // PutPadded.
  std::string_view Token(const Node& node) const { return texts_.View(node.token, node.tokenBytes); }
  // Writes the node's token by one store of PaddedTexts::kRoom bytes at
  // `at`; returns the end after it.
  char* Store(const Node& node, char* at) const {
    std::memcpy(at, texts_.View(node.token, PaddedTexts::kRoom).data(), PaddedTexts::kRoom);
    return at + node.tokenBytes;
  }

  // Bytes of the longest token.
  std::size_t LongestToken() const { return longestToken_; }

 private:
  static constexpr uint32_t kNoRow = 0;

  // True when the code lies in the range of the node's followers. One
  // compare for both ends: a code below the range wraps far above it.
  static bool MayFollow(const Node& node, CodePoint code) {
    return static_cast<uint32_t>(code) - static_cast<uint32_t>(node.lowestFollower) < node.followerSpan;
  }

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
        block_((kRunRoom - PaddedTexts::kRoom) / nodes_.LongestToken()),
        copy_(copy),
        reporter_(reporter),
        output_(nodes_.LongestToken() * codes.MostCodes()) {
    output_.DrainTo(drain);
  }

  std::string Convert() {
    for (std::size_t i = 0; codes_.Has(i);) i = ReadHeld(i);
    return output_.Take();
  }

 private:
  using Node = ReverseNodes::Node;

  // Reads the codes from the 0-based index i on that the stream holds now:
  // while a code's token is all it writes, or it breaks the line and at
  // most absorbs the code after it (which must be held, to tell), the token
  // goes to the output by one store with the output's end in a local; the
  // code that asks more goes to Read. Returns the index of the next code to
  // read.
  std::size_t ReadHeld(std::size_t i) {
    const std::span<const CodePoint> held = codes_.From(i);
    const std::size_t count = std::min(held.size() - 1, block_);
    // Locals: a store through the output's end may alias any member.
    const ReverseNodes& nodes = nodes_;
    const CodePoint* const codes = held.data();
    char* at = output_.End(count * nodes.LongestToken() + PaddedTexts::kRoom);
    std::size_t j = 0;
    while (j < count) {
      const Node& node = nodes.Top(codes[j]);
      if (nodes.WritesAlone(node, codes[j + 1])) [[likely]] {
        at = nodes.Store(node, at);
        ++j;
        continue;
      }
      if (node.kind != ReverseNodes::kLineBreak) break;
      const Node* absorbed = nodes.Follower(node, codes[j + 1]);
      if (absorbed != nullptr && absorbed->action != kFollowerAbsorb) break;
      at = nodes.Store(node, at);
      j += absorbed == nullptr ? 1 : 2;
      ++line_;
      lineStart_ = static_cast<int64_t>(i + j) + 1;
    }
    output_.SetEnd(at);
    return j < count || count == 0 ? Read(i + j) + 1 : i + j;
  }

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
    const std::optional<char> byte = CopiedByte(code);
    if (copy_ && byte) {
      output_.Put(*byte);
    } else {
      Report(code, i, false);
    }
  }

  [[gnu::noinline]] void Report(CodePoint code, std::size_t i, bool invalid) {
    AppendShort(output_, reporter_.Report({code, line_, lineStart_, static_cast<int64_t>(i) + 1, invalid}));
  }

  const CodeStream& codes_;
  const ReverseNodes nodes_;
  // The most codes read by stores between two checks for room.
  const std::size_t block_;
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
    const std::optional<char> byte = CopiedByte(code);
    if (copy_ && byte) {
      output_ += *byte;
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

// The texts of a keyed table whose rows give each key its replacement text
// (nil: none), by table position; a line ends with a CR LF written.
template <class Table, class ReplacementOf>
std::vector<TokenWriting> ReplacementWritings(const Table& table, ReplacementOf replacementOf) {
  std::vector<TokenWriting> writings;
  writings.reserve(table.size());
  for (const auto& entry : table) {
    const std::optional<std::string>& text = replacementOf(entry.second);
    writings.push_back({text, std::nullopt, text == "\r\n", false});
  }
  return writings;
}

// Rewrites a byte text token by token by the rules, through a keyed table
// whose rows give each key its replacement text (nil: none): the rules that
// TokenScan must match. `append` writes a replacement to the
// output text.
template <class Table, class ReplacementOf, class Append>
std::string RewriteTokens(std::string_view input, const Table& table, ReplacementOf replacementOf, bool copy,
                          bool unknownInvalid, BadCharacterReporter& reporter, Append append) {
  const LongestMatch matcher(table);
  ByteScan scan(input, matcher, reporter);
  std::string output;
  LineTracker line;
  const auto copyOrReport = [&](std::string_view bytes, std::size_t offset, bool invalid) {
    output += copy ? bytes : scan.Report(bytes, offset, invalid, line);
  };
  for (std::size_t offset = 0; offset < input.size();) {
    const LongestMatch::Hit hit = scan.Find(offset);
    if (!hit) {
      copyOrReport(input.substr(offset, 1), offset, true);
      ++offset;
      continue;
    }
    const std::optional<std::string>& replacement = replacementOf(table.valueAt(hit.position));
    if (replacement) {
      append(output, *replacement);
    } else {
      copyOrReport(input.substr(offset, hit.length), offset, unknownInvalid);
    }
    offset += hit.length;
    line.EndLines(replacement == "\r\n", static_cast<int64_t>(offset));
  }
  return output;
}

// A scheme's form of a token.
auto FormIn(int scheme) {
  return [scheme](const AsciiForms& forms) -> const std::optional<std::string>& {
    return forms[static_cast<std::size_t>(scheme)];
  };
}

// A token read from a scheme map.
const std::optional<std::string>& TokenOf(const std::optional<std::string>& token) { return token; }

}  // namespace

CompiledTokenScan::CompiledTokenScan(std::unique_ptr<const TokenScanTables> tables) : tables_(std::move(tables)) {}
CompiledTokenScan::CompiledTokenScan(CompiledTokenScan&&) noexcept = default;
CompiledTokenScan::~CompiledTokenScan() = default;

CompiledTokenScan UnicodeRomanizationScan(const RomanTable& table) {
  return CompiledTokenScan(std::make_unique<const TokenScanTables>(KeysOf(table), RomanWritings(table), SeparatorRule(),
                                                                   CopiedBytes::kAsUnits));
}

CompiledTokenScan AsciiRomanizationScan(const AsciiFormTable& table, int scheme) {
  return CompiledTokenScan(std::make_unique<const TokenScanTables>(
      KeysOf(table), ReplacementWritings(table, FormIn(scheme)), SeparatorRule(), CopiedBytes::kAsBytes));
}

CompiledTokenScan AsciiRomanizationReadScan(const AsciiSchemeMap& map) {
  return CompiledTokenScan(std::make_unique<const TokenScanTables>(KeysOf(map), ReplacementWritings(map, TokenOf),
                                                                   OstrivalSeparatorRule(), CopiedBytes::kAsBytes));
}

namespace {

// Runs a TokenScan through the compiled scan given, or through one that
// `compile` makes for this run.
template <class Compile>
std::string ScanTokens(std::string_view input, const CompiledTokenScan* scan, Compile compile, bool copy,
                       bool unknownInvalid, BadCharacterReporter& reporter, const tessaron::TextDrain* drain) {
  std::optional<CompiledTokenScan> own;
  if (scan == nullptr) scan = &own.emplace(compile());
  return TokenScan(input, scan->tables(), copy, unknownInvalid, reporter, drain).Convert();
}

}  // namespace

std::string OstrivalToUnicodeRomanization(std::string_view ostrival, const RomanTable& table, bool copy,
                                          BadCharacterReporter& reporter, const tessaron::TextDrain* drain,
                                          CoreShape shape, const CompiledTokenScan* scan) {
  if (shape == CoreShape::kRules) return UnicodeRomanizationWriter(ostrival, table, copy, reporter).Convert();
  return ScanTokens(
      ostrival, scan, [&table] { return UnicodeRomanizationScan(table); }, copy, false, reporter, drain);
}

std::string UnicodeRomanizationToOstrival(const CodeStream& codes, const ReverseTable& table, bool copy,
                                          BadCharacterReporter& reporter, const tessaron::TextDrain* drain,
                                          CoreShape shape) {
  if (shape == CoreShape::kRules) return UnicodeRomanizationRuleReader(codes, table, copy, reporter).Convert();
  return UnicodeRomanizationReader(codes, table, copy, reporter, drain).Convert();
}

std::string OstrivalToAsciiRomanization(std::string_view ostrival, const AsciiFormTable& table, int scheme, bool copy,
                                        BadCharacterReporter& reporter, const tessaron::TextDrain* drain,
                                        CoreShape shape, const CompiledTokenScan* scan) {
  if (shape == CoreShape::kRules) {
    const auto append = [](std::string& output, std::string_view text) { output += text; };
    return RewriteTokens(ostrival, table, FormIn(scheme), copy, true, reporter, append);
  }
  return ScanTokens(
      ostrival, scan, [&table, scheme] { return AsciiRomanizationScan(table, scheme); }, copy, true, reporter, drain);
}

std::string AsciiRomanizationToOstrival(std::string_view text, const AsciiSchemeMap& map, bool copy,
                                        BadCharacterReporter& reporter, const tessaron::TextDrain* drain,
                                        CoreShape shape, const CompiledTokenScan* scan) {
  if (shape == CoreShape::kRules) {
    const SeparatorRule separator = OstrivalSeparatorRule();
    const auto append = [&separator](std::string& output, std::string_view piece) {
      KEYAPPEND(output, piece, separator);
    };
    return RewriteTokens(text, map, TokenOf, copy, false, reporter, append);
  }
  return ScanTokens(
      text, scan, [&map] { return AsciiRomanizationReadScan(map); }, copy, false, reporter, drain);
}

}  // namespace veltrana

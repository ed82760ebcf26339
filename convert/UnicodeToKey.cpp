#include "UnicodeToKey.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CompiledOnce.h"
#include "CopiedByte.h"
#include "DevanagariCodes.h"
#include "ErrorReport.h"
#include "KeyAppend.h"
#include "KeySchemes.h"
#include "LongestMatch.h"
#include "RoutineKit.h"
#include "ScriptRun.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

constexpr char kIsciiExtByte = static_cast<char>(0xF0);

// True when the action is one of `actions`: a test of one bit.
bool IsOneOf(int action, std::initializer_list<int> actions) {
  uint32_t set = 0;
  for (const int member : actions) set |= uint32_t{1} << member;
  return (set >> action & 1) != 0;
}

// A code stream read through the span of codes it has decoded, which is
// asked for again only when a scan runs past it.
class CodeWindow {
 public:
  explicit CodeWindow(const CodeStream& codes) : codes_(codes) {}

  bool Has(std::size_t k) { return k - start_ < window_.size() || Refresh(k); }
  // The k-th code, or 0 past the end.
  CodePoint At(std::size_t k) { return Has(k) ? window_[k - start_] : 0; }
  // The codes decoded from the k-th on (none past the end).
  std::span<const CodePoint> From(std::size_t k) { return Has(k) ? window_.subspan(k - start_) : window_.last(0); }

 private:
  bool Refresh(std::size_t k) {
    window_ = codes_.From(k);
    start_ = k;
    return !window_.empty();
  }

  const CodeStream& codes_;
  std::span<const CodePoint> window_;
  std::size_t start_ = 0;  // the index of the window's first code
};

// What both paths share: the codes and their bad codes with the copy flag,
// whose error marks go to the end of `marks`. Positions count codes from 1.
template <class Marks>
class CodeWriter {
 protected:
  CodeWriter(const CodeStream& codes, bool copy, BadCharacterReporter& reporter, Marks& marks)
      : codes_(codes), copy_(copy), reporter_(reporter), marks_(marks) {}

  // The code after index k (0-based), or 0 past the end.
  CodePoint CodeAfter(std::size_t k) const { return codes_.At(k + 1); }

  // Out of line: the scans that call it stay small in their hot loops.
  [[gnu::noinline]] void Report(CodePoint code, int64_t position, bool invalid) {
    marks_ += reporter_.Report({int64_t{code}, lines_.line(), lines_.start(), position, invalid});
  }
  // The byte that copies a bad code under the copy flag, where the output
  // holds it as itself; otherwise the code is reported.
  std::optional<char> CopyOrReport(CodePoint code, int64_t position, bool invalid) {
    const std::optional<char> byte = CopiedByte(code);
    if (copy_ && byte) return byte;
    Report(code, position, invalid);
    return std::nullopt;
  }
  LineTracker& lines() { return lines_; }

  const CodeStream& codes_;

 private:
  const bool copy_;
  BadCharacterReporter& reporter_;
  Marks& marks_;
  LineTracker lines_;
};

// ---- Key schemes ---------------------------------------------------------------

// A token of key text held so that it is copied with one fixed-size move.
struct KeyToken {
  static constexpr std::size_t kBytes = 8;
  std::array<char, kBytes> bytes{};
  std::size_t length = 0;

  std::string_view view() const { return {bytes.data(), length}; }
};

// A pair's token; a pair without one writes nothing.
KeyToken TokenOf(const SchemePair& pair) {
  KeyToken token;
  if (!pair.token) return token;
  if (pair.token->size() > KeyToken::kBytes) throw std::length_error("a key token is longer than its room");
  std::copy(pair.token->begin(), pair.token->end(), token.bytes.begin());
  token.length = pair.token->size();
  return token;
}

// The key text of the open syllable. A token goes in with one fixed-size
// copy, and a short text goes out with one: room for kSlack more bytes is
// always kept.
class PendingKeys {
 public:
  static constexpr std::size_t kSlack = 16;

  void Append(const KeyToken& token) {
    std::memcpy(bytes_.data() + size_, token.bytes.data(), KeyToken::kBytes);
    Grown(token.length);
  }
  void Push(char byte) {
    bytes_[size_] = byte;
    Grown(1);
  }
  PendingKeys& operator+=(std::string_view piece) {
    for (const char byte : piece) Push(byte);
    return *this;
  }
  void PopBack() { --size_; }
  void Clear() { size_ = 0; }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  char back() const { return bytes_[size_ - 1]; }
  std::string_view view() const { return {bytes_.data(), size_}; }
  // The first kSlack bytes, the text's and what lies after it.
  std::span<const char, kSlack> Head() const { return std::span<const char, kSlack>(bytes_.data(), kSlack); }

 private:
  void Grown(std::size_t count) {
    size_ += count;
    if (size_ > room_) [[unlikely]] {
      bytes_.resize(2 * bytes_.size());
      room_ = bytes_.size() - kSlack;
    }
  }

  std::vector<char> bytes_ = std::vector<char>(4 * kSlack);
  std::size_t room_ = bytes_.size() - kSlack;  // the most bytes that leave kSlack after them
  std::size_t size_ = 0;
};

// One column of UNIDEV2SCHEME, indexed by code point for the length of a run.
class SchemeColumn {
 public:
  // A pair's action and token.
  struct Form {
    int action = kSchemeUntransformable;
    KeyToken token;
  };
  struct Follower {
    CodePoint next;
    Form form;
  };
  // A row's form in the column and its special forms before given codes.
  struct Entry {
    Form form;
    std::vector<Follower> followers;
  };

  explicit SchemeColumn(const SchemeColumnTable& table) : index_(table) {
    entries_.reserve(table.size());
    for (const auto& [code, row] : table) {
      Entry& entry = entries_.emplace_back(Entry{FormOf(row.pair), {}});
      for (const auto& [next, pair] : row.followers) entry.followers.push_back({next, FormOf(pair)});
    }
    for (CodePoint code = 0; code < kDirectCodes; ++code) direct_[static_cast<std::size_t>(code)] = &Indexed(code);
  }
  // The direct index points into the column's own entries.
  SchemeColumn(const SchemeColumn&) = delete;
  SchemeColumn& operator=(const SchemeColumn&) = delete;

  // The entry of the code's row; a code without a row has action 0, no
  // token and no special forms.
  const Entry& Find(CodePoint code) const {
    if (code >= 0 && code < kDirectCodes) return *direct_[static_cast<std::size_t>(code)];
    return Indexed(code);
  }
  // True when the code has a row in the column's table.
  bool HasRow(CodePoint code) const { return &Find(code) != &noRow_; }

  // Nearly every code of a Devanagari text lies below U+0980 (ASCII and the
  // Devanagari block): their entries are looked up in one step.
  static constexpr CodePoint kDirectCodes = 0x0980;

  // The special form of the entry's code before `next`, if the column has one.
  static const Form* FollowerOf(const Entry& entry, CodePoint next) {
    for (const Follower& follower : entry.followers) {
      if (follower.next == next) return &follower.form;
    }
    return nullptr;
  }

 private:
  static Form FormOf(const SchemePair& pair) { return {pair.action, TokenOf(pair)}; }

  const Entry& Indexed(CodePoint code) const {
    const std::optional<std::size_t> row = index_.Find(code);
    return row ? entries_[*row] : noRow_;
  }

  CodePointIndex index_;
  std::vector<Entry> entries_;
  const Entry noRow_{};
  std::array<const Entry*, kDirectCodes> direct_{};
};

// A code of the input with its column entry, and the action and token it is
// written with.
struct SchemeCode {
  CodePoint code = 0;
  const SchemeColumn::Entry* entry = nullptr;
  int action = kSchemeUntransformable;
  const KeyToken* token = nullptr;
};

// The common codes of a column compiled for the scan that writes them
// without a choice by action: for each state of the syllable, what a code
// writes and whether it takes back the syllable's final "a", made in
// advance; the test of the next code's action is a bit. The rest (bad
// codes, joiners, special forms before a next code, codes past the direct
// range) are handed back to the rules.
class KeyMoves {
  // A move's bytes are one word, its first byte the lowest.
  static_assert(std::endian::native == std::endian::little);

 public:
  // What the syllable is before a code.
  enum State : uint8_t {
    kClosed,     // nothing pending
    kOpen,       // pending, not ending with "a"
    kOpenWithA,  // pending, ending with the "a" a vowel sign or virama takes back
  };
  static constexpr std::size_t kStates = 3;

  // What a code writes in one state: its bytes (a separator may still go
  // before them) and their last.
  struct Variant {
    uint64_t bytes = 0;  // the first lowest
    uint8_t length = 0;
    char last = 0;
    uint8_t lastMask = 0;    // all bits set where there are bytes: where `last` is the last byte written
    bool takesA = false;     // takes back the final "a" first
    bool separable = false;  // the rule's separator may go before the bytes
    bool bad = false;        // a vowel sign with no "a" to take: the rules report it
  };

  // A whole number of cache lines, found by a shift.
  struct alignas(128) Move {
    // By state, and then again where a Hindi word ends after the code (for a
    // consonant, in a word of more than one syllable).
    std::array<Variant, 2 * kStates> variants{};
    uint16_t keptOpenBefore = 0;              // the next actions before which the syllable stays open
    uint8_t action = kSchemeUntransformable;  // the code's action, as the code before sees it
    uint8_t tag = kAnyCode;                   // the bit of the code among the next codes of special forms
    uint8_t leavesBefore = 0xFF;              // the tags of the next codes before which it is handed back to the rules
    int8_t wordsAdded = 0;                    // the syllables it adds to the word's count
    int8_t wordsKept = -1;                    // 0 where it ends the word: a mask of the count
    bool lineBreak = false;
    bool anyWordEnd = false;  // the Hindi rule holds at any word's end (the virama)

    const Variant& In(State state, bool hindiWordEnd) const { return variants[state + kStates * hindiWordEnd]; }
  };

  // Bits of `tag`: every code has kAnyCode; kFarCode marks the code past the
  // direct range, which a scan cannot look up there.
  static constexpr uint8_t kAnyCode = 1;
  static constexpr uint8_t kFarCode = 0x80;
  // The longest token of a common code: with a separator and an "a" it
  // still fits in the bytes that one move stores.
  static constexpr std::size_t kLongestToken = 6;
  static constexpr std::size_t kMoveBytes = sizeof(uint64_t);

  KeyMoves(const SchemeColumn& column, SchemeColumnNumber columnNumber) : moves_(kOwnSlots) {
    moves_[kFarSlot].tag = kAnyCode | kFarCode;
    slotOf_[static_cast<std::size_t>(kDirectCodes)] = kFarSlot;
    std::vector<CodePoint> followerCodes;
    for (CodePoint code = 0; code < kDirectCodes; ++code) {
      if (!column.HasRow(code)) continue;
      const SchemeColumn::Entry& entry = column.Find(code);
      Move& move = Own(code);
      move.action = static_cast<uint8_t>(entry.form.action);
      if (!Compile(move, code, entry.form, columnNumber)) continue;
      move.leavesBefore = kFarCode;
      for (const SchemeColumn::Follower& follower : entry.followers) {
        move.leavesBefore |= TagBit(follower.next, followerCodes);
      }
    }
    for (std::size_t n = 0; n < followerCodes.size(); ++n) Own(followerCodes[n]).tag |= static_cast<uint8_t>(2 << n);
  }

  // The moves by code, through a pointer that a scan holds in a register:
  // for all the compiler knows, the bytes it stores could change the
  // table's address.
  struct Lookup {
    const Move* moves;
    const uint16_t* slotOf;
    const Move& Of(CodePoint code) const {
      return moves[slotOf[std::min(static_cast<uint32_t>(code), static_cast<uint32_t>(kDirectCodes))]];
    }
  };
  Lookup Moves() const { return {moves_.data(), slotOf_.data()}; }

 private:
  static constexpr CodePoint kDirectCodes = SchemeColumn::kDirectCodes;
  // The moves of the codes without a row and of the codes past the direct
  // range; each other code has a slot of its own after them.
  static constexpr uint16_t kNoRowSlot = 0;
  static constexpr uint16_t kFarSlot = 1;
  static constexpr std::size_t kOwnSlots = 2;

  // The code's own move, made (as a code without a row has it) when the
  // code shares the move of the codes without a row.
  Move& Own(CodePoint code) {
    uint16_t& slot = slotOf_[static_cast<std::size_t>(code)];
    if (slot == kNoRowSlot) {
      slot = static_cast<uint16_t>(moves_.size());
      moves_.emplace_back();
    }
    return moves_[slot];
  }

  // What a code does by its action, for Variant to spell out.
  enum Rule : uint8_t {
    kSeparated = 1 << 0,    // the separator may go before it within a syllable
    kTakesA = 1 << 1,       // takes back the final "a"
    kNeedsA = 1 << 2,       // is bad without one to take back
    kAddsA = 1 << 3,        // the consonant's "a", except at a Hindi word's end
    kAddsAAfterA = 1 << 4,  // an "a" where one was taken back (the nukta)
    kEquals = 1 << 5,       // "=" where it takes back no "a", or at a Hindi word's end (the virama)
  };

  // The bit of a next code that makes a special form; kAnyCode (the code
  // is always handed back) past the bits there are.
  static uint8_t TagBit(CodePoint next, std::vector<CodePoint>& followerCodes) {
    if (next >= kDirectCodes) return 0;  // kFarCode leaves already
    auto known = std::find(followerCodes.begin(), followerCodes.end(), next);
    if (known == followerCodes.end()) {
      if (followerCodes.size() == 6) return kAnyCode;
      known = followerCodes.insert(known, next);
    }
    return static_cast<uint8_t>(2 << (known - followerCodes.begin()));
  }

  // Fills the move of a common code; false for a code that is handed back
  // way.
  static bool Compile(Move& move, CodePoint code, const SchemeColumn::Form& form, SchemeColumnNumber columnNumber) {
    std::string_view token = form.token.view();
    if (token.size() > kLongestToken) return false;
    const auto before = [](std::initializer_list<int> actions) {
      uint16_t set = 0;
      for (const int action : actions) set |= static_cast<uint16_t>(1 << action);
      return set;
    };
    const char copied = static_cast<char>(code);  // the schemes copy ASCII codes only
    const bool hasToken = !token.empty();
    int action = form.action;
    if (action == kSchemeViramaOrNukta && columnNumber != kOstrivalColumn) action = kSchemeLiteral;
    uint8_t rule = 0;
    bool common = true;
    switch (action) {
      case kSchemeCopy:
        token = std::string_view(&copied, 1);
        move.wordsKept = 0;
        break;
      case kSchemeIndependentVowel:
        rule = kSeparated;
        move.wordsAdded = 1;
        move.keptOpenBefore = before({kSchemeModifier});
        common = hasToken;
        break;
      case kSchemeVowelSign:
        rule = kTakesA | kNeedsA | kSeparated;
        move.wordsAdded = 1;
        move.keptOpenBefore = before({kSchemeModifier});
        common = hasToken;
        break;
      case kSchemeModifier: break;
      case kSchemeConsonant:
        rule = kSeparated | kAddsA;
        move.wordsAdded = 1;
        move.keptOpenBefore = before({kSchemeVowelSign, kSchemeModifier, kSchemeViramaOrNukta});
        common = hasToken;
        break;
      case kSchemeLiteral: move.wordsKept = 0; break;
      case kSchemeViramaOrNukta:
        if (code == kVirama) {
          rule = kTakesA | kEquals;
          move.wordsAdded = -1;
          move.anyWordEnd = true;
          move.keptOpenBefore = before({kSchemeConsonant, kSchemeViramaOrNukta});
          common = !hasToken;
        } else {
          rule = kTakesA | kAddsAAfterA;
          move.keptOpenBefore = before({kSchemeConsonant, kSchemeViramaOrNukta, kSchemeVowelSign});
          common = hasToken;
        }
        break;
      case kSchemeLineBreak:
        move.wordsKept = 0;
        move.lineBreak = true;
        break;
      default: common = false;
    }
    if (!common) return false;
    for (std::size_t state = 0; state < kStates; ++state) {
      for (const bool wordEnd : {false, true}) {
        move.variants[state + kStates * wordEnd] = VariantOf(token, rule, static_cast<State>(state), wordEnd);
      }
    }
    return true;
  }

  // What the rules write for a token in one state of the syllable.
  static Variant VariantOf(std::string_view token, uint8_t rule, State state, bool hindiWordEnd) {
    const bool withA = state == kOpenWithA;
    Variant variant;
    variant.takesA = (rule & kTakesA) != 0 && withA;
    variant.bad = (rule & kNeedsA) != 0 && !withA;
    std::string bytes;
    if ((rule & kEquals) != 0 && (!withA || hindiWordEnd)) bytes += '=';
    bytes += token;
    if (((rule & kAddsA) != 0 && !hindiWordEnd) || ((rule & kAddsAAfterA) != 0 && withA)) bytes += 'a';
    std::memcpy(&variant.bytes, bytes.data(), bytes.size());
    variant.length = static_cast<uint8_t>(bytes.size());
    variant.last = bytes.empty() ? '\0' : bytes.back();
    variant.lastMask = bytes.empty() ? 0 : 0xFF;
    variant.separable = state == kClosed ? !bytes.empty() : (rule & kSeparated) != 0;
    return variant;
  }

  // By code, the slot of its move; the last for every code past the direct
  // range. Only the codes of the column's rows have moves of their own, so
  // that a run builds no move for the thousands of codes without one.
  std::array<uint16_t, static_cast<std::size_t>(kDirectCodes) + 1> slotOf_{};
  std::vector<Move> moves_;
};

// What the writer compiles from a scheme's column of UNIDEV2SCHEME, once per
// process for each column (CompiledOnce.h).
struct CompiledColumn {
  explicit CompiledColumn(SchemeColumnNumber number) : column(UNIDEV2SCHEME(number)), moves(column, number) {}
  CompiledColumn(const CompiledColumn&) = delete;
  CompiledColumn& operator=(const CompiledColumn&) = delete;

  const SchemeColumn column;
  const KeyMoves moves;
};

const CompiledColumn& CompiledColumnOf(SchemeColumnNumber number) {
  return CompiledOnce<CompiledColumn>(number, [number] { return CompiledColumn(number); });
}

// Writes key-scheme text syllable by syllable: the tokens of a syllable
// collect in the pending text, which goes to the output at a flush.
class KeySchemeWriter : CodeWriter<PendingKeys> {
 public:
  KeySchemeWriter(const CodeStream& codes, const KeyScheme& scheme, bool copy, BadCharacterReporter& reporter,
                  CoreShape shape, const tessaron::TextDrain* drain)
      : CodeWriter(codes, copy, reporter, pending_),
        columnNumber_(std::get<SchemeColumnNumber>(scheme.encoding)),
        column_(CompiledColumnOf(columnNumber_).column),
        rule_(scheme.separator == KeySeparator::kOstrival ? OstrivalSeparatorRule() : SeparatorRule()),
        moves_(CompiledColumnOf(columnNumber_).moves),
        hindi_(scheme.hindi),
        scans_(shape == CoreShape::kScan && rule_.separator().size() <= 1),
        separatorByte_(rule_.separator().empty() ? 0 : static_cast<uint8_t>(rule_.separator().front())),
        out_(2 * codes.MostCodes() + 16) {
    out_.DrainTo(drain);
  }

  // The common codes go through the compiled scan, from where the output
  // has a last byte on; the rules take each syllable that the scan
  // leaves, and is the reference that the scan must match.
  std::string Run() {
    CodeWindow codes(codes_);
    std::size_t k = 0;
    while (codes.Has(k)) {
      if (scans_ && lastOut_) k = hindi_ ? ScanCommon<true>(codes.From(k), k) : ScanCommon<false>(codes.From(k), k);
      k = HandBack(codes, k);
    }
    Flush();
    return out_.Take();
  }

 private:
  // Carries out the codes from k on by the rules until a code leaves
  // the syllable closed, with nothing carried over to the code after it (an
  // LF that is the second half of a CR's line break), or to the end; returns
  // the index of the code after it.
  std::size_t HandBack(CodeWindow& codes, std::size_t k) {
    SchemeCode next = At(codes, k);
    while (codes.Has(k)) {
      SchemeCode current = next;
      const int64_t position = static_cast<int64_t>(k) + 1;
      next = At(codes, k + 1);
      if (const SchemeColumn::Form* special = SchemeColumn::FollowerOf(*current.entry, next.code)) {
        current.action = special->action;
        current.token = &special->token;
        ++k;
        next = At(codes, k + 1);
      }
      ++k;
      if (current.code < 0) {
        Report(current.code, position, true);
        Flush();  // the mark stands alone, in the unit's place
      } else {
        Carry(current, next, position);
      }
      if (pending_.empty() && next.action != kSchemeLineCountOnly) break;
    }
    return k;
  }

  // The place after the last code that closed a syllable in ScanCommon.
  struct Closed {
    std::size_t index;
    char* end;
    int words;
  };

  // Carries out the common codes at the start of `codes`, code `first` on,
  // while each has the code after it there, writing each syllable straight
  // to the stage and the stage to the output. Returns the index of the code
  // after the last syllable it closed: a syllable that meets a code the scan
  // declines is handed back to the rules whole. Starts and ends with nothing
  // pending. The count of a word's syllables is kept only for the Hindi
  // rule.
  template <bool kHindi>
  [[gnu::noinline]] std::size_t ScanCommon(std::span<const CodePoint> codes, std::size_t first) {
    const std::size_t end = std::min(codes.size(), kStagedCodes + 1) - (codes.empty() ? 0 : 1);
    // The output's last byte goes first, so that the byte before the end
    // can always be read.
    stage_[0] = *lastOut_;
    char* at = stage_.data() + 1;
    char last = *lastOut_;
    bool open = false;
    std::size_t breaks = 0;     // the line breaks carried out
    std::size_t lastBreak = 0;  // the index after the last
    Closed closed{0, at, words_};
    int words = words_;
    const KeyMoves::Lookup moves = moves_.Moves();
    const uint64_t separator = separatorByte_;
    for (std::size_t i = 0; i < end;) {
      const CodePoint code = codes[i];
      const KeyMoves::Move& move = moves.Of(code);
      const KeyMoves::Move& next = moves.Of(codes[i + 1]);
      // Bitwise tests and selects where either result is common: no branch
      // to mispredict.
      const auto state = static_cast<KeyMoves::State>(int{open} + (int{open} & int{last == 'a'}));
      bool wordEnd = false;
      if constexpr (kHindi) wordEnd = EndsWord(next.action) && (words != 0 || move.anyWordEnd);
      const KeyMoves::Variant& variant = move.In(state, wordEnd);
      if ((int{move.leavesBefore & next.tag} | int{variant.bad}) != 0) [[unlikely]]
        break;
      at -= variant.takesA;
      const char before = at[-1];
      last = variant.takesA ? before : last;
      const int separated = int{variant.separable} & int{rule_.Separates(last, static_cast<char>(variant.bytes))};
      const uint64_t bytes = variant.bytes << (8 * separated) | static_cast<uint64_t>(separated) * separator;
      std::memcpy(at, &bytes, KeyMoves::kMoveBytes);
      at += variant.length + separated;
      last = static_cast<char>((variant.last & variant.lastMask) | (last & ~variant.lastMask));
      if constexpr (kHindi) words = (words & move.wordsKept) + move.wordsAdded;
      i += 1 + static_cast<std::size_t>(int{code == kCr} & int{codes[i + 1] == kLf});
      breaks += move.lineBreak;
      lastBreak = move.lineBreak ? i : lastBreak;
      open = (move.keptOpenBefore >> next.action & 1) != 0;
      closed = open ? closed : Closed{i, at, words};
    }
    out_.Append(std::string_view(stage_.data() + 1, closed.end));
    lastOut_ = closed.end[-1];
    words_ = closed.words;
    lines().EndLines(static_cast<int64_t>(breaks), static_cast<int64_t>(first + lastBreak));
    return first + closed.index;
  }

  // The codes that ScanCommon carries out at a time, and its stage: one
  // move's bytes stored for each, after the byte before them.
  static constexpr std::size_t kStagedCodes = 2047;
  std::array<char, 1 + (kStagedCodes + 1) * KeyMoves::kMoveBytes> stage_;

  // The next actions that end a word, as bits.
  static constexpr uint32_t kEndsWord = 1u << kSchemeUntransformable | 1u << kSchemeCopy | 1u << kSchemeLiteral |
                                        1u << kSchemeLineBreak | 1u << kSchemeLineCountOnly | 1u << kSchemeIgnore;

  SchemeCode At(CodeWindow& codes, std::size_t index) const {
    const CodePoint code = codes.At(index);
    const SchemeColumn::Entry& entry = column_.Find(code);
    return {code, &entry, entry.form.action, &entry.form.token};
  }

  // `next` is the lookahead; a CR before an LF turns the LF into the second
  // half of its line break.
  void Carry(const SchemeCode& current, SchemeCode& next, int64_t position) {
    switch (current.action) {
      case kSchemeUntransformable: return Untransformable(current.code, position);
      case kSchemeCopy: return Copy(current.code);
      case kSchemeIndependentVowel: return IndependentVowel(*current.token, next.action);
      case kSchemeVowelSign: return VowelSign(current, next.action, position);
      case kSchemeModifier: return Modifier(*current.token);
      case kSchemeConsonant: return Consonant(*current.token, next.action);
      case kSchemeLiteral: return Literal(*current.token);
      case kSchemeViramaOrNukta:
        if (columnNumber_ == kOstrivalColumn) return ViramaOrNukta(current, next.action);
        return Literal(*current.token);
      case kSchemeLineBreak: return LineBreak(current, next, position);
      case kSchemeLineCountOnly:
        lines().EndAt(position);
        words_ = 0;
        return;
      default: return;  // ignore
    }
  }

  // A code outside any syllable: its copy or its mark goes to the output at
  // once, in the code's place.
  void Untransformable(CodePoint code, int64_t position) {
    if (const std::optional<char> byte = CopyOrReport(code, position, false)) {
      AppendCopied(*byte);
    } else {
      Flush();
    }
    words_ = 0;
  }

  void Copy(CodePoint code) {
    AppendCopied(static_cast<char>(code));  // the schemes copy ASCII codes only
    words_ = 0;
  }

  void IndependentVowel(const KeyToken& token, int nextAction) {
    AppendSeparated(token);
    if (nextAction != kSchemeModifier) Flush();
    ++words_;
  }

  // The sign takes the place of the consonant's "a"; with no consonant
  // before it the sign is bad, but its token is written all the same.
  void VowelSign(const SchemeCode& current, int nextAction, int64_t position) {
    if (EndsWithA()) {
      pending_.PopBack();
    } else if (const std::optional<char> byte = CopyOrReport(current.code, position, true)) {
      AppendCopied(*byte);
    }
    AppendSeparated(*current.token);
    if (nextAction != kSchemeModifier) Flush();
    ++words_;
  }

  void Modifier(const KeyToken& token) {
    pending_.Append(token);
    Flush();
  }

  // Under the Hindi rules a consonant that ends a word of more than one
  // syllable is written without "a".
  void Consonant(const KeyToken& token, int nextAction) {
    AppendSeparated(token);
    if (!(hindi_ && EndsWord(nextAction) && words_ != 0)) pending_.Push('a');
    if (!IsOneOf(nextAction, {kSchemeVowelSign, kSchemeModifier, kSchemeViramaOrNukta})) Flush();
    ++words_;
  }

  void Literal(const KeyToken& token) {
    pending_.Append(token);
    Flush();
    words_ = 0;
  }

  // Ostrival only. The virama takes away the consonant's "a" (written "="
  // where there is none to take, or where a Hindi word ends); the nukta goes
  // between the consonant and its "a". The syllable stays open for a
  // following consonant or virama, and after a nukta also for a vowel sign,
  // which then replaces the "a" as it would after the bare consonant.
  void ViramaOrNukta(const SchemeCode& current, int nextAction) {
    const bool virama = current.code == kVirama;
    if (virama) --words_;
    if (!EndsWithA()) {
      if (virama) {
        pending_.Push('=');
      } else {
        pending_.Append(*current.token);
      }
    } else {
      pending_.PopBack();
      if (hindi_ && virama && EndsWord(nextAction)) pending_.Push('=');
      pending_.Append(*current.token);
      if (!virama) pending_.Push('a');
    }
    const bool staysOpen = IsOneOf(nextAction, {kSchemeConsonant, kSchemeViramaOrNukta}) ||
                           (!virama && nextAction == kSchemeVowelSign);
    if (!staysOpen) Flush();
  }

  void LineBreak(const SchemeCode& current, SchemeCode& next, int64_t position) {
    if (current.code == kCr && next.code == kLf) {
      next.action = kSchemeLineCountOnly;
    } else {
      lines().EndAt(position);
    }
    pending_.Append(*current.token);
    Flush();
    words_ = 0;
  }

  static bool EndsWord(int nextAction) { return (kEndsWord >> nextAction & 1) != 0; }

  bool EndsWithA() const { return !pending_.empty() && pending_.back() == 'a'; }

  // A copied byte, after the separator that the rule puts before it.
  void AppendCopied(char byte) {
    AppendShort(out_, SeparatorBefore(byte));
    out_.Put(byte);
    lastOut_ = byte;
  }

  // The token after the pending text, with the rule's separator between them.
  [[gnu::always_inline]] void AppendSeparated(const KeyToken& token) {
    if (!pending_.empty() && token.length != 0) pending_ += rule_.Between(pending_.back(), token.bytes[0]);
    pending_.Append(token);
  }

  // KEYAPPEND of the pending text to the output, which then is empty.
  [[gnu::always_inline]] void Flush() {
    if (pending_.empty()) return;
    AppendShort(out_, SeparatorBefore(pending_.view().front()));
    if (pending_.size() <= PendingKeys::kSlack) {
      out_.PutFirst(pending_.Head(), pending_.size());
    } else {
      out_.Append(pending_.view());
    }
    lastOut_ = pending_.back();
    pending_.Clear();
  }

  // What the rule puts between the output and a piece that starts with
  // `first`.
  std::string_view SeparatorBefore(char first) const {
    return lastOut_ ? rule_.Between(*lastOut_, first) : std::string_view();
  }

  const SchemeColumnNumber columnNumber_;
  const SchemeColumn& column_;
  const SeparatorRule rule_;
  const KeyMoves& moves_;
  const bool hindi_;
  const bool scans_;  // the scan writes the common codes: the separator is one byte or none
  const uint8_t separatorByte_;
  tessaron::ChunkedText out_;
  PendingKeys pending_;
  std::optional<char> lastOut_;  // the last byte of the output, once there is one
  int words_ = 0;                // syllables written so far in the current word
};

// ---- ISCII ------------------------------------------------------------------------

// The ISCII tables of a run: UNIDEV2ISCII indexed by code point, and
// ISCII2UNIDEV for the EXT values that decode to two codes.
class IsciiTables {
 public:
  explicit IsciiTables(const KeyScheme& scheme)
      : IsciiTables(std::get<IsciiEncodingProvider>(scheme.encoding)(),
                    std::get<IsciiDecodingProvider>(scheme.decoding)()) {}

  const IsciiOutRow* Find(CodePoint code) const {
    const std::optional<std::size_t> row = index_.Find(code);
    return row ? &encoding_.valueAt(*row) : nullptr;
  }

  // True when EXT value `byte` reads back as `first` followed by `second`.
  bool ExtReadsAs(uint8_t byte, CodePoint first, CodePoint second) const {
    const IsciiInRow& row = decoding_[byte];
    return row.ext1 == first && row.ext2 == second;
  }

 private:
  IsciiTables(IsciiEncodingTable encoding, const IsciiDecodingTable& decoding)
      : encoding_(std::move(encoding)), decoding_(decoding), index_(encoding_) {}

  const IsciiEncodingTable encoding_;
  const IsciiDecodingTable decoding_;
  CodePointIndex index_;
};

// Writes ISCII bytes code by code.
class IsciiWriter : CodeWriter<std::string> {
 public:
  IsciiWriter(const CodeStream& codes, const KeyScheme& scheme, bool copy, BadCharacterReporter& reporter)
      : CodeWriter(codes, copy, reporter, out_), tables_(scheme) {}

  std::string Run() {
    ReserveLarge(out_, codes_.MostCodes() + codes_.MostCodes() / 2 + 16);
    for (std::size_t k = 0; codes_.Has(k); ++k) {
      const CodePoint code = codes_[k];
      const int64_t position = static_cast<int64_t>(k) + 1;
      const IsciiOutRow* row = tables_.Find(code);
      if (row) {
        k += Carry(code, *row, k);
      } else if (const std::optional<char> byte = CopyOrReport(code, position, true)) {
        AppendByte(*byte);
      }
    }
    return std::move(out_);
  }

 private:
  // Carries out the row's action for the code at index k; returns the number
  // of following codes consumed.
  std::size_t Carry(CodePoint code, const IsciiOutRow& row, std::size_t k) {
    const CodePoint next = CodeAfter(k);
    const int64_t position = static_cast<int64_t>(k) + 1;
    switch (row.action) {
      case kIsciiOutUntransformable:
        if (const std::optional<char> byte = CopyOrReport(code, position, false)) AppendByte(*byte);
        return 0;
      case kIsciiOutCopy: AppendByte(code); return 0;
      case kIsciiOutOneByte: AppendByte(row.b1.value()); return 0;
      case kIsciiOutTwoBytes:
        AppendByte(row.b1.value());
        AppendByte(row.b2.value());
        return 0;
      case kIsciiOutVirama: return Virama(row, next);
      case kIsciiOutVisarga:
      case kIsciiOutVedic: return ExtSign(code, row, k);
      case kIsciiOutLineBreak: return LineBreak(code, next, position);
      default: return 0;  // ignore
    }
  }

  std::size_t Virama(const IsciiOutRow& row, CodePoint next) {
    AppendByte(row.b1.value());
    if (next == kZwj) AppendByte(row.b2.value());
    if (next == kZwnj) AppendByte(row.b3.value());
    return next == kZwj || next == kZwnj ? 1 : 0;
  }

  // The visarga or a Vedic sign takes the next code along in one EXT value
  // when there is a value that reads back as exactly the two of them; else it
  // is written alone: the visarga as its byte, a Vedic sign as EXT e1.
  std::size_t ExtSign(CodePoint code, const IsciiOutRow& row, std::size_t k) {
    const bool hasNext = codes_.Has(k + 1);
    const IsciiOutRow* nextRow = hasNext ? tables_.Find(codes_[k + 1]) : nullptr;
    const std::optional<uint8_t> pairedExt = nextRow ? nextRow->e2 : std::nullopt;
    if (pairedExt && tables_.ExtReadsAs(*pairedExt, code, codes_[k + 1])) {
      AppendExt(*pairedExt);
      return 1;
    }
    if (row.action == kIsciiOutVisarga) {
      AppendByte(row.b1.value());
    } else {
      AppendExt(row.e1.value());
    }
    return 0;
  }

  // CR LF for every break; a CR LF pair counts as one line.
  std::size_t LineBreak(CodePoint code, CodePoint next, int64_t position) {
    out_ += "\r\n";
    const bool crLf = code == kCr && next == kLf;
    lines().EndAt(crLf ? position + 1 : position);
    return crLf ? 1 : 0;
  }

  void AppendByte(int value) { out_.push_back(static_cast<char>(value)); }
  void AppendExt(int value) {
    out_.push_back(kIsciiExtByte);
    AppendByte(value);
  }

  const IsciiTables tables_;
  std::string out_;
};

// The encoding of each kind of key scheme. The key schemes and ISCII take
// the text as a code point list.
struct Encoding {
  const RoutineRun& run;
  CoreShape shape;

  std::string operator()(SchemeColumnNumber /*column*/) const {
    run.SetOutput(FILE_ASCII, false, run.sys().cKeyFont);
    return Encode<KeySchemeWriter>(shape, OutputDrain(run.sys()));
  }
  std::string operator()(IsciiEncodingProvider /*table*/) const {
    run.SetOutput(FILE_ANSI, false, run.sys().cKeyFont);
    return Encode<IsciiWriter>();
  }
  std::string operator()(const ScriptTablesOf& tables) const {
    return ConvertScriptRun(run, run.sys().cKeyFont, tables.script, ScriptWays::kToScript);
  }

  template <class Writer, class... Options>
  std::string Encode(Options... options) const {
    const Sys& s = run.sys();
    const CodeStream codes = InputCodes(s);
    run.InProgress();
    BadCharacters bad(run.sys(), codes, s.lKeyCType);
    return Writer(codes, KeySchemeOf(s.nKeyType), s.lKeyCType, bad, options...).Run();
  }
};

}  // namespace

void UNIDEV2KEY(Sys& oSys) { UNIDEV2KEY(oSys, CoreShape::kScan); }

void UNIDEV2KEY(Sys& oSys, CoreShape shape) {
  const RoutineRun run(oSys);
  oSys.cInFont = "UDev";
  oSys.cOutBuff = std::visit(Encoding{run, shape}, KeySchemeOf(oSys.nKeyType).encoding);
  run.Completed();
}

}  // namespace veltrana

#include "KeyToUnicode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CompiledOnce.h"
#include "DevanagariCodes.h"
#include "ErrorReport.h"
#include "KeyDecoderRules.h"
#include "KeySchemes.h"
#include "LongestMatch.h"
#include "RoutineKit.h"
#include "ScriptRun.h"
#include "ShortKeyMatch.h"
#include "Tessaron.h"
#include "TessaronU16.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

constexpr CodePoint kAbsent = -1;  // no code point: adds nothing to the output

uint8_t ByteAt(std::string_view text, size_t offset) { return static_cast<uint8_t>(text[offset]); }

// The code point of the error mark that the reporter hands back: its byte
// value ("?" is 63).
CodePoint MarkCode(std::string_view mark) { return mark.empty() ? kAbsent : static_cast<uint8_t>(mark[0]); }

// The UTF-16LE bytes of a code point as the output writes it (nothing for
// an absent one): UL16CHAR with replacement, so what is no character
// becomes U+FFFD.
std::string Utf16Bytes(CodePoint code) { return code == kAbsent ? std::string() : tessaron::UL16CHAR(code, true); }

// The converted text as it grows, encoded to UTF-16LE as each code point
// comes. An absent code point adds nothing. The bytes are written to a stage
// of their own, which a scan can fill through a pointer that it holds for a
// while (End, then SetEnd when done); the stage goes to the text, all but
// its last few bytes, whenever room for a piece runs short.
class Utf16Output {
 public:
  // The most bytes that one piece put at once can hold: two code points.
  static constexpr size_t kPieceBytes = 8;
  using Piece = std::array<char, kPieceBytes>;

  Utf16Output(size_t inputBytes, const tessaron::TextDrain* drain) : text_(2 * inputBytes) { text_.DrainTo(drain); }
  // The stage's end points into the object itself.
  Utf16Output(const Utf16Output&) = delete;
  Utf16Output& operator=(const Utf16Output&) = delete;

  void Add(CodePoint code) {
    char* at = End(kPieceBytes);
    if (code >= 0 && code < kFirstSurrogate) [[likely]] {
      at[0] = static_cast<char>(code & 0xFF);
      at[1] = static_cast<char>(code >> 8);
      end_ = at + 2;
    } else if (code != kAbsent) {
      const std::string bytes = Utf16Bytes(code);
      end_ = std::copy(bytes.begin(), bytes.end(), at);
    }
  }

  // The end of the text, with room for `bytes` after it (at most
  // kMostRoom).
  char* End(size_t bytes) {
    if (bytes > static_cast<size_t>(stage_.data() + stage_.size() - end_)) [[unlikely]]
      Hand();
    return end_;
  }
  static constexpr size_t kMostRoom = 48 * 1024;
  // The end after bytes stored from End on.
  void SetEnd(char* end) { end_ = end; }

  // The number of bytes written so far.
  size_t Written() const { return text_.Size() + Staged(); }

  // True when the last code point written is `unit`, a character below the
  // surrogates.
  bool EndsWith(CodePoint unit) const {
    const std::array<char, 2> bytes{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    if (Staged() == 0) return text_.EndsWith(std::string_view(bytes.data(), bytes.size()));
    return Staged() >= bytes.size() && end_[-2] == bytes[0] && end_[-1] == bytes[1];
  }
  // Takes back the last `count` bytes written: the stage holds all of them
  // or none (every code writes whole units).
  void Drop(size_t count) {
    if (Staged() == 0) {
      text_.DropBack(count);
    } else {
      end_ -= count;
    }
  }

  std::string Take() {
    text_.Append(std::string_view(stage_.data(), Staged()));
    end_ = stage_.data();
    return text_.Take();
  }

 private:
  static constexpr CodePoint kFirstSurrogate = 0xD800;
  static constexpr size_t kStageBytes = 64 * 1024;
  // The bytes that stay staged when the rest goes: the last code points.
  static constexpr size_t kKeptBytes = 16;

  size_t Staged() const { return static_cast<size_t>(end_ - stage_.data()); }

  [[gnu::noinline]] void Hand() {
    const size_t gone = Staged() - kKeptBytes;
    text_.Append(std::string_view(stage_.data(), gone));
    end_ = std::copy(stage_.data() + gone, end_, stage_.data());
  }

  tessaron::ChunkedText text_;
  std::array<char, kStageBytes> stage_;
  char* end_ = stage_.data();
};

// What the key-scheme and ISCII scans share for one run: the input, the
// output, the line the scan stands in and the bad keys with the copy flag.
class Scan {
 public:
  Scan(std::string_view input, bool copy, BadCharacterReporter& reporter, const tessaron::TextDrain* drain)
      : input_(input), output_(input.size(), drain), copy_(copy), reporter_(reporter) {}

  std::string_view input() const { return input_; }
  Utf16Output& output() { return output_; }
  const Utf16Output& output() const { return output_; }
  LineTracker& lines() { return lines_; }

  // A key or byte that decodes to nothing, at its 0-based offset. Copied
  // with the copy flag on: the character of its first byte is returned,
  // read as the ANSI text the input is (0x93 is U+201C). Otherwise it is
  // reported invalid, its error mark written, and nothing is returned. Kept
  // out of the scan loops.
  [[gnu::noinline]] std::optional<CodePoint> Copied(std::string_view token, size_t offset) {
    if (copy_) return ansi_.Resolve(static_cast<uint8_t>(token[0]));
    const BadCharacter bad{token, lines_.line(), lines_.start(), static_cast<int64_t>(offset) + 1, true};
    output_.Add(MarkCode(reporter_.Report(bad)));
    return std::nullopt;
  }

 private:
  std::string_view input_;
  Utf16Output output_;
  const bool copy_;
  BadCharacterReporter& reporter_;
  LineTracker lines_;
  tessaron::CodePageMap ansi_ = AnsiReadingCodePage();
};

// ---- Key schemes ------------------------------------------------------------

// What a key's action needs to know of the syllable being written.
enum class Syllable : uint8_t {
  kClosed,          // nothing pending: the last flush closed it
  kOpen,            // codes pending, the last no virama
  kEndsWithVirama,  // codes pending, the last a virama
  kAfterConsonant,  // the same, the virama of a consonant key just read
};
constexpr std::size_t kSyllableStates = 4;

// A row of a key table made ready for the scan: in each state of the
// syllable, a common action takes back the pending virama or not, writes
// one of its pieces of UTF-16LE bytes made in advance, and leaves the
// syllable in the next state.
struct KeyStep {
  struct Move {
    Move() = default;
    Move(uint8_t pieceNumber, uint8_t pieceLength, uint8_t droppedBytes, Syllable nextState)
        : piece(pieceNumber),
          length(pieceLength),
          dropped(droppedBytes),
          next(nextState),
          keptOpen(nextState == Syllable::kClosed ? 0 : -1) {}

    uint8_t piece = 0;    // 0: the row's codes; 1: the independent vowel
    uint8_t length = 0;   // bytes of the piece
    uint8_t dropped = 0;  // bytes taken back first: 2 for the virama
    Syllable next = Syllable::kClosed;
    int8_t keptOpen = 0;  // all bits set when `next` is open
  };
  bool carried = false;    // by the row's own action instead
  bool lineBreak = false;  // ends a line of the report
  bool common = false;     // not carried: ReadBlock carries it out itself
  std::array<Move, kSyllableStates> moves{};
  std::array<Utf16Output::Piece, 2> pieces{};

  const Move& In(Syllable syllable) const { return moves[static_cast<std::size_t>(syllable)]; }
};

// The line breaks read in a stretch of keys, counted without a branch and
// handed to the report's line tracker in one go.
class LineBreaks {
 public:
  // `offset`: just after the key, which is a line break if `lineBreak`.
  void Count(bool lineBreak, size_t offset) {
    const size_t mask = size_t{0} - static_cast<size_t>(lineBreak);
    count_ += static_cast<size_t>(lineBreak);
    last_ = (offset & mask) | (last_ & ~mask);
  }
  // Ends a line of the tracker at each break counted, then counts afresh.
  void EndLines(LineTracker& lines) {
    for (; count_ > 0; --count_) lines.EndAt(static_cast<int64_t>(last_));
  }

 private:
  size_t count_ = 0;
  size_t last_ = 0;
};

// Reads key text by greedy longest match and writes each syllable straight
// to the output. The code points written since the syllable's last flush are
// still pending: a consonant's virama among them can be taken back for the
// vowel sign that replaces it. The scan carries out the common rows itself
// and hands the others, and the bytes that start no key, back to the rules
// (KeyDecoderRules.h), which a decoder made with CoreShape::kRules runs on
// the whole text.
class KeySchemeDecoder final : private KeySyllableWriter {
 public:
  KeySchemeDecoder(std::string_view input, const KeyScheme& scheme, bool copy, BadCharacterReporter& reporter,
                   const tessaron::TextDrain* drain, CoreShape shape)
      : KeySchemeDecoder(input, CompiledOnce<Tables>(std::string(scheme.code), [&scheme] { return Tables(scheme); }),
                         copy, reporter, drain, shape) {}

  // The positions followed by enough bytes are matched a block at a time,
  // the last few one by one.
  std::string Convert() {
    const std::string_view input = scan_.input();
    if (shape_ == CoreShape::kRules) {
      rules_.Decode(input, *this);
      return scan_.output().Take();
    }
    const std::size_t lookahead = ShortKeyMatch::kDepth - 1;
    const std::size_t matchedInBlocks = input.size() > lookahead ? input.size() - lookahead : 0;
    std::size_t offset = 0;
    while (offset < matchedInBlocks) {
      const std::size_t from = offset;
      const std::size_t to = std::min(matchedInBlocks, from + kBlock);
      shortMatch_.Hits(input, from, to, hits_.data());
      offset = ReadBlock(from, to, offset);
    }
    while (offset < input.size()) offset = Read(matcher_.Find(input, offset), offset);
    if (hindi_ && syllable_ == Syllable::kAfterConsonant) scan_.output().Drop(kViramaBytes);
    return scan_.output().Take();
  }
  static constexpr std::size_t kBlock = Utf16Output::kMostRoom / Utf16Output::kPieceBytes;
  static constexpr uint8_t kViramaBytes = 2;

  // What Apply does for the row, as moves where it is one of the common
  // actions.
  static KeyStep StepOf(const Key& key, const KeyRow& rule, bool hindi) {
    const auto code = [](std::optional<CodePoint> cp) { return cp.value_or(kAbsent); };
    switch (rule.action) {
      case kKeyCopy: return Closing(hindi, {ByteAt(std::get<std::string>(key), 0)});
      case kKeyVowel: return Vowel(code(rule.cp1), code(rule.cp2));
      case kKeyModifier: return Closing(false, {code(rule.cp1)});
      case kKeyConsonant: return Consonant(code(rule.cp1));
      case kKeySign: return Closing(hindi, {code(rule.cp1)});
      case kKeyIgnore: return Ignored();
      case kKeyLineBreak: {
        KeyStep step = Closing(hindi, {code(rule.cp1), code(rule.cp2)});
        step.lineBreak = true;
        return step;
      }
      default: {
        KeyStep step;
        step.carried = true;
        return step;
      }
    }
  }

  // Writes the codes and closes the syllable, with the Hindi rule taking
  // back a word's last virama first where `hindiFix`.
  static KeyStep Closing(bool hindiFix, std::initializer_list<CodePoint> codes) {
    KeyStep step;
    const uint8_t length = Fill(step.pieces[0], codes);
    for (std::size_t state = 0; state < kSyllableStates; ++state) {
      const bool drop = hindiFix && static_cast<Syllable>(state) == Syllable::kAfterConsonant;
      step.moves[state] = KeyStep::Move(0, length, drop ? kViramaBytes : 0, Syllable::kClosed);
    }
    return step;
  }

  // The consonant with its virama, which leaves the syllable open.
  static KeyStep Consonant(CodePoint consonant) {
    KeyStep step;
    const uint8_t length = Fill(step.pieces[0], {consonant, kVirama});
    step.moves.fill(KeyStep::Move(0, length, 0, Syllable::kAfterConsonant));
    return step;
  }

  // The independent vowel at the start of a syllable, else the vowel sign
  // in place of the consonant's virama (no sign: the inherent vowel).
  static KeyStep Vowel(CodePoint independent, CodePoint sign) {
    KeyStep step;
    const uint8_t signLength = Fill(step.pieces[0], {sign});
    const uint8_t independentLength = Fill(step.pieces[1], {independent});
    step.moves = {KeyStep::Move(1, independentLength, 0, Syllable::kClosed),
                  KeyStep::Move(0, signLength, 0, Syllable::kClosed),
                  KeyStep::Move(0, signLength, kViramaBytes, Syllable::kClosed),
                  KeyStep::Move(0, signLength, kViramaBytes, Syllable::kClosed)};
    return step;
  }

  // Writes nothing; the consonant is no longer the last key read.
  static KeyStep Ignored() {
    KeyStep step;
    for (std::size_t state = 0; state < kSyllableStates; ++state) {
      const auto syllable = static_cast<Syllable>(state);
      const Syllable next = syllable == Syllable::kAfterConsonant ? Syllable::kEndsWithVirama : syllable;
      step.moves[state] = KeyStep::Move(0, 0, 0, next);
    }
    return step;
  }

  // Writes the bytes of the codes into `piece`; returns their number.
  static uint8_t Fill(Utf16Output::Piece& piece, std::initializer_list<CodePoint> codes) {
    std::string bytes;
    for (const CodePoint code : codes) bytes += Utf16Bytes(code);
    std::copy(bytes.begin(), bytes.end(), piece.begin());
    return static_cast<uint8_t>(bytes.size());
  }

  static std::vector<KeyStep> StepsOf(const KeyTable& table, bool hindi) {
    std::vector<KeyStep> steps;
    steps.reserve(table.size() + 1);
    for (const auto& [key, row] : table) {
      KeyStep& step = steps.emplace_back(StepOf(key, row, hindi));
      step.common = !step.carried;
    }
    steps.emplace_back();  // where ShortKeyMatch has no hit
    return steps;
  }

  // What the decoder compiles from a scheme's table, once per process for
  // each scheme (CompiledOnce.h); its rules and matchers look into the table,
  // so it is never moved.
  struct Tables {
    explicit Tables(const KeyScheme& scheme)
        : table(std::get<KeyTableProvider>(scheme.decoding)()),
          rules(table, scheme.hindi),
          matcher(table),
          shortMatch(table),
          hindi(scheme.hindi),
          steps(StepsOf(table, hindi)) {}
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    const KeyTable table;
    const KeyDecoderRules rules;
    const LongestMatch matcher;
    const ShortKeyMatch shortMatch;
    const bool hindi;
    const std::vector<KeyStep> steps;  // one per row of the table, and one for no row
  };

 private:
  KeySchemeDecoder(std::string_view input, const Tables& tables, bool copy, BadCharacterReporter& reporter,
                   const tessaron::TextDrain* drain, CoreShape shape)
      : scan_(input, copy, reporter, drain),
        table_(tables.table),
        rules_(tables.rules),
        matcher_(tables.matcher),
        shortMatch_(tables.shortMatch),
        hindi_(tables.hindi),
        steps_(tables.steps),
        shape_(shape) {}

  // Reads the keys that start before `to`, whose hits from `from` on are in
  // hits_. The common rows are carried out here with the output's end, the
  // syllable's state and the line breaks read held in locals; the rest as
  // Read does.
  std::size_t ReadBlock(std::size_t from, std::size_t to, std::size_t offset) {
    Utf16Output& output = scan_.output();
    // Each key is at least a byte and writes at most a piece. A key read by
    // LongestMatch may end past `to`.
    const auto room = [&] { return output.End((std::max(to, offset) - offset) * Utf16Output::kPieceBytes); };
    char* at = room();
    Syllable syllable = syllable_;
    size_t pendingBytes = pendingBytes_;
    LineBreaks breaks;
    const auto store = [&] {
      output.SetEnd(at);
      syllable_ = syllable;
      pendingBytes_ = pendingBytes;
      breaks.EndLines(scan_.lines());
    };
    while (offset < to) {
      const uint32_t found = hits_[offset - from];
      const KeyStep& step = steps_[ShortKeyMatch::PositionOf(found)];
      if (!step.common) [[unlikely]] {
        store();
        const std::optional<LongestMatch::Hit> hit = ShortKeyMatch::HitOf(found);
        offset = Read(hit ? *hit : matcher_.Find(scan_.input(), offset), offset);
        at = room();
        syllable = syllable_;
        pendingBytes = pendingBytes_;
        continue;
      }
      at = Take(step, at, syllable, pendingBytes);
      offset += ShortKeyMatch::LengthOf(found);
      breaks.Count(step.lineBreak, offset);
    }
    store();
    return offset;
  }

  // Carries out the key found at the offset, or the byte there when none
  // was; returns the offset after it.
  std::size_t Read(LongestMatch::Hit hit, std::size_t offset) {
    if (!hit) {
      Unread(offset);
      return offset + 1;
    }
    const KeyStep& step = steps_[hit.position];
    if (step.carried) {
      Carry(hit, offset);
    } else {
      scan_.output().SetEnd(Take(step, scan_.output().End(Utf16Output::kPieceBytes), syllable_, pendingBytes_));
    }
    offset += hit.length;
    if (step.lineBreak) scan_.lines().EndAt(static_cast<int64_t>(offset));
    return offset;
  }

  // Carries out the move of a common row at the end `at`, which has room
  // for a piece; returns the new end. The state of the syllable is followed
  // without a branch.
  static char* Take(const KeyStep& step, char* at, Syllable& syllable, size_t& pendingBytes) {
    const KeyStep::Move& move = step.In(syllable);
    at -= move.dropped;
    std::memcpy(at, step.pieces[move.piece].data(), Utf16Output::kPieceBytes);
    pendingBytes = (pendingBytes + move.length) & static_cast<size_t>(int64_t{move.keptOpen});
    syllable = move.next;
    return at + move.length;
  }

  [[gnu::noinline]] void Unread(std::size_t offset) {
    Slowly([&] { Unmatched(scan_.input().substr(offset, 1), offset); }, true);
  }

  [[gnu::noinline]] void Carry(LongestMatch::Hit hit, std::size_t offset) {
    const bool afterConsonant = syllable_ == Syllable::kAfterConsonant;
    Slowly(
        [&] {
          rules_.Apply(table_.valueAt(hit.position), scan_.input().substr(offset, hit.length), offset, afterConsonant,
                       *this);
        },
        false);
  }

  // Runs a step that works on the output itself, and then finds the state
  // of the syllable from what it wrote. `keepsLastKey`: the step reads no
  // key, so a consonant read before stays the last key read.
  template <class Step>
  void Slowly(const Step& step, bool keepsLastKey) {
    const bool afterConsonant = keepsLastKey && syllable_ == Syllable::kAfterConsonant;
    pendingFrom_ = scan_.output().Written() - pendingBytes_;
    step();
    pendingBytes_ = scan_.output().Written() - pendingFrom_;
    if (NothingPending()) {
      syllable_ = Syllable::kClosed;
    } else if (!EndsWithVirama()) {
      syllable_ = Syllable::kOpen;
    } else {
      syllable_ = afterConsonant ? Syllable::kAfterConsonant : Syllable::kEndsWithVirama;
    }
  }

  // What the rules write through: the output, the report and its lines.
  void Unmatched(std::string_view token, size_t offset) override {
    if (const std::optional<CodePoint> copied = scan_.Copied(token, offset)) {
      Add(*copied);
      Flush();
    }
  }
  void EndLineAt(std::size_t offset) override { scan_.lines().EndAt(static_cast<int64_t>(offset)); }
  void Add(CodePoint code) override { scan_.output().Add(code); }
  bool NothingPending() const override { return scan_.output().Written() == pendingFrom_; }
  bool EndsWithVirama() const override { return !NothingPending() && scan_.output().EndsWith(kVirama); }
  void DropVirama() override {
    if (EndsWithVirama()) scan_.output().Drop(kViramaBytes);
  }
  void Flush() override { pendingFrom_ = scan_.output().Written(); }

  Scan scan_;
  const KeyTable& table_;
  const KeyDecoderRules& rules_;
  const LongestMatch& matcher_;
  const ShortKeyMatch& shortMatch_;
  const bool hindi_;
  const std::vector<KeyStep>& steps_;
  const CoreShape shape_;
  std::vector<uint32_t> hits_ = std::vector<uint32_t>(kBlock);
  Syllable syllable_ = Syllable::kClosed;
  size_t pendingBytes_ = 0;  // the bytes written since the last flush
  size_t pendingFrom_ = 0;   // the output size at the last flush, kept by the slow steps and the rules
};

// ---- ISCII ------------------------------------------------------------------

// Reads ISCII byte by byte; a byte can take the one after it along (nukta,
// halant forms and EXT).
class IsciiDecoder {
 public:
  IsciiDecoder(std::string_view input, const KeyScheme& scheme, bool copy, BadCharacterReporter& reporter,
               const tessaron::TextDrain* drain)
      : scan_(input, copy, reporter, drain), table_(std::get<IsciiDecodingProvider>(scheme.decoding)()) {}

  std::string Convert() {
    for (size_t offset = 0; offset < scan_.input().size(); ++offset) offset += Apply(offset);
    return scan_.output().Take();
  }

 private:
  // Decodes the byte at the offset; returns how many bytes after it were
  // consumed with it.
  size_t Apply(size_t offset) {
    const std::string_view input = scan_.input();
    const uint8_t byte = ByteAt(input, offset);
    const IsciiInRow& rule = table_[byte];
    const uint8_t next = offset + 1 < input.size() ? ByteAt(input, offset + 1) : 0;
    Utf16Output& output = scan_.output();
    switch (rule.action) {
      case kIsciiInCopy: output.Add(byte); return 0;
      case kIsciiInCharacter: Add(rule.cp1); return 0;
      case kIsciiInNuktaForm: return AddNuktaForm(rule, next);
      case kIsciiInHalant: return AddHalant(rule, next);
      case kIsciiInExt: return AddExtension(offset + 1);
      case kIsciiInLineBreak: AddLineBreak(byte, next, offset); return 0;
      default: Unmatched(input.substr(offset, 1), offset); return 0;
    }
  }

  // A letter whose nukta form is written when the nukta follows it; the
  // nukta is then consumed.
  size_t AddNuktaForm(const IsciiInRow& rule, uint8_t next) {
    const bool withNukta = next == kIsciiNukta;
    Add(withNukta ? rule.cp2 : rule.cp1);
    return withNukta ? 1 : 0;
  }

  // The halant, followed by ZWJ when a nukta comes next and by ZWNJ when a
  // second halant does; that byte is then consumed.
  size_t AddHalant(const IsciiInRow& rule, uint8_t next) {
    Add(rule.cp1);
    if (next == kIsciiNukta) {
      Add(rule.cp2);
      return 1;
    }
    if (next == kIsciiHalant) {
      Add(rule.cp3);
      return 1;
    }
    return 0;
  }

  // The EXT values of the byte after EXT; that byte is consumed whatever it is.
  size_t AddExtension(size_t offset) {
    if (offset < scan_.input().size()) {
      const IsciiInRow& extended = table_[ByteAt(scan_.input(), offset)];
      Add(extended.ext1);
      Add(extended.ext2);
    }
    return 1;
  }

  // A line break is written as it is; CR LF counts as one break.
  void AddLineBreak(uint8_t byte, uint8_t next, size_t offset) {
    scan_.output().Add(byte);
    scan_.lines().Break(byte, next, static_cast<int64_t>(offset) + 1);
  }

  void Unmatched(std::string_view byte, size_t offset) {
    if (const std::optional<CodePoint> copied = scan_.Copied(byte, offset)) scan_.output().Add(*copied);
  }

  // An absent code point of a row adds nothing.
  void Add(std::optional<CodePoint> code) {
    if (code) scan_.output().Add(*code);
  }

  Scan scan_;
  const IsciiDecodingTable table_;
};

// ---- The routine ------------------------------------------------------------

template <class Decoder, class... Options>
std::string Decode(const RoutineRun& run, Options... options) {
  Sys& s = run.sys();
  run.SetOutput(FILE_UTF16LE, true, "UDev");
  BadCharacters bad(s, s.lKeyCType);
  Decoder decoder(InputBytes(s), KeySchemeOf(s.nKeyType), s.lKeyCType, bad, OutputDrain(s), options...);
  run.InProgress();
  return decoder.Convert();
}

// The decoding of each kind of key scheme.
struct Decoding {
  const RoutineRun& run;
  CoreShape shape;

  std::string operator()(KeyTableProvider /*table*/) const { return Decode<KeySchemeDecoder>(run, shape); }
  std::string operator()(IsciiDecodingProvider /*table*/) const { return Decode<IsciiDecoder>(run); }
  std::string operator()(const ScriptTablesOf& tables) const {
    return ConvertScriptRun(run, "UDev", tables.script, ScriptWays::kToDevanagari);
  }
};

}  // namespace

void KEY2UNIDEV(Sys& oSys) { KEY2UNIDEV(oSys, CoreShape::kScan); }

void KEY2UNIDEV(Sys& oSys, CoreShape shape) {
  const RoutineRun run(oSys);
  oSys.cInFont = oSys.cKeyFont;
  oSys.cOutBuff = std::visit(Decoding{run, shape}, KeySchemeOf(oSys.nKeyType).decoding);
  run.Completed();
}

}  // namespace veltrana

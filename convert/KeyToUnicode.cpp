#include "KeyToUnicode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DevanagariCodes.h"
#include "ErrorReport.h"
#include "KeySchemes.h"
#include "LongestMatch.h"
#include "RoutineKit.h"
#include "ScriptConversion.h"
#include "Tessaron.h"
#include "TessaronU16.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

constexpr CodePoint kAbsent = -1;  // no code point: adds nothing to the output

uint8_t ByteAt(std::string_view text, size_t offset) { return static_cast<uint8_t>(text[offset]); }

// The code point of the error mark handed over by ERRORCHAR: its byte value
// ("?" is 63).
CodePoint MarkCode(const std::string& mark) { return mark.empty() ? kAbsent : static_cast<uint8_t>(mark[0]); }

// The UTF-16LE bytes of a code point as the output writes it (nothing for
// an absent one): UL16CHAR with replacement, so what is no character
// becomes U+FFFD.
std::string Utf16Bytes(CodePoint code) { return code == kAbsent ? std::string() : tessaron::UL16CHAR(code, true); }

// The converted text as it grows, encoded to UTF-16LE as each code point
// comes. An absent code point adds nothing.
class Utf16Output {
 public:
  // The most bytes that one piece put at once can hold: two code points.
  static constexpr size_t kPieceBytes = 8;
  using Piece = std::array<char, kPieceBytes>;

  Utf16Output(size_t inputBytes, const OutDrainFn* drain) : text_(2 * inputBytes) { text_.DrainTo(drain); }

  void Add(CodePoint code) {
    if (code >= 0 && code < kFirstSurrogate) [[likely]] {
      text_.Put(static_cast<char>(code & 0xFF), static_cast<char>(code >> 8));
    } else if (code != kAbsent) {
      text_.Append(Utf16Bytes(code));
    }
  }

  // The first `length` bytes of a piece made by Utf16Bytes.
  void Put(const Piece& piece, size_t length) { text_.PutFirst(std::span<const char, kPieceBytes>(piece), length); }

  // The number of bytes written so far.
  size_t Written() const { return text_.Size(); }

  // True when the last code point written is `unit`, a character below the
  // surrogates.
  bool EndsWith(CodePoint unit) const {
    const std::array<char, 2> bytes{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return text_.EndsWith(std::string_view(bytes.data(), bytes.size()));
  }
  // Takes back the last code point written, one that EndsWith found.
  void DropLastUnit() { text_.DropBack(2); }

  std::string Take() { return text_.Take(); }

 private:
  static constexpr CodePoint kFirstSurrogate = 0xD800;

  tessaron::ChunkedText text_;
};

// What the key-scheme and ISCII scans share for one run.
class Scan {
 public:
  explicit Scan(Sys& s)
      : bad_(s, s.lKeyCType),
        input_(InputBytes(s)),
        output_(input_.size(), OutputDrain(s)) {}

  std::string_view input() const { return input_; }
  Utf16Output& output() { return output_; }
  const Utf16Output& output() const { return output_; }
  LineTracker& lines() { return bad_.lines(); }

  // A key or byte that decodes to nothing, at its 0-based offset. Copied
  // with the copy flag on: the character of its first byte is returned,
  // read as the ANSI text the input is (0x93 is U+201C). Otherwise it is
  // reported invalid, and nothing is returned. Kept out of the scan loops.
  [[gnu::noinline]] std::optional<CodePoint> Copied(std::string_view token, size_t offset) {
    if (!bad_.CopyOrReport(ErrorChar{token}, static_cast<int64_t>(offset) + 1, true)) return std::nullopt;
    return ansi_.Resolve(static_cast<uint8_t>(token[0]));
  }

 private:
  BadCharacters bad_;
  std::string_view input_;
  Utf16Output output_;
  tessaron::CodePageMap ansi_ = AnsiReadingCodePage();
};

// ---- Key schemes ------------------------------------------------------------

// A row of a key table made ready for the scan: the common actions write
// their code points as one piece of UTF-16LE bytes made in advance.
struct KeyStep {
  enum Kind : uint8_t {
    kOpen,   // writes its piece and leaves the syllable open (a consonant)
    kClose,  // writes its piece and closes the syllable
    kVowel,  // the independent vowel at a syllable's start, else the sign
    kOther,  // carried out by the row's own action
  };
  Kind kind = kOther;
  KeyAction action = kKeyInvalid;  // the row's
  bool hindiFix = false;  // the Hindi rule may drop a virama first
  uint8_t length = 0;     // bytes of `piece`: the vowel's sign
  uint8_t freshLength = 0;
  Utf16Output::Piece piece{};
  Utf16Output::Piece fresh{};  // the independent vowel
};

// Reads key text by greedy longest match and writes each syllable straight
// to the output. The code points written since the syllable's last flush are
// still pending: a consonant's virama among them can be taken back for the
// vowel sign that replaces it.
class KeySchemeDecoder {
 public:
  explicit KeySchemeDecoder(Sys& s) : KeySchemeDecoder(s, KeySchemeOf(s.nKeyType)) {}

  void AddMark(const std::string& mark) { Add(MarkCode(mark)); }

  std::string Convert() {
    const std::string_view input = scan_.input();
    for (size_t offset = 0; offset < input.size();) {
      const LongestMatch::Hit hit = matcher_.Find(input, offset);
      if (!hit) {
        Unmatched(input.substr(offset, 1), offset);
        ++offset;
        continue;
      }
      const KeyStep& step = steps_[hit.position];
      if (step.kind == KeyStep::kOther) [[unlikely]] {
        Apply(table_.valueAt(hit.position), input.substr(offset, hit.length), offset);
      } else {
        Take(step);
      }
      previous_ = step.action;
      offset += hit.length;
      if (step.action == kKeyLineBreak) scan_.lines().EndAt(static_cast<int64_t>(offset));
    }
    HindiFix();
    Flush();
    return scan_.output().Take();
  }

 private:
  KeySchemeDecoder(Sys& s, const KeyScheme& scheme)
      : scan_(s),
        table_(std::get<KeyTableProvider>(scheme.decoding)()),
        matcher_(table_),
        hindi_(scheme.hindi),
        steps_(StepsOf(table_, hindi_)) {}

  // What Apply does for the row, as a step where it is one of the common
  // actions.
  static KeyStep StepOf(const Key& key, const KeyRow& rule, bool hindi) {
    KeyStep step;
    const auto code = [](std::optional<CodePoint> cp) { return cp.value_or(kAbsent); };
    switch (rule.action) {
      case kKeyCopy: return Made(KeyStep::kClose, hindi, {ByteAt(std::get<std::string>(key), 0)});
      case kKeyVowel:
        step = Made(KeyStep::kVowel, false, {code(rule.cp2)});
        step.freshLength = Fill(step.fresh, {code(rule.cp1)});
        return step;
      case kKeyModifier: return Made(KeyStep::kClose, false, {code(rule.cp1)});
      case kKeyConsonant: return Made(KeyStep::kOpen, false, {code(rule.cp1), kVirama});
      case kKeySign: return Made(KeyStep::kClose, hindi, {code(rule.cp1)});
      case kKeyIgnore: return Made(KeyStep::kOpen, false, {});
      case kKeyLineBreak: return Made(KeyStep::kClose, hindi, {code(rule.cp1), code(rule.cp2)});
      default: return step;
    }
  }

  static KeyStep Made(KeyStep::Kind kind, bool hindiFix, std::initializer_list<CodePoint> codes) {
    KeyStep step;
    step.kind = kind;
    step.hindiFix = hindiFix;
    step.length = Fill(step.piece, codes);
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
    steps.reserve(table.size());
    for (const auto& [key, row] : table) {
      KeyStep& step = steps.emplace_back(StepOf(key, row, hindi));
      step.action = row.action;
    }
    return steps;
  }

  // Apply for a row made into a step.
  void Take(const KeyStep& step) {
    if (step.kind == KeyStep::kVowel) return TakeVowel(step);
    if (step.hindiFix) HindiFix();
    scan_.output().Put(step.piece, step.length);
    if (step.kind == KeyStep::kClose) Flush();
  }

  void TakeVowel(const KeyStep& step) {
    if (NothingPending()) {
      scan_.output().Put(step.fresh, step.freshLength);
    } else {
      DropVirama();
      scan_.output().Put(step.piece, step.length);
    }
    Flush();
  }

  // The plain rule of every row, which the steps follow.
  void Apply(const KeyRow& rule, std::string_view token, size_t offset) {
    switch (rule.action) {
      case kKeyCopy: AddAndFlush(ByteAt(token, 0), true); break;
      case kKeyVowel: AddVowel(rule); break;
      case kKeyModifier: AddAndFlush(rule.cp1, false); break;
      case kKeyConsonant:
        Add(rule.cp1);
        Add(kVirama);
        break;
      case kKeySign: AddAndFlush(rule.cp1, true); break;
      case kKeyIgnore: break;
      case kKeyLineBreak: EndLine(rule); break;
      case kKeyTwoMarks: AddTwoMarks(rule); break;
      case kKeyConjunct: AddConjunct(rule); break;
      default: Unmatched(token, offset); break;
    }
  }

  void Unmatched(std::string_view token, size_t offset) {
    if (const std::optional<CodePoint> copied = scan_.Copied(token, offset)) {
      Add(*copied);
      Flush();
    }
  }

  void AddAndFlush(std::optional<CodePoint> code, bool hindiFix) {
    if (hindiFix) HindiFix();
    Add(code);
    Flush();
  }

  // The independent vowel at the start of a syllable, else the vowel sign
  // in place of the consonant's virama (no sign: the inherent vowel).
  void AddVowel(const KeyRow& rule) {
    if (NothingPending()) {
      Add(rule.cp1);
    } else {
      DropVirama();
      Add(rule.cp2);
    }
    Flush();
  }

  // Two marks that leave the syllable open. A virama and a joiner (the
  // explicit and soft halant forms): the joiner after the consonant's
  // virama, which a scheme whose consonants carry no virama of their own
  // (WX, Inscript) writes here. A nukta and a virama: the nukta goes between
  // the consonant and its virama; without a pending virama the nukta alone.
  // Otherwise both in their order.
  void AddTwoMarks(const KeyRow& rule) {
    if (rule.cp1 == kVirama) {
      if (!EndsWithVirama()) Add(kVirama);
      Add(rule.cp2);
    } else if (rule.cp2 == kVirama) {
      const bool virama = EndsWithVirama();
      DropVirama();
      Add(rule.cp1);
      if (virama) Add(kVirama);
    } else {
      Add(rule.cp1);
      Add(rule.cp2);
    }
  }

  void AddConjunct(const KeyRow& rule) {
    if (rule.cp1 != kVirama) Add(rule.cp1);
    Add(kVirama);
    if (rule.cp2 != kVirama) Add(rule.cp2);
    Flush();
  }

  void EndLine(const KeyRow& rule) {
    HindiFix();
    Add(rule.cp1);
    Add(rule.cp2);
    Flush();
  }

  // Ostrival Hindi drops the virama of a word's last consonant.
  void HindiFix() {
    if (hindi_ && previous_ == kKeyConsonant) DropVirama();
  }

  void Add(CodePoint code) { scan_.output().Add(code); }
  // An absent code point of a row adds nothing.
  void Add(std::optional<CodePoint> code) {
    if (code) Add(*code);
  }
  bool NothingPending() const { return scan_.output().Written() == pendingFrom_; }
  bool EndsWithVirama() const { return !NothingPending() && scan_.output().EndsWith(kVirama); }
  void DropVirama() {
    if (EndsWithVirama()) scan_.output().DropLastUnit();
  }
  // Closes the syllable: what it wrote can no longer change.
  void Flush() { pendingFrom_ = scan_.output().Written(); }

  Scan scan_;
  const KeyTable table_;
  const LongestMatch matcher_;
  const bool hindi_;
  const std::vector<KeyStep> steps_;  // one per row of the table
  size_t pendingFrom_ = 0;  // the output size at the last flush
  int previous_ = kKeyInvalid;
};

// ---- ISCII ------------------------------------------------------------------

// Reads ISCII byte by byte; a byte can take the one after it along (nukta,
// halant forms and EXT).
class IsciiDecoder {
 public:
  explicit IsciiDecoder(Sys& s)
      : scan_(s), table_(std::get<IsciiDecodingProvider>(KeySchemeOf(s.nKeyType).decoding)()) {}

  void AddMark(const std::string& mark) { scan_.output().Add(MarkCode(mark)); }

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

template <class Decoder>
std::string Decode(const RoutineRun& run) {
  run.SetOutput(FILE_UTF16LE, true, "UDev");
  Decoder decoder(run.sys());
  const auto mark = run.BindErrorMark([&decoder](const std::string& text) { decoder.AddMark(text); });
  run.InProgress();
  return decoder.Convert();
}

// The decoding of each kind of key scheme.
struct Decoding {
  const RoutineRun& run;

  std::string operator()(KeyTableProvider /*table*/) const { return Decode<KeySchemeDecoder>(run); }
  std::string operator()(IsciiDecodingProvider /*table*/) const { return Decode<IsciiDecoder>(run); }
  std::string operator()(const ScriptTablesOf& tables) const {
    std::string converted;
    const std::string_view text = ScriptRunText(run, "UDev", converted);
    run.InProgress();
    return ScriptToDevanagari(run.sys(), text, tables.script, run.sys().lKeyCType);
  }
};

}  // namespace

void KEY2UNIDEV(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = oSys.cKeyFont;
  oSys.cOutBuff = std::visit(Decoding{run}, KeySchemeOf(oSys.nKeyType).decoding);
  run.Completed();
}

}  // namespace veltrana

#include "KeyToUnicode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The converted text as it grows, encoded to UTF-16LE as each code point
// comes. An absent code point adds nothing.
class Utf16Output {
 public:
  Utf16Output(size_t inputBytes, const OutDrainFn* drain) : text_(2 * inputBytes) { text_.DrainTo(drain); }

  void Add(CodePoint code) {
    if (code != kAbsent) text_.Put(code);
  }

  // The number of bytes written so far.
  size_t Written() const { return text_.Size(); }

  // True when the last code point written is `unit`, a character below the
  // surrogates.
  bool EndsWith(CodePoint unit) const { return text_.EndsWithUnit(unit); }
  // Takes back the last code point written, one that EndsWith found.
  void DropLastUnit() { text_.DropLastUnit(); }

  std::string Take() { return text_.Take(); }

 private:
  tessaron::Utf16LeWriter text_;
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
      const KeyRow& row = table_.valueAt(hit.position);
      Apply(row, input.substr(offset, hit.length), offset);
      previous_ = row.action;
      offset += hit.length;
      if (row.action == kKeyLineBreak) scan_.lines().EndAt(static_cast<int64_t>(offset));
    }
    HindiFix();
    Flush();
    return scan_.output().Take();
  }

 private:
  KeySchemeDecoder(Sys& s, const KeyScheme& scheme)
      : scan_(s), table_(std::get<KeyTableProvider>(scheme.decoding)()), matcher_(table_), hindi_(scheme.hindi) {}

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

#include "KeyToUnicode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DevanagariCodes.h"
#include "ErrorReport.h"
#include "FrontEnd.h"
#include "KeySchemes.h"
#include "LongestMatch.h"
#include "Tessaron.h"
#include "TessaronU16.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

constexpr CodePoint kAbsent = -1;  // no code point: adds nothing to the output

uint8_t ByteAt(std::string_view text, size_t offset) { return static_cast<uint8_t>(text[offset]); }

// The code point of the error mark handed over by ERRORCHAR: its byte value
// ("?" is 63).
CodePoint MarkCode(const std::string& mark) { return mark.empty() ? kAbsent : static_cast<uint8_t>(mark[0]); }

// The line that the scan is in, for the error report: its number and the
// 1-based position of its first byte.
struct LinePlace {
  int64_t line = 1;
  int64_t start = 1;

  void NextLineAt(int64_t position) {
    ++line;
    start = position;
  }
};

// The converted text as it grows, encoded to UTF-16LE as each code point
// comes. An absent code point adds nothing.
class Utf16Output {
 public:
  explicit Utf16Output(size_t inputBytes) : text_(2 * inputBytes) {}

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
      : sys_(s),
        input_(std::string_view(s.cInBuff).substr(0, static_cast<size_t>(std::max(s.nInLen, 0)))),
        output_(input_.size()) {}

  std::string_view input() const { return input_; }
  Utf16Output& output() { return output_; }
  const Utf16Output& output() const { return output_; }
  LinePlace& place() { return place_; }

  // A key or byte that decodes to nothing. With the copy flag on it is
  // copied: the character of its first byte is returned, read as the ANSI
  // text the input is (0x93 is U+201C). Otherwise it is reported invalid at
  // its 0-based offset, and nothing is returned.
  std::optional<CodePoint> CopyOrReport(std::string_view token, size_t offset) {
    if (sys_.lKeyCType) return ansi_.Resolve(static_cast<uint8_t>(token[0]));
    ERRORCHAR(sys_, std::nullopt, std::nullopt, ErrorChar{token}, place_.line, place_.start,
              static_cast<int64_t>(offset) + 1, true);
    return std::nullopt;
  }

 private:
  Sys& sys_;
  std::string_view input_;
  Utf16Output output_;
  LinePlace place_;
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
      if (row.action == kKeyLineBreak) scan_.place().NextLineAt(static_cast<int64_t>(offset) + 1);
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
    if (const std::optional<CodePoint> copied = scan_.CopyOrReport(token, offset)) {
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

  // Two marks that leave the syllable open: a mark after the virama, a mark
  // before it (the nukta goes between the consonant and its virama), or
  // both in their order.
  void AddTwoMarks(const KeyRow& rule) {
    if (rule.cp1 == kVirama) {
      Add(rule.cp2);
    } else if (rule.cp2 == kVirama && EndsWithVirama()) {
      DropVirama();
      Add(rule.cp1);
      Add(kVirama);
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
    if (byte == '\r' && next == '\n') return;
    scan_.place().NextLineAt(static_cast<int64_t>(offset) + 2);
  }

  void Unmatched(std::string_view byte, size_t offset) {
    if (const std::optional<CodePoint> copied = scan_.CopyOrReport(byte, offset)) scan_.output().Add(*copied);
  }

  // An absent code point of a row adds nothing.
  void Add(std::optional<CodePoint> code) {
    if (code) scan_.output().Add(*code);
  }

  Scan scan_;
  const IsciiDecodingTable table_;
};

// ---- The routine ------------------------------------------------------------

// Points bErrMark at a running scan while it lasts and back at a no-op
// afterwards, so that no later call reaches a scan that is gone.
class ErrorMarkTarget {
 public:
  ErrorMarkTarget(Sys& s, ErrMarkFn mark) : sys_(s) { sys_.bErrMark = std::move(mark); }
  ~ErrorMarkTarget() {
    sys_.bErrMark = [](const std::string&) {};
  }
  ErrorMarkTarget(const ErrorMarkTarget&) = delete;
  ErrorMarkTarget& operator=(const ErrorMarkTarget&) = delete;

 private:
  Sys& sys_;
};

template <class Decoder>
std::string Decode(Sys& s) {
  Decoder decoder(s);
  const ErrorMarkTarget mark(s, [&decoder](const std::string& text) { decoder.AddMark(text); });
  STAT(s.cConvType + ": in progress");
  return decoder.Convert();
}

[[noreturn]] void StopScriptScheme(Sys& s) {
  std::string scheme = s.aKeyTypes[s.nKeyType];
  std::erase(scheme, '&');
  MSGSTOP(scheme + " to Unicode Devanagari is not built yet.", s.cConvType);
  RUNBREAK();
}

}  // namespace

void KEY2UNIDEV(Sys& oSys) {
  CallFrame frame;
  const KeyScheme& scheme = KeySchemeOf(oSys.nKeyType);
  if (!scheme.Decodes()) StopScriptScheme(oSys);
  oSys.cInFont = oSys.cKeyFont;
  oSys.lOutUni = true;
  oSys.nOutType = FILE_UTF16LE;
  oSys.cOutFont = "UDev";
  const bool iscii = std::holds_alternative<IsciiDecodingProvider>(scheme.decoding);
  oSys.cOutBuff = iscii ? Decode<IsciiDecoder>(oSys) : Decode<KeySchemeDecoder>(oSys);
  STATEND(oSys.cConvType + " completed");
}

}  // namespace veltrana

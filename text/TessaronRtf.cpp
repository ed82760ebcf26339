#include "TessaronRtf.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "TessaronArray.h"
#include "TessaronBytes.h"
#include "TessaronHtml.h"

namespace tessaron {
namespace {

using detail::HexDigitValue;
using detail::IsDigit;
using detail::IsLetter;

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Numeric parameters saturate here, so that no digit run overflows.
constexpr int64_t kMaxParameter = INT32_MAX;

// A control word or symbol as the lexer hands it over: the word with its
// backslash ("\par", "\{", "\'") and its parameter (0 when it had none).
struct Control {
  std::string_view word;
  int64_t parameter = 0;
};

// What the lexer reports while it walks the bytes of a document.
class RtfEvents {
 public:
  virtual ~RtfEvents() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Word(const Control& control) = 0;
  virtual void Byte(unsigned char byte) = 0;
};

// The byte state machine of RTF: groups, control words with their numeric
// parameters, control symbols, \'xx escapes and \bin data (whose bytes it
// passes over itself). CR is ignored everywhere; LF is ignored in text.
// The byte that ends a control word after its parameter is text unless it
// is a blank or LF, which belong to the word; after \binN it is the first of
// the N bytes of binary data.
class RtfLexer {
 public:
  explicit RtfLexer(RtfEvents& events) : events_(events) {}

  void Scan(std::string_view text) {
    for (const char c : text) {
      if (binaryCount_ > 0) {
        --binaryCount_;
      } else if (c != kCR) {
        Step(c);
      }
    }
  }

 private:
  enum class State { Text, Backslash, Word, Hex };

  void Step(char c) {
    switch (state_) {
      case State::Text:
        return InText(c);
      case State::Backslash:
        return InBackslash(c);
      case State::Word:
        return InWord(c);
      case State::Hex:
        return InHex(c);
    }
  }

  void InText(char c) {
    if (c == '{') return events_.Open();
    if (c == '}') return events_.Close();
    if (c == '\\') return BeginControl();
    if (c == kLF) return;
    events_.Byte(static_cast<unsigned char>(c));
  }

  void InBackslash(char c) {
    if (IsLetter(c)) {
      word_ += c;
      state_ = State::Word;
    } else if (IsDigit(c) || c == ' ') {
      Reset();  // a backslash before a digit or a blank is dropped with it
    } else if (c == '\'') {
      word_ += c;
      state_ = State::Hex;
    } else {
      word_ += c;
      EndWord();
    }
  }

  void InWord(char c) {
    if (IsLetter(c) && !hasParameter_) {
      word_ += c;
    } else if (IsDigit(c)) {
      hasParameter_ = true;
      parameter_ = std::min(parameter_ * 10 + (c - '0'), kMaxParameter);
    } else if (c == '-' && !hasParameter_) {
      hasParameter_ = true;
      negative_ = true;
    } else if (c == ' ' || c == kLF) {
      EndWord();
    } else {
      EndWord();
      if (binaryCount_ > 0) {
        --binaryCount_;
      } else {
        InText(c);
      }
    }
  }

  void InHex(char c) {
    const int digit = HexDigitValue(c);
    if (digit >= 0) {
      parameter_ = parameter_ * 16 + digit;
      if (++hexDigits_ == 2) EndWord();
      return;
    }
    Reset();
    if (c == '\\' || c == kLF || IsLetter(c)) return;  // dropped with the escape
    InText(c);
  }

  void BeginControl() {
    word_.assign(1, '\\');  // not = "\\": GCC 12 warns falsely (-Wrestrict) at -O3
    state_ = State::Backslash;
  }

  void EndWord() {
    const Control control{word_, negative_ ? -parameter_ : parameter_};
    const bool isBinary = control.word == "\\bin";
    const int64_t parameter = control.parameter;
    if (!isBinary) events_.Word(control);
    Reset();
    if (isBinary) binaryCount_ = parameter;
  }

  void Reset() {
    state_ = State::Text;
    word_.clear();
    hasParameter_ = false;
    negative_ = false;
    parameter_ = 0;
    hexDigits_ = 0;
  }

  RtfEvents& events_;
  State state_ = State::Text;
  std::string word_;
  bool hasParameter_ = false;
  bool negative_ = false;
  int64_t parameter_ = 0;
  int hexDigits_ = 0;
  int64_t binaryCount_ = 0;
};

// Control words and symbols that emit fixed codes: the codes for an ANSI
// target, then those for every other target.
struct SymbolRow {
  std::string_view word;
  std::u32string_view ansi;
  std::u32string_view unicode;
};

constexpr SymbolRow kSymbols[] = {
    {"\\{", U"{", U"{"},
    {"\\}", U"}", U"}"},
    {"\\\\", U"\\", U"\\"},
    {"\\~", U"\u00A0", U"\u00A0"},
    {"\\-", U"\u00AD", U"\u00AD"},
    {"\\_", U"-", U"\u2011"},
    {"\\\n", U"\r\n", U"\r\n"},
    {"\\bullet", U"\x95", U"\u2022"},
    {"\\emdash", U"\x97", U"\u2014"},
    {"\\endash", U"\x96", U"\u2013"},
    {"\\emspace", U" ", U"\u2003"},
    {"\\enspace", U" ", U"\u2002"},
    {"\\qmspace", U" ", U"\u2005"},
    {"\\lquote", U"\x91", U"\u2018"},
    {"\\rquote", U"\x92", U"\u2019"},
    {"\\ldblquote", U"\x93", U"\u201C"},
    {"\\rdblquote", U"\x94", U"\u201D"},
    {"\\zwj", U"", U"\u200D"},
    {"\\zwnj", U"", U"\u200C"},
    {"\\tab", U"\t", U"\t"},
    {"\\column", U"\t", U"\t"},
    {"\\par", U"\r\n", U"\r\n"},
    {"\\line", U"\r\n", U"\r\n"},
    {"\\sect", U"\r\n", U"\r\n"},
    {"\\page", U"\r\f", U"\r\f"},
};

// Control words with an action of their own.
enum class Action {
  HexByte,
  Date,
  LongDate,
  AbbreviatedDate,
  Time,
  Rtf,
  Unicode,
  SkipCount,
  Upr,
  Ud
};

struct ActionRow {
  std::string_view word;
  Action action;
};

constexpr ActionRow kActions[] = {
    {"\\'", Action::HexByte},      {"\\chdate", Action::Date},
    {"\\chdpl", Action::LongDate}, {"\\chdpa", Action::AbbreviatedDate},
    {"\\chtime", Action::Time},    {"\\rtf", Action::Rtf},
    {"\\u", Action::Unicode},      {"\\uc", Action::SkipCount},
    {"\\upr", Action::Upr},        {"\\ud", Action::Ud},
};

// Destinations whose content is not text.
constexpr std::string_view kDestinations[] = {
    "\\atnauthor",
    "\\atnid",
    "\\bkmkend",
    "\\bkmkstart",
    "\\colorschememapping",
    "\\colortbl",
    "\\datastore",
    "\\docvar",
    "\\ebcend",
    "\\ebcstart",
    "\\factoidname",
    "\\filetbl",
    "\\fonttbl",
    "\\formfield",
    "\\generator",
    "\\info",
    "\\latentstyles",
    "\\listlevel",
    "\\listoverridetable",
    "\\listpicture",
    "\\listtable",
    "\\mailmerge",
    "\\mvfmf",
    "\\mvfml",
    "\\mvtof",
    "\\mvtol",
    "\\object",
    "\\passwordhash",
    "\\pgdsctbl",
    "\\pgptbl",
    "\\pict",
    "\\pntxta",
    "\\pntxtb",
    "\\protend",
    "\\protstart",
    "\\protusertbl",
    "\\pxe",
    "\\rsidtbl",
    "\\rxe",
    "\\stylesheet",
    "\\themedata",
    "\\txe",
    "\\userprops",
    "\\xmlattrname",
    "\\xmlattrvalue",
    "\\xmlname",
    "\\xmlnstbl",
    "\\yxe",
};

// The row of a table that holds the word, or nullptr.
template <class Row, size_t N>
const Row* FindRow(const Row (&table)[N], std::string_view word) {
  const auto it = std::find_if(std::begin(table), std::end(table),
                               [&](const Row& row) { return row.word == word; });
  return it == std::end(table) ? nullptr : it;
}

bool IsDestination(std::string_view word) {
  return std::find(std::begin(kDestinations), std::end(kDestinations), word) !=
         std::end(kDestinations);
}

// Date and time texts with fixed English names, whatever the locale says.
constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

std::string Padded(int value, char fill) {
  std::string digits = std::to_string(value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), fill);
  return digits;
}

std::string_view Weekday(const std::tm& t) { return kWeekdays[((t.tm_wday % 7) + 7) % 7]; }
std::string_view Month(const std::tm& t) { return kMonths[((t.tm_mon % 12) + 12) % 12]; }
int Year(const std::tm& t) { return t.tm_year + 1900; }

// 12/13/26
std::string ShortDate(const std::tm& t) {
  return Padded(t.tm_mon + 1, '0') + "/" + Padded(t.tm_mday, '0') + "/" +
         Padded(((Year(t) % 100) + 100) % 100, '0');
}

// Sunday 13 December 2026
std::string LongDate(const std::tm& t) {
  return std::string(Weekday(t)) + " " + std::to_string(t.tm_mday) + " " + std::string(Month(t)) +
         " " + std::to_string(Year(t));
}

// Sun  5 Dec 2026
std::string AbbreviatedDate(const std::tm& t) {
  return std::string(Weekday(t).substr(0, 3)) + " " + Padded(t.tm_mday, ' ') + " " +
         std::string(Month(t).substr(0, 3)) + " " + std::to_string(Year(t));
}

// 09:05:00
std::string TimeOfDay(const std::tm& t) {
  return Padded(t.tm_hour, '0') + ":" + Padded(t.tm_min, '0') + ":" + Padded(t.tm_sec, '0');
}

std::tm SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

LocalClock& CurrentClock() {
  static LocalClock clock;
  return clock;
}

std::tm Now() {
  const LocalClock& clock = CurrentClock();
  return clock ? clock() : SystemLocalTime();
}

// Groups, active depth, \uc skip counts, \u fallbacks, \upr/\ud and the
// fields: everything that decides which codes of the document are text.
// The codes it keeps are collected in `codes`.
class RtfReader final : public RtfEvents {
 public:
  // `previews` builds the argument previews of the reading call for its errors.
  RtfReader(bool ansiTarget, bool lRepl, std::optional<int64_t> nRepl,
            std::function<std::vector<std::string>()> previews)
      : ansiTarget_(ansiTarget),
        lRepl_(lRepl),
        nRepl_(nRepl),
        previews_(std::move(previews)),
        now_(Now()) {}

  // True when \rtf1 was seen at depth 1 and every brace was matched.
  bool WellFormed() const { return started_ && depth_ == 0 && !strayClose_; }

  CodePointArray codes;

  void Open() override {
    pendingStar_ = false;
    if (depth_ == activeDepth_) activeDepth_ = depth_ + 1;
    skipCounts_.push_back(depth_ == 0 ? 1 : skipCounts_.back());
    ++depth_;
  }

  // A brace without its group is noted and otherwise ignored, so the depth
  // never goes below 0.
  void Close() override {
    pendingStar_ = false;
    if (depth_ == 0) {
      strayClose_ = true;
      return;
    }
    const bool wasActive = depth_ == activeDepth_;
    --depth_;
    skipCounts_.pop_back();
    if (wasActive) activeDepth_ = depth_;
    // \upr and \ud apply no longer once the group that held them, or the
    // first group inside it, has closed.
    if (uprDepth_ >= depth_) uprDepth_ = 0;
    if (udDepth_ >= depth_) udDepth_ = 0;
  }

  void Byte(unsigned char byte) override {
    pendingStar_ = false;
    Emit(byte);
  }

  void Word(const Control& control) override {
    if (control.word == "\\*") {
      pendingStar_ = true;
      return;
    }
    // A destination marked \* that is not known is skipped with its group.
    if (std::exchange(pendingStar_, false) && !IsKnown(control.word)) return Skip();
    if (const SymbolRow* symbol = FindRow(kSymbols, control.word)) {
      return EmitAll(ansiTarget_ ? symbol->ansi : symbol->unicode);
    }
    if (const ActionRow* row = FindRow(kActions, control.word))
      return Act(row->action, control.parameter);
    if (IsDestination(control.word)) Skip();
  }

 private:
  static bool IsKnown(std::string_view word) {
    return FindRow(kSymbols, word) || FindRow(kActions, word) || IsDestination(word);
  }

  int64_t SkipCount() const { return skipCounts_.empty() ? 1 : skipCounts_.back(); }

  void Act(Action action, int64_t parameter) {
    switch (action) {
      case Action::HexByte:
        return Emit(parameter);
      case Action::Date:
        return EmitText(ShortDate(now_));
      case Action::LongDate:
        return EmitText(LongDate(now_));
      case Action::AbbreviatedDate:
        return EmitText(AbbreviatedDate(now_));
      case Action::Time:
        return EmitText(TimeOfDay(now_));
      case Action::Rtf:
        if (parameter == 1 && depth_ == 1) started_ = true;
        return;
      case Action::Unicode:
        fallbackCounter_ = SkipCount() + 1;
        return Emit(UnicodeParameter(parameter));
      case Action::SkipCount:
        // A negative count would swallow every later character of an ANSI
        // target; it counts as 0.
        if (!skipCounts_.empty()) skipCounts_.back() = std::max<int64_t>(parameter, 0);
        return;
      case Action::Upr:
        uprDepth_ = depth_;
        return;
      case Action::Ud:
        udDepth_ = depth_;
        return;
    }
  }

  // \u takes a signed 16-bit value; anything outside Unicode becomes U+FFFD.
  static int64_t UnicodeParameter(int64_t parameter) {
    const int64_t code = parameter < 0 ? parameter + 65536 : parameter;
    return code < 0 || code > kMaxCodePoint ? kReplacementChar : code;
  }

  // Nothing up to the closing brace of this group is text.
  void Skip() {
    if (depth_ > 0 && depth_ == activeDepth_) activeDepth_ = depth_ - 1;
  }

  void EmitAll(std::u32string_view text) {
    for (const char32_t c : text) Emit(c);
  }

  void EmitText(std::string_view text) {
    for (const char c : text) Emit(static_cast<unsigned char>(c));
  }

  bool Dropped() const {
    if (!started_ || depth_ != activeDepth_) return true;
    const int64_t alternative = ansiTarget_ ? udDepth_ : uprDepth_;
    if (alternative != 0 && depth_ > alternative) return true;
    if (ansiTarget_) return fallbackCounter_ == SkipCount() + 1;
    return fallbackCounter_ >= 1 && fallbackCounter_ <= SkipCount();
  }

  void Emit(int64_t code) {
    if (!Dropped()) Keep(code);
    if (fallbackCounter_ > 0) --fallbackCounter_;
  }

  // Joins surrogate pairs; a high surrogate without its low half is
  // replaced with `lRepl`, else reported.
  void Keep(int64_t code) {
    if (IsHighSurrogate(code)) {
      heldHigh_ = code;
      return;
    }
    if (!heldHigh_) {
      codes.push_back(static_cast<int32_t>(code));
      return;
    }
    const int64_t high = *std::exchange(heldHigh_, std::nullopt);
    if (IsLowSurrogate(code)) {
      codes.push_back(static_cast<int32_t>(SURRTOUPCODE(high, code)));
    } else if (lRepl_) {
      codes.push_back(static_cast<int32_t>(nRepl_.value_or(kReplacementChar)));
    } else {
      UNIRAISEERROR("RTFTOUNI", UNIERR_SURROGATE, std::nullopt, previews_());
    }
  }

  const bool ansiTarget_;
  const bool lRepl_;
  const std::optional<int64_t> nRepl_;
  const std::function<std::vector<std::string>()> previews_;
  const std::tm now_;
  int64_t depth_ = 0;
  int64_t activeDepth_ = 0;
  std::vector<int64_t> skipCounts_;  // one per open group
  int64_t fallbackCounter_ = 0;
  int64_t uprDepth_ = 0;
  int64_t udDepth_ = 0;
  std::optional<int64_t> heldHigh_;
  bool started_ = false;
  bool strayClose_ = false;
  bool pendingStar_ = false;
};

// Counts groups and looks for \rtf1 inside one.
class RtfChecker final : public RtfEvents {
 public:
  bool WellFormed() const { return marked_ && depth_ == 0 && !strayClose_; }

  void Open() override { ++depth_; }
  void Close() override {
    if (depth_ == 0) {
      strayClose_ = true;
    } else {
      --depth_;
    }
  }
  void Word(const Control& control) override {
    if (control.word == "\\rtf" && control.parameter == 1 && depth_ >= 1) marked_ = true;
  }
  void Byte(unsigned char) override {}

 private:
  int64_t depth_ = 0;
  bool marked_ = false;
  bool strayClose_ = false;
};

std::string UnicodeControl(int64_t unit) {
  return "\\u" + std::to_string(unit > 32767 ? unit - 65536 : unit) + "?";
}

}  // namespace

std::string RTFCHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl) {
  if (!ISUNICHAR(code)) {
    if (!lRepl) {
      UNIRAISEERROR("RTFCHAR", UNIERR_CODEPOINT, std::nullopt,
                    {ArgPreview(code), ArgPreview(lRepl), ArgPreview(nRepl)});
      return {};
    }
    code = nRepl.value_or(0) != 0 ? *nRepl : kReplacementChar;
  }
  switch (code) {
    case '\r':
      return {};
    case '\n':
      return "\\par\r\n";
    case '\t':
      return "\\tab ";
    case '\\':
      return "\\\\";
    case '{':
      return "\\{";
    case '}':
      return "\\}";
    default:
      break;
  }
  if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
  if (code >= 0 && code <= 255) return "\\'" + DECTOHEX(code, 2);
  if (code >= 256 && code <= 0xFFFF) return UnicodeControl(code);
  if (code > 0xFFFF && code <= kMaxCodePoint) {
    const auto [high, low] = UPCODETOSURR(code);
    return UnicodeControl(high) + UnicodeControl(low);
  }
  return {};
}

UniValue WriteReaderCodes(const CodePointArray& codes, int target, bool lAddBOM,
                          const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl,
                          bool lEscPair, bool lU8Mod) {
  if (target == UNI_RTF || target == UNI_HTML) {
    const auto& names = HTMLENTNAMES<false>();
    std::string text;
    for (const int32_t code : codes) {
      text +=
          target == UNI_RTF ? RTFCHAR(code, lRepl, nRepl) : HTMLCHAR(code, lRepl, nRepl, &names);
    }
    return text;
  }
  return ARRAYTOUNI(codes, target, lAddBOM, hCP, lRepl, nRepl, false, lEscPair, lU8Mod);
}

UniValue RTFTOUNI(std::string_view text, int target, bool lAddBOM, const CodePageMap* hCP,
                  bool lRepl, std::optional<int64_t> nRepl, bool lEscPair, bool lU8Mod) {
  auto args = [&] {
    return std::vector<std::string>{
        ArgPreview(text),  ArgPreview(int64_t{target}), ArgPreview(lAddBOM), ArgPreview(lRepl),
        ArgPreview(nRepl), ArgPreview(lEscPair),        ArgPreview(lU8Mod)};
  };
  if (target < UNI_ANSI || target > UNI_ESC) {
    UNIBOM(target);
    return std::string();
  }
  const auto kind = target == UNI_ANSI ? ReplacementKind::Byte : ReplacementKind::CodePoint;
  const int64_t replacement = ResolveReplacement("RTFTOUNI", lRepl, nRepl, kind, args);
  const std::optional<int64_t> usedRepl = lRepl ? std::optional(replacement) : std::nullopt;

  RtfReader reader(target == UNI_ANSI, lRepl, usedRepl, args);
  RtfLexer(reader).Scan(text);
  if (!reader.WellFormed() && !lRepl) UNIRAISEERROR("RTFTOUNI", UNIERR_RTF, std::nullopt, args());
  return WriteReaderCodes(reader.codes, target, lAddBOM, hCP, lRepl, usedRepl, lEscPair, lU8Mod);
}

std::string UNITORTF(UniSource value, std::optional<int> sourceType, bool lDelBOM,
                     const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl,
                     std::string_view fontName, int64_t fontSize, std::string_view fontFamily) {
  const int source = sourceType ? *sourceType : value.DetectType();
  const bool ansi = source == UNI_ANSI;
  std::string document = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0";
  document += fontFamily.empty() ? (ansi ? "\\froman" : "\\fnil\\fcharset1") : fontFamily;
  document += " ";
  document += fontName.empty() ? (ansi ? "Times New Roman" : "Arial") : fontName;
  document += ";}}\r\n{\\*\\generator " + UNIVERSION() + ";}\\viewkind4\\uc1\\pard\\f0\\fs" +
              std::to_string(2 * (fontSize == 0 ? 10 : fontSize)) + " ";
  const detail::ConverterSource read =
      detail::ReadConverterSource("UNITORTF", value, source, lDelBOM, hCP, lRepl, nRepl);
  for (const int32_t code : read.codes) document += RTFCHAR(code, lRepl, read.nRepl);
  return document + "}";
}

bool ISRTF(std::string_view text) {
  RtfChecker checker;
  RtfLexer(checker).Scan(text);
  return checker.WellFormed();
}

LocalClock SetRtfClock(LocalClock clock) { return std::exchange(CurrentClock(), std::move(clock)); }

}  // namespace tessaron

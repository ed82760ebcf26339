#include "TessaronRtf.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <utility>
#include <vector>

#include "TessaronArray.h"
#include "TessaronHtml.h"
#include "TessaronRtfTokens.h"

namespace tessaron {
namespace {

// Date and time texts with fixed English names, whatever the locale says.
// clang-format off
constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
// clang-format on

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
  return Padded(t.tm_mon + 1, '0') + "/" + Padded(t.tm_mday, '0') + "/" + Padded(((Year(t) % 100) + 100) % 100, '0');
}

// Sunday 13 December 2026
std::string LongDate(const std::tm& t) {
  return std::string(Weekday(t)) + " " + std::to_string(t.tm_mday) + " " + std::string(Month(t)) + " " +
         std::to_string(Year(t));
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
class RtfReader final : public RtfTokenHandler {
 public:
  // `previews` builds the argument previews of the reading call for its errors.
  // `ansiReading` reads the bytes of an \ansi document for a target other
  // than ANSI (RtfBytes); an ANSI target takes them as they stand.
  RtfReader(bool ansiTarget, const CodePageMap* ansiReading, bool lRepl, std::optional<int64_t> nRepl,
            std::function<std::vector<std::string>()> previews)
      : ansiTarget_(ansiTarget),
        bytes_(ansiTarget ? nullptr : ansiReading),
        lRepl_(lRepl),
        nRepl_(nRepl),
        previews_(std::move(previews)),
        now_(Now()) {}

  // True when \rtf1 was seen at depth 1 and every brace was matched.
  bool WellFormed() const { return started_ && depth_ == 0 && !strayClose_; }

  CodePointArray codes;

  void OpenGroup() override {
    if (depth_ == activeDepth_) activeDepth_ = depth_ + 1;
    skipCounts_.push_back(depth_ == 0 ? 1 : skipCounts_.back());
    ++depth_;
  }

  // A brace without its group is noted and otherwise ignored, so the depth
  // never goes below 0.
  void CloseGroup() override {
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

  void TextByte(uint8_t byte) override { Emit(bytes_.Code(byte)); }
  void HexByte(uint8_t byte) override { Emit(bytes_.Code(byte)); }

  void Control(const RtfControl& control) override {
    if (control.UnknownDestination()) return Skip();
    if (control.word) Act(*control.word, control.parameter);
  }

 private:
  int64_t SkipCount() const { return skipCounts_.empty() ? 1 : skipCounts_.back(); }

  void Act(const RtfWord& word, int64_t parameter) {
    switch (word.kind) {
      case RtfWordKind::Symbol: return EmitAll(ansiTarget_ ? word.ansi : word.unicode);
      case RtfWordKind::Destination: return Skip();
      case RtfWordKind::Date: return EmitText(ShortDate(now_));
      case RtfWordKind::LongDate: return EmitText(LongDate(now_));
      case RtfWordKind::AbbreviatedDate: return EmitText(AbbreviatedDate(now_));
      case RtfWordKind::Time: return EmitText(TimeOfDay(now_));
      case RtfWordKind::Rtf:
        if (parameter == 1 && depth_ == 1) started_ = true;
        return;
      case RtfWordKind::Unicode: fallbackCounter_ = SkipCount() + 1; return Emit(RtfUnicodeCode(parameter));
      case RtfWordKind::SkipCount:
        // A negative count would swallow every later character of an ANSI
        // target; it counts as 0.
        if (!skipCounts_.empty()) skipCounts_.back() = std::max<int64_t>(parameter, 0);
        return;
      case RtfWordKind::Upr: uprDepth_ = depth_; return;
      case RtfWordKind::Ud: udDepth_ = depth_; return;
      case RtfWordKind::CharacterSet:
      case RtfWordKind::CodePage: return bytes_.Note(word, parameter);
    }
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
  RtfBytes bytes_;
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
};

// Counts groups and looks for \rtf1 inside one.
class RtfChecker final : public RtfTokenHandler {
 public:
  const RtfGroups& Groups() const { return groups_; }

  void OpenGroup() override { ++groups_.leftOpen; }
  void CloseGroup() override {
    if (groups_.leftOpen == 0) {
      ++groups_.closedTooOften;
    } else {
      --groups_.leftOpen;
    }
  }
  void Control(const RtfControl& control) override {
    if (control.name == "rtf" && control.parameter == 1 && groups_.leftOpen >= 1) groups_.marked = true;
  }
  void HexByte(uint8_t) override {}
  void TextByte(uint8_t) override {}

 private:
  RtfGroups groups_;
};

// The fallback that an ANSI reader takes in place of a \u character: a "?"
// that the control itself ends with, or the text written after it.
enum class UnicodeFallback { kQuestionMark, kWrittenAfter };

// "\uN" and a fallback "?" where it takes one, made in place and appended
// at once.
void AppendUnicodeControl(std::string& out, int64_t unit, UnicodeFallback fallback = UnicodeFallback::kQuestionMark) {
  char control[12] = {'\\', 'u'};
  char* end = std::to_chars(control + 2, control + sizeof control - 1, unit > 32767 ? unit - 65536 : unit).ptr;
  if (fallback == UnicodeFallback::kQuestionMark) *end++ = '?';
  out.append(control, end);
}

}  // namespace

std::string RTFCHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl, const CodePageMap* ansiReading) {
  if (!ISUNICHAR(code)) {
    if (!lRepl) {
      UNIRAISEERROR("RTFCHAR", UNIERR_CODEPOINT, std::nullopt,
                    {ArgPreview(code), ArgPreview(lRepl), ArgPreview(nRepl)});
      return {};
    }
    code = nRepl.value_or(0) != 0 ? *nRepl : kReplacementChar;
  }
  std::string text;
  AppendRtfChar(text, code, ansiReading);
  return text;
}

void AppendRtfChar(std::string& out, int64_t code, const CodePageMap* ansiReading) {
  switch (code) {
    case '\r': return;
    case '\n': out += "\\par\r\n"; return;
    case '\t': out += "\\tab "; return;
    case '\\': out += "\\\\"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    default: break;
  }
  if (code >= 32 && code <= 126) {
    out += static_cast<char>(code);
  } else if (code >= 0 && code <= 255) {
    // A byte that the reading map reads as another character is written as
    // the character, with the byte as the fallback of an ANSI reader.
    if (code >= 128 && ansiReading && ansiReading->Resolve(static_cast<uint8_t>(code)) != code) {
      AppendUnicodeControl(out, code, UnicodeFallback::kWrittenAfter);
    }
    out += "\\'";
    out += DECTOHEX(code, 2);
  } else if (code >= 256 && code <= 0xFFFF) {
    AppendUnicodeControl(out, code);
  } else if (code > 0xFFFF && code <= kMaxCodePoint) {
    const auto [high, low] = UPCODETOSURR(code);
    AppendUnicodeControl(out, high);
    AppendUnicodeControl(out, low);
  }
}

UniValue WriteReaderCodes(const CodePointArray& codes, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                          std::optional<int64_t> nRepl, bool lEscPair, bool lU8Mod) {
  if (target == UNI_RTF || target == UNI_HTML) {
    const auto& names = HTMLENTNAMES<false>();
    std::string text;
    for (const int32_t code : codes) {
      text += target == UNI_RTF ? RTFCHAR(code, lRepl, nRepl) : HTMLCHAR(code, lRepl, nRepl, &names);
    }
    return text;
  }
  return ARRAYTOUNI(codes, target, lAddBOM, hCP, lRepl, nRepl, false, lEscPair, lU8Mod);
}

UniValue RTFTOUNI(std::string_view text, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                  std::optional<int64_t> nRepl, bool lEscPair, bool lU8Mod, const CodePageMap* ansiReading) {
  auto args = [&] {
    return std::vector<std::string>{ArgPreview(text),  ArgPreview(int64_t{target}), ArgPreview(lAddBOM),
                                    ArgPreview(lRepl), ArgPreview(nRepl),           ArgPreview(lEscPair),
                                    ArgPreview(lU8Mod)};
  };
  if (target < UNI_ANSI || target > UNI_ESC) {
    UNIBOM(target);
    return std::string();
  }
  const auto kind = target == UNI_ANSI ? ReplacementKind::Byte : ReplacementKind::CodePoint;
  const int64_t replacement = ResolveReplacement("RTFTOUNI", lRepl, nRepl, kind, args);
  const std::optional<int64_t> usedRepl = lRepl ? std::optional(replacement) : std::nullopt;

  RtfReader reader(target == UNI_ANSI, ansiReading, lRepl, usedRepl, args);
  TokenizeRtf(text, reader);
  if (!reader.WellFormed() && !lRepl) UNIRAISEERROR("RTFTOUNI", UNIERR_RTF, std::nullopt, args());
  return WriteReaderCodes(reader.codes, target, lAddBOM, hCP, lRepl, usedRepl, lEscPair, lU8Mod);
}

std::string UNITORTF(UniSource value, std::optional<int> sourceType, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                     std::optional<int64_t> nRepl, std::string_view fontName, int64_t fontSize,
                     std::string_view fontFamily, const CodePageMap* ansiReading) {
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
  for (const int32_t code : read.codes) document += RTFCHAR(code, lRepl, read.nRepl, ansiReading);
  return document + "}";
}

RtfGroups CountRtfGroups(std::string_view text) {
  RtfChecker checker;
  TokenizeRtf(text, checker);
  return checker.Groups();
}

bool ISRTF(std::string_view text) { return CountRtfGroups(text).WellFormed(); }

LocalClock SetRtfClock(LocalClock clock) { return std::exchange(CurrentClock(), std::move(clock)); }

}  // namespace tessaron

/*
 * Turns the bytes of an RTF text into events for an RtfTokenHandler, and holds the one table of
 * known control words that FindRtfWord searches. TokenizeRtf builds a fresh Tokenizer for each
 * text. Scan hands each byte except CR to Step, which dispatches on the state (text, backslash,
 * word or hex escape) and can refuse a byte so that it is read again. Pending \binN data is handed
 * out before any further byte is stepped. The \* mark lives between controls until text, a brace
 * or the next reported control clears it.
 */
#include "TessaronRtfTokens.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "Tessaron.h"
#include "TessaronBytes.h"

namespace tessaron {
namespace {

using detail::HexDigitValue;
using detail::IsDigit;
using detail::IsLetter;

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Numeric parameters saturate here, so that no digit run overflows.
constexpr int64_t kMaxParameter = INT32_MAX;

using K = RtfWordKind;

// Symbols first, with the codes for an ANSI target and for every other
// target; then the words with an action; then the destinations.
constexpr RtfWord kWords[] = {
    {"{", K::Symbol, U"{", U"{"},
    {"}", K::Symbol, U"}", U"}"},
    {"\\", K::Symbol, U"\\", U"\\"},
    {"~", K::Symbol, U"\u00A0", U"\u00A0"},
    {"-", K::Symbol, U"\u00AD", U"\u00AD"},
    {"_", K::Symbol, U"-", U"\u2011"},
    {"\n", K::Symbol, U"\r\n", U"\r\n"},
    {"bullet", K::Symbol, U"\x95", U"\u2022"},
    {"emdash", K::Symbol, U"\x97", U"\u2014"},
    {"endash", K::Symbol, U"\x96", U"\u2013"},
    {"emspace", K::Symbol, U" ", U"\u2003"},
    {"enspace", K::Symbol, U" ", U"\u2002"},
    {"qmspace", K::Symbol, U" ", U"\u2005"},
    {"lquote", K::Symbol, U"\x91", U"\u2018"},
    {"rquote", K::Symbol, U"\x92", U"\u2019"},
    {"ldblquote", K::Symbol, U"\x93", U"\u201C"},
    {"rdblquote", K::Symbol, U"\x94", U"\u201D"},
    {"zwj", K::Symbol, U"", U"\u200D"},
    {"zwnj", K::Symbol, U"", U"\u200C"},
    {"tab", K::Symbol, U"\t", U"\t"},
    {"column", K::Symbol, U"\t", U"\t"},
    {"par", K::Symbol, U"\r\n", U"\r\n"},
    {"line", K::Symbol, U"\r\n", U"\r\n"},
    {"sect", K::Symbol, U"\r\n", U"\r\n"},
    {"page", K::Symbol, U"\r\f", U"\r\f"},
    {"chdate", K::Date, {}, {}},
    {"chdpl", K::LongDate, {}, {}},
    {"chdpa", K::AbbreviatedDate, {}, {}},
    {"chtime", K::Time, {}, {}},
    {"rtf", K::Rtf, {}, {}},
    {"u", K::Unicode, {}, {}},
    {"uc", K::SkipCount, {}, {}},
    {"upr", K::Upr, {}, {}},
    {"ud", K::Ud, {}, {}},
    {"ansi", K::CharacterSet, {}, {}},
    {"mac", K::CharacterSet, {}, {}},
    {"pc", K::CharacterSet, {}, {}},
    {"pca", K::CharacterSet, {}, {}},
    {"ansicpg", K::CodePage, {}, {}},
    {"atnauthor", K::Destination, {}, {}},
    {"atnid", K::Destination, {}, {}},
    {"bkmkend", K::Destination, {}, {}},
    {"bkmkstart", K::Destination, {}, {}},
    {"colorschememapping", K::Destination, {}, {}},
    {"colortbl", K::Destination, {}, {}},
    {"datastore", K::Destination, {}, {}},
    {"docvar", K::Destination, {}, {}},
    {"ebcend", K::Destination, {}, {}},
    {"ebcstart", K::Destination, {}, {}},
    {"factoidname", K::Destination, {}, {}},
    {"filetbl", K::Destination, {}, {}},
    {"fonttbl", K::Destination, {}, {}},
    {"formfield", K::Destination, {}, {}},
    {"generator", K::Destination, {}, {}},
    {"info", K::Destination, {}, {}},
    {"latentstyles", K::Destination, {}, {}},
    {"listlevel", K::Destination, {}, {}},
    {"listoverridetable", K::Destination, {}, {}},
    {"listpicture", K::Destination, {}, {}},
    {"listtable", K::Destination, {}, {}},
    {"mailmerge", K::Destination, {}, {}},
    {"mvfmf", K::Destination, {}, {}},
    {"mvfml", K::Destination, {}, {}},
    {"mvtof", K::Destination, {}, {}},
    {"mvtol", K::Destination, {}, {}},
    {"object", K::Destination, {}, {}},
    {"passwordhash", K::Destination, {}, {}},
    {"pgdsctbl", K::Destination, {}, {}},
    {"pgptbl", K::Destination, {}, {}},
    {"pict", K::Destination, {}, {}},
    {"pntxta", K::Destination, {}, {}},
    {"pntxtb", K::Destination, {}, {}},
    {"protend", K::Destination, {}, {}},
    {"protstart", K::Destination, {}, {}},
    {"protusertbl", K::Destination, {}, {}},
    {"pxe", K::Destination, {}, {}},
    {"rsidtbl", K::Destination, {}, {}},
    {"rxe", K::Destination, {}, {}},
    {"stylesheet", K::Destination, {}, {}},
    {"themedata", K::Destination, {}, {}},
    {"txe", K::Destination, {}, {}},
    {"userprops", K::Destination, {}, {}},
    {"xmlattrname", K::Destination, {}, {}},
    {"xmlattrvalue", K::Destination, {}, {}},
    {"xmlname", K::Destination, {}, {}},
    {"xmlnstbl", K::Destination, {}, {}},
    {"yxe", K::Destination, {}, {}},
};

// The state machine. `Step` takes one byte that is not CR and tells whether
// it was used; a byte that ends \binN is read again as binary data.
class Tokenizer {
 public:
  explicit Tokenizer(RtfTokenHandler& handler) : handler_(handler) {}

  void Scan(std::string_view text) {
    // i moves only when a byte is used: by the bytes handed out in the binary branch, or by one
    // for a CR or a used byte; a byte that Step refuses is read again in the new state.
    for (size_t i = 0; i < text.size();) {
      if (binaryLeft_ > 0) {
        // Data that runs past the end is cut off there: \bin5 with three bytes left gives one
        // Binary call of three bytes, and binaryLeft_ stays 2.
        const size_t length = std::min(text.size() - i, static_cast<size_t>(binaryLeft_));
        handler_.Binary(text.substr(i, length));
        binaryLeft_ -= static_cast<int64_t>(length);
        i += length;
      } else if (text[i] == kCR || Step(text[i])) {
        ++i;
      }
    }
  }

 private:
  enum class State { Text, Backslash, Word, Hex };

  bool Step(char c) {
    switch (state_) {
      case State::Text: InText(c); return true;
      case State::Backslash: InBackslash(c); return true;
      case State::Word: return InWord(c);
      case State::Hex: InHex(c); return true;
    }
    return true;
  }

  void InText(char c) {
    // Braces and text bytes clear starred_, so \* marks only a control that follows it directly;
    // LF is dropped without clearing it.
    if (c == '{') {
      starred_ = false;
      handler_.OpenGroup();
    } else if (c == '}') {
      starred_ = false;
      handler_.CloseGroup();
    } else if (c == '\\') {
      state_ = State::Backslash;
    } else if (c != kLF) {
      starred_ = false;
      handler_.TextByte(static_cast<uint8_t>(c));
    }
  }

  void InBackslash(char c) {
    // A letter starts a control word. Any byte that is not a letter, digit, blank or quote makes a
    // one-byte control symbol, reported at once: "\{" gives the row "{", and a backslash before LF
    // gives the row "\n".
    if (IsLetter(c)) {
      word_ += c;
      state_ = State::Word;
    } else if (IsDigit(c) || c == ' ') {
      Reset();  // a backslash before a digit or a blank is dropped with it
    } else if (c == '\'') {
      state_ = State::Hex;
    } else {
      word_ += c;
      EndWord();
    }
  }

  // False when the byte ended the word and is to be read again.
  bool InWord(char c) {
    // Letters count only before the parameter: in "\fs24b" the word is fs with 24, and b ends it
    // and is read again as text.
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
      // The word is ended before the byte is refused, so after \bin the refused byte meets
      // binaryLeft_ in Scan and goes out as the first byte of data.
      EndWord();
      return false;
    }
    return true;
  }

  void InHex(char c) {
    const int digit = HexDigitValue(c);
    if (digit >= 0) {
      parameter_ = parameter_ * 16 + digit;
      if (++hexDigits_ == 2) {
        const auto byte = static_cast<uint8_t>(parameter_);
        Reset();
        starred_ = false;
        handler_.HexByte(byte);
      }
      return;
    }
    // A byte that is not a hexadecimal digit drops the escape and any digit gathered so far; the
    // byte itself is either dropped too or read in text state, where a brace still opens or closes
    // a group.
    Reset();
    if (c == '\\' || c == kLF || IsLetter(c)) return;  // dropped with the escape
    InText(c);
  }

  void EndWord() {
    const int64_t parameter = negative_ ? -parameter_ : parameter_;
    if (word_ == "bin") {
      // \bin with a negative or missing parameter takes no binary data.
      binaryLeft_ = std::max<int64_t>(parameter, 0);
    } else if (word_ == "*") {
      starred_ = true;
    } else {
      // name is a view of word_, which Reset clears right after the call, so a handler must copy
      // it to keep it; std::exchange hands the \* mark to this control alone.
      const RtfControl control{word_, parameter, FindRtfWord(word_), std::exchange(starred_, false)};
      handler_.Control(control);
    }
    Reset();
  }

  void Reset() {
    // starred_ and binaryLeft_ are left alone: the \* mark must outlive the reset that ends "\*",
    // and \bin data starts only after the word is reset.
    state_ = State::Text;
    word_.clear();
    hasParameter_ = false;
    negative_ = false;
    parameter_ = 0;
    hexDigits_ = 0;
  }

  RtfTokenHandler& handler_;
  State state_ = State::Text;
  std::string word_;
  bool hasParameter_ = false;
  bool negative_ = false;
  int64_t parameter_ = 0;
  int hexDigits_ = 0;
  int64_t binaryLeft_ = 0;
  bool starred_ = false;  // the last control was \*
};

}  // namespace

// A linear search; the result points into the static table, so it stays valid for the life of the
// program.
const RtfWord* FindRtfWord(std::string_view name) {
  const auto it =
      std::find_if(std::begin(kWords), std::end(kWords), [&](const RtfWord& row) { return row.name == name; });
  return it == std::end(kWords) ? nullptr : it;
}

int64_t RtfUnicodeCode(int64_t parameter) {
  const int64_t code = parameter < 0 ? parameter + 65536 : parameter;
  return code < 0 || code > kMaxCodePoint ? kReplacementChar : code;
}

// Each call starts from a fresh Tokenizer, so nothing carries over between texts; a control word
// or escape still open when the text ends raises no event.
void TokenizeRtf(std::string_view text, RtfTokenHandler& handler) { Tokenizer(handler).Scan(text); }

}  // namespace tessaron

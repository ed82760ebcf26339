// Tessaron RTF tokens: the byte state machine of RTF with an event
// interface, and the one list of the control words that the readers of RTF
// know (symbols with the codes they stand for, destinations whose content
// is not text, and the words with an action of their own). The library's
// reader RTFTOUNI and the program's own readers of RTF all tokenize
// through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "TessaronAnsi.h"

namespace tessaron {

// What a known control word or symbol is to a reader.
enum class RtfWordKind {
  Symbol,           // stands for fixed codes
  Destination,      // its group is not text
  Rtf,              // \rtf1 at depth 1 starts the document
  Unicode,          // \uN: a character, followed by \uc fallback codes
  SkipCount,        // \ucN: the fallback codes after each \u in this group
  Upr,              // \upr: ANSI text and Unicode text side by side
  Ud,               // \ud: the Unicode text of an \upr group
  Date,             // \chdate
  LongDate,         // \chdpl
  AbbreviatedDate,  // \chdpa
  Time,             // \chtime
  CharacterSet,     // \ansi, \mac, \pc, \pca: the character set of the document's bytes
  CodePage,         // \ansicpgN: the code page of an \ansi document
};

// A control word or symbol of the list. A symbol's codes differ by target:
// those for an ANSI target, and those for every other target.
struct RtfWord {
  std::string_view name;  // without the backslash: "par", "{", "\n"
  RtfWordKind kind;
  std::u32string_view ansi;
  std::u32string_view unicode;
};

// The row of the list that holds the name, or nullptr.
const RtfWord* FindRtfWord(std::string_view name);

// The character of a \u parameter: a signed 16-bit value, a negative one
// taken plus 65536; anything outside Unicode becomes U+FFFD.
int64_t RtfUnicodeCode(int64_t parameter);

// A control word or symbol as the tokenizer reports it.
struct RtfControl {
  std::string_view name;  // the letters of a word, or the one byte of a symbol
  int64_t parameter;      // 0 when it has none; saturates at INT32_MAX either way
  const RtfWord* word;    // FindRtfWord(name)
  bool starred;           // it follows \* directly

  // A destination marked \* that is not in the list: its group is not text.
  bool UnknownDestination() const { return starred && word == nullptr; }
};

// The characters of a document's bytes, those of its text and of its \'hh
// escapes, as its character set words say. With a reading map, the bytes
// 128 to 255 of an \ansi document whose \ansicpg is 1252 or absent read
// through the map; every other byte stands for the code point of its value.
class RtfBytes {
 public:
  explicit RtfBytes(const CodePageMap* ansiReading) : ansiReading_(ansiReading) {}

  // Takes note of a character set word or \ansicpg; other words change nothing.
  void Note(const RtfWord& word, int64_t parameter) {
    if (word.kind == RtfWordKind::CharacterSet) ansi_ = word.name == "ansi";
    if (word.kind == RtfWordKind::CodePage) codePage_ = parameter;
  }

  int64_t Code(uint8_t byte) const {
    const bool mapped = ansiReading_ && byte >= 128 && ansi_ && (codePage_ == 0 || codePage_ == 1252);
    return mapped ? ansiReading_->Resolve(byte) : byte;
  }

 private:
  const CodePageMap* ansiReading_;
  bool ansi_ = false;
  int64_t codePage_ = 0;  // 0: none named
};

// The events of one document, in text order.
class RtfTokenHandler {
 public:
  virtual ~RtfTokenHandler() = default;
  virtual void OpenGroup() = 0;
  virtual void CloseGroup() = 0;
  virtual void Control(const RtfControl& control) = 0;
  // \'hh: the byte of two hexadecimal digits.
  virtual void HexByte(uint8_t byte) = 0;
  // A byte of text.
  virtual void TextByte(uint8_t byte) = 0;
  // The data of \binN (fewer bytes when the text ends first).
  virtual void Binary(std::string_view) {}
};

// Walks the bytes of an RTF text and reports its groups, controls, text and
// binary data. CR is ignored everywhere but in binary data; LF is ignored in
// text. A backslash before a digit or a blank is dropped with it. A control
// word ends at the first byte that is not a letter, or, once its parameter
// ("-" and digits) has begun, not a digit; a blank or LF that ends it
// belongs to it, any other byte is read again (as the first byte of binary
// data after \binN). An escape \' without two hexadecimal digits is dropped,
// together with a backslash, LF or letter that breaks it off. \* and \bin
// are not reported as controls.
void TokenizeRtf(std::string_view text, RtfTokenHandler& handler);

}  // namespace tessaron

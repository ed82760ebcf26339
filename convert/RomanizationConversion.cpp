#include "RomanizationConversion.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KeyAppend.h"
#include "LongestMatch.h"
#include "TessaronU16.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

bool IsAsciiLetter(CodePoint code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }
char AsciiUpper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }
char AsciiLower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }
CodePoint ByteCode(char byte) { return static_cast<unsigned char>(byte); }

// The line a byte scan is in, for the error report.
struct LinePlace {
  int64_t line = 1;
  int64_t start = 1;

  // The line ends with the byte before the 1-based position `next`.
  void NextLineAt(int64_t next) {
    ++line;
    start = next;
  }
};

// What the byte scans share: the input, its longest-match lookup, the line
// and the report of a bad token.
class ByteScan {
 public:
  template <class Table>
  ByteScan(std::string_view input, const Table& table, BadCharacterReporter& reporter)
      : input_(input), matcher_(table), reporter_(reporter) {}

  std::string_view Input() const { return input_; }
  LongestMatch::Hit Find(std::size_t offset) const { return matcher_.Find(input_, offset); }
  LinePlace& Place() { return place_; }

  // Reports the token at the 0-based offset; returns the error mark.
  std::string Report(std::string_view token, std::size_t offset, bool invalid) {
    return reporter_.Report({token, place_.line, place_.start, static_cast<int64_t>(offset) + 1, invalid});
  }

 private:
  std::string_view input_;
  LongestMatch matcher_;
  BadCharacterReporter& reporter_;
  LinePlace place_;
};

// ---- Ostrival to a Unicode romanization -------------------------------------------

class UnicodeRomanizationWriter {
 public:
  UnicodeRomanizationWriter(std::string_view ostrival, const RomanTable& table, bool copy,
                            BadCharacterReporter& reporter)
      : scan_(ostrival, table, reporter), table_(table), copy_(copy) {}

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
        scan_.Place().NextLineAt(static_cast<int64_t>(offset + key.size()) + 1);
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
    const std::string mark = scan_.Report(key, offset, invalid);
    if (!mark.empty()) Add(ByteCode(mark.front()));
  }

  void Add(CodePoint code) { pending_.push_back(code); }

  // The code points of a line become text at its end.
  void EndPending() {
    tessaron::U16EncodeAppend(tessaron::ByteOrder::Little, pending_, true, tessaron::kReplacementChar, output_);
    pending_.clear();
  }

  ByteScan scan_;
  const RomanTable& table_;
  const bool copy_;
  CodePointArray pending_;
  std::string output_;
  bool wordStart_ = true;
};

// ---- A Unicode romanization to Ostrival -------------------------------------------

class UnicodeRomanizationReader {
 public:
  UnicodeRomanizationReader(const CodePointArray& codes, const ReverseTable& table, bool copy,
                            BadCharacterReporter& reporter)
      : codes_(codes), table_(table), index_(table), copy_(copy), reporter_(reporter) {}

  std::string Convert() {
    for (std::size_t i = 0; i < codes_.size(); ++i) i = Read(i);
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
    while (!next->empty() && last + 1 < codes_.size()) {
      const ReverseRow* row = next->find(codes_[last + 1]);
      if (row == nullptr) break;
      ++last;
      if (row->action == kFollowerAbsorb) break;
      if (row->action == kFollowerReplace) base = row->token;
      next = &row->followers;
    }
    return base;
  }

  // The byte of a code up to 127, else 0x00.
  static char CharacterByte(CodePoint code) { return code >= 0 && code <= 127 ? static_cast<char>(code) : '\0'; }

  void CopyOrReport(CodePoint code, std::size_t i) {
    if (copy_) {
      output_ += CharacterByte(code);
    } else {
      Report(code, i, false);
    }
  }

  void Report(CodePoint code, std::size_t i, bool invalid) {
    output_ += reporter_.Report({code, line_, lineStart_, static_cast<int64_t>(i) + 1, invalid});
  }

  const CodePointArray& codes_;
  const ReverseTable& table_;
  const CodePointIndex index_;
  const bool copy_;
  BadCharacterReporter& reporter_;
  std::string output_;
  int64_t line_ = 1;
  int64_t lineStart_ = 1;
};

// ---- Ostrival to and from an ASCII romanization ---------------------------------------

// Rewrites a byte text token by token through a keyed table whose rows give
// each key its replacement text (nil: none). `Append` writes a replacement.
template <class Table, class Replacement, class Append>
std::string RewriteTokens(std::string_view input, const Table& table, Replacement replacement, bool copy,
                          bool unknownInvalid, BadCharacterReporter& reporter, Append append) {
  ByteScan scan(input, table, reporter);
  std::string output;
  const auto copyOrReport = [&](std::string_view bytes, std::size_t offset, bool invalid) {
    output += copy ? std::string(bytes) : scan.Report(bytes, offset, invalid);
  };
  for (std::size_t offset = 0; offset < input.size();) {
    const LongestMatch::Hit hit = scan.Find(offset);
    if (!hit) {
      copyOrReport(input.substr(offset, 1), offset, true);
      ++offset;
      continue;
    }
    const std::string_view key = input.substr(offset, hit.length);
    const std::optional<std::string>& text = replacement(table.valueAt(hit.position));
    if (text) {
      append(output, *text);
    } else {
      copyOrReport(key, offset, unknownInvalid);
    }
    offset += hit.length;
    if (text == "\r\n") scan.Place().NextLineAt(static_cast<int64_t>(offset) + 1);
  }
  return output;
}

}  // namespace

std::string OstrivalToUnicodeRomanization(std::string_view ostrival, const RomanTable& table, bool copy,
                                          BadCharacterReporter& reporter) {
  return UnicodeRomanizationWriter(ostrival, table, copy, reporter).Convert();
}

std::string UnicodeRomanizationToOstrival(const CodePointArray& codes, const ReverseTable& table, bool copy,
                                          BadCharacterReporter& reporter) {
  return UnicodeRomanizationReader(codes, table, copy, reporter).Convert();
}

std::string OstrivalToAsciiRomanization(std::string_view ostrival, const AsciiFormTable& table, int scheme, bool copy,
                                        BadCharacterReporter& reporter) {
  const auto form = [scheme](const AsciiForms& forms) -> const std::optional<std::string>& {
    return forms[static_cast<std::size_t>(scheme)];
  };
  const auto append = [](std::string& output, const std::string& text) { output += text; };
  return RewriteTokens(ostrival, table, form, copy, true, reporter, append);
}

std::string AsciiRomanizationToOstrival(std::string_view text, const AsciiSchemeMap& map, bool copy,
                                        BadCharacterReporter& reporter) {
  const SeparatorRule separator = OstrivalSeparatorRule();
  const auto token = [](const std::optional<std::string>& value) -> const std::optional<std::string>& {
    return value;
  };
  const auto append = [&separator](std::string& output, const std::string& piece) {
    KEYAPPEND(output, piece, separator);
  };
  return RewriteTokens(text, map, token, copy, false, reporter, append);
}

}  // namespace veltrana

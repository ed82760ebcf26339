// The code points of a text, as UNICODE2ARRAY lists them, for scans that
// read them in order with a short look back and ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "BadCharacter.h"
#include "TableModel.h"
#include "Tessaron.h"

namespace veltrana {

// UTF-8 and UTF-16LE of whole units are decoded a block at a time as the
// scan reaches them, so the whole list is never held, and the bad
// characters are reported against the text itself: the k-th code (from 0)
// is the character at index k + 1 of standard UTF-8 (every character a
// Unicode scalar value that is no noncharacter) or UTF-16LE, or the unit at
// index k + 1 of other UTF-8 as the lenient walk takes them (LenientUtf8).
// Any other text is decoded whole into a list, against which they are
// reported.
class CodeStream {
 public:
  // The codes of `text` of file type `fileType`, which must outlive the
  // stream. With `status`, first reports "Converting text to array" through
  // STAT, as UNICODE2ARRAY does. With `knownStandard`, UTF-8 text that the
  // caller found standard already (lInStandardUtf8) is not tested again.
  CodeStream(std::string_view text, int fileType, bool status, bool knownStandard = false);
  // The codes of a list, which must outlive the stream.
  explicit CodeStream(const tessaron::CodePointArray& codes);
  CodeStream(const CodeStream&) = delete;
  CodeStream& operator=(const CodeStream&) = delete;

  // True when the text has a k-th code. k may lie at most kLookBack codes
  // before the furthest code asked for so far; one further back raises
  // std::logic_error.
  bool Has(std::size_t k) const {
    while (k - base_ >= windowSize_) {
      if (!Refill(k)) return false;
    }
    return true;
  }
  // The k-th code, which Has(k) found.
  CodePoint operator[](std::size_t k) const { return window_[k - base_]; }
  // The k-th code, or 0 past the end.
  CodePoint At(std::size_t k) const { return Has(k) ? (*this)[k] : 0; }
  // The codes decoded so far from the k-th on, for a scan to read without
  // asking for each (empty when there is no k-th code). Asking for codes
  // past them decodes more, after which the span may no longer be read.
  std::span<const CodePoint> From(std::size_t k) const {
    if (!Has(k)) return {};
    return {window_ + (k - base_), windowSize_ - (k - base_)};
  }

  // At least as many as the codes: for the room a scan reserves.
  std::size_t MostCodes() const { return list_ ? list_->size() : text_.size(); }

  // What the bad characters are reported against, with its file type: the
  // list of a text decoded whole (no type), else the text itself, read by
  // character index.
  ErrorText ReportText() const;
  std::optional<int> ReportType() const;

  // How many codes before the furthest one asked for stay readable.
  static constexpr std::size_t kLookBack = 16;

 private:
  // Decodes the next block, keeping the last kLookBack codes; false at the
  // end of the text.
  bool Refill(std::size_t k) const;
  void DecodeBlock() const;

  std::string_view text_;
  int fileType_;
  bool streamed_;
  bool standardUtf8_;  // decoded without checks; other UTF-8 goes by the lenient walk
  tessaron::CodePointArray whole_;
  const tessaron::CodePointArray* list_ = nullptr;  // the whole list, when there is one
  mutable tessaron::CodePointArray block_;          // room for a block's codes, the first windowSize_ of them in use
  mutable const CodePoint* window_;
  mutable std::size_t windowSize_ = 0;
  mutable std::size_t base_ = 0;  // the index of the window's first code
  mutable std::size_t next_ = 0;  // the byte of the text where the next block starts
};

// True when the UTF-8 text is standard: what CodeStream reads a block at a
// time.
bool IsStandardUtf8(std::string_view text);

}  // namespace veltrana

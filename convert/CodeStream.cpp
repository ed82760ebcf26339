#include "CodeStream.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "FrontEnd.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// The bytes decoded at a time: a block's codes fit in the caches.
constexpr std::size_t kBlockBytes = 64 * 1024;

bool IsContinuationByte(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

bool IsHighSurrogateAt(std::string_view text, std::size_t i) {
  const int32_t unit = static_cast<uint8_t>(text[i]) | static_cast<uint8_t>(text[i + 1]) << 8;
  return tessaron::IsHighSurrogate(unit);
}

// Where a block that starts at `start` ends: after about kBlockBytes, at
// the start of a character (UTF-8) or of a unit that is no low half of a
// surrogate pair (UTF-16LE).
std::size_t BlockEnd(std::string_view text, bool utf8, std::size_t start) {
  std::size_t end = std::min(text.size(), start + kBlockBytes);
  if (end == text.size()) return end;
  if (utf8) {
    while (end > start && IsContinuationByte(text[end])) --end;
  } else if (IsHighSurrogateAt(text, end - 2)) {
    end += 2;
  }
  return end;
}

// Decodes a block already found to be standard UTF-8 into `out`. It needs
// no checks (tessaron::DecodeStandardUtf8 tests each unit): each lead byte
// tells the length of its character. Returns the end of the codes written,
// at most one a byte. UNICODE2ARRAY is the plain reference.
int32_t* DecodeCheckedUtf8(std::string_view block, int32_t* out) {
  const auto* byte = reinterpret_cast<const uint8_t*>(block.data());
  const auto* const end = byte + block.size();
  const auto tail = [](uint8_t continuation) { return int32_t{continuation} & 0x3F; };
  while (byte < end) {
    const int32_t lead = *byte;
    if (lead < 0x80) {
      *out++ = lead;
      byte += 1;
    } else if (lead < 0xE0) {
      *out++ = (lead & 0x1F) << 6 | tail(byte[1]);
      byte += 2;
    } else if (lead < 0xF0) {
      *out++ = (lead & 0x0F) << 12 | tail(byte[1]) << 6 | tail(byte[2]);
      byte += 3;
    } else {
      *out++ = (lead & 0x07) << 18 | tail(byte[1]) << 12 | tail(byte[2]) << 6 | tail(byte[3]);
      byte += 4;
    }
  }
  return out;
}

// Decodes the units of a UTF-8 text that is not standard, as the lenient
// walk takes them, from the byte `start` until one ends at or past `limit`
// (a unit may run on past it: the units are those of the whole text), into
// `out`. Returns the end of the codes written, at most one a byte, and sets
// `start` where the next unit begins. UNICODE2ARRAY is the reference.
int32_t* DecodeLenientUtf8(std::string_view text, std::size_t& start, std::size_t limit, int32_t* out) {
  std::size_t at = start;
  while (at < limit) {
    const tessaron::Utf8Unit unit = tessaron::U8LenientStep(text, at);
    *out++ = unit.code;
    at += static_cast<std::size_t>(unit.length);
  }
  start = at;
  return out;
}

bool Streams(std::string_view text, int fileType) {
  return fileType == FILE_UTF8 || (fileType == FILE_UTF16LE && text.size() % 2 == 0);
}

}  // namespace

bool IsStandardUtf8(std::string_view text) { return tessaron::StandardPrefixLength(text) == text.size(); }

CodeStream::CodeStream(std::string_view text, int fileType, bool status, bool knownStandard)
    : text_(text),
      fileType_(fileType),
      streamed_(Streams(text, fileType)),
      standardUtf8_(fileType == FILE_UTF8 && (knownStandard || IsStandardUtf8(text))) {
  if (status) STAT("Converting text to array");
  if (streamed_) {
    // A block of kBlockBytes makes at most as many codes, and a text no
    // more codes than it has bytes: a short text gets room for itself only.
    block_.resize(std::min(kBlockBytes, text_.size()) + kLookBack);
    window_ = block_.data();
  } else {
    whole_ = UNICODE2ARRAY(text, fileType, false);
    list_ = &whole_;
    window_ = whole_.data();
    windowSize_ = whole_.size();
  }
}

CodeStream::CodeStream(const tessaron::CodePointArray& codes)
    : fileType_(0),
      streamed_(false),
      standardUtf8_(false),
      list_(&codes),
      window_(codes.data()),
      windowSize_(codes.size()) {}

ErrorText CodeStream::ReportText() const {
  if (list_) return ErrorText{std::cref(*list_)};
  if (fileType_ == FILE_UTF8 && !standardUtf8_) return ErrorText{LenientUtf8{text_}};
  return ErrorText{text_};
}

std::optional<int> CodeStream::ReportType() const {
  if (list_ || (fileType_ == FILE_UTF8 && !standardUtf8_)) return std::nullopt;
  return fileType_;
}

bool CodeStream::Refill(std::size_t k) const {
  if (k < base_) throw std::logic_error("CodeStream: code " + std::to_string(k) + " was passed over");
  if (!streamed_ || next_ >= text_.size()) return false;
  const std::size_t kept = std::min(kLookBack, windowSize_);
  base_ += windowSize_ - kept;
  std::copy(block_.begin() + static_cast<std::ptrdiff_t>(windowSize_ - kept),
            block_.begin() + static_cast<std::ptrdiff_t>(windowSize_), block_.begin());
  windowSize_ = kept;
  DecodeBlock();
  return true;
}

void CodeStream::DecodeBlock() const {
  const bool utf8 = fileType_ == FILE_UTF8;
  if (utf8 && !standardUtf8_) {
    int32_t* out =
        DecodeLenientUtf8(text_, next_, std::min(text_.size(), next_ + kBlockBytes), block_.data() + windowSize_);
    windowSize_ = static_cast<std::size_t>(out - block_.data());
    return;
  }
  const std::size_t end = BlockEnd(text_, utf8, next_);
  const std::string_view block = text_.substr(next_, end - next_);
  next_ = end;
  // Every byte makes at most one code: the codes go straight into the room.
  int32_t* out = block_.data() + windowSize_;
  if (utf8) {
    out = DecodeCheckedUtf8(block, out);
  } else {
    tessaron::U16WalkPlain<tessaron::ByteOrder::Little>(block, [&out](int32_t code) { *out++ = code; });
  }
  windowSize_ = static_cast<std::size_t>(out - block_.data());
}

}  // namespace veltrana

// Large whole-text buffers: room reserved with a hint to the system.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tessaron {

// Asks the system to back the pages of a large buffer with huge pages before
// they are first touched: a whole-file text of tens of megabytes then costs
// a few page faults instead of thousands. Only advice; buffers below a few
// megabytes and systems without the advice are left as they are.
void AdviseHugePages(const void* data, std::size_t bytes);

// Reserves room for `count` elements in a string or vector that is about to
// be filled, with the advice above. Advice is given only when the buffer
// grows: callers that append piece by piece call this for every piece.
template <class Buffer>
void ReserveLarge(Buffer& buffer, std::size_t count) {
  if (buffer.capacity() >= count) return;
  buffer.reserve(count);
  AdviseHugePages(buffer.data(), buffer.capacity() * sizeof(*buffer.data()));
}

// Where a text goes while it is written, piece by piece from its start.
using TextDrain = std::function<void(std::string_view piece)>;

// A whole text written a few bytes at a time. The bytes gather in a small
// chunk that is appended to the text, reserved up front, each time it fills:
// writing a byte is a store and a compare, and the text's memory is touched
// once, by the bytes written (no zeroing ahead of them).
class ChunkedText {
 public:
  explicit ChunkedText(std::size_t expectedBytes) { ReserveLarge(text_, expectedBytes); }

  // From now on the text is handed to `drain` as it grows, all but its last
  // kKeptBytes (which stay for EndsWith, Last and DropBack), so that it is
  // never held whole; Take then gives the rest. The drain must outlive the
  // writing.
  void DrainTo(const TextDrain* drain) { drain_ = drain; }
  static constexpr std::size_t kKeptBytes = 256;

  // Puts the bytes of one character, with one check for room.
  template <class... Bytes>
  void Put(Bytes... bytes) {
    if (used_ + sizeof...(bytes) > chunk_.size()) [[unlikely]]
      Spill();
    // Through a local pointer: a store through a char may alias used_.
    char* at = chunk_.data() + used_;
    ((*at++ = static_cast<char>(bytes)), ...);
    used_ += sizeof...(bytes);
  }

  // Puts the first `length` of the N bytes of `block` (length at most N):
  // all N are stored with one check for room, and what follows writes over
  // the rest. A piece of varying length is then one fixed-size copy.
  template <std::size_t N>
  void PutFirst(std::span<const char, N> block, std::size_t length) {
    if (used_ + N > chunk_.size()) [[unlikely]]
      Spill();
    std::memcpy(chunk_.data() + used_, block.data(), N);
    used_ += length;
  }

  // The end of the text with room for `bytes` (at most kMostRoom) after it,
  // for a writer that stores there directly and then hands back the end it
  // leaves through SetEnd, with no check for room between.
  static constexpr std::size_t kMostRoom = std::size_t{1} << 14;
  char* End(std::size_t bytes) {
    if (used_ + bytes > chunk_.size()) [[unlikely]]
      Spill();
    return chunk_.data() + used_;
  }
  void SetEnd(const char* end) { used_ = static_cast<std::size_t>(end - chunk_.data()); }

  // Appends a piece: a short one through the chunk, a long one directly, and
  // one long enough to drain straight to the drain, never copied.
  void Append(std::string_view piece) {
    if (piece.size() > kDirectFrom) {
      Spill();
      if (drain_ != nullptr && piece.size() >= kDrainFrom) return DrainAlong(piece);
      text_.append(piece);
      DrainIfFull();
      return;
    }
    if (piece.empty()) return;  // its data may be null, which memcpy must not get
    if (used_ + piece.size() > chunk_.size()) Spill();
    std::memcpy(chunk_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  // The bytes written, those handed to the drain included.
  std::size_t Size() const { return drained_ + text_.size() + used_; }

  // The last byte as a text of its own; empty while nothing is written.
  std::string_view Last() const {
    if (used_ > 0) return {chunk_.data() + used_ - 1, 1};
    return text_.empty() ? std::string_view() : std::string_view(text_).substr(text_.size() - 1);
  }

  // True when the text ends with `bytes`.
  bool EndsWith(std::string_view bytes) const {
    if (bytes.size() <= used_) [[likely]] {
      return std::string_view(chunk_.data() + used_ - bytes.size(), bytes.size()) == bytes;
    }
    if (bytes.size() > text_.size() + used_) return false;
    return EndsWith(bytes.substr(bytes.size() - used_)) &&
           std::string_view(text_).ends_with(bytes.substr(0, bytes.size() - used_));
  }

  // Takes back the last `count` bytes; count is at most Size().
  void DropBack(std::size_t count) {
    if (count <= used_) {
      used_ -= count;
      return;
    }
    text_.resize(text_.size() - (count - used_));
    used_ = 0;
  }

  std::string Take() {
    Spill();
    return std::move(text_);
  }

 private:
  static constexpr std::size_t kChunkBytes = kMostRoom;
  static constexpr std::size_t kDirectFrom = kChunkBytes / 4;
  static constexpr std::size_t kDrainFrom = std::size_t{1} << 20;

  // Kept out of line, so that Put stays small enough to inline.
  [[gnu::noinline]] void Spill() {
    text_.append(chunk_.data(), used_);
    used_ = 0;
    DrainIfFull();
  }

  // Hands the text and then `piece` to the drain, all but the piece's last
  // kKeptBytes, which the text keeps.
  void DrainAlong(std::string_view piece) {
    const std::size_t gone = piece.size() - kKeptBytes;
    if (!text_.empty()) (*drain_)(text_);
    (*drain_)(piece.substr(0, gone));
    drained_ += text_.size() + gone;
    text_.assign(piece.substr(gone));
  }

  void DrainIfFull() {
    if (drain_ == nullptr || text_.size() < kDrainFrom) return;
    const std::size_t gone = text_.size() - kKeptBytes;
    (*drain_)(std::string_view(text_).substr(0, gone));
    text_.erase(0, gone);
    drained_ += gone;
  }

  std::array<char, kChunkBytes> chunk_;
  std::size_t used_ = 0;
  std::string text_;
  const TextDrain* drain_ = nullptr;
  std::size_t drained_ = 0;
};

}  // namespace tessaron

// Large whole-text buffers: room reserved with a hint to the system.
#pragma once

#include <cstddef>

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

}  // namespace tessaron

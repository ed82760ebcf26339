#include "TessaronMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tessaron {

void AdviseHugePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Below two huge pages no aligned huge page fits reliably inside the buffer.
  constexpr std::size_t kMinimumBytes = std::size_t{4} << 20;
  if (bytes < kMinimumBytes) return;
  // Only the pages wholly inside the buffer: its neighbours keep their advice.
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + page - 1) / page * page;
  const uintptr_t last = (begin + bytes) / page * page;
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace tessaron

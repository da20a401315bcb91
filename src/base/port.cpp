#include "base/port.h"

#include <cstdlib>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace zol {

void* AllocateForHugePages(size_t bytes) {
#if defined(_WIN32)
  // Its C library has no aligned allocation that std::free releases.
  return std::malloc(bytes);
#else
  // std::aligned_alloc wants a size that is a multiple of the alignment.
  if (bytes % kHugePage != 0) return std::malloc(bytes);
  void* memory = std::aligned_alloc(kHugePage, bytes);
#if defined(MADV_HUGEPAGE)
  if (memory != nullptr) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  return memory;
#endif
}

}  // namespace zol

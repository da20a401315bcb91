#include "base/stop_reserve.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace zol {

namespace {

// Enough for the exception, a message naming two long file names and the
// line that carries it out; small enough to come from the heap's own free
// space rather than a mapping of its own, so that once freed it serves the
// small blocks that follow.
constexpr size_t kReserveSize = 64 * 1024;

// Atomic because the engine releases it at every stop and at the end of
// every input, also on the threads of a program that holds none.
std::atomic<void*> reserve{nullptr};

// A failed operator new ends the run: the reserve goes first, so that the
// bad_alloc and the memory message can be had.
void OutOfMemory() {
  ReleaseStopReserve();
  throw std::bad_alloc();
}

}  // namespace

bool HoldStopReserve() {
  if (reserve.load() == nullptr) reserve.store(std::malloc(kReserveSize));
  if (reserve.load() == nullptr) return false;
  std::set_new_handler(OutOfMemory);
  return true;
}

void ReleaseStopReserve() {
  std::free(reserve.exchange(nullptr));
}

}  // namespace zol

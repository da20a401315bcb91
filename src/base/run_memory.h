// RunMemory: the blocks a run keeps to its end, the count of the run's
// allocations, and the hook that lets a test make one of them fail.
//
// Take() counts each call as one allocation and returns null when the heap
// cannot satisfy it, or when it is the FailAt-th call (1-based; 0 never
// fails). It never throws; the caller tests for null and stops with its own
// message. Blocks are never freed one by one: they all go back when the
// RunMemory is destroyed at the end of the run. Small blocks are cut from
// larger chunks, so a word table entry costs no call into the system heap.
// Count() counts a block that the caller allocates and frees itself (the
// word table's slot array, which grows), so that the hook reaches it too.
//
// Not every block of a run is counted: the strings a run holds (the words
// the full scan collects, a Free Pascal routine name it keeps, the -s words,
// an output collected in memory) grow on their own; when one cannot, its
// std::bad_alloc ends the run with the out-of-memory message (RunGuarded),
// and no FailAt reaches it.
#ifndef ZOL_BASE_RUN_MEMORY_H_
#define ZOL_BASE_RUN_MEMORY_H_

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace zol {

class RunMemory {
 public:
  RunMemory() = default;
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;
  ~RunMemory();

  // A block of `bytes` bytes aligned for any plain struct (or to `align`, a
  // power of two no larger than that), or null.
  void* Take(size_t bytes, size_t align = alignof(std::max_align_t)) {
    // The common case inline: a small block that fits the current chunk.
    const size_t start = (used_ + align - 1) & ~(align - 1);
    if (bytes - 1 < kSmallBlock && start + bytes <= size_ && Taken + 1 != FailAt &&
        align <= alignof(std::max_align_t)) {
      ++Taken;
      used_ = start + bytes;
      assert(used_ <= size_);
      return base_ + start;
    }
    return TakeSlow(bytes, align);
  }
  // Counts an allocation that the caller makes and frees itself (a table
  // that grows); false when the FailAt hook makes it fail.
  bool Count() { return ++Taken != FailAt; }

  uint64_t FailAt = 0;   // test hook: the allocation with this number fails
  uint64_t Taken = 0;    // allocations asked for so far, failed ones included
  size_t BytesHeld = 0;  // bytes held from the system heap, chunk headers included

 private:
  struct Chunk;
  Chunk* AddChunk(size_t payload);
  void* TakeSlow(size_t bytes, size_t align);

  static constexpr size_t kSmallBlock = 4096;  // larger blocks take the slow way
  char* base_ = nullptr;                       // the payload of the first chunk

  // Invariant: used_ <= size_: the blocks cut from the first chunk lie within it.
  Chunk* chunks_ = nullptr;  // the chunk small blocks are cut from, then older ones
  size_t used_ = 0;          // bytes used in the first chunk
  size_t size_ = 0;          // payload size of the first chunk
};

}  // namespace zol

#endif  // ZOL_BASE_RUN_MEMORY_H_

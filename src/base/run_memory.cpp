#include "base/run_memory.h"

#include <cstdlib>
#include <new>

namespace zol {

namespace {
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kChunkPayload = 64 * 1024 - 64;
// Blocks larger than this get a chunk of their own, so a large block never
// wastes the rest of a shared chunk.
constexpr size_t kLargeBlock = kChunkPayload / 4;

size_t RoundUp(size_t n, size_t align) {
  return (n + align - 1) & ~(align - 1);
}
}  // namespace

struct alignas(std::max_align_t) RunMemory::Chunk {
  Chunk* next;
};

RunMemory::~RunMemory() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    std::free(chunks_);
    chunks_ = next;
  }
}

RunMemory::Chunk* RunMemory::AddChunk(size_t payload) {
  if (payload > SIZE_MAX - sizeof(Chunk)) return nullptr;
  const size_t bytes = sizeof(Chunk) + payload;
  void* raw = std::malloc(bytes);
  if (raw == nullptr) return nullptr;
  BytesHeld += bytes;
  return static_cast<Chunk*>(raw);
}

void* RunMemory::TakeSlow(size_t bytes, size_t align) {
  ++Taken;
  if (FailAt != 0 && Taken == FailAt) return nullptr;
  if (align == 0 || align > kAlign || (align & (align - 1)) != 0) align = kAlign;
  size_t need = RoundUp(bytes == 0 ? 1 : bytes, kAlign);
  if (need < bytes) return nullptr;  // overflow
  if (need > kLargeBlock) {
    if (need > SIZE_MAX - sizeof(Chunk)) return nullptr;
    Chunk* chunk = AddChunk(need);
    if (chunk == nullptr) return nullptr;
    // Keep the current small-block chunk first in the list.
    if (chunks_ != nullptr) {
      chunk->next = chunks_->next;
      chunks_->next = chunk;
    } else {
      chunk->next = nullptr;
      chunks_ = chunk;
      base_ = reinterpret_cast<char*>(chunk + 1);
      used_ = size_ = need;
    }
    return chunk + 1;
  }
  // Small blocks are cut at the alignment they ask for and take only their
  // own size.
  need = bytes == 0 ? 1 : bytes;
  size_t start = RoundUp(used_, align);
  if (chunks_ == nullptr || start > size_ || size_ - start < need) {
    Chunk* chunk = AddChunk(kChunkPayload);
    if (chunk == nullptr) return nullptr;
    chunk->next = chunks_;
    chunks_ = chunk;
    base_ = reinterpret_cast<char*>(chunk + 1);
    size_ = kChunkPayload;
    start = 0;
  }
  void* block = reinterpret_cast<char*>(chunks_ + 1) + start;
  used_ = start + need;
  return block;
}

}  // namespace zol

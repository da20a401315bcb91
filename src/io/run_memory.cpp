#include "io/run_memory.h"

#include <cstdlib>
#include <new>

namespace zol {

namespace {
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kChunkPayload = 64 * 1024 - 64;
// Blocks larger than this get a chunk of their own, so a large block never
// wastes the rest of a shared chunk.
constexpr size_t kLargeBlock = kChunkPayload / 4;

size_t RoundUp(size_t n) {
  return (n + kAlign - 1) & ~(kAlign - 1);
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
  void* raw = std::malloc(sizeof(Chunk) + payload);
  if (raw == nullptr) return nullptr;
  BytesHeld += sizeof(Chunk) + payload;
  return static_cast<Chunk*>(raw);
}

void* RunMemory::Take(size_t bytes) {
  ++Taken;
  if (FailAt != 0 && Taken == FailAt) return nullptr;
  size_t need = RoundUp(bytes == 0 ? 1 : bytes);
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
      used_ = size_ = need;
    }
    return chunk + 1;
  }
  if (chunks_ == nullptr || size_ - used_ < need) {
    Chunk* chunk = AddChunk(kChunkPayload);
    if (chunk == nullptr) return nullptr;
    chunk->next = chunks_;
    chunks_ = chunk;
    used_ = 0;
    size_ = kChunkPayload;
  }
  void* block = reinterpret_cast<char*>(chunks_ + 1) + used_;
  used_ += need;
  return block;
}

}  // namespace zol

#include "base/run_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zol {
namespace {

bool Aligned(const void* block) {
  return reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

TEST(RunMemory, FailsExactlyTheAllocationNamedByFailAt) {
  RunMemory memory;
  memory.FailAt = 3;
  EXPECT_NE(memory.Take(24), nullptr);
  EXPECT_NE(memory.Take(24), nullptr);
  EXPECT_EQ(memory.Take(24), nullptr);
  EXPECT_NE(memory.Take(24), nullptr);
  EXPECT_EQ(memory.Taken, 4u);  // the failed one counts too

  RunMemory large;
  large.FailAt = 2;
  EXPECT_NE(large.Take(65535), nullptr);
  EXPECT_EQ(large.Take(65535), nullptr);
  EXPECT_NE(large.Take(65535), nullptr);
}

TEST(RunMemory, NeverFailsWithoutFailAt) {
  RunMemory memory;
  for (int i = 0; i < 20000; ++i) ASSERT_NE(memory.Take(32), nullptr) << i;
  EXPECT_EQ(memory.Taken, 20000u);
}

TEST(RunMemory, ImpossibleRequestsGiveNullWithoutThrowing) {
  RunMemory memory;
  EXPECT_EQ(memory.Take(SIZE_MAX), nullptr);
  EXPECT_EQ(memory.Take(SIZE_MAX - 8), nullptr);
  EXPECT_EQ(memory.Taken, 2u);
  EXPECT_NE(memory.Take(16), nullptr);  // and it goes on working
}

// Blocks of mixed sizes, small and large in turn, are aligned, distinct and
// keep what is written into them.
TEST(RunMemory, BlocksAreAlignedAndDoNotOverlap) {
  RunMemory memory;
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  // The first block is a large one, so small blocks must not be cut from it.
  const size_t sizes[] = {65535, 1,   2,   3,   7,    8,     9,     15,    16,    17, 31,
                          33,    100, 255, 259, 4000, 16000, 16400, 40000, 70000, 5};
  for (int round = 0; round < 40; ++round) {
    for (size_t size : sizes) {
      auto* block = static_cast<unsigned char*>(memory.Take(size));
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(Aligned(block)) << "size " << size;
      std::memset(block, static_cast<int>(blocks.size() % 251), size);
      blocks.emplace_back(block, size);
    }
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [block, size] = blocks[i];
    const unsigned char fill = static_cast<unsigned char>(i % 251);
    for (size_t k = 0; k < size; ++k) {
      if (block[k] != fill) {
        ADD_FAILURE() << "block " << i << " of " << size << " bytes overwritten at " << k;
        break;
      }
    }
  }
}

TEST(RunMemory, CountsTheBytesItHolds) {
  RunMemory memory;
  EXPECT_EQ(memory.BytesHeld, 0u);
  memory.Take(65535);
  memory.Take(65535);
  EXPECT_GE(memory.BytesHeld, 2u * 65535);
  const size_t held = memory.BytesHeld;
  // Small blocks share chunks: a thousand of 16 bytes come nowhere near a
  // thousand separate heap blocks' worth.
  for (int i = 0; i < 1000; ++i) memory.Take(16);
  EXPECT_GE(memory.BytesHeld - held, 16000u);
  EXPECT_LE(memory.BytesHeld - held, 16000u + 2 * 65536);
}

}  // namespace
}  // namespace zol

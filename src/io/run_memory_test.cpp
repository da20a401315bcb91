#include "io/run_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/run.h"
#include "zol/zol.h"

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

constexpr char kOutOfMemory[] = "zol:  out of memory";
constexpr char kNoBuffers[] =
    "zol: There is not enough free conventional memory for zol to run.";

// Every allocation of a small run is made to fail in turn, up to the first
// number at which the run goes through: the two buffers, then the copies of
// the input's identifiers and the word table's slots. Each failure ends the
// run with its message and status 1 and writes nothing.
TEST(MemoryPolicy, EveryFailingAllocationEndsTheRunWithItsMessage) {
  const std::string input =
      "program p;\r\nvar abc: integer;\r\nbegin abc := abc + 1 end.\r\n";
  std::string normal;
  ASSERT_EQ(Format(input, {}, &normal).Status, 0);

  std::vector<uint64_t> buffer_failures;
  uint64_t fail_at = 1;
  for (; fail_at < 10000; ++fail_at) {
    std::string output;
    const Outcome outcome = FormatWithFailingAllocation(input, {}, &output, fail_at);
    if (outcome.Status == 0 && outcome.Message.empty()) {
      EXPECT_EQ(output, normal);
      break;
    }
    EXPECT_EQ(outcome.Status, 1) << "allocation " << fail_at;
    if (outcome.Message == kNoBuffers) {
      buffer_failures.push_back(fail_at);
    } else {
      EXPECT_EQ(outcome.Message, kOutOfMemory) << "allocation " << fail_at;
    }
    EXPECT_EQ(output, "") << "allocation " << fail_at;
  }
  // The standard identifiers take no memory (their word table entries and
  // first slots are made by the compiler), so the buffers come first; the
  // identifiers p and abc take at least their copies and the table's own
  // slots after.
  EXPECT_EQ(buffer_failures, (std::vector<uint64_t>{1, 2}));
  EXPECT_GE(fail_at, 6u);
  EXPECT_LT(fail_at, 10000u);
}

// What earlier flushes wrote stays written; what the buffer holds is lost.
TEST(MemoryPolicy, FailureAfterAFlushKeepsOnlyTheFlushedOutput) {
  const std::string input = "{" + std::string(70000, 'c') + "}\r\nabc\r\n";
  std::string output;
  const Outcome outcome = FormatWithFailingAllocation(input, {}, &output, 3);
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_EQ(outcome.Message, kOutOfMemory);
  EXPECT_EQ(output, input.substr(0, 65535));
}

}  // namespace
}  // namespace zol

#include "base/port.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zol {
namespace {

// Whatever the byte order, the first byte is the lowest; the plain copy and
// the byte-by-byte way agree.
TEST(Port, EightBytesLoadAndStoreWithTheFirstByteLowest) {
  const unsigned char bytes[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  EXPECT_EQ(LoadEight(bytes), 0xefcdab8967452301ull);
  EXPECT_EQ(LoadEightBytewise(bytes), 0xefcdab8967452301ull);

  unsigned char stored[8] = {};
  StoreEight(stored, 0xefcdab8967452301ull);
  EXPECT_EQ(std::memcmp(stored, bytes, 8), 0);
  unsigned char bytewise[8] = {};
  StoreEightBytewise(bytewise, 0xefcdab8967452301ull);
  EXPECT_EQ(std::memcmp(bytewise, bytes, 8), 0);
}

// The product by halves against products known by hand, and against the
// compiler's 128-bit type where it has one, on numbers whose halves carry.
TEST(Port, WideMultiplicationByHalvesIsTheFullProduct) {
  struct Case {
    uint64_t a, b, low, high;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {1, 1, 1, 0},
      {~0ull, 1, ~0ull, 0},
      {~0ull, ~0ull, 1, ~0ull - 1},
      {1ull << 32, 1ull << 32, 0, 1},
      {0xFFFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFE00000001ull, 0},
      {0x9eb7f9b9ffcafc95ull, 2, 0x3d6ff373ff95f92aull, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.b);
    const WideProduct halves = MultiplyWideByHalves(c.a, c.b);
    EXPECT_EQ(halves.Low, c.low);
    EXPECT_EQ(halves.High, c.high);
    const WideProduct wide = MultiplyWide(c.a, c.b);
    EXPECT_EQ(wide.Low, c.low);
    EXPECT_EQ(wide.High, c.high);
  }
  uint64_t x = 0x9eb7f9b9ffcafc95ull, y = 0xffd1afd7edd58ccdull;
  for (int i = 0; i < 1000; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    y ^= y << 13, y ^= y >> 7, y ^= y << 17;
    const WideProduct halves = MultiplyWideByHalves(x, y);
    EXPECT_EQ(halves.Low, x * y);
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(x) * y;
    ASSERT_EQ(halves.High, static_cast<uint64_t>(product >> 64)) << i;
#endif
  }
}

TEST(Port, MemoryForHugePagesIsUsableAndFreed) {
  for (const size_t bytes : {kHugePage, 2 * kHugePage, size_t{4096}}) {
    auto* memory = static_cast<unsigned char*>(AllocateForHugePages(bytes));
    ASSERT_NE(memory, nullptr);
    memory[0] = 1;
    memory[bytes - 1] = 2;
    std::free(memory);
  }
}

}  // namespace
}  // namespace zol

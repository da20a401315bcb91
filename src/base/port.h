// Portability: the few places where the scanner's speed rests on the
// processor, the compiler or the system, each in one place and each with a
// plain fallback that gives the same results.
//
// - SIMD. ZOL_SSE2 is 1 when the sixteen-byte scans may use SSE2 (an x86-64
//   build, unless ZOL_NO_SIMD is defined), and <emmintrin.h> is then
//   included; it is 0 otherwise. Code under `#if ZOL_SSE2` has a plain path
//   beside it that gives the same results.
// - Byte order. The eight-byte scans take eight input bytes as one number
//   whose lowest byte is the first of them: a word ends at the lowest byte
//   that is no word character, found by counting trailing zero bits
//   (std::countr_zero), and a hash piece holds a word's first character in
//   its lowest byte. LoadEight and StoreEight read and write such a number;
//   on a little-endian machine (kLittleEndian) each is one plain copy of
//   eight bytes, elsewhere the bytes are taken one by one.
// - Wide multiplication. MultiplyWide gives the full 128-bit product of two
//   64-bit numbers: by the compiler's unsigned __int128 where it has one
//   (and ZOL_NO_INT128 is not defined), by four 32-bit products elsewhere.
// - Known ranges. ZOL_ASSUME(condition) asserts a condition in checked
//   builds and, in the others, lets the compiler drop the tests that it
//   makes redundant (by __builtin_unreachable, where the compiler has it).
// - Huge pages. AllocateForHugePages (port.cpp) gives memory for a large
//   array that is read at random, aligned to kHugePage and marked for huge
//   pages where the system can, plain heap memory elsewhere.
#ifndef ZOL_BASE_PORT_H_
#define ZOL_BASE_PORT_H_

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(ZOL_NO_SIMD) && defined(__SSE2__) && defined(__x86_64__)
#define ZOL_SSE2 1
#include <emmintrin.h>
#else
#define ZOL_SSE2 0
#endif

#if defined(__GNUC__)
#define ZOL_ASSUME(condition)                  \
  do {                                         \
    assert(condition);                         \
    if (!(condition)) __builtin_unreachable(); \
  } while (0)
#else
#define ZOL_ASSUME(condition) assert(condition)
#endif

#if !defined(ZOL_NO_INT128) && defined(__SIZEOF_INT128__)
#define ZOL_INT128 1
#else
#define ZOL_INT128 0
#endif

namespace zol {

inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// The SSE2 paths take eight-byte pieces straight from a vector register,
// whose lanes lie in memory order with the first byte lowest, as LoadEight's.
static_assert(!ZOL_SSE2 || kLittleEndian);

// The eight bytes at `p` as a number whose lowest byte is p[0].
inline uint64_t LoadEightBytewise(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  uint64_t x = 0;
  for (int i = 7; i >= 0; --i) x = (x << 8) | b[i];
  return x;
}
inline uint64_t LoadEight(const void* p) {
  if constexpr (kLittleEndian) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
  } else {
    return LoadEightBytewise(p);
  }
}

// Writes `x` as eight bytes at `p`, its lowest byte first.
inline void StoreEightBytewise(void* p, uint64_t x) {
  auto* b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 8; ++i, x >>= 8) b[i] = static_cast<unsigned char>(x);
}
inline void StoreEight(void* p, uint64_t x) {
  if constexpr (kLittleEndian) {
    std::memcpy(p, &x, 8);
  } else {
    StoreEightBytewise(p, x);
  }
}

// The product of two 64-bit numbers as its low and high halves.
struct WideProduct {
  uint64_t Low;
  uint64_t High;
};

// The same product from four 32-bit products, for compilers without a
// 128-bit integer type.
constexpr WideProduct MultiplyWideByHalves(uint64_t a, uint64_t b) {
  const uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
  const uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  const uint64_t lo_lo = a_lo * b_lo;
  const uint64_t hi_lo = a_hi * b_lo;
  const uint64_t lo_hi = a_lo * b_hi;
  const uint64_t hi_hi = a_hi * b_hi;
  // The middle column: no sum here exceeds 64 bits.
  const uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFu) + lo_hi;
  return {(middle << 32) | (lo_lo & 0xFFFFFFFFu), hi_hi + (hi_lo >> 32) + (middle >> 32)};
}

constexpr WideProduct MultiplyWide(uint64_t a, uint64_t b) {
#if ZOL_INT128
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(a) * b;
  return {static_cast<uint64_t>(product), static_cast<uint64_t>(product >> 64)};
#else
  return MultiplyWideByHalves(a, b);
#endif
}

// The huge page size of the systems that have them (2 MiB on x86-64 Linux).
inline constexpr size_t kHugePage = size_t{2} << 20;

// `bytes` bytes of uninitialised memory, or null when they cannot be had;
// std::free releases them. Where the C library and the system can, they are
// aligned to kHugePage and marked as a candidate for huge pages, so that an
// array read at random across many pages costs fewer translation misses.
void* AllocateForHugePages(size_t bytes);

}  // namespace zol

#endif  // ZOL_BASE_PORT_H_

// Scanning a short word where it lies in the input block: finding its end,
// upper-casing it and hashing it in one pass, sixteen or eight bytes at a
// time.
//
// Calling rules: `from` is on a word's first character and at least
// `end - from` bytes are readable; `upper` has room for kShortWord + 16
// bytes, the first sixteen of them zero. ScanShortWord returns the word's
// length, with its upper-case form in `upper` (zero-padded to sixteen bytes
// and to a multiple of eight) and its WordHash in `*hash`; it returns 0
// when the word does not end within kShortWord characters or runs too close
// to `end` to read eight bytes at a time, and the caller then takes the word
// the long way.
#ifndef ZOL_FORMATTER_WORD_SCAN_H_
#define ZOL_FORMATTER_WORD_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/port.h"
#include "dictionary/word_table.h"
#include "formatter/char_classes.h"

namespace zol {

// Words up to this length take the short path.
inline constexpr size_t kShortWord = 64;
static_assert(kShortWord % 8 == 0);

inline size_t ScanShortWord(const uint8_t* from, const uint8_t* end, char* upper,
                            uint32_t* hash) {
#if ZOL_SSE2
  // Most words are shorter than sixteen characters: one load tests them all.
  if (end - from >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // x lies in [lo, lo + count) exactly when x - (lo + 128), taken as a
    // signed byte, is below count - 128; bytes from 128 up never do.
    auto in_range = [](__m128i x, int lo, int count) {
      return _mm_cmplt_epi8(_mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo + 128))),
                            _mm_set1_epi8(static_cast<char>(count - 128)));
    };
    const __m128i lower = in_range(v, 'a', 26);
    const __m128i letter = _mm_or_si128(lower, in_range(v, 'A', 26));
    const __m128i word = _mm_or_si128(_mm_or_si128(letter, in_range(v, '0', 10)),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFFu;
    if (stop != 0) {
      const size_t n = static_cast<size_t>(std::countr_zero(stop));
      const __m128i index =
          _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
      const __m128i kept = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(n)));
      const __m128i up =
          _mm_and_si128(_mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20))), kept);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(upper), up);
      // A word of up to eight characters has a zero second piece.
      const uint64_t first = static_cast<uint64_t>(_mm_cvtsi128_si64(up));
      const uint64_t second =
          static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(up, up)));
      *hash = HashFinish(HashPair(kHashStart, first, second), n);
      return n;
    }
  }
#endif
  // Eight characters at a time; every second piece completes a pair.
  uint64_t h = kHashStart;
  uint64_t first = 0;
  bool open = false;  // `first` waits for the second piece of its pair
  size_t n = 0;
  for (;;) {
    if (n == kShortWord || end - (from + n) < 8) return 0;
    uint64_t eight = LoadEight(from + n);
    const uint64_t stop = NonWordBytes(eight);
    // Eight when no byte stops the word (countr_zero(0) is 64).
    const unsigned kept = static_cast<unsigned>(std::countr_zero(stop)) / 8;
    if (kept > 0) {
      if (kept < 8) eight &= ~uint64_t{0} >> (64 - 8 * kept);
      eight = UpperCaseEight(eight);
      StoreEight(upper + n, eight);
      if (!open) {
        first = eight;
      } else {
        h = HashPair(h, first, eight);
      }
      open = !open;
      n += kept;
    }
    if (stop != 0) {
      // A last piece that opened a pair ends it with a zero piece.
      if (open) h = HashPair(h, first, 0);
      *hash = HashFinish(h, n);
      return n;
    }
  }
}

}  // namespace zol

#endif  // ZOL_FORMATTER_WORD_SCAN_H_

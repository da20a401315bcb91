// Scanning a short word where it lies in the input block: finding its end,
// upper-casing it and hashing it in one pass, sixteen or eight bytes at a
// time.
//
// Calling rules: `from` is on a word's first character and at least
// `end - from` bytes are readable; `upper` has room for kShortWord + 16
// bytes. ScanShortWord returns the word's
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
#include <cstring>

#include "base/port.h"
#include "dictionary/word_table.h"
#include "formatter/char_classes.h"

namespace zol {

// Words up to this length take the short path.
inline constexpr size_t kShortWord = 64;
static_assert(kShortWord % 8 == 0);

// The eight-byte way, from the word's first n characters, already hashed
// into `h` (n a multiple of sixteen): eight characters at a time, every
// second piece completing a pair.
inline size_t ScanEightAtATime(const uint8_t* from, const uint8_t* end, char* upper,
                               uint32_t* hash, uint64_t h, size_t n) {
  uint64_t first = 0;
  bool open = false;  // `first` waits for the second piece of its pair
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
      *hash = HashFinish(h);
      return n;
    }
  }
}

#if ZOL_SSE2
// Sixteen input bytes, tested as word characters.
struct SixteenBytes {
  // Bit i is set where byte i is not a word character.
  unsigned Stop;
  // The bytes upper-cased where they are word characters.
  __m128i Upper;
};

inline SixteenBytes ScanSixteen(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  auto bytes = [](int c) { return _mm_set1_epi8(static_cast<char>(c)); };
  // Each test gives a byte that is zero exactly where the input byte
  // passes: its distance into the range less the range's span, subtracted
  // without going below zero (x ^ '_' for the single "_").
  // Letters: setting bit 5 takes A to Z onto a to z and no other byte
  // there (@ [ \ ] ^ go to ` { | } ~). The distance is counted down from
  // z: 'z' - (v | 0x20) is ('z' + 1) + (~v & ~0x20).
  const __m128i letter_off = _mm_subs_epu8(
      _mm_add_epi8(_mm_andnot_si128(v, bytes(0xDF)), bytes('z' + 1)), bytes(25));
  const __m128i digit_off = _mm_subs_epu8(_mm_sub_epi8(v, bytes('0')), bytes(9));
  const __m128i underscore_off = _mm_xor_si128(v, bytes('_'));
  // Zero where any test passes; adding 0x7F (up to 0xFF) sets bit 7 on the
  // other bytes only.
  const __m128i off = _mm_min_epu8(_mm_min_epu8(letter_off, digit_off), underscore_off);
  const __m128i non_word = _mm_adds_epu8(off, bytes(0x7F));
  // Counted down from z, digits lie 40 to 49 beyond the letters and "_"
  // 226: adding 0xDF (up to 0xFF) to letter_off gives 0xDF on letters,
  // which clears bit 5 and so upper-cases a to z, and 0xFF on the other
  // word characters.
  const __m128i case_mask = _mm_adds_epu8(letter_off, bytes(0xDF));
  return {static_cast<unsigned>(_mm_movemask_epi8(non_word)),
          _mm_and_si128(v, case_mask)};
}

// Sixteen bytes of ones, then sixteen of zeros: the sixteen from 16 - count
// on keep the first `count` bytes of a piece.
alignas(32) inline constexpr uint8_t kFirstBytesMasks[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The first `count` bytes of x (below sixteen), the others zero.
inline __m128i FirstBytes(__m128i x, unsigned count) {
  const __m128i mask =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytesMasks + 16 - count));
  return _mm_and_si128(x, mask);
}

// Stores the sixteen characters at upper + n and hashes them as a pair.
inline uint64_t StoreAndHashSixteen(__m128i up, char* upper, size_t n, uint64_t h) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(upper + n), up);
  return HashPair(h, static_cast<uint64_t>(_mm_cvtsi128_si64(up)),
                  static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(up, up))));
}

// A word's length and WordHash, or a length of 0 for a word declined.
struct ScannedWord {
  size_t Length;
  uint32_t Hash;
};

// A word whose first n characters are taken, hashed into `h` (n is 0 or
// 16): sixteen at a time while the block holds them, then the eight-byte
// way. Kept out of the caller's loop, as few words are this long or this
// close to the block's end; the hash comes back in the result so that the
// caller's stays in a register.
[[gnu::noinline]] inline ScannedWord ScanRest(const uint8_t* from, const uint8_t* end,
                                              char* upper, uint64_t h, size_t n) {
  // The eight-byte way leaves the second eight of a short word unwritten.
  if (n == 0) std::memset(upper, 0, 16);
  // A word that ends right after a full sixteen is left to the eight-byte
  // way, which adds no pair for it.
  while (n < kShortWord && end - (from + n) >= 16 && (kCharClass[from[n]] & kWordChar)) {
    const SixteenBytes s = ScanSixteen(from + n);
    if (s.Stop != 0) {
      const unsigned count = static_cast<unsigned>(std::countr_zero(s.Stop));
      h = StoreAndHashSixteen(FirstBytes(s.Upper, count), upper, n, h);
      n += count;
      return {n, HashFinish(h)};
    }
    h = StoreAndHashSixteen(s.Upper, upper, n, h);
    n += 16;
  }
  uint32_t hash = 0;
  n = ScanEightAtATime(from, end, upper, &hash, h, n);
  return {n, hash};
}
#endif

inline size_t ScanShortWord(const uint8_t* from, const uint8_t* end, char* upper,
                            uint32_t* hash) {
#if ZOL_SSE2
  // Most words are shorter than sixteen characters: one load tests them all.
  if (end - from >= 16) {
    const SixteenBytes s = ScanSixteen(from);
    if (s.Stop == 0) {
      const ScannedWord word = ScanRest(
          from, end, upper, StoreAndHashSixteen(s.Upper, upper, 0, kHashStart), 16);
      *hash = word.Hash;
      return word.Length;
    }
    const unsigned n = static_cast<unsigned>(std::countr_zero(s.Stop));
    // A word of up to eight characters has a zero second piece.
    *hash = HashFinish(StoreAndHashSixteen(FirstBytes(s.Upper, n), upper, 0, kHashStart));
    return n;
  }
  const ScannedWord word = ScanRest(from, end, upper, kHashStart, 0);
  *hash = word.Hash;
  return word.Length;
#else
  std::memset(upper, 0, 16);  // the second eight of a short word stay zero
  return ScanEightAtATime(from, end, upper, hash, kHashStart, 0);
#endif
}

}  // namespace zol

#endif  // ZOL_FORMATTER_WORD_SCAN_H_

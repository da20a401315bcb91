// Character classes the scanner tests on every byte, as one table lookup.
#ifndef ZOL_FORMATTER_CHAR_CLASSES_H_
#define ZOL_FORMATTER_CHAR_CLASSES_H_

#include <array>
#include <cstdint>

#include "base/ascii.h"
#include "formatter/spacing.h"

namespace zol {

inline constexpr uint8_t kWordStart = 1;  // a letter or "_": begins a word
inline constexpr uint8_t kWordChar = 2;   // a letter, digit or "_": goes on with one
// Taken by the main loop's single-character case: neither a word start nor
// one of ; ' { ( which open cases of their own.
inline constexpr uint8_t kPlain = 4;
// The same in the Free Pascal dialect, where "/" is a case of its own: it
// may begin a "//" comment.
inline constexpr uint8_t kPlainFreePascal = 8;
// A character after which a word gets a space: the column of the spacing
// rule for a word's first character, which both dialects space alike and as
// a letter, kept here so that the word path finds it in the table it
// already reads.
inline constexpr uint8_t kSpacedBeforeWord = 16;
// A line blank (IsLineBlank): skipped where a line starts.
inline constexpr uint8_t kLineBlank = 32;

inline constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    const bool opens_case = c == ';' || c == '\'' || c == '{' || c == '(';
    const bool plain = !letter && !opens_case;
    table[c] = static_cast<uint8_t>(
        (letter ? kWordStart : 0) | (letter || digit ? kWordChar : 0) |
        (plain ? kPlain : 0) | (plain && c != '/' ? kPlainFreePascal : 0) |
        (SpaceRule(static_cast<uint8_t>(c), 'A') ? kSpacedBeforeWord : 0) |
        (IsLineBlank(static_cast<uint8_t>(c)) ? kLineBlank : 0));
  }
  return table;
}();

// For eight input bytes, bit 7 of each byte of the result is set where the
// byte is not a word character (a letter, digit or "_"). Each byte is
// tested on its own: the sums below never carry out of a byte.
inline uint64_t NonWordBytes(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = kOnes * 0x80;
  const uint64_t low = (x & ~kHigh) | kHigh;  // seven bits, bit 7 set
  // Bit 7 of AtLeast(c) is set where the low seven bits are at least c.
  auto at_least = [low](uint64_t c) { return (low - kOnes * c) & kHigh; };
  const uint64_t folded = low | (kOnes * 0x20);  // A to Z become a to z
  const uint64_t letter =
      ((folded - kOnes * 'a') & kHigh) & ~((folded - kOnes * ('z' + 1)) & kHigh);
  const uint64_t digit = at_least('0') & ~at_least('9' + 1);
  const uint64_t underscore = ~((low ^ (kOnes * '_')) - kOnes) & kHigh;
  const uint64_t word = (letter | digit | underscore) & ~(x & kHigh);
  return ~word & kHigh;
}

}  // namespace zol

#endif  // ZOL_FORMATTER_CHAR_CLASSES_H_

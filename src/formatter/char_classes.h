// Character classes the scanner tests on every byte, as one table lookup.
#ifndef ZOL_FORMATTER_CHAR_CLASSES_H_
#define ZOL_FORMATTER_CHAR_CLASSES_H_

#include <array>
#include <cstdint>

namespace zol {

inline constexpr uint8_t kWordStart = 1;  // a letter or "_": begins a word
inline constexpr uint8_t kWordChar = 2;   // a letter, digit or "_": goes on with one
// Taken by the main loop's single-character case: neither a word start nor
// one of ; ' { ( which open cases of their own.
inline constexpr uint8_t kPlain = 4;

inline constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    const bool opens_case = c == ';' || c == '\'' || c == '{' || c == '(';
    table[c] = static_cast<uint8_t>((letter ? kWordStart : 0) |
                                    (letter || digit ? kWordChar : 0) |
                                    (!letter && !opens_case ? kPlain : 0));
  }
  return table;
}();

}  // namespace zol

#endif  // ZOL_FORMATTER_CHAR_CLASSES_H_

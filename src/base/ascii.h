// The characters zol gives a meaning to, and the one way it upper-cases.
//
// Characters are 8-bit bytes compared as unsigned values. Upper-casing maps
// the 26 letters a to z to A to Z and leaves every other code unchanged, so
// a word keeps its length and every byte from 128 up stays as it is. A blank
// is a code from 0 to 32 (space, TAB, CR, LF and the other control
// characters); a line blank is a blank other than CR and LF.
#ifndef ZOL_BASE_ASCII_H_
#define ZOL_BASE_ASCII_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zol {

inline constexpr uint8_t kCr = 13;
inline constexpr uint8_t kLf = 10;
inline constexpr uint8_t kSpace = 32;  // the highest blank

constexpr bool IsBlank(uint8_t c) {
  return c <= kSpace;
}
constexpr bool IsLineBlank(uint8_t c) {
  return c <= kSpace && c != kCr && c != kLf;
}

constexpr uint8_t UpperCase(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
}
constexpr char UpperCase(char c) {
  return static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
}

inline void UpperCaseInPlace(std::string& text) {
  for (char& c : text) c = UpperCase(c);
}
inline std::string UpperCased(std::string_view text) {
  std::string upper(text);
  UpperCaseInPlace(upper);
  return upper;
}

}  // namespace zol

#endif  // ZOL_BASE_ASCII_H_

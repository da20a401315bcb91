#include "formatter/word_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/port.h"
#include "dictionary/word_table.h"
#include "formatter/char_classes.h"

namespace zol {
namespace {

// A word of `length` characters in mixed case, with letters, digits and "_".
std::string MixedWord(size_t length) {
  static constexpr std::string_view kChars = "aB3_zY9mQ0x";
  std::string word;
  for (size_t i = 0; i < length; ++i) word += kChars[(i * 7 + length) % kChars.size()];
  word[0] = 'k';  // a word starts with a letter
  return word;
}

std::string UpperCased(std::string word) {
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return word;
}

// Every length a short word can have, each with the input ending at several
// distances after it, so that both the sixteen-byte and the eight-byte way
// are taken: the length, upper case and hash agree with WordHash, or the
// word is declined exactly where it must be.
TEST(WordScan, AgreesWithWordHashOrDeclines) {
  for (size_t length = 1; length <= kShortWord + 1; ++length) {
    for (size_t after = 1; after <= 24; ++after) {
      const std::string word = MixedWord(length);
      std::string input = word + std::string(after, ' ');
      const auto* from = reinterpret_cast<const uint8_t*>(input.data());
      // None of the bytes come zeroed: the padding must be written.
      alignas(16) char upper[kShortWord + 16];
      std::memset(upper, 'x', sizeof upper);
      uint32_t hash = 0;
      const size_t n = ScanShortWord(from, from + input.size(), upper, &hash);
      SCOPED_TRACE(word + " with " + std::to_string(after) + " blanks after it");
      // Declined only when too long, or when the eight-byte way would read
      // past the end.
      bool taken = length < kShortWord && (length / 8) * 8 + 8 <= input.size();
#if ZOL_SSE2
      taken = taken || (length < 16 && input.size() >= 16);
#endif
      if (!taken) {
        EXPECT_EQ(n, 0u);
        continue;
      }
      ASSERT_EQ(n, length);
      const std::string expected = UpperCased(word);
      EXPECT_EQ(std::string_view(upper, n), expected);
      EXPECT_EQ(hash, WordHash(expected));
      const size_t padded = std::max<size_t>(16, (n + 7) / 8 * 8);
      for (size_t i = n; i < padded; ++i) EXPECT_EQ(upper[i], 0) << i;
    }
  }
}

TEST(WordScan, StopsAtEveryNonWordCharacter) {
  for (int c = 0; c < 256; ++c) {
    const bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_';
    for (const size_t length : {size_t{3}, size_t{11}, size_t{20}}) {
      std::string input = MixedWord(length) + static_cast<char>(c) + std::string(30, ' ');
      const auto* from = reinterpret_cast<const uint8_t*>(input.data());
      alignas(16) char upper[kShortWord + 16] = {};
      uint32_t hash = 0;
      const size_t n = ScanShortWord(from, from + input.size(), upper, &hash);
      EXPECT_EQ(n, word_char ? length + 1 : length) << c << " after " << length;
    }
  }
}

// Every byte value in every place of the sixteen-byte block and of the
// eight-byte pieces after it: it goes on with the word exactly when the
// character table calls it a word character, and is then upper-cased.
TEST(WordScan, ClassifiesEveryByteLikeTheCharacterTable) {
  for (int c = 0; c < 256; ++c) {
    const bool word_char = (kCharClass[c] & kWordChar) != 0;
    for (size_t place = 1; place < 32; ++place) {
      const std::string word = MixedWord(place) + static_cast<char>(c);
      std::string input = word + std::string(40, ' ');
      const auto* from = reinterpret_cast<const uint8_t*>(input.data());
      alignas(16) char upper[kShortWord + 16] = {};
      uint32_t hash = 0;
      const size_t n = ScanShortWord(from, from + input.size(), upper, &hash);
      SCOPED_TRACE("byte " + std::to_string(c) + " after " + std::to_string(place));
      if (!word_char) {
        EXPECT_EQ(n, place);
        continue;
      }
      ASSERT_EQ(n, place + 1);
      EXPECT_EQ(std::string_view(upper, n), UpperCased(word));
      EXPECT_EQ(hash, WordHash(UpperCased(word)));
    }
  }
}

}  // namespace
}  // namespace zol

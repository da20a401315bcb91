/*
 * Runs TextWidth over a table of named byte strings and compares each result with the width
 * expected for it.
 */
#include "layout/text_width.h"

#include <gtest/gtest.h>

namespace zol {
namespace {

TEST(TextWidth, CountsCharactersWideOnesTwiceAndStrayBytesOnce) {
  const struct {
    const char* Name;
    // A hex escape takes in every hex digit after it, so "\x80" must end its literal before the
    // letter a.
    std::string_view Text;
    size_t Width;
  } cases[] = {
      {"ASCII, a tab one column", "a :=\t'b';", 9},
      {"two-, three- and four-byte characters",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e", 8},
      {"CJK ideographs and fullwidth forms", "\xe6\xbc\xa2\xe5\xad\x97\xef\xbc\xa1", 6},
      {"Hangul syllables and an emoji", "\xea\xb0\x80 \xf0\x9f\x98\x80", 5},
      {"a lone continuation byte, a cut character, an overlong form",
       "\x80"
       "a\xe6\xbc"
       "\xc0\xaf",
       6},
      {"a surrogate written as UTF-8 is three stray bytes", "\xed\xa0\x80", 3},
  };
  // The row's name is printed on failure, and later rows still run.
  for (const auto& c : cases) EXPECT_EQ(TextWidth(c.Text), c.Width) << c.Name;
}

}  // namespace
}  // namespace zol

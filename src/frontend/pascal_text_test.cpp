/*
 * Checks the exact words given for refused bytes, and the empty answer for bytes that may be text.
 */
#include "frontend/pascal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::frontend {
namespace {

using namespace std::string_literals;

TEST(NotPascalText, NamesMarksAndNulBytes) {
  const struct {
    // A std::string built with the s suffix keeps the NULs inside a literal; built from a plain
    // literal it would end at the first one, and these cases would lose their point.
    std::string Bytes;
    const char* Words;
  } cases[] = {
      {"\xFF\xFE"s + "p\0r\0"s, "not Pascal text: UTF-16 LE"},
      {"\xFE\xFF"s + "\0p\0r"s, "not Pascal text: UTF-16 BE"},
      {"\xFF\xFE\0\0"s + "p\0\0\0"s, "not Pascal text: UTF-32 LE"},
      {"\0\0\xFE\xFF"s + "\0\0\0p"s, "not Pascal text: UTF-32 BE"},
      // The mark of UTF-16 LE alone, then text: no NUL to make it UTF-32.
      {"\xFF\xFE"s, "not Pascal text: UTF-16 LE"},
      {"\xFF\xFE\0"s, "not Pascal text: UTF-16 LE"},
      {"begin\0end."s, "not Pascal text: a NUL byte at offset 5"},
      {"\0"s, "not Pascal text: a NUL byte at offset 0"},
      {"p\0r\0o\0"s, "not Pascal text: a NUL byte at offset 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(NotPascalText(c.Bytes), c.Words) << c.Words;
}

// Bytes above 7F are no reason to refuse: the UTF-8 mark EF BB BF is not in the table, and a lone
// FE matches only half of FE FF.
TEST(NotPascalText, TakesTextInAnyByteEncoding) {
  const std::string texts[] = {
      "",
      "begin end.\n",
      "\xEF\xBB\xBF{ UTF-8 with its mark } begin end.\r\n",
      "{ Latin-1 \xE9\xFF\xFE } begin end.",  // FF FE inside, not at the start
      "\xFE{ a lone FE }",
  };
  for (const std::string& text : texts) EXPECT_EQ(NotPascalText(text), "") << text;
}

}  // namespace
}  // namespace zol::frontend

#include "zol-lsp/json_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::lsp {
namespace {

TEST(NestsDeeperThan, CountsOnlyTheBracketsOutsideStrings) {
  struct Case {
    std::string Text;
    size_t Limit;
    bool Deeper;
  };
  const Case cases[] = {
      {"", 0, false},
      {"7", 0, false},
      {"[]", 0, true},
      {"[]", 1, false},
      {"[[],{},[]]", 1, true},
      {"[[],{},[]]", 2, false},
      {R"({"a":{"b":[1]}})", 2, true},
      {R"({"a":{"b":[1]}})", 3, false},
      // Brackets inside strings, with escaped quotes and backslashes.
      {R"(["[[[{{{"])", 1, false},
      {R"(["\"[[[", "\\", "]]]"])", 1, false},
      {R"(["\\"], [[1]])", 2, false},  // the string ends after its escaped backslash
      {R"(["\\"], [[1]])", 1, true},
      // Closing brackets do not take the count below the outermost level.
      {"]]]][[", 1, true},
      {"]]]][[", 2, false},
      // An open string at the end hides what follows it.
      {R"(["abc\)", 0, true},
      {R"([")", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NestsDeeperThan(c.Text, c.Limit), c.Deeper) << c.Text << " " << c.Limit;
  }
}

}  // namespace
}  // namespace zol::lsp

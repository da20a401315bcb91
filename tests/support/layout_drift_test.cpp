#include "support/layout_drift.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/pascal_tokens.h"
#include "zol/zol.h"

namespace zol_test {
namespace {

// The drift of `output` against `input`, as "check line:column" pieces.
std::vector<std::string> Drift(std::string_view input, std::string_view output) {
  const PascalTokens in = Tokenize(input);
  const PascalTokens out = Tokenize(output);
  std::vector<size_t> matches;
  EXPECT_EQ(FirstTokenDifference(in, out, zol::KeywordCase::Keep, &matches), "");
  std::vector<std::string> found;
  for (const DriftPlace& place : LayoutDrift(in, out, matches)) {
    found.push_back(place.Check + " " + std::to_string(place.Line) + ":" +
                    std::to_string(place.Column));
  }
  return found;
}

using Places = std::vector<std::string>;

constexpr std::string_view kUnit =
    "unit u;\n"
    "interface\n"
    "procedure P;\n"
    "implementation\n"
    "procedure Q; forward;\n"
    "type\n"
    "  T = class\n"
    "    procedure M;\n"
    "  end;\n"
    "procedure T.M;\n"
    "  procedure Inner;\n"
    "  begin\n"
    "  end;\n"
    "begin\n"
    "  case X of\n"
    "    1: repeat until True;\n"
    "  end;\n"
    "end;\n"
    "{$ifdef A}\n"
    "procedure P;\n"
    "begin\n"
    "{$else}\n"
    "procedure P; inline;\n"
    "begin\n"
    "{$endif}\n"
    "end;\n"
    "procedure Q;\n"
    "begin\n"
    "end;\n"
    "end.\n";

// The layout's own output of a unit in its style drifts nowhere; nested
// routines, method declarations, a forward declaration and the branches of
// a conditional are read as the structure says.
TEST(LayoutDrift, NoneWhereTheLevelsAreRight) {
  EXPECT_EQ(Drift(kUnit, kUnit), Places{});
}

TEST(LayoutDrift, FindsAnIndentedHeadingOrFinalEnd) {
  std::string output(kUnit);
  output.replace(output.find("procedure Q;\nbegin"), 0, "  ");
  output.replace(output.rfind("end."), 0, "  ");
  // A heading of the interface part is not a heading of the unit's own
  // level; nor is a nested routine or a method declaration indented more.
  output.replace(output.find("procedure P;"), 0, "  ");
  output.replace(output.find("  procedure Inner;"), 0, "  ");
  output.replace(output.find("    procedure M;"), 0, "  ");
  EXPECT_EQ(Drift(kUnit, output), (Places{"end 30:2", "heading 27:2"}));
}

// Outside a unit (a program, an include file) headings are checked from the
// start; a line that starts with a directive counts from its start.
TEST(LayoutDrift, ChecksEveryHeadingOfAFragment) {
  const std::string_view input =
      "{$ifdef fpc}generic{$endif} procedure A<T>;\nbegin\nend;\nprocedure B;\n";
  EXPECT_EQ(Drift(input, input), Places{});
  EXPECT_EQ(Drift(input,
                  " {$ifdef fpc}generic{$endif} procedure A<T>;\nbegin\nend;\n"
                  "  procedure B;\n"),
            (Places{"heading 1:13", "heading 4:2"}));
}

}  // namespace
}  // namespace zol_test

#include "engine/token_pairs.h"

#include <gtest/gtest.h>

#include <string>

namespace zol {
namespace {

// The pairs in short: "old>new" each, "|" after them when the pairing is
// complete.
std::string Shown(std::string_view input, std::string_view formatted,
                  const TokenPairing& pairing) {
  std::string shown;
  for (const TokenPair& p : pairing.Pairs) {
    shown += std::string(input.substr(p.OldStart, p.OldEnd - p.OldStart)) + ">" +
             std::string(formatted.substr(p.NewStart, p.NewEnd - p.NewStart)) + " ";
  }
  if (pairing.Complete) shown += "|";
  return shown;
}

TEST(TokenPairs, PairWhatTheLayoutsMayChangeAndStopAtAnythingElse) {
  Options layout;
  layout.Style = LayoutStyle::ObjectPascal;
  Options classic;
  Options dropping = classic;
  dropping.EmitBraceComments = false;
  dropping.SubstituteFrom = "foo";
  dropping.SubstituteToAsWritten = "A.b";
  struct Case {
    const char* Input;
    const char* Formatted;
    const Options& Settings;
    const char* Pairs;
  };
  const Case cases[] = {
      {"Begin x:=1 END", "begin\n  x := 1\nend", layout,
       "Begin>begin x>x :=>:= 1>1 END>end |"},
      {"s:='A b'", "s := 'A b'", layout, "s>s :=>:= 'A b'>'A b' |"},
      // A string is copied as it is: another case is another token.
      {"s:='A b'", "s := 'a b'", layout, "s>s :=>:= "},
      {"#$0d'a'#$0a", "#$0D'a'#$0A", classic, "#$0d'a'#$0a>#$0D'a'#$0A |"},
      {"#$0d'a'", "#$0d'A'", classic, ""},
      {"{a\nb}x", "{a\r\nb}\r\nx", layout, "{a\nb}>{a\r\nb} x>x |"},
      // Dropped or lost: a token the layout keeps stops the walk.
      {"{c} x y", "x y", layout, ""},
      {"x y z", "x z", layout, "x>x "},
      {"x y", "x y z", layout, "x>x y>y "},
      // -b drops brace comments but not (* *); -s writes its substitute,
      // here three tokens.
      {"{c} foo (*d*) {$I x} y", "A.b (*d*) y", dropping, "foo>A.b (*d*)>(*d*) y>y |"},
      {"foo (*d*)", "A.b", dropping, "foo>A.b "},
      {"foo.x", "A.bx", dropping, ""},
      {"{c} x", "{c} x", classic, "{c}>{c} x>x |"},
      {"", "", classic, "|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.Input, c.Formatted, PairTokens(c.Input, c.Formatted, c.Settings)),
              c.Pairs)
        << c.Input << " as " << c.Formatted;
  }
}

}  // namespace
}  // namespace zol

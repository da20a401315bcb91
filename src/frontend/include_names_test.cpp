/*
 * Runs short Pascal texts through AppendIncludeNames and compares the names it appends with the
 * expected ones. One table holds forms that must give names, the other look-alikes that must give
 * none, and a last text checks that the scan picks up again after what it skips.
 */
#include "frontend/include_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol::frontend {
namespace {

using Names = std::vector<std::string>;

TEST(AppendIncludeNames, TakesEveryFormOfTheIncludeDirective) {
  const struct {
    const char* Text;
    Names Found;
  } cases[] = {
      {"{$I a.inc}", {"a.inc"}},
      {"{$i a}", {"a"}},
      {"{$INCLUDE sub/b.inc}", {"sub/b.inc"}},
      {"{$Include   c.inc   }", {"c.inc"}},
      {"(*$I d.inc*)", {"d.inc"}},
      {"(*$include e *)", {"e"}},
      {"{$I 'my file.inc'}", {"my file.inc"}},
      {"{$I ..\\inc\\f.inc}", {"..\\inc\\f.inc"}},
      {"unit u; {$I a.inc} begin {$I b.inc} end.", {"a.inc", "b.inc"}},
      // An unclosed directive at the end of the text still names its file.
      {"{$I last.inc", {"last.inc"}},
  };
  for (const auto& c : cases) {
    // AppendIncludeNames adds to the vector it is given, so each case starts with an empty one.
    Names found;
    AppendIncludeNames(c.Text, &found);
    EXPECT_EQ(found, c.Found) << c.Text;
  }
}

TEST(AppendIncludeNames, SkipsWhatOnlyLooksLikeAnInclude) {
  // Similar texts fail at different checks: in `{$I+}` the sign straight after the word makes a
  // switch, while in `{$I +}` the blank is passed first and the name is refused for its leading
  // sign.
  const char* const texts[] = {
      "{$I+}",
      "{$I-}",
      "{$i-,R+}",
      "{$I +}",
      "{$IFDEF X}{$IFNDEF Y}{$IF defined(Z)}{$INLINE ON}{$IOCHECKS OFF}",
      "{$I %DATE%}",
      "{$INCLUDE %FPCVERSION%}",
      "{$I}",
      "{$I 'unclosed}",
      "{ $I a.inc } (* I b.inc *) {I c.inc}",
      "s := '{$I a.inc}';",
      "s := 'it''s {$I a.inc}';",
      "// {$I a.inc}",
      "{ a comment holding (*$I a.inc*) }",
      "(* a comment holding {$I a.inc} *)",
      "#include \".\\String.Utils.inc\"\n#ifndef X\n",
  };
  for (const char* text : texts) {
    Names found;
    AppendIncludeNames(text, &found);
    EXPECT_EQ(found, Names{}) << text;
  }
  // Past a string or a comment, the scan goes on.
  Names found;
  // The string ends at its second quote, the `//` comment at the line feed and `{ }` at its
  // bracket, which leaves only the last directive to be read.
  AppendIncludeNames("s := 'x'; // {$I no}\n{ } {$I yes.inc}", &found);
  EXPECT_EQ(found, Names{"yes.inc"});
}

}  // namespace
}  // namespace zol::frontend

#include "support/content_oracle.h"

#include <gtest/gtest.h>

#include <string>

#include "zol/zol.h"

namespace zol_test {
namespace {

zol::Options Dropping(bool brace, bool paren) {
  zol::Options options;
  options.EmitBraceComments = !brace;
  options.EmitParenComments = !paren;
  return options;
}

TEST(ContentOracle, ContentIsTheTextWithoutBlanksInUpperCase) {
  EXPECT_EQ(Content(std::string("a b\t\r\n\x01\0c", 9) + "_1{x}\xe9\x7f"),
            "ABC_1{X}\xe9\x7f");
  EXPECT_EQ(Content(" \r\n"), "");
}

// Comments are read as the formatter reads them: a literal hides a comment
// opener, "(*)" does not close, and each kind ignores the other's closer.
TEST(ContentOracle, KeptTextDropsTheCommentsTheOptionsDrop) {
  EXPECT_EQ(KeptText("a{b}c(*d*)e'{f}'(g)", Dropping(true, true)), "ace'{f}'(g)");
  EXPECT_EQ(KeptText("a(*)b*)c(**)d(*", Dropping(false, true)), "acd");
  EXPECT_EQ(KeptText("a{b(*c}d*)e", Dropping(true, false)), "ad*)e");
  EXPECT_EQ(KeptText("a(*{*)b}c", Dropping(false, true)), "ab}c");
  EXPECT_EQ(KeptText("a{b}c(*d*)e", {}), "a{b}c(*d*)e");
  EXPECT_EQ(KeptText("x'{y", Dropping(true, true)), "x'{y");
}

// -s replaces whole words in any letter case, never inside a longer word,
// a literal or a comment.
TEST(ContentOracle, KeptTextReplacesTheSubstitutedWord) {
  zol::Options options;
  options.SubstituteFrom = "old";
  options.SubstituteToAsWritten = "New";
  EXPECT_EQ(KeptText("OLD:=old1+_old+Old;'old'{old}(*old*)2old", options),
            "New:=old1+_old+New;'old'{old}(*old*)2New");
}

}  // namespace
}  // namespace zol_test

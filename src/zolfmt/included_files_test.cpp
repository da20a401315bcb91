/*
 * Checks that an include's name and a walked path reduce to the same upper-case key, using a table
 * of including file, written name and expected keys. The paths are handled as text, so none of
 * them has to exist.
 */
#include "zolfmt/included_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol::zolfmt {
namespace {

using Keys = std::vector<std::string>;

TEST(IncludeKeys, ResolvesAgainstTheIncludingFilesFolder) {
  const struct {
    const char* Including;
    const char* Name;
    // Order counts, as the vectors are compared element by element: the name as written, then the
    // one with `.INC`.
    Keys Found;
  } cases[] = {
      {"src/main.pas", "defs.inc", {"SRC/DEFS.INC"}},
      {"src/main.pas", "Defs.INC", {"SRC/DEFS.INC"}},
      {"src/main.pas", "defs", {"SRC/DEFS", "SRC/DEFS.INC"}},
      {"src/main.pas", "String.Utils", {"SRC/STRING.UTILS", "SRC/STRING.UTILS.INC"}},
      {"./src/main.pas", "../inc/a.inc", {"INC/A.INC"}},
      {"src/main.pas", "..\\inc\\a.inc", {"INC/A.INC"}},
      {"src/main.pas", ".\\sub\\b.inc", {"SRC/SUB/B.INC"}},
      {"main.pas", "my file.inc", {"MY FILE.INC"}},
      {"src/main.pas", "/opt/inc/c.inc", {"/OPT/INC/C.INC"}},
      {"/home/p/src/main.pas", "c.inc", {"/HOME/P/SRC/C.INC"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IncludeKeys(c.Including, c.Name), c.Found) << c.Including << " " << c.Name;
  }
  // The walk's names meet them however the folder was given.
  EXPECT_EQ(PathKey("./src/Defs.inc"), "SRC/DEFS.INC");
  // The doubled slash collapses and `sub/..` cancels out.
  EXPECT_EQ(PathKey("src//sub/../defs.inc"), "SRC/DEFS.INC");
}

}  // namespace
}  // namespace zol::zolfmt

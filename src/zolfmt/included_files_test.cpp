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
    Keys Found;
  } cases[] = {
      {"src/main.pas", "defs.inc", {"src/defs.inc"}},
      {"src/main.pas", "Defs.INC", {"src/defs.inc"}},
      {"src/main.pas", "defs", {"src/defs", "src/defs.inc"}},
      {"src/main.pas", "String.Utils", {"src/string.utils", "src/string.utils.inc"}},
      {"./src/main.pas", "../inc/a.inc", {"inc/a.inc"}},
      {"src/main.pas", "..\\inc\\a.inc", {"inc/a.inc"}},
      {"src/main.pas", ".\\sub\\b.inc", {"src/sub/b.inc"}},
      {"main.pas", "my file.inc", {"my file.inc"}},
      {"src/main.pas", "/opt/inc/c.inc", {"/opt/inc/c.inc"}},
      {"/home/p/src/main.pas", "c.inc", {"/home/p/src/c.inc"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IncludeKeys(c.Including, c.Name), c.Found) << c.Including << " " << c.Name;
  }
  // The walk's names meet them however the folder was given.
  EXPECT_EQ(PathKey("./src/Defs.inc"), "src/defs.inc");
  EXPECT_EQ(PathKey("src//sub/../defs.inc"), "src/defs.inc");
}

}  // namespace
}  // namespace zol::zolfmt

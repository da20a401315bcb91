/*
 * Compares the stop helpers' messages and statuses exactly, for a stop that is returned and for
 * one that is thrown.
 */
#include "base/stop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zol {
namespace {

TEST(ShownName, ControlCharactersAreShownCStyle) {
  struct Case {
    std::string Name;
    std::string Shown;
  };
  // The length 8 keeps the NUL and what follows it in the string; a plain literal would end at
  // "nul".
  const Case cases[] = {
      {"FOO.PAS", "FOO.PAS"},
      {"C:\\DIR\\FOO.PAS", "C:\\DIR\\FOO.PAS"},  // no control character: as given
      {"caf\xc3\xa9 ~$x", "caf\xc3\xa9 ~$x"},
      {"a\nb", "a\\nb"},
      {"\r\t", "\\r\\t"},
      {std::string("nul\0.PAS", 8), "nul\\x00.PAS"},
      {"esc\x1b[1m\x7f", "esc\\x1b[1m\\x7f"},
      {"back\\slash\n", "back\\\\slash\\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownName(c.Name), c.Shown) << testing::PrintToString(c.Name);
  }
}

TEST(FileErrorStop, NamesTheOperationTheFileAndTheError) {
  const Stop stop = FileErrorStop(EACCES, "create", "FOO.PAS");
  EXPECT_EQ(stop.Status, EACCES);
  // The text comes from strerror because it differs between C libraries; the literal 13 is EACCES
  // on Linux.
  EXPECT_EQ(stop.Message, std::string("zol:  cannot create FOO.PAS: ") +
                              std::strerror(EACCES) + " (error 13)");
  EXPECT_EQ(FileErrorStop(0, "read", "standard input").Status, kFailureStatus);
}

TEST(ThrowFailure, JoinsItsPieces) {
  // The checks in the catch block run only when a Stop arrives, so the flag catches their being
  // skipped.
  bool thrown = false;
  try {
    ThrowFailure("zol:  ", "a", "b", "c", ".");
  } catch (const Stop& stop) {
    thrown = true;
    EXPECT_EQ(stop.Status, kFailureStatus);
    EXPECT_EQ(stop.Message, "zol:  abc.");
  }
  EXPECT_TRUE(thrown) << "ThrowFailure threw no Stop";
}

}  // namespace
}  // namespace zol

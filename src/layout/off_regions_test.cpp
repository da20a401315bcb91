/*
 * Checks ReadOffMarker against a table of comment texts: accepted spellings first, then near
 * misses in letter case, blanks, extra words or comment signs.
 */
#include "layout/off_regions.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zol {
namespace {

TEST(OffRegions, ReadsTheMarkersInEachKindOfComment) {
  const struct {
    std::string_view Comment;
    OffMarker Marker;
  } cases[] = {
      {"// zolfmt off", OffMarker::Off},
      {"//zolfmt on", OffMarker::On},
      {"//\tzolfmt \t off  ", OffMarker::Off},
      {"{ zolfmt off }", OffMarker::Off},
      {"{zolfmt on}", OffMarker::On},
      {"(* zolfmt off *)", OffMarker::Off},
      {"// ZOLFMT OFF", OffMarker::None},  // lower case only
      {"// zolfmt offline", OffMarker::None},
      {"// zolfmtoff", OffMarker::None},
      {"// zolfmt off: a table", OffMarker::None},
      {"// turn zolfmt off", OffMarker::None},
      {"{$ zolfmt off}", OffMarker::None},
      {"{ zolfmt off", OffMarker::None},  // unclosed
      {"(* zolfmt on )", OffMarker::None},
      {"/ zolfmt off", OffMarker::None},
  };
  // One loop runs the whole table, so the comment text in the message tells which row failed;
  // EXPECT_EQ lets the later rows still run.
  for (const auto& c : cases) EXPECT_EQ(ReadOffMarker(c.Comment), c.Marker) << c.Comment;
}

}  // namespace
}  // namespace zol

/*
 * Checks StopWords against a table of messages with and without the lead.
 */
#include "frontend/stop_words.h"

#include <gtest/gtest.h>

namespace zol::frontend {
namespace {

TEST(StopWords, DropsTheLeadAndKeepsTheRest) {
  // Spaces alone count as nothing: "zol:   " loses its lead, no word is found in the rest, and
  // "stopped" comes back.
  const struct {
    const char* Message;
    const char* Words;
  } cases[] = {
      {"zol: out of memory", "out of memory"},
      {"zol:   input file too large", "input file too large"},
      {"zol:", "stopped"},
      {"zol:   ", "stopped"},
      {"cannot read: Input/output error", "cannot read: Input/output error"},
  };
  for (const auto& c : cases) EXPECT_EQ(StopWords(c.Message), c.Words) << c.Message;
}

}  // namespace
}  // namespace zol::frontend

/*
 * Runs the engine in memory for tests and builds CR LF text for it.
 */
#include "support/formatting.h"

#include <gtest/gtest.h>

namespace zol_test {

std::string Formatted(std::string_view input, const zol::Options& options) {
  std::string output;
  const zol::Outcome outcome = zol::Format(input, options, &output);
  // EXPECT, since gtest's ASSERT cannot be used in a function returning a value.
  EXPECT_EQ(outcome.Status, 0) << outcome.Message;
  EXPECT_EQ(outcome.Message, "");
  return output;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace zol_test

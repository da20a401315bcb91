// Helpers shared by the formatter's tests: a text of CR LF lines, and a
// whole run of the engine on bytes in memory.
#ifndef ZOL_FORMATTER_FORMAT_TESTING_H_
#define ZOL_FORMATTER_FORMAT_TESTING_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zol/zol.h"

namespace zol {

// Joins lines with CR LF after each.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The output of one run on `input`, which must end normally.
inline std::string Formatted(const std::string& input, const Options& options = {}) {
  std::string output;
  Outcome outcome = Format(input, options, &output);
  EXPECT_EQ(outcome.Status, 0) << outcome.Message;
  return output;
}

}  // namespace zol

#endif  // ZOL_FORMATTER_FORMAT_TESTING_H_

/*
 * Checks the cases in order; a mismatch does not stop the rows after it.
 */
#include "support/text_case.h"

#include <gtest/gtest.h>

#include "support/formatting.h"

namespace zol_test {

void ExpectFormatted(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Formatted(c.Input, c.Settings), c.Output);
  }
}

}  // namespace zol_test

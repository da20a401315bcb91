/*
 * Runs both line-end conversions over tables of short strings. Expanded and Joined wrap the raw
 * buffer functions so that a row can compare plain strings. The CR flag is checked next to the
 * text, since it carries the state from one ExpandLoneLf call to the next.
 */
#include "io/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol {
namespace {

std::string Expanded(const std::string& text, bool* after_cr) {
  // Twice the input is the worst case, a text of lone LFs: two of them grow to 4 bytes.
  std::string to(2 * text.size(), '\0');
  const size_t n =
      ExpandLoneLf(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                   reinterpret_cast<uint8_t*>(to.data()), after_cr);
  to.resize(n);
  return to;
}

std::string Joined(std::string text) {
  text.resize(JoinCrLf(reinterpret_cast<uint8_t*>(text.data()), text.size()));
  return text;
}

TEST(LineEnds, ExpandLoneLfPutsACrBeforeEachLfWithoutOne) {
  struct Case {
    std::string In;
    bool AfterCr;  // the block before ended in CR
    std::string Out;
    bool EndsInCr;
  };
  // An empty block passes the flag on unchanged. In the row CR CR LF LF CR only the second LF
  // gains a CR, and the final CR sets the flag.
  const std::vector<Case> cases = {
      {"", false, "", false},
      {"", true, "", true},
      {"a\nb\n", false, "a\r\nb\r\n", false},
      {"a\r\nb\r\n", false, "a\r\nb\r\n", false},
      {"\n\n", false, "\r\n\r\n", false},
      {"\n", true, "\n", false},  // the CR ended the block before
      {"\n", false, "\r\n", false},
      {"\r", false, "\r", true},
      {"\r\r\n\n\r", false, "\r\r\n\r\n\r", true},
      {"x\n\r", true, "x\r\n\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.In));
    bool after_cr = c.AfterCr;
    EXPECT_EQ(Expanded(c.In, &after_cr), c.Out);
    EXPECT_EQ(after_cr, c.EndsInCr);
  }
}

TEST(LineEnds, JoinCrLfTurnsEachPairIntoLf) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"a\r\nb\r\n", "a\nb\n"},
      {"\r\n\r\n", "\n\n"},
      {"\r\r\n", "\r\n"},  // only the CR right before the LF
      {"\n\r", "\n\r"},
      {"\r", "\r"},
      {"\n\n\r\n", "\n\n\n"},
      {"ab\rc\r\nd", "ab\rc\nd"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(testing::PrintToString(in));
    EXPECT_EQ(Joined(in), out);
  }
}

}  // namespace
}  // namespace zol

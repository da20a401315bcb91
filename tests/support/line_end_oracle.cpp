/*
 * Both conversions make one pass and decide from neighbouring bytes of the input, not from the
 * output built so far.
 */
#include "support/line_end_oracle.h"

namespace zol_test {

std::string LoneLfsAsCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string CrLfPairsAsLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the CR next to the LF goes: CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace zol_test

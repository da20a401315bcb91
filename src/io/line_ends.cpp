#include "io/line_ends.h"

#include <cstring>

#include "base/ascii.h"

namespace zol {

size_t ExpandLoneLf(const uint8_t* from, size_t n, uint8_t* to, bool* after_cr) {
  const uint8_t* p = from;
  const uint8_t* const end = from + n;
  uint8_t* out = to;
  while (p < end) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(p, kLf, end - p));
    const uint8_t* stop = lf != nullptr ? lf : end;
    std::memcpy(out, p, stop - p);
    out += stop - p;
    if (lf == nullptr) break;
    const bool cr_before = lf > from ? lf[-1] == kCr : *after_cr;
    if (!cr_before) *out++ = kCr;
    *out++ = kLf;
    p = lf + 1;
  }
  if (n > 0) *after_cr = end[-1] == kCr;
  return static_cast<size_t>(out - to);
}

size_t JoinCrLf(uint8_t* data, size_t n) {
  const uint8_t* p = data;
  const uint8_t* const end = data + n;
  uint8_t* out = data;
  while (p < end) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(p, kLf, end - p));
    if (lf == nullptr) {
      std::memmove(out, p, end - p);
      out += end - p;
      break;
    }
    // The byte before the LF is read before anything is moved over it; an
    // LF right after the previous one has no CR of this stretch before it.
    const bool cr_before = lf > p && lf[-1] == kCr;
    const size_t keep = static_cast<size_t>(lf - p) - (cr_before ? 1 : 0);
    std::memmove(out, p, keep);
    out += keep;
    *out++ = kLf;
    p = lf + 1;
  }
  return static_cast<size_t>(out - data);
}

}  // namespace zol

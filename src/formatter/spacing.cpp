#include "formatter/spacing.h"

namespace zol {

void BreakStatement(InputWindow& in, OutputBuffer& out, bool line_comments) {
  uint8_t blanks[255];
  uint32_t kept = 0;
  while (IsLineBlank(in.Current())) {
    if (kept < sizeof blanks) blanks[kept++] = in.Current();
    in.Advance();
  }
  const uint8_t c = in.Current();
  if (c == kCr) return;
  if (c == '(' || c == '{' ||
      (line_comments && c == '/' && in.HasNext() && in.Block[in.Pos + 1] == '/')) {
    // The blanks go out as the main loop emits blanks: the last one is the
    // last character emitted, so a "(" after a space gets no second space
    // and a formatted line comes out the same when formatted again.
    out.EmitBytes(blanks, kept);
    return;
  }
  out.EmitNewline();
}

}  // namespace zol

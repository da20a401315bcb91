#include "formatter/spacing.h"

namespace zol {

void BreakStatement(InputWindow& in, OutputBuffer& out) {
  uint8_t blanks[255];
  uint32_t kept = 0;
  while (IsLineBlank(in.Current())) {
    if (kept < sizeof blanks) blanks[kept++] = in.Current();
    in.Advance();
  }
  const uint8_t c = in.Current();
  if (c == 13) return;
  if (c == '(' || c == '{') {
    for (uint32_t i = 0; i < kept; ++i) out.PutByte(blanks[i]);
    out.Column = static_cast<uint16_t>(out.Column + kept);
    return;
  }
  out.EmitNewline();
}

}  // namespace zol

#include "formatter/spacing.h"

namespace zol {

void EmitWord(OutputBuffer& out, std::string_view word) {
  if (word.empty()) {
    out.LastEmitted = 0;
    return;
  }
  EmitSpaced(out, static_cast<uint8_t>(word[0]));
  out.PutBytes(reinterpret_cast<const uint8_t*>(word.data()) + 1, word.size() - 1);
  out.Column = static_cast<uint16_t>(out.Column + (word.size() - 1));
  out.LastEmitted = static_cast<uint8_t>(word.back());
}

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

#include "formatter/spacing.h"

namespace zol {

bool SpaceDue(uint8_t last, uint8_t c) {
  if (c <= 32) return false;
  switch (c) {
    case '(': case '[': case '<': case '+': case '-': case '*': case '/': case ':':
      return last != ' ';
    case '=':
      return last > 32 && last != ':' && last != '<' && last != '>';
    case '>':
      return last > 32 && last != '<';
    case ')':
      return last == ')';
    default:
      break;
  }
  switch (last) {
    case ':': case '<': case '>': case '=': case '+': case '-': case '*': case '/': case ',':
      return true;
    case ')':
      return c != ';' && c != ',';
    case ']':
      return c != ';' && c != ',' && c != '^';
    default:
      return false;
  }
}

void EmitSpaced(OutputBuffer& out, uint8_t c) {
  if (SpaceDue(out.LastEmitted, c)) {
    out.PutByte(' ');
    ++out.Column;
  }
  out.EmitRaw(c);
}

void EmitWord(OutputBuffer& out, std::string_view word) {
  if (word.empty()) {
    out.LastEmitted = 0;
    return;
  }
  EmitSpaced(out, static_cast<uint8_t>(word[0]));
  for (size_t i = 1; i < word.size(); ++i) out.PutByte(static_cast<uint8_t>(word[i]));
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

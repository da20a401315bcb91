// Token spacing and statement breaks.
//
// EmitSpaced is the only place where the formatter adds a space between
// tokens: at most one, decided from the character to emit and LastEmitted
// alone. EmitWord spaces only a word's first character. BreakStatement ends
// the output line after a statement or block keyword unless the input line
// ends there (after nothing but line blanks) or a "(" or "{" follows on it.
#ifndef ZOL_FORMATTER_SPACING_H_
#define ZOL_FORMATTER_SPACING_H_

#include <cstdint>
#include <string_view>

#include "io/input_window.h"
#include "io/output_buffer.h"

namespace zol {

// A blank is a code from 0 to 32; a line blank is a blank other than CR, LF.
inline bool IsBlank(uint8_t c) {
  return c <= 32;
}
inline bool IsLineBlank(uint8_t c) {
  return c <= 32 && c != 13 && c != 10;
}

// Whether a space goes before `c` when `last` was emitted last. The rule
// depends first on the character to emit, then, for most characters, on the
// one before it.
constexpr bool SpaceRule(uint8_t last, uint8_t c) {
  if (c <= 32) return false;
  switch (c) {
    case '(':
    case '[':
    case '<':
    case '+':
    case '-':
    case '*':
    case '/':
    case ':':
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
    case ':':
    case '<':
    case '>':
    case '=':
    case '+':
    case '-':
    case '*':
    case '/':
    case ',':
      return true;
    case ')':
      return c != ';' && c != ',';
    case ']':
      return c != ';' && c != ',' && c != '^';
    default:
      return false;
  }
}

// SpaceRule for every pair, one bit each (8 KiB), so that spacing a
// character costs one lookup.
struct SpaceTable {
  uint8_t Bits[256][32];
};
inline constexpr SpaceTable kSpaceTable = [] {
  SpaceTable table{};
  for (int last = 0; last < 256; ++last) {
    for (int c = 0; c < 256; ++c) {
      if (SpaceRule(static_cast<uint8_t>(last), static_cast<uint8_t>(c))) {
        table.Bits[last][c >> 3] |= static_cast<uint8_t>(1 << (c & 7));
      }
    }
  }
  return table;
}();

inline bool SpaceDue(uint8_t last, uint8_t c) {
  return (kSpaceTable.Bits[last][c >> 3] >> (c & 7)) & 1;
}

// Emits `c`, with a space before it when one is due. LastEmitted becomes `c`.
inline void EmitSpaced(OutputBuffer& out, uint8_t c) {
  if (SpaceDue(out.LastEmitted, c)) {
    out.PutByte(' ');
    ++out.Column;
  }
  out.EmitRaw(c);
}

// Emits `word`, its first character through EmitSpaced. An empty word emits
// nothing and sets LastEmitted to code 0.
inline void EmitWord(OutputBuffer& out, std::string_view word) {
  if (word.empty()) {
    out.LastEmitted = 0;
    return;
  }
  const auto* text = reinterpret_cast<const uint8_t*>(word.data());
  EmitSpaced(out, text[0]);
  out.PutBytes(text + 1, word.size() - 1);
  out.Column = static_cast<uint16_t>(out.Column + (word.size() - 1));
  out.LastEmitted = text[word.size() - 1];
}

// Works on the input just after a ";" or keyword: steps over line blanks
// (keeping at most 255 of them), then emits nothing before a CR, the kept
// blanks before "(" or "{", and a line break before anything else. The
// character found is not consumed.
void BreakStatement(InputWindow& in, OutputBuffer& out);

}  // namespace zol

#endif  // ZOL_FORMATTER_SPACING_H_

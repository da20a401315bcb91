// Token spacing and statement breaks.
//
// The space between tokens is decided here, by SpaceDue: at most one,
// before the character to emit, from that character and the one emitted
// last alone, by the table of the dialect. EmitSpaced applies it through
// the output buffer, and EmitWord to a word's first character only. The
// main loop's steps at the cursor add the space themselves, by the same
// decision: a run of single characters (plain_run.h), a word (word_path.h,
// whose words of the input take it from kSpacedBeforeWord, the column of
// the table for a letter), a lone "(" and a short literal. BreakStatement ends
// the output line after a statement or block keyword unless the input line
// ends there (after nothing but line blanks) or a "(" or "{" follows on it.
#ifndef ZOL_FORMATTER_SPACING_H_
#define ZOL_FORMATTER_SPACING_H_

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "io/input_window.h"
#include "io/output_buffer.h"

namespace zol {

// Whether a space goes before `c` when `last` was emitted last. The rule
// depends first on the character to emit, then, for most characters, on the
// one before it.
constexpr bool SpaceRule(uint8_t last, uint8_t c) {
  if (IsBlank(c)) return false;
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
      return !IsBlank(last) && last != ':' && last != '<' && last != '>';
    case '>':
      return !IsBlank(last) && last != '<';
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

// Free Pascal's operators += -= *= /= ** >< << >> are kept whole: the pair
// of characters inside one of them gets no space, whatever SpaceRule says.
constexpr bool InsideFreePascalOperator(uint8_t last, uint8_t c) {
  switch (c) {
    case '=':
      return last == '+' || last == '-' || last == '*' || last == '/';
    case '*':
      return last == '*';
    case '<':
      return last == '>' || last == '<';
    case '>':
      return last == '>';
    default:
      return false;
  }
}

constexpr bool FreePascalSpaceRule(uint8_t last, uint8_t c) {
  return !InsideFreePascalOperator(last, c) && SpaceRule(last, c);
}

// The spacing decision, as the formatter makes it: one lookup in a table of
// every pair (LastEmitted, character to emit), derived at compile time from
// the rule of its dialect and tested against it pair by pair. A table of
// 64 KiB, of which a run reads the few rows of the characters that precede
// a token; the rows stay in the processor's cache.
struct SpaceTable {
  bool Due[256][256];  // [last][c]
};

constexpr SpaceTable MakeSpaceTable(bool (*rule)(uint8_t, uint8_t)) {
  SpaceTable t{};
  for (int last = 0; last < 256; ++last) {
    for (int c = 0; c < 256; ++c) {
      t.Due[last][c] = rule(static_cast<uint8_t>(last), static_cast<uint8_t>(c));
    }
  }
  return t;
}

inline constexpr SpaceTable kSpaceTable = MakeSpaceTable(SpaceRule);
inline constexpr SpaceTable kFreePascalSpaceTable = MakeSpaceTable(FreePascalSpaceRule);

inline bool SpaceDue(const SpaceTable& t, uint8_t last, uint8_t c) {
  return t.Due[last][c];
}
inline bool SpaceDue(uint8_t last, uint8_t c) {
  return SpaceDue(kSpaceTable, last, c);
}

// Emits `c`, with a space before it when one is due by the rule of `t`.
// LastEmitted becomes `c`.
inline void EmitSpaced(OutputBuffer& out, uint8_t c, const SpaceTable& t) {
  if (SpaceDue(t, out.LastEmitted, c)) out.EmitRaw(' ');
  out.EmitRaw(c);
}
// The same for a character that no Free Pascal operator ends, which both
// dialects space alike.
inline void EmitSpaced(OutputBuffer& out, uint8_t c) {
  EmitSpaced(out, c, kSpaceTable);
}

// Emits `word`, its first character through EmitSpaced by the rule of `t`.
// An empty word emits nothing and sets LastEmitted to code 0.
inline void EmitWord(OutputBuffer& out, std::string_view word,
                     const SpaceTable& t = kSpaceTable) {
  if (word.empty()) {
    out.LastEmitted = 0;
    return;
  }
  const auto* text = reinterpret_cast<const uint8_t*>(word.data());
  EmitSpaced(out, text[0], t);
  out.EmitBytes(text + 1, word.size() - 1);
}

// Works on the input just after a ";" or keyword: steps over line blanks
// (keeping at most 255 of them), then emits nothing before a CR, the kept
// blanks before "(" or "{" (the last of them becomes LastEmitted), and a
// line break before anything else. With `line_comments` (Free Pascal) a
// "//" counts as "{". The character found is not consumed.
void BreakStatement(InputWindow& in, OutputBuffer& out, bool line_comments = false);

}  // namespace zol

#endif  // ZOL_FORMATTER_SPACING_H_

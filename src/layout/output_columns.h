// Output columns: where the printer (printer.h) will put a token, worked out
// before it prints, for the stages that keep what the author lined up
// (alignment.h, comment_block.h).
//
// Columns count bytes from the line's start. A line here is the tokens from
// one that starts a line (kLineStart or kBreakBefore) up to the next one.
#ifndef ZOL_LAYOUT_OUTPUT_COLUMNS_H_
#define ZOL_LAYOUT_OUTPUT_COLUMNS_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "layout/printer.h"
#include "layout/token.h"

namespace zol {

inline bool StartsLine(const Token& t) {
  return (t.Flags & (kLineStart | kBreakBefore)) != 0;
}

// The blanks the printer writes before the line-start token `t` (inline:
// the printer asks for each line).
inline size_t IndentOf(const Token& t, int indent_width) {
  if (t.Flags & kKeptBlanks) [[unlikely]]
    return static_cast<size_t>(t.Offset > 0 ? t.Offset : 0);
  size_t indent = t.Level > 0 ? static_cast<size_t>(t.Level) * indent_width : 0;
  if (t.Offset != 0) [[unlikely]] {
    const long columns = static_cast<long>(indent) + t.Offset;
    indent = columns > 0 ? static_cast<size_t>(columns) : 0;
  }
  return indent < kMaxIndent ? indent : kMaxIndent;
}

// The blanks the printer writes between tokens[i - 1] and tokens[i] on one line.
size_t GapOf(std::string_view input, const std::vector<Token>& tokens, size_t i);

// The input column of the byte at `offset`: the bytes since its line's start.
uint32_t InputColumn(std::string_view input, uint32_t offset);

// The offset in `text` of the first CR or LF at or after `from`, or
// text.size(): two memchr calls, not a look at each byte.
size_t NextLineBreak(std::string_view text, size_t from);

// Does a token's text hold a line break? (inline: asked of each token of
// the lines kept alignment reads)
inline bool HoldsLineBreak(std::string_view input, const Token& t) {
  constexpr unsigned kMayHoldLineBreaks =
      1u << static_cast<unsigned>(TokenKind::Comment) |
      1u << static_cast<unsigned>(TokenKind::Directive) |
      1u << static_cast<unsigned>(TokenKind::AsmBody) |
      1u << static_cast<unsigned>(TokenKind::LongString);
  if (!((kMayHoldLineBreaks >> static_cast<unsigned>(t.Kind)) & 1)) return false;
  const char* p = input.data() + t.Start;
  return std::memchr(p, '\n', t.Length) || std::memchr(p, '\r', t.Length);
}

}  // namespace zol

#endif  // ZOL_LAYOUT_OUTPUT_COLUMNS_H_

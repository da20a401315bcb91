/*
 * Measures in bytes, without printing, the gap before a token, the input column of an offset and
 * the next line break.
 */
#include "layout/output_columns.h"

#include <algorithm>
#include <cstring>

#include "layout/printer.h"

namespace zol {

// Needs i > 0, since the token before is read. The checks go in the printer's order: a kept width
// wins over the written blanks of a trailing comment, and those over the spacing table.
size_t GapOf(std::string_view input, const std::vector<Token>& tokens, size_t i) {
  const Token& t = tokens[i];
  if (t.Flags & kKeptBlanks) return static_cast<size_t>(t.Offset > 0 ? t.Offset : 0);
  const size_t written = t.Start - tokens[i - 1].End();
  if (t.Kind == TokenKind::Comment &&
      (i + 1 == tokens.size() || StartsLine(tokens[i + 1])))
    return written;  // the blanks before a comment that ends its line
  const Token& left = tokens[i - 1];
  return SpacingOnLine(input.data(), left, t, left.End() == t.Start) == kOne ? 1 : 0;
}

uint32_t InputColumn(std::string_view input, uint32_t offset) {
  uint32_t start = offset;  // most lines are short: a loop beats memrchr here
  while (start > 0 && input[start - 1] != '\n' && input[start - 1] != '\r') --start;
  return offset - start;
}

size_t NextLineBreak(std::string_view text, size_t from) {
  if (from >= text.size()) return text.size();
  const char* const p = text.data();
  const void* lf = std::memchr(p + from, '\n', text.size() - from);
  const size_t to =
      lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : text.size();
  // Looking for a CR only before the LF yields the earlier of the two: "ab\r\nc" from 0 gives 2,
  // not 3.
  const void* cr = std::memchr(p + from, '\r', to - from);
  return cr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : to;
}

}  // namespace zol

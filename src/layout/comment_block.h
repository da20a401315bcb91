// Comments of several lines move as a whole or not at all.
//
// When a comment that holds line breaks comes out in another column than it
// was written in (its line re-indented, or the code before it on its line
// respaced), its later lines move by the same number of columns: blanks are
// added at their start or taken off it (a line of blanks alone is left as it
// is). Where a later line has too few blanks to lose, or a tab in its leading
// whitespace, the comment stays where it was written instead: its first line
// keeps its input column (kKeptBlanks, token.h) and the rest is copied.
// Directives and asm bodies are copied as written, as before.
#ifndef ZOL_LAYOUT_COMMENT_BLOCK_H_
#define ZOL_LAYOUT_COMMENT_BLOCK_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "layout/token.h"

namespace zol {

// A comment whose later lines the printer moves by Columns (right when positive).
struct CommentShift {
  uint32_t Token;
  int32_t Columns;
};

// After KeepAlignment (alignment.h), for the { } and (* *) comments
// `comments` (as LexNotes, lexer.h, holds them, in order); appends the
// shifts in token order.
// Comments that start before `keep_from` or end after `keep_to` (byte offsets
// of the input) stay where they are: the range a caller formats alone.
void MoveCommentBlocks(std::string_view input, std::vector<Token>* tokens,
                       int indent_width, const std::vector<uint32_t>& comments,
                       std::vector<CommentShift>* shifts, uint32_t keep_from = 0,
                       uint32_t keep_to = UINT32_MAX);

}  // namespace zol

#endif  // ZOL_LAYOUT_COMMENT_BLOCK_H_

// Kept alignment: the columns an author lined up stay lined up.
//
// A run of two or more blanks inside a line (not its indentation) comes out
// as written when it lines the token after it up with a token of the line
// right above or below in the input, start with start or end with end (so
// right-aligned numbers count), and both tokens end up moved by the same
// number of columns. Both lines must come out whole: a line the layout
// splits, a line holding a tab or a token over several lines, takes no
// part. A colon lined up with a colon kept so keeps the blanks before it as
// written too, so that a column of `Name : Type` stays. Any other run
// becomes what the spacing table says. What is kept is kept again by a
// second run: the two tokens still line up, and nothing moves.
//
// Marks the token after a kept run kKeptBlanks (Offset: the run's blanks),
// and the first token of each line taking part kAlignedLine (token.h).
#ifndef ZOL_LAYOUT_ALIGNMENT_H_
#define ZOL_LAYOUT_ALIGNMENT_H_

#include <string_view>
#include <vector>

#include "layout/token.h"

namespace zol {

// After the structure pass; `indent_width` as the printer will use it;
// `runs` as the lexer noted them (LexNotes, lexer.h): the tokens that may
// have a run before them, in order. Nothing else is read.
void KeepAlignment(std::string_view input, std::vector<Token>* tokens, int indent_width,
                   const std::vector<uint32_t>& runs);

// Is the line that `line_start` begins kept lined up with the line above or
// below it? A stage that moves tokens inside such a line (wrapping it, say)
// breaks the alignment of both.
inline bool LinedUpWithNeighbour(const Token& line_start) {
  return (line_start.Flags & kAlignedLine) != 0;
}

}  // namespace zol

#endif  // ZOL_LAYOUT_ALIGNMENT_H_

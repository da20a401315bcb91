// The structure pass: reads the tokens of one text (lexer.h) and gives every
// token its spacing role (spacing_table.h) and every line its level.
//
// The pass is tolerant: it never fails, whatever the tokens. It keeps a stack
// of open constructs (frames: the file, sections, routines, blocks, case
// statements, type bodies, hanging statements, parentheses); each line's
// level follows from the frame on top when the line starts (the level table,
// BodyLevel in structure.cpp). Code that does not parse is laid out as well
// as the frames allow; routine headings, section words, implementation and
// "end." close what is still open.
//
// Output, on each token: Role; Flags kKeyword (its case follows the
// options) and kBreakBefore (a statement that follows a ";" on the same line
// starts a new line); Level on every token that starts a line (kLineStart or
// kBreakBefore), or -1 for a directive kept at the margin; Offset on such a
// token, the columns beyond its level's indent (negative for a continuation
// line kept left of its level).
#ifndef ZOL_LAYOUT_STRUCTURE_H_
#define ZOL_LAYOUT_STRUCTURE_H_

#include <string_view>
#include <vector>

#include "layout/token.h"
#include "layout/wrap_point.h"
#include "zol/zol.h"

namespace zol {

// With ContinuationStyle::Keep a continuation line the author indented right
// of its statement's first line keeps that offset from it
// (structure_continuation.cpp): its level is the one it has under Fixed, two
// in, and its Offset (which may then be negative) makes up the columns, for
// the printer's `indent_width`. With `wrap_points`, also the places where a
// line may be broken (wrap_point.h), in token order.
void AnalyseStructure(std::string_view input, std::vector<Token>* tokens,
                      ContinuationStyle continuation = ContinuationStyle::Keep,
                      int indent_width = 2,
                      std::vector<WrapPoint>* wrap_points = nullptr);

}  // namespace zol

#endif  // ZOL_LAYOUT_STRUCTURE_H_

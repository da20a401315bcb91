// The printer: writes the tokens of one text with the whitespace the
// structure pass decided (structure.h) and the spacing table's blanks.
//
// Line breaks are the input's (each CR LF, LF or lone CR one break), plus one
// before every token marked kBreakBefore; a line starts with its level's
// indent and its token's Offset, at most kMaxIndent columns (deeper lines
// stand at that column, so the output grows by a bounded number of bytes a
// line). Between tokens on one line stands what SpacingBetween says, except
// that the blanks before a comment that ends its line are kept as written.
// Comments, strings, directives and asm bodies are copied with their line
// breaks written as `line_end`, a comment's later lines moved by its shift. No line ends
// in blanks outside them.
#ifndef ZOL_LAYOUT_PRINTER_H_
#define ZOL_LAYOUT_PRINTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "layout/comment_block.h"
#include "layout/spacing_table.h"
#include "layout/token.h"
#include "zol/zol.h"

namespace zol {

constexpr size_t kMaxIndent = 160;

struct PrintSettings {
  std::string_view LineEnd = "\n";
  KeywordCase Keywords = KeywordCase::Lower;
  int IndentWidth = 2;
  // False only when the input holds no CR: with LF line ends its texts
  // then come out as they are, unread.
  bool InputHoldsCr = true;
};

// `shifts`: the comments whose later lines move (comment_block.h), in token order.
void PrintTokens(std::string_view input, const std::vector<Token>& tokens,
                 const PrintSettings& settings, const std::vector<CommentShift>& shifts,
                 std::string* output);

// What stands between `left` and `right` on one line, kNone or kOne: by
// their roles (spacing_table.h), whether they touch in the input where the
// table keeps that, and WouldJoin on their texts in `input`.
inline Spacing SpacingOnLine(const char* input, const Token& left, const Token& right,
                             bool touched);

// Would writing `left` and `right` with nothing between them make the lexer
// read them differently (a b, ( *, / /, : =, 1 .5, ...)?
bool WouldJoin(std::string_view left, std::string_view right);

inline bool IsAngleRun(const Token& t) {
  return t.Kind == TokenKind::Symbol &&
         (t.Symbol == kGreater || t.Symbol == kLess || t.Symbol == kNotEqual ||
          t.Symbol == kLessEqual || t.Symbol == kShiftLeft);
}

inline Spacing SpacingOnLine(const char* input, const Token& left, const Token& right,
                             bool touched) {
  Spacing s = SpacingBetween(static_cast<Role>(left.Role), static_cast<Role>(right.Role));
  if (s == kKeep) s = touched ? kNone : kOne;
  // A run of > and < that touches stays whole (>>>>>>> of a merge): it is
  // read in pairs from the left either way.
  if (s == kOne && touched && left.Role == kGlued && IsAngleRun(right)) s = kNone;
  if (s == kNone && !touched &&
      WouldJoin(std::string_view(input + left.Start, left.Length),
                std::string_view(input + right.Start, right.Length)))
    s = kOne;
  return s;
}

}  // namespace zol

#endif  // ZOL_LAYOUT_PRINTER_H_

// A place where a long line may be broken, as the structure pass reads it:
// the code token that would begin the new line, and where a line beginning
// with it stands (what the pass would give it on a second run, once the line
// before it ends there).
//
// The level of such a line follows from a token before it whose line sets
// it (Anchor): a list's first name gives the new line its column; an open
// parenthesis, or the first token of the statement or declaration, gives
// its line's level plus two. When the anchor lies on the line being broken,
// the new line counts from the piece of that line the anchor ends up in;
// Level and Offset are what the pass gives it when the anchor's line is not
// broken before the anchor.
#ifndef ZOL_LAYOUT_WRAP_POINT_H_
#define ZOL_LAYOUT_WRAP_POINT_H_

#include <cstdint>

namespace zol {

enum class WrapAnchor : uint8_t {
  Fixed,  // Level and Offset hold, wherever the line is broken
  Item,   // the statement's or declaration's first token: its line's level + 2
  Paren,  // the innermost open ( or [: its line's level + 2, or, when the
          // bracket begins its line, one column after it
  Name,   // a list's first name: its level, its column as the offset
};

// What a break before the token is worth when breaks are compared: after a
// comma, after and / or, after another operator.
enum class WrapClass : uint8_t { Comma, AndOr, Operator };

struct WrapPoint {
  uint32_t Token;   // the token that begins the new line
  uint32_t Anchor;  // Item and Name: the anchor's token
  int16_t Level;
  int16_t Offset;
  WrapAnchor Kind;
  WrapClass Class;
  // No break: the token begins its line already, and the line stands by its
  // anchor (Item or Name). A break before that anchor would move this line
  // on a second run.
  bool LineStart = false;
};

}  // namespace zol

#endif  // ZOL_LAYOUT_WRAP_POINT_H_

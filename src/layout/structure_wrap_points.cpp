// The places where a long line may be broken, and where the line after the
// break would stand: only where a line beginning with that token is a
// continuation line (or a name of a list, or an element of a list that
// opened its line), so that a second run places it the same way.
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// After a comma, a binary operator (:= included) or a word operator.
bool Pass::BreaksAfter(const Token& t, WrapClass* cls) {
  if (t.Flags & kJoined) return false;  // inside >= >> ><
  if (t.Kind == TokenKind::Symbol) {
    if (t.Symbol == kComma) {
      *cls = WrapClass::Comma;
      return true;
    }
    *cls = WrapClass::Operator;
    return t.Role == kBinary;
  }
  if (t.Kind != TokenKind::Word || !(t.Flags & kKeyword)) return false;
  const uint8_t w = t.Symbol;
  *cls = w == kAnd || w == kOr ? WrapClass::AndOr : WrapClass::Operator;
  return w == kAnd || w == kOr || w == kXor || w == kDiv || w == kMod || w == kShl ||
         w == kShr;
}

// A name, number, string, nil, not, @, a sign, ( or [: the tokens a line of
// an expression may begin with and be read as a continuation.
bool Pass::BeginsOperand(const Token& t) {
  switch (t.Kind) {
    case TokenKind::Number:
    case TokenKind::String:
      return true;
    case TokenKind::Word:
      return !IsReserved(t.Symbol) || t.Symbol == kNil || t.Symbol == kNot;
    case TokenKind::Symbol:
      return t.Symbol == kAt || t.Symbol == kMinus || t.Symbol == kPlus ||
             t.Symbol == kLParen || t.Symbol == kLBracket;
    default:
      return false;
  }
}

// Notes token `i` (not the first of its line) when the line may be broken
// before it, with where the new line would stand: the rules of
// PlainLineLevel and NameListLevel for a line that begins with an operand.
void Pass::NoteWrapPoint(uint32_t i) {
  if (!HasPrev() || prev_ + 1 != i || st_.GenericDepth > 0) return;
  WrapClass cls;
  if (!BreaksAfter(t_[prev_], &cls) || !BeginsOperand(t_[i])) return;
  const Frame& f = FrameOf(st_.Top);
  WrapPoint p{i, 0, 0, 0, WrapAnchor::Fixed, cls};
  const bool name = cls == WrapClass::Comma && t_[i].Kind == TokenKind::Word;
  if (f.Kind == kParenFrame) {
    if (f.Flags & kColumnList) {
      p.Level = f.Level;
      p.Offset = f.Column;
    } else if (name && (f.Flags & kDeclParen) && ReadNameList(i)) {
      p.Kind = WrapAnchor::Name;
    } else {
      p.Kind = WrapAnchor::Paren;
      p.Level = static_cast<int16_t>(f.Level + 2);
    }
  } else {
    if (f.Item == kNoItem || f.Item == kBracketItem || f.Kind == kCaseFrame) return;
    if (f.Kind == kTypeBodyFrame && (f.Flags & kHead)) return;
    const bool list_frame =
        f.Kind == kSectionFrame || f.Kind == kTypeBodyFrame || f.Kind == kVariantFrame;
    if (f.Kind == kUsesFrame) {
      p.Level = static_cast<int16_t>(f.Level + 1);
    } else if (name && list_frame && !(f.ItemFlags & kSeenType) && ReadNameList(i)) {
      p.Kind = WrapAnchor::Name;
    } else {
      p.Kind = WrapAnchor::Item;
      p.Anchor = f.First;
      p.Level = static_cast<int16_t>(f.ItemLevel + 2);
    }
  }
  if (p.Kind == WrapAnchor::Name) {
    p.Anchor = names_first_;
    p.Level = static_cast<int16_t>(names_level_);
    p.Offset = static_cast<int16_t>(names_offset_);
  }
  wrap_points_->push_back(p);
}

}  // namespace structure
}  // namespace zol

namespace zol {
namespace structure {

// The line that token current_ begins stands by `anchor`, a token on an
// earlier line.
void Pass::NoteLineAnchor(WrapAnchor kind, uint32_t anchor) {
  if (anchor >= current_) return;
  WrapPoint p{current_, anchor, 0, 0, kind, WrapClass::Comma};
  p.LineStart = true;
  wrap_points_->push_back(p);
}

}  // namespace structure
}  // namespace zol

// The symbols with rules of their own: parentheses and brackets, colons,
// and the angle brackets of generics (the others' roles are set by
// SymbolEffect, in structure.cpp, on the pass's hot path).
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// A [ that starts a line in a class or record body begins an attribute of
// the next member ([Test], [Weak]), not the directives of the heading before.
bool Pass::StartsAttributeLine(const Token& t, const Frame& f) const {
  return (t.Flags & kLineStart) &&
         (f.Kind == kTypeBodyFrame || (f.Kind == kSectionFrame && (f.Flags & kInType)));
}

void Pass::OpenParen(Token& t) {
  t.Role = kOpen;
  Frame p{kParenFrame};
  p.Level = static_cast<int16_t>(st_.LineLevel);
  const Frame& g = Top();
  const bool decl = (IsDeclarationFrame(g.Kind) && g.Item != kBracketItem) ||
                    g.Item == kHeadingItem ||
                    (g.Kind == kParenFrame && (g.Flags & kDeclParen)) ||
                    PrevWord() == kProcedure || PrevWord() == kFunction;
  if (decl) p.Flags = kDeclParen | kParamStart;
  MarkColumnList(t, p);
  Push(p);
}

void Pass::CloseParen(Token& t) {
  t.Role = kClose;
  const uint32_t k = Find(kCloseSearch);
  if (FrameOf(k).Kind == kParenFrame) {
    PopTo(Under(k));
    if (t.Symbol == kRBracket && Top().Item == kBracketItem) Top().Item = kNoItem;
  }
}

void Pass::Colon(Token& t) {
  Frame& f = Top();
  const bool tight =
      f.Kind == kParenFrame && !(f.Flags & kDeclParen) && st_.GenericDepth == 0;
  t.Role = tight ? kTightColon : kDeclColon;
  if (st_.GenericDepth > 0) return;
  if (f.Kind != kParenFrame) f.ItemFlags |= kSeenType;
  // A statement's label (10: or Again:) ends its item: the statement
  // after it stands at the label's level.
  if (f.Kind == kBlockFrame && f.Item == kPlainItem && f.First == prev_ &&
      (t_[prev_].Kind == TokenKind::Number ||
       (t_[prev_].Kind == TokenKind::Word && !(t_[prev_].Flags & kKeyword)))) {
    f.Item = kNoItem;
    return;
  }
  if (f.Kind == kCaseFrame && !(f.Flags & kElsePart) && f.Item == kPlainItem) {
    Frame h{kHangFrame};
    h.Level = static_cast<int16_t>(f.ItemLevel + 1);
    h.Flags = kCaseLabel;
    Push(h);
  }
}

// < opens a generic's arguments after a name where they follow, else compares.
void Pass::LessThan(uint32_t i, Token& t) {
  const Frame& f = Top();
  const uint8_t before = PrevWord();
  const bool name_before = HasPrev() && t_[prev_].Kind == TokenKind::Word &&
                           (!IsReserved(before) || !(t_[prev_].Flags & kKeyword));
  if (name_before && !(t.Flags & kJoined) &&
      (st_.GenericDepth > 0 ||
       GenericArgumentsAt(
           i, IsDeclarationFrame(f.Kind) || f.Item == kHeadingItem ||
                  (f.Kind == kParenFrame && (f.Flags & kDeclParen)) ||
                  (HasPrev() && prev_ > 0 && WordAt(prev_ - 1) == kSpecialize)))) {
    t.Role = kGenericOpen;
    ++st_.GenericDepth;
    return;
  }
  // The second half of >< stays with its first, whatever closed a generic.
  t.Role = (t.Flags & kJoined) ? kGlued : kBinary;
}

void Pass::GreaterThan(uint32_t i, Token& t) {
  if (st_.GenericDepth > 0) {
    t.Role = kGenericClose;
    --st_.GenericDepth;
    return;
  }
  if (t.Flags & kJoined) {  // >> after a generic's close that closes nothing
    t.Role = kGlued;
    return;
  }
  t.Role = kBinary;
  glue_next_ = i + 1 < count_ && (t_[i + 1].Flags & kJoined);
}

}  // namespace structure
}  // namespace zol

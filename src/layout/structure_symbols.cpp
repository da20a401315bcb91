// Symbols: parentheses and brackets, commas, colons, operators, and the
// angle brackets of generics.
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

void Pass::ProcessSymbol(uint32_t i, Token& t, bool line_start, bool after_end) {
  const uint8_t s = t.Symbol;
  {
    Frame& f = Top();
    if (f.Item == kNoItem && f.Tail != kNoTail) {
      if (s == kLBracket && f.Tail == kHeadingTail && !StartsAttributeLine(t, f)) {
        f.Item = kTailItem;  // [public, alias: 'x'] after a heading
        if (BracketNamesExternal(i)) f.ItemFlags &= ~kHasBody;
      } else {
        EndTail();
      }
    }
  }
  const bool closing = s == kRParen || s == kRBracket;
  if (line_start) {
    Frame& f = Top();
    if (closing && f.Kind == kParenFrame)
      SetLevel(t, f.Level);
    else
      SetLevel(t, PlainLineLevel());
  }
  Frame& f = Top();
  const bool item_start = f.Item == kNoItem;
  // The "." of a final end starts nothing: what follows starts afresh.
  if (item_start && f.Kind != kParenFrame && s != kSemicolon &&
      !(after_end && s == kDot)) {
    StartItem(f,
              s == kLBracket && IsDeclarationFrame(f.Kind) ? kBracketItem : kPlainItem);
  }
  SymbolEffect(i, t);
}

// A [ that starts a line in a class or record body begins an attribute of
// the next member ([Test], [Weak]), not the directives of the heading before.
bool Pass::StartsAttributeLine(const Token& t, const Frame& f) const {
  return (t.Flags & kLineStart) &&
         (f.Kind == kTypeBodyFrame || (f.Kind == kSectionFrame && (f.Flags & kInType)));
}

// The symbol's role, and what it opens or ends.
void Pass::SymbolEffect(uint32_t i, Token& t) {
  const uint8_t s = t.Symbol;
  Frame& f = Top();
  switch (s) {
    case kLParen:
    case kLBracket:
      OpenParen(t);
      return;
    case kRParen:
    case kRBracket:
      CloseParen(t);
      return;
    case kComma:
      t.Role = kCommaRole;
      if (f.Kind == kParenFrame) f.Flags |= kParamStart;
      return;
    case kSemicolon:
      t.Role = kSemicolonRole;
      if (st_.GenericDepth > 0) return;
      Semicolon(i);
      return;
    case kColon:
      Colon(t);
      return;
    case kDot:
    case kDotDot:
      t.Role = kDotRole;
      return;
    case kEqual:
      t.Role = kBinary;
      if (f.Kind != kParenFrame && st_.GenericDepth == 0) f.ItemFlags |= kSeenType;
      return;
    case kPlus:
    case kMinus:  // after a directive as after code: {$I %DATE%} + ' '
      t.Role = PrevIsValue() || (i > 0 && t_[i - 1].Kind == TokenKind::Directive)
                   ? kBinary
                   : kPrefix;
      return;
    case kAt:
    case kAtAt:  // @@ProcVar: the address of a procedure variable itself
      t.Role = kPrefix;
      return;
    case kCaret:
      t.Role = PrevIsValue() ? kPostfix : kPrefix;
      return;
    case kLess:
      LessThan(i, t);
      return;
    case kGreater:
      GreaterThan(i, t);
      return;
    default:
      t.Role = kBinary;
      return;
  }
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
  const bool name_before = has_prev_ && t_[prev_].Kind == TokenKind::Word &&
                           (!IsReserved(before) || !(t_[prev_].Flags & kKeyword));
  if (name_before && !(t.Flags & kJoined) &&
      (st_.GenericDepth > 0 ||
       GenericArgumentsAt(
           i, IsDeclarationFrame(f.Kind) || f.Item == kHeadingItem ||
                  (f.Kind == kParenFrame && (f.Flags & kDeclParen)) ||
                  (has_prev_ && prev_ > 0 && WordAt(prev_ - 1) == kSpecialize)))) {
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

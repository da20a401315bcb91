// Statements: blocks, repeat and try, case, then and do, and the ";" that
// ends a statement or a declaration.
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// A block's start: begin or asm.
bool Pass::BlockStart(Token& t, uint8_t w, bool line_start) {
  if (w != kBegin && w != kAsm) return false;
  Frame* f = &Top();
  const bool item_start = f->Item == kNoItem;
  // A heading that lacks its ";" ends at a begin that starts a line.
  if (line_start && f->Item == kHeadingItem && (f->ItemFlags & kHasBody)) {
    f->Item = kNoItem;
    f->Tail = kHeadingTail;
    EndTail();
    f = &Top();
  }
  if ((f->Kind == kSectionFrame || f->Kind == kUsesFrame) && item_start) {
    PopSections();
    f = &Top();
  }
  if (f->Kind == kTopFrame && item_start) Terminate();
  Frame b{kBlockFrame};
  if (ClosesOnItsLine(current_)) b.Flags = kOneLine;
  if (f->Kind == kRoutineFrame && !(f->Flags & kBodyBegun)) {
    if (line_start) SetLevel(t, f->Level);
    f->Flags |= kBodyBegun;
    b.Level = f->Level;
    b.Flags |= kRoutineBody;
  } else if (f->Kind == kHangFrame && item_start) {
    b.Level = static_cast<int16_t>(HangingBeginLevel(*f, line_start));
    if (line_start) SetLevel(t, b.Level);
  } else {
    if (line_start) SetLevel(t, PlainLineLevel());
    b.Level = static_cast<int16_t>(st_.LineLevel);
  }
  if (b.Level < 0) b.Level = 0;
  Frame& g = Top();
  if (g.Item == kNoItem) StartItem(g, kPlainItem);
  Push(b);
  Keyword(t, kKeywordRole);
  return true;
}

// A begin that is the statement after then, do or else stands at their
// line's level; on the line after a case label it stands one level in from
// the label, as the label's statements do.
int Pass::HangingBeginLevel(const Frame& hang, bool line_start) const {
  if (line_start && (hang.Flags & kCaseLabel)) return hang.Level;
  return hang.Level - 1;
}

// What a reserved word that took no rule of its own opens or ends.
void Pass::ReservedWordEffect(uint32_t i, uint8_t w, bool starts_item) {
  Frame& f = Top();
  switch (w) {
    case kRepeat:
    case kTry: {
      Frame b{kBlockFrame};
      b.Level = static_cast<int16_t>(st_.LineLevel);
      b.Flags = w == kRepeat ? kRepeatBlock : kTryBlock;
      if (ClosesOnItsLine(i)) b.Flags |= kOneLine;
      Push(b);
      return;
    }
    case kCase:
      OpenCase(starts_item);
      return;
    case kOf:
      if ((f.Kind == kCaseFrame || f.Kind == kVariantFrame) && f.Item != kNoItem)
        f.Item = kNoItem;
      return;
    case kThen:
    case kDo: {
      while (Top().Kind == kParenFrame) Pop();  // tolerance: an unclosed parenthesis
      Frame h{kHangFrame};
      h.Level = static_cast<int16_t>(Top().ItemLevel + 1);
      if (w == kThen) h.Flags = kIfThen;
      Push(h);
      return;
    }
    case kProperty:
      if (starts_item || PrevWord() == kClass) f.Item = kPropertyItem;
      return;
    case kClass:
    case kObject:
    case kRecord:
    case kInterface:
    case kDispinterface:
      TypeWord(i, w, starts_item);
      return;
    default:
      return;
  }
}

// In a record: the variant part; in statements: a case statement.
void Pass::OpenCase(bool starts_item) {
  const Frame& f = Top();
  const FrameKind around = FrameOf(Find(kCaseSearch)).Kind;
  const bool in_record = around == kTypeBodyFrame || around == kVariantFrame;
  Frame c{in_record ? kVariantFrame : kCaseFrame};
  c.Level = static_cast<int16_t>(starts_item || f.Kind == kParenFrame ? st_.LineLevel
                                                                      : f.ItemLevel);
  if (in_record && f.Kind == kTypeBodyFrame) c.Level = static_cast<int16_t>(f.ItemLevel);
  c.Item = kPlainItem;
  c.ItemLevel = c.Level;
  if (!in_record && ClosesOnItsLine(current_)) c.Flags = kOneLine;
  Push(c);
}

// A statement after a ";" on the same line starts a line of its own
// (not inside a construct that opens and closes on that line).
void Pass::BreakAfter(uint32_t i) {
  const uint32_t n = NextCode(i);
  if (n >= count_) return;
  for (uint32_t j = i + 1; j <= n; ++j)  // a comment between may start the line
    if (t_[j].Flags & kLineStart) return;
  const uint8_t w =
      t_[n].Kind == TokenKind::Word && SymAt(n - 1) != kDot ? t_[n].Symbol : 0;
  const uint8_t s = SymAt(n);
  if (w == kEnd || w == kUntil || w == kExcept || w == kFinally || w == kElse ||
      w == kOtherwise || s == kSemicolon || t_[n].Kind == TokenKind::Other)
    return;
  t_[i + 1].Flags |= kBreakBefore;  // with the comments before the statement
}

// Does the begin, asm, try, repeat or case at i close on its input line?
// (Looked for over a bounded number of tokens: a longer line is split.)
bool Pass::ClosesOnItsLine(uint32_t i) const {
  int depth = 0;
  for (uint32_t j = i, seen = 0; j < count_ && seen < 256; ++j, ++seen) {
    if (j > i && (t_[j].Flags & kLineStart)) return false;
    if (t_[j].Kind != TokenKind::Word || SymAt(j - 1) == kDot) continue;
    const uint8_t w = t_[j].Symbol;
    if (w == kBegin || w == kAsm || w == kTry || w == kRepeat || w == kCase ||
        w == kRecord)
      ++depth;
    else if ((w == kEnd || w == kUntil) && --depth == 0)
      return true;
  }
  return false;
}

void Pass::Semicolon(uint32_t i) {
  Frame& f = Top();
  if (f.Kind == kParenFrame) {
    f.Flags |= kParamStart;
    return;
  }
  if (f.Kind == kHangFrame || f.Kind == kBlockFrame || f.Kind == kCaseFrame) {
    while (Top().Kind == kHangFrame) Pop();
    Frame& g = Top();
    g.Item = kNoItem;
    if ((g.Kind == kBlockFrame || g.Kind == kCaseFrame) && !(g.Flags & kOneLine))
      BreakAfter(i);
    return;
  }
  if (f.Kind == kUsesFrame) {
    Pop();
    Top().Item = kNoItem;
    return;
  }
  const uint8_t item = f.Item;
  if (item == kHeadingItem) {
    f.Tail = kHeadingTail;
  } else if (item == kPropertyItem) {
    f.Tail = kPropertyTail;
  } else if (item != kTailItem) {
    f.Tail = kDeclTail;
  }
  if (f.Kind == kTypeBodyFrame) f.Flags &= ~kHead;
  f.Item = kNoItem;
  f.ItemFlags &= kHasBody;
}

}  // namespace structure
}  // namespace zol

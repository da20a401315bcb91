// The file's parts, routine headings, sections, uses clauses, visibility
// sections, and the directive words that follow headings and declarations.
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// A directive after a heading's, a property's or a declaration's ";".
bool Pass::DirectiveAfterTail(uint32_t i, Token& t, uint8_t w, uint16_t acts,
                              bool line_start) {
  Frame& f = Top();
  if (f.Item != kNoItem || f.Tail == kNoTail) return false;
  bool tail = false;
  if (f.Tail == kHeadingTail)
    tail = ((acts & kInHeadingTail) || w == kInline) &&
           !(f.Kind == kTypeBodyFrame && (acts & kInClassBody));
  else if (f.Tail == kPropertyTail)
    tail = (acts & kInPropertyTail) != 0;
  else
    tail = (acts & kInDeclarationTail) && f.Kind != kTypeBodyFrame &&
           !(f.Kind == kSectionFrame && (f.Flags & kInType) && (acts & kInClassBody));
  // inline($90/$90): the old inline machine code, the routine's whole body.
  const bool inline_code = w == kInline && SymAt(NextCode(i)) == kLParen;
  if (tail && (FollowedLikeDirective(i) || inline_code)) {
    if (line_start) SetLevel(t, ContinuationLevel(f.ItemLevel + 2));
    f.Item = kTailItem;
    if (w == kExternal || w == kPublic || w == kExport) f.ItemFlags |= kExternalArgs;
    if (w == kForward || w == kExternal || w == kSyscall || inline_code)
      f.ItemFlags &= ~kHasBody;
    if (IsRespellable(w)) Keyword(t, kKeywordRole);
    return true;
  }
  EndTail();
  return false;
}

// interface, implementation, initialization and finalization.
bool Pass::FilePart(Token& t, uint8_t w, bool line_start) {
  const Frame& f = Top();
  const bool item_start = f.Item == kNoItem;
  if (!(w == kImplementation || w == kInitialization || w == kFinalization ||
        (w == kInterface && PrevSym() != kEqual && (item_start || line_start) &&
         (f.Kind == kTopFrame || f.Kind == kSectionFrame || f.Kind == kUsesFrame))))
    return false;
  PopToTop();
  if (line_start) SetLevel(t, 0);
  Keyword(t, w == kInterface ? kValue : kKeywordRole);
  if (w == kInterface) st_.InInterface = true;
  if (w == kImplementation) st_.InInterface = false;
  if (w == kInitialization || w == kFinalization) Push(Frame{kBlockFrame});
  return true;
}

// Routine headings, at a declaration's start (with class or generic before).
bool Pass::Heading(uint32_t i, Token& t, uint8_t w, bool line_start) {
  Frame* f = &Top();
  const bool item_start = f->Item == kNoItem;
  const bool heading_word = IsRoutineWord(w) || ((w == kClass || w == kGeneric) &&
                                                 IsRoutineWord(WordAt(NextCode(i))));
  // A heading word that starts a line where no type can stand ends the item
  // before it (code that does not parse).
  // Among statements it does too, unless it can be an anonymous routine
  // (after := ( , [ = : or an operator).
  const bool recovers = line_start && !item_start && heading_word &&
                        PrevWord() != kClass && PrevWord() != kGeneric &&
                        f->Kind != kParenFrame && !AfterOperand();
  if (recovers) {
    f->Item = kNoItem;
    f->Tail = kNoTail;
  }
  if (!heading_word || f->Kind == kParenFrame ||
      !(item_start || recovers || (PrevWord() == kClass && f->Item == kPlainItem) ||
        (PrevWord() == kGeneric && f->Item == kPlainItem)))
    return false;
  const bool continues =
      !item_start && !recovers;  // "procedure" after "class" or "generic"
  if (!continues) {
    if (!IsDeclarationFrame(f->Kind)) PopToDeclarations();
    if (Top().Kind == kSectionFrame && (Top().Flags & kInType)) {
      PopSections();
    } else if (Top().Kind != kTypeBodyFrame) {
      PopSections();
    }
    Frame& g = Top();
    int level = BodyLevel(g);
    if (g.Kind == kRoutineFrame) level = g.Level + 1;
    if (line_start) SetLevel(t, level);
    StartItem(g, kHeadingItem);
    g.Heading = i;
    const bool body =
        !st_.InInterface && g.Kind != kTypeBodyFrame && !(t.Flags & kNoBody);
    if (body) g.ItemFlags |= kHasBody;
  } else {
    Frame& g = Top();
    g.Item = kHeadingItem;
    if (!st_.InInterface && g.Kind != kTypeBodyFrame && !(t_[g.Heading].Flags & kNoBody))
      g.ItemFlags |= kHasBody;
  }
  Keyword(t, w == kProcedure || w == kFunction ? kValue : kKeywordRole);
  return true;
}

// A procedure or function written as a value (passed, assigned, returned)
// among statements: its heading is spaced as a named one's, and its
// sections, begin and end stand at its level, its declarations and
// statements one in; a ";" inside it ends nothing outside.
bool Pass::AnonymousHeading(uint32_t i, Token& t, uint8_t w, bool line_start) {
  if (w != kProcedure && w != kFunction) return false;
  const Frame& f = Top();
  const FrameKind around = FrameOf(Find(kCaseSearch)).Kind;  // past parentheses
  if (around != kBlockFrame && around != kHangFrame && around != kCaseFrame) return false;
  if (PrevSym() == kColon ||
      !(f.Kind == kParenFrame || (f.Item != kNoItem && AfterOperand())))
    return false;
  Frame r{kRoutineFrame};
  r.Level = static_cast<int16_t>(AnonymousLevel(i, t, line_start));
  if (line_start) SetLevel(t, r.Level);
  r.Flags = kAnonymous;
  r.Item = kHeadingItem;
  r.ItemLevel = r.Level;
  r.Routine = r.Heading = r.First = i;
  Push(r);
  Keyword(t, kValue);
  return true;
}

// An anonymous routine's level: that of the line its heading starts, or,
// for a heading inside a line, that line's continuation level, unless the
// routine's begin stands at that line's column in the input
// (TTask.Run(procedure / begin / end);): then the line's own level.
int Pass::AnonymousLevel(uint32_t i, const Token& t, bool line_start) {
  if (line_start) return PlainLineLevel();
  for (uint32_t j = i + 1, seen = 0; j < count_ && seen < 512; ++j, ++seen) {
    if (t_[j].Kind != TokenKind::Word || SymAt(j - 1) == kDot) continue;
    if (t_[j].Symbol != kBegin && t_[j].Symbol != kAsm) continue;
    if ((t_[j].Flags & kLineStart) && InputIndent(t_[j].Start) == InputIndent(t.Start))
      return st_.LineLevel;
    break;
  }
  return st_.LineLevel + 2;
}

// A section word, begin or asm ends an anonymous routine's heading.
void Pass::EndAnonymousHeading() {
  const Frame& f = FrameOf(st_.Top);
  if (f.Kind == kRoutineFrame && (f.Flags & kAnonymous) && f.Item == kHeadingItem)
    Top().Item = kNoItem;
}

// Section words; an inline var or const among statements is none.
bool Pass::SectionWord(Token& t, uint8_t w, bool line_start) {
  const bool item_start = Top().Item == kNoItem;
  const bool in_decl = IsDeclarationFrame(Top().Kind);
  if (!IsSectionWord(w) || !(item_start || PrevWord() == kClass)) return false;
  if (!in_decl && (w == kVar || w == kConst)) return false;
  if (!in_decl) PopToDeclarations();
  // In a type, a section word with its declaration on its line (class var
  // Count: Integer;) leaves the members after it at the member level.
  const uint32_t next = NextCode(current_);
  const bool with_declaration = next < count_ && !(t_[next].Flags & kLineStart);
  if (PrevWord() == kClass && !item_start) {
    // class var: the section stands where the class word started it.
    Frame& g = Top();
    g.Item = kNoItem;
    Frame s{kSectionFrame};
    s.Level = static_cast<int16_t>(g.ItemLevel - (with_declaration ? 1 : 0));
    s.Flags = kInType;
    Push(s);
  } else {
    PopSections();
    Frame& g = Top();
    const bool in_type = g.Kind == kTypeBodyFrame;
    const int level = in_type ? g.Level + 1 : BodyLevel(g);
    if (line_start) SetLevel(t, level);
    Frame s{kSectionFrame};
    s.Level = static_cast<int16_t>(line_start ? level : st_.LineLevel);
    if (in_type && with_declaration) s.Level = static_cast<int16_t>(level - 1);
    if (in_type) s.Flags = kInType;
    Push(s);
  }
  Keyword(t, kKeywordRole);
  return true;
}

bool Pass::UsesClause(Token& t, uint8_t w, bool line_start) {
  if (!((w == kUses || w == kExports) && Top().Item == kNoItem &&
        IsDeclarationFrame(Top().Kind)))
    return false;
  PopSections();
  if (line_start) SetLevel(t, BodyLevel(Top()));
  Frame u{kUsesFrame};
  u.Level = static_cast<int16_t>(st_.LineLevel);
  u.Item = kPlainItem;
  Push(u);
  Keyword(t, kKeywordRole);
  return true;
}

// Visibility sections of a type body.
bool Pass::Visibility(uint32_t i, Token& t, uint8_t w, uint16_t acts, bool line_start) {
  const Frame& f = Top();
  const bool item_start = f.Item == kNoItem;
  const uint32_t next = NextCode(i);
  // public / [Test]: an attribute on the next line follows a visibility word.
  const bool attribute_next = SymAt(next) == kLBracket && (t_[next].Flags & kLineStart);
  if (!((acts & kInClassBody) && (FollowedLikeDirective(i) || attribute_next) &&
        ((item_start && (f.Kind == kTypeBodyFrame ||
                         (f.Kind == kSectionFrame && (f.Flags & kInType)))) ||
         (w != kStrict && PrevWord() == kStrict))))
    return false;
  if (PrevWord() != kStrict || item_start) {
    while (Top().Kind == kSectionFrame) Pop();
    if (Top().Kind == kTypeBodyFrame && (Top().Flags & kHead)) Top().Flags &= ~kHead;
    if (line_start) SetLevel(t, Top().Level);
  }
  Top().Item = w == kStrict ? kPlainItem : kNoItem;
  Keyword(t, kKeywordRole);
  return true;
}

// Directive words where they act as such (read, virtual, name, on, ...).
void Pass::DirectiveWord(uint32_t i, Token& t, uint8_t w, uint16_t acts,
                         bool starts_item) {
  Frame& f = Top();
  bool acting = false;
  // abstract, sealed and helper in a type's heading take the ancestor list
  // as class does: class abstract(TBase), class helper(TAncestor) for T.
  bool takes_ancestors = false;
  const bool own_depth = f.Kind != kParenFrame;
  if ((acts & kInProperty) && own_depth && f.Item == kPropertyItem &&
      (f.ItemFlags & kNameSeen) && PrevIsValue() &&
      !(t_[prev_].Kind == TokenKind::Word &&
        (InfoOf(Word(PrevWord())).Acts & kInProperty) && (t_[prev_].Flags & kKeyword)))
    acting = true;
  else if ((acts & kInExternal) && own_depth && (f.ItemFlags & kExternalArgs))
    acting = true;
  else if ((acts & kInExcept) && starts_item && f.Kind == kBlockFrame &&
           (f.Flags & kExceptPart)) {
    acting = WordAt(NextCode(i)) == kNotAWord && FollowedLikeDirective(i);
    if (acting) f.Item = kOnItem;
  } else if ((acts & kInParameters) && f.Kind == kParenFrame && (f.Flags & kDeclParen) &&
             (f.Flags & kParamStart) && FollowedLikeDirective(i))
    acting = true;
  else if ((acts & kInTypeHead) &&
           (PrevWord() == kClass || PrevWord() == kRecord || PrevWord() == kType ||
            PrevWord() == kSealed || PrevWord() == kAbstract)) {
    acting = true;
    takes_ancestors = w == kAbstract || w == kSealed || w == kHelper;
    if (w == kHelper && PrevWord() == kType) OpenTypeBody(DeclarationLevel(f));
  } else if ((acts & kInDeclaration) && own_depth && IsDeclarationFrame(f.Kind) &&
             (f.ItemFlags & kSeenType) && PrevIsValue() && FollowedLikeDirective(i))
    acting = true;
  if (acting && IsRespellable(w)) Keyword(t, takes_ancestors ? kValue : kKeywordRole);
  if (f.Kind == kParenFrame) f.Flags &= ~kParamStart;
  if (f.Item == kPropertyItem && !acting) f.ItemFlags |= kNameSeen;
}

}  // namespace structure
}  // namespace zol

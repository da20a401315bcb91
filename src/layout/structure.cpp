#include "layout/structure.h"

#include "layout/structure_pass.h"

namespace zol {
namespace structure {

bool Pass::Run() {
  st_ = State{};
  nodes_.Clear();
  frozen_ = 0;
  Push(Frame{kTopFrame});
  conds_.clear();
  pending_.clear();
  pending_group_.clear();
  groups_.clear();
  led_by_comment_ = false;
  marked_ = false;
  glue_next_ = false;
  ended_ = false;
  prev_ = UINT32_MAX;
  before_prev_ = UINT32_MAX;
  line_offset_ = 0;
  names_end_ = 0;
  cond_depth_ = 0;
  continued_item_ = UINT32_MAX;
  if (wrap_points_) wrap_points_->clear();
  if (round_++ > 0) {
    for (uint32_t k = 0; k < count_; ++k)
      t_[k].Flags &= ~kBreakBefore;  // a later round decides them again
  }
  const uint32_t count = count_;
  for (uint32_t i = 0; i < count; ++i) {
    Token& t = t_[i];
    switch (t.Kind) {
      case TokenKind::Directive:
      case TokenKind::Comment:
        group_link_ = UINT32_MAX;
        if (t.Kind == TokenKind::Directive) Conditional(t);
        t.Role = t.Kind == TokenKind::Directive ? kDirectiveRole : kCommentRole;
        if (t.Flags & (kLineStart | kBreakBefore)) {
          pending_.push_back(i);
          pending_group_.push_back(group_link_);
          led_by_comment_ = true;
        }
        continue;
      case TokenKind::AsmBody:
        t.Role = kAsmRole;
        continue;
      default:
        break;
    }
    Process(i);
    before_prev_ = prev_;  // UINT32_MAX before the second code token
    prev_ = i;
  }
  Terminate();
  FlushPending(BodyLevel(Top()), BodyLevel(Top()), false);
  return marked_;
}

// A comment or directive alone on its line, or before code on its line,
// stands where that code's line does, with three exceptions: a directive at
// the margin with no code after it stays there; a // comment at the margin
// stays there when keep_margin says so (MarginCommentsStay); and the {$ELSE},
// {$ELSEIF}, {$ENDIF} or {$IFEND} of a group whose {$IF...} is alone on its
// line stands where that one does.
void Pass::FlushPending(int level, int closing_body_level, bool keep_margin) {
  const int here = closing_body_level >= 0 ? closing_body_level : level;
  for (size_t k = 0; k < pending_.size(); ++k) {
    const uint32_t c = pending_[k];
    Token& t = t_[c];
    t.Offset = 0;
    const uint32_t opening = pending_group_[k];
    const bool margin = (t.Flags & kAtMargin) != 0;
    const bool code_after = c + 1 < count_ && !(t_[c + 1].Flags & kLineStart) &&
                            t_[c + 1].Kind != TokenKind::Comment &&
                            t_[c + 1].Kind != TokenKind::Directive;
    if (opening != UINT32_MAX) {
      t.Level = t_[opening].Level;
      t.Offset = t_[opening].Offset;
    } else if (t.Kind == TokenKind::Directive && margin && !code_after) {
      t.Level = -1;
    } else if (t.Kind == TokenKind::Comment && margin && keep_margin &&
               in_[t.Start] == '/') {
      t.Level = -1;
    } else {
      t.Level = static_cast<int16_t>(here);
    }
  }
  pending_.clear();
  pending_group_.clear();
}

// Whether // comments at the margin before the code line `t` begins, at
// `level`, stay at the margin: when that code is not at the margin in the
// input (code commented out by an editor), and when it comes out at the
// margin (an end whose body is one level in, say) unless the code line
// before them is flush-left code at or inside the body they would join
// (`here`), so that a second run keeps what the first one kept.
bool Pass::MarginCommentsStay(const Token& t, int level, int here) const {
  if (!(t.Flags & kAtMargin)) return true;
  if (level != 0 || t.Offset != 0 || prev_ == UINT32_MAX) return false;
  uint32_t line = prev_;
  while (line > 0 && !(t_[line].Flags & kLineStart)) --line;
  return !(t_[line].Flags & kAtMargin) || t_[line].Level < here;
}

void Pass::Process(uint32_t i) {
  Token& t = t_[i];
  current_ = i;
  // A line that begins with a comment or a directive is laid out as if its
  // first code token began it.
  const bool line_start = (t.Flags & (kLineStart | kBreakBefore)) != 0 || led_by_comment_;
  led_by_comment_ = false;
  if (wrap_points_ && !line_start && MayBreakBefore(i)) NoteWrapPoint(i);
  const bool after_end = ended_;
  ended_ = false;
  if (glue_next_ && (t.Flags & kJoined)) {
    glue_next_ = false;
    t.Role = kGlued;
    return;
  }
  glue_next_ = false;
  // A type body's first line (class(TBase), record helper for T) ends with it.
  if (line_start && Top().Kind == kTypeBodyFrame && (Top().Flags & kHead)) {
    Top().Flags &= ~kHead;
    Top().Item = kNoItem;
  }
  switch (t.Kind) {
    case TokenKind::Word:
      ProcessWord(i, t, line_start);
      return;
    case TokenKind::Symbol:
      ProcessSymbol(i, t, line_start, after_end);
      return;
    default:
      break;
  }
  // Numbers, strings and bytes of no token.
  t.Role = t.Kind == TokenKind::Other ? kOtherRole : kValue;
  Frame& f = Top();
  if (f.Item == kNoItem && f.Tail != kNoTail) EndTail();
  if (line_start) SetLevel(t, PlainLineLevel());
  Frame& g = Top();
  if (g.Item == kNoItem) StartItem(g, kPlainItem);
}

// A word: a name, the commonest token, is placed here at once.
void Pass::ProcessWord(uint32_t i, Token& t, bool line_start) {
  const uint8_t w = ReadWord(t, line_start);
  if (w == kNotAWord) {
    Name(t, line_start);
    return;
  }
  KnownWord(i, t, w, line_start);
}

// Each kind of word that shapes the structure has its rule; a word none of
// them takes is an ordinary reserved word or a directive used as a name.
void Pass::KnownWord(uint32_t i, Token& t, uint8_t w, bool line_start) {
  const uint16_t acts = InfoOf(static_cast<Word>(w)).Acts;
  // Each rule is asked only about the words it is for.
  const bool routine_word = w == kProcedure || w == kFunction;
  const bool section_word = IsSectionWord(w);
  if ((section_word || w == kBegin || w == kAsm) && Top().Kind == kRoutineFrame)
    EndAnonymousHeading();
  if (Top().Item == kNoItem && Top().Tail != kNoTail &&
      DirectiveAfterTail(i, t, w, acts, line_start))
    return;
  if (IsClosingWord(w) && CloseWith(w, t, line_start)) {
    Keyword(t, kKeywordRole);
    return;
  }
  if ((w == kImplementation || w == kInitialization || w == kFinalization ||
       w == kInterface) &&
      FilePart(t, w, line_start))
    return;
  if (routine_word && AnonymousHeading(i, t, w, line_start)) return;
  if ((IsRoutineWord(w) || w == kClass || w == kGeneric) && Heading(i, t, w, line_start))
    return;
  if (section_word && SectionWord(t, w, line_start)) return;
  if ((w == kUses || w == kExports) && UsesClause(t, w, line_start)) return;
  if ((acts & kInClassBody) && Visibility(i, t, w, acts, line_start)) return;
  if ((w == kBegin || w == kAsm) && BlockStart(t, w, line_start)) return;
  OtherWord(i, t, w, acts, line_start);
}

// The word's number, or kNotAWord where it is a name whatever it spells.
uint8_t Pass::ReadWord(Token& t, bool line_start) {
  uint8_t w = t.Symbol;
  t.Role = kValue;
  t.Flags &= ~kKeyword;
  if (w == kNotAWord) return w;
  if (IsReserved(w)) t.Flags |= kKeyword;
  // A word after "." is a member's name, whatever it spells (but
  // TValue.specialize From<T>); a heading or section word that starts a
  // line ends what does not parse before it (Sorry, this code copes with 8 bits.).
  const bool resets = IsRoutineWord(w) || IsSectionWord(w) || w == kUses || w == kUnit ||
                      w == kProgram || w == kLibrary || w == kImplementation ||
                      w == kInitialization || w == kFinalization;
  if ((PrevSym() == kDot && WordAt(before_prev_) != kEnd && w != kSpecialize &&
       !(line_start && resets)) ||
      PrevSym() == kAtAt) {
    w = kNotAWord;
    t.Flags &= ~kKeyword;
  }
  if (line_start && resets && IsDeclarationFrame(Top().Kind) && Top().Item != kNoItem &&
      !AfterOperand()) {
    Top().Item = kNoItem;
    Top().Tail = kNoTail;
  }
  return w;
}

void Pass::Name(Token& t, bool line_start) {
  if (Top().Item == kNoItem && Top().Tail != kNoTail) EndTail();
  if (line_start) SetLevel(t, NameLevel(current_, PlainLineLevel()));
  Frame& f = Top();
  if (f.Kind == kParenFrame) {
    f.Flags &= ~kParamStart;
  } else if (f.Item == kNoItem) {
    StartItem(f, kPlainItem);
  } else if (f.Item == kPropertyItem) {
    f.ItemFlags |= kNameSeen;
  }
}

// A symbol: the line's level and the item it starts, then its effect.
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

// Everything else: the line's level from the top frame, then the word's effect.
void Pass::OtherWord(uint32_t i, Token& t, uint8_t w, uint16_t acts, bool line_start) {
  // class var and class property after a section inside a type end it.
  {
    const Frame& f = Top();
    if (w == kClass && f.Item == kNoItem && f.Kind == kSectionFrame &&
        (f.Flags & kInType) &&
        (WordAt(NextCode(i)) == kVar || WordAt(NextCode(i)) == kThreadvar ||
         WordAt(NextCode(i)) == kProperty))
      PopSections();
  }
  if (line_start) {
    SetLevel(t, w == kThen || w == kDo ? LeadingThenLevel()
                : w == kIf             ? ChainedIfLevel(t)
                : IsReserved(w)        ? PlainLineLevel()
                                       : NameLevel(i, PlainLineLevel()));
  }
  Frame& f = Top();
  const bool starts_item = f.Item == kNoItem;
  if (starts_item && f.Kind != kParenFrame) StartItem(f, kPlainItem);
  if (IsReserved(w)) {
    Keyword(t, w == kNil || w == kString || w == kArray || w == kClass || w == kObject ||
                       w == kInterface || w == kProcedure || w == kFunction
                   ? kValue
                   : kKeywordRole);
    ReservedWordEffect(i, w, starts_item);
    return;
  }
  DirectiveWord(i, t, w, acts, starts_item);
}

// A then or do that starts a line stands at the level of the line its if,
// while, for, with or on began: only the condition's lines continue.
int Pass::LeadingThenLevel() {
  const Frame& f = FrameOf(Find(kCaseSearch));  // past the condition's parentheses
  return f.Item == kNoItem ? PlainLineLevel() : f.ItemLevel;
}

// An if on the line after an else that ended its line stands at that
// else's if's level (a chain, as "else if" on one line), unless the input
// has it right of the else's line: then it is nested on purpose and stands
// right of that line in the output too.
int Pass::ChainedIfLevel(const Token& t) {
  const Frame& f = FrameOf(st_.Top);
  if (f.Kind != kHangFrame || !(f.Flags & kAfterElse) || f.Item != kNoItem)
    return PlainLineLevel();
  if (InputIndent(t.Start) <= static_cast<uint32_t>(f.Column)) return f.Level - 1;
  return f.Level > f.ElseLineLevel ? f.Level : f.ElseLineLevel + 1;
}

// The blanks before the first text of the input line holding `offset`.
uint32_t Pass::InputIndent(uint32_t offset) const {
  uint32_t start = offset;
  while (start > 0 && in_[start - 1] != '\n' && in_[start - 1] != '\r') --start;
  uint32_t end = start;
  while (end < offset && (in_[end] == ' ' || in_[end] == '\t')) ++end;
  return end - start;
}

}  // namespace structure

void AnalyseStructure(std::string_view input, std::vector<Token>* tokens,
                      ContinuationStyle continuation, int indent_width,
                      std::vector<WrapPoint>* wrap_points) {
  structure::Pass pass(input, *tokens, continuation == ContinuationStyle::Keep,
                       indent_width);
  pass.NoteWrapPoints(wrap_points);
  // A heading found to have had no body is marked, and the pass runs again;
  // a few rounds settle what real code needs.
  for (int round = 0; round < 4; ++round) {
    if (!pass.Run()) return;
  }
}

}  // namespace zol

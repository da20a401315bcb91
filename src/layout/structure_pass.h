// The structure pass's own types: the frames of open constructs, the frame
// stack's nodes, and the pass that reads the tokens (structure.h says what
// it gives). Its rules live in the files named after their concern:
//   structure.cpp               the run, each token's first steps, names, symbols' roles
//   structure_conditionals.cpp  {$IF...} branches
//   structure_closers.cpp       end until except finally else otherwise
//   structure_declarations.cpp  file parts, headings, sections, tails, directive words
//   structure_statements.cpp    blocks, case, then and do, the ";" of statements
//   structure_types.cpp         class, record, ... bodies, generics
//   structure_symbols.cpp       parentheses, colons, generics' angle brackets
#ifndef ZOL_LAYOUT_STRUCTURE_PASS_H_
#define ZOL_LAYOUT_STRUCTURE_PASS_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "layout/spacing_table.h"
#include "layout/token.h"
#include "layout/words.h"
#include "layout/wrap_point.h"

namespace zol {
namespace structure {

// The open constructs.
enum FrameKind : uint8_t {
  kTopFrame,       // the file
  kSectionFrame,   // type const var label resourcestring threadvar, also inside a type
  kUsesFrame,      // a uses or exports clause
  kRoutineFrame,   // a routine with a body, from its heading to its body's end
  kBlockFrame,     // begin repeat try asm initialization finalization, a program's main
                   // block
  kCaseFrame,      // a case statement
  kTypeBodyFrame,  // class object record interface helper
  kVariantFrame,   // the variant part of a record
  kHangFrame,      // the one statement after then do else or a case label
  kParenFrame,     // ( or [
};

// Frame::Flags, by kind.
// kBlockFrame:
constexpr uint8_t kTryBlock = 1, kRepeatBlock = 2, kExceptPart = 4, kRoutineBody = 8;
// kCaseFrame:
constexpr uint8_t kElsePart = 1;
// kBlockFrame and kCaseFrame: it closes on the line it opens.
constexpr uint8_t kOneLine = 16;
// kTypeBodyFrame: on the line of class, record, ...
constexpr uint8_t kHead = 1;
// kRoutineFrame: its begin or asm seen; a routine written as a value.
constexpr uint8_t kBodyBegun = 1, kAnonymous = 2;
// kParenFrame: of a declaration; at a parameter's start; a list that opened its line.
constexpr uint8_t kDeclParen = 1, kParamStart = 2, kColumnList = 4;
// kHangFrame: after then; after an else that ended its line; after a case label.
constexpr uint8_t kIfThen = 1, kAfterElse = 2, kCaseLabel = 4;
// kSectionFrame: inside a type.
constexpr uint8_t kInType = 1;

// Frame::Item: what the frame's current item is.
enum ItemKind : uint8_t {
  kNoItem,       // between items: the next token starts one
  kPlainItem,    // a statement or a declaration
  kHeadingItem,  // a routine heading, up to its ";"
  kPropertyItem,
  kTailItem,     // directives after a heading's or a declaration's ";"
  kOnItem,       // on E: X do, in an except part
  kBracketItem,  // [GUID] or [attribute] before a member
};

// Frame::Tail: what the last item was, for the directives that may follow it.
enum TailKind : uint8_t { kNoTail, kHeadingTail, kPropertyTail, kDeclTail };

// Frame::ItemFlags.
constexpr uint8_t kSeenType = 1;      // ":" or "=" seen at the item's own depth
constexpr uint8_t kNameSeen = 2;      // a property's name seen
constexpr uint8_t kExternalArgs = 4;  // after external, public or export
constexpr uint8_t kHasBody = 8;       // a heading whose routine has a body

struct Frame {
  FrameKind Kind;
  uint8_t Flags = 0;
  uint8_t Item = kNoItem;
  uint8_t Tail = kNoTail;
  uint8_t ItemFlags = 0;
  int16_t Level = 0;      // the level of the line that opened it
  int16_t ItemLevel = 0;  // the level of the line its current item began on
  // kColumnList: the column of its elements' lines, past their level's
  // indent; kAfterElse: the input indentation of the else's line.
  int16_t Column = 0;
  int16_t ElseLineLevel = 0;  // kAfterElse: the level of the else's line
  uint32_t Heading = 0;       // of a heading item: the heading's first token
  uint32_t Routine = 0;       // kRoutineFrame: its heading's first token
  uint32_t First = 0;         // the current item's first token
};

// The level table: the level of a line that starts a new item in a frame.
inline int BodyLevel(const Frame& f) {
  switch (f.Kind) {
    case kTopFrame:
      return 0;
    case kRoutineFrame:
      return f.Level;  // local sections and the body at the heading's level
    case kHangFrame:
      return f.Level;
    case kParenFrame:
      return f.Level + 2;
    default:
      return f.Level + 1;  // section, uses, block, case, type body, variant
  }
}

// The searches a closing word makes down the stack. For each, a frame
// remembers, once a search has passed it, the nearest frame under it where
// the search stops, so that a word finds its frame at once however many
// parentheses or hanging statements are open above it. A search stops on
// what a frame's kind and its fixed flags (those set when it was pushed)
// say, so what a frame remembers stays true.
enum Search : uint8_t {
  kEndSearch,        // end: the block, case or type body it closes
  kRepeatSearch,     // until: its repeat
  kTrySearch,        // except, finally: their try
  kElseSearch,       // else: its if-then, case or except part
  kOtherwiseSearch,  // otherwise: its case
  kCloseSearch,      // ) and ]: their parenthesis
  kCaseSearch,       // case: the frame it stands in, past parentheses
  kRoutineSearch,    // routine frames, for the headings left without a body
  kFileSearch,       // the file's frame
  kSearchCount,
};

inline bool Stops(Search s, const Frame& f) {
  const FrameKind k = f.Kind;
  switch (s) {
    case kEndSearch:
      return k == kBlockFrame || k == kCaseFrame || k == kTypeBodyFrame ||
             k == kRoutineFrame || k == kUsesFrame || k == kTopFrame ||
             (k == kSectionFrame && !(f.Flags & kInType));
    case kRepeatSearch:
    case kTrySearch: {
      const uint8_t want = s == kRepeatSearch ? kRepeatBlock : kTryBlock;
      return (k == kBlockFrame && (f.Flags & want)) ||
             (k != kHangFrame && k != kParenFrame && k != kBlockFrame && k != kCaseFrame);
    }
    case kElseSearch:
      return (k == kHangFrame && (f.Flags & kIfThen)) ||
             (k != kHangFrame && k != kParenFrame);
    case kOtherwiseSearch:
      return k != kHangFrame && k != kParenFrame;
    case kCloseSearch:
      return k != kHangFrame && k != kVariantFrame && k != kCaseFrame && k != kBlockFrame;
    case kCaseSearch:
      return k != kParenFrame;
    case kRoutineSearch:
      return k == kRoutineFrame;
    default:
      return k == kTopFrame;
  }
}

constexpr uint32_t kNoNode = UINT32_MAX;
constexpr uint32_t kNotSought = UINT32_MAX - 1;  // no search has passed the node yet

// A frame on the stack. The stack is a chain of nodes, each naming the one
// under it, so that a conditional keeps the state at its {$IF...} by keeping
// its top node: nodes that existed then are never changed afterwards (a
// change to one makes a copy first), so the branches share what lies under
// them.
struct Node {
  Frame F;
  uint32_t Under = kNoNode;
  // Per search, the nearest node under it that stops it, or kNotSought.
  uint32_t Nearest[kSearchCount];
  bool Terminated = false;  // it and the routine frames under it were checked for a body
};

// The nodes of one pass, in chunks that stay where they are as others are
// added: a reference to a node holds while the stack grows. A node is
// always added after the node under it.
class NodeStore {
 public:
  Node& operator[](uint32_t n) { return chunks_[n >> kShift][n & kMask]; }
  const Node& operator[](uint32_t n) const { return chunks_[n >> kShift][n & kMask]; }
  uint32_t Size() const { return size_; }
  uint32_t Add(const Node& node) {
    const uint32_t n = Add();
    (*this)[n] = node;
    return n;
  }
  // A node left for the caller to fill.
  uint32_t Add() {
    if ((size_ >> kShift) == chunks_.size())
      chunks_.push_back(std::make_unique<Node[]>(size_t{1} << kShift));
    return size_++;
  }
  void DropLast() { --size_; }
  void Clear() { size_ = 0; }  // the chunks stay for the next round

 private:
  static constexpr uint32_t kShift = 8, kMask = (1u << kShift) - 1;
  std::vector<std::unique_ptr<Node[]>> chunks_;
  uint32_t size_ = 0;
};

inline bool IsDeclarationFrame(FrameKind k) {
  return k == kTopFrame || k == kSectionFrame || k == kUsesFrame || k == kRoutineFrame ||
         k == kTypeBodyFrame || k == kVariantFrame;
}

struct State {
  uint32_t Top = kNoNode;  // the top node of the frame stack
  bool InInterface = false;
  int GenericDepth = 0;
  int LineLevel = 0;  // the level of the line being read
};

// One conditional: the state at its {$IF...}, and at the end of its first branch.
struct Conditional {
  State AtIf;
  State FirstEnd;
  bool SeenElse = false;
  uint32_t If = 0;           // the {$IF...}'s token
  uint32_t IfNodes = 0;      // how many nodes there were at the {$IF...}
  uint32_t ElseNodes = 0;    // and at its first {$ELSE}
  uint32_t OuterFrozen = 0;  // the nodes frozen before it
};

class Pass {
 public:
  Pass(std::string_view input, std::vector<Token>& tokens, bool keep_continuation,
       int indent_width)
      : in_(input),
        t_(tokens.data()),
        count_(static_cast<uint32_t>(tokens.size())),
        keep_continuation_(keep_continuation),
        width_(indent_width) {}

  // Returns whether a heading was found to have no body (the caller runs the
  // pass again, the heading marked).
  bool Run();

  // Where the pass also notes the places a long line may be broken.
  void NoteWrapPoints(std::vector<WrapPoint>* points) { wrap_points_ = points; }

 private:
  // The top frame, to read or change: the top node is never a frozen one.
  Frame& Top() { return top_->F; }
  // Makes node `n` the top, a copy of it when it is frozen.
  void SetTop(uint32_t n) {
    if (n < frozen_) {
      const Node copy = nodes_[n];
      n = nodes_.Add(copy);
    }
    st_.Top = n;
    top_ = &nodes_[n];
  }
  const Frame& FrameOf(uint32_t n) const { return nodes_[n].F; }
  uint32_t Under(uint32_t n) const { return nodes_[n].Under; }
  // The nearest node from the top down where search `s` stops, or kNoNode.
  // The nodes passed remember the answer: a node is passed once a search.
  uint32_t Find(Search s) { return FindFrom(st_.Top, s); }
  uint32_t FindFrom(uint32_t top, Search s) {
    if (top == kNoNode || Stops(s, nodes_[top].F)) return top;
    uint32_t n = top;
    while (nodes_[n].Nearest[s] == kNotSought) {
      const uint32_t under = nodes_[n].Under;
      if (under == kNoNode || Stops(s, nodes_[under].F)) break;
      n = under;
    }
    const uint32_t found =
        nodes_[n].Nearest[s] != kNotSought ? nodes_[n].Nearest[s] : nodes_[n].Under;
    for (uint32_t k = top; k != n; k = nodes_[k].Under) nodes_[k].Nearest[s] = found;
    nodes_[n].Nearest[s] = found;
    return found;
  }
  // The nearest node under `n` where search `s` stops, or kNoNode.
  uint32_t NearestUnder(uint32_t n, Search s) {
    if (nodes_[n].Nearest[s] == kNotSought)
      nodes_[n].Nearest[s] = FindFrom(nodes_[n].Under, s);
    return nodes_[n].Nearest[s];
  }
  void Push(const Frame& f) {
    const uint32_t n = nodes_.Add();  // a new node is never a frozen one
    Node& node = nodes_[n];
    node.F = f;
    node.Under = st_.Top;
    for (uint32_t& nearest : node.Nearest) nearest = kNotSought;
    node.Terminated = false;
    st_.Top = n;
    top_ = &node;
  }
  // Pops the frames above node `n`, giving back the nodes no state holds
  // (those made last, above the frozen ones).
  void PopTo(uint32_t n) {
    for (uint32_t top = st_.Top;
         top != n && top + 1 == nodes_.Size() && top >= frozen_;) {
      top = nodes_[top].Under;
      nodes_.DropLast();
    }
    SetTop(n);
  }
  void Pop() {
    if (FrameOf(st_.Top).Kind != kTopFrame) PopTo(Under(st_.Top));
  }

  bool HasPrev() const { return prev_ != UINT32_MAX; }  // a code token was read
  uint8_t PrevSym() const {
    return HasPrev() && t_[prev_].Kind == TokenKind::Symbol ? t_[prev_].Symbol
                                                            : uint8_t{kNoSym};
  }
  uint8_t PrevWord() const {
    return HasPrev() && t_[prev_].Kind == TokenKind::Word ? t_[prev_].Symbol
                                                          : uint8_t{kNotAWord};
  }
  bool PrevIsValue() const {
    if (!HasPrev()) return false;
    const uint8_t r = t_[prev_].Role;
    return r == kValue || r == kClose || r == kPostfix || r == kGenericClose;
  }
  // Does the last code token want an operand after it (:= ( , [ = : of to
  // or an operator), so that a type or an anonymous routine may follow?
  bool AfterOperand() const {
    const uint8_t ps = PrevSym();
    return ps == kEqual || ps == kColon || ps == kLParen || ps == kLBracket ||
           ps == kComma || ps == kAssign || (HasPrev() && t_[prev_].Role == kBinary) ||
           PrevWord() == kOf || PrevWord() == kTo;
  }
  static bool IsSectionWord(uint8_t w) {
    return w == kType || w == kConst || w == kVar || w == kLabel ||
           w == kResourcestring || w == kThreadvar;
  }

  // The next token that is not a comment or directive, or count_.
  uint32_t NextCode(uint32_t i) const {
    ++i;
    while (i < count_ &&
           (t_[i].Kind == TokenKind::Comment || t_[i].Kind == TokenKind::Directive))
      ++i;
    return i;
  }
  uint8_t SymAt(uint32_t i) const {
    return i < count_ && t_[i].Kind == TokenKind::Symbol ? t_[i].Symbol : uint8_t{kNoSym};
  }
  uint8_t WordAt(uint32_t i) const {
    return i < count_ && t_[i].Kind == TokenKind::Word ? t_[i].Symbol
                                                       : uint8_t{kNotAWord};
  }
  bool IsRoutineWord(uint8_t w) const {
    return w == kProcedure || w == kFunction || w == kConstructor || w == kDestructor ||
           w == kOperator;
  }

  // A word that could be a directive acts as one unless what follows makes
  // it a name: Name: string, Read(F), Index := 1, Default.Free.
  bool FollowedLikeDirective(uint32_t i) const {
    const uint8_t s = SymAt(NextCode(i));
    return s != kColon && s != kComma && s != kAssign && s != kLParen && s != kDot &&
           s != kEqual && s != kLBracket && s != kLess && s != kCaret;
  }

  // Places the comments and directives that start the lines before a code
  // line at `level` (FlushPending in structure.cpp).
  void FlushPending(int level, int closing_body_level, bool keep_margin);
  bool MarginCommentsStay(const Token& t, int level, int here) const;
  bool AloneOnItsLine(uint32_t i) const {
    return (t_[i].Flags & (kLineStart | kBreakBefore)) &&
           (i + 1 >= count_ || (t_[i + 1].Flags & kLineStart));
  }

  // Routines still waiting for their body at a point where none can come had none.
  // A routine frame's body-begun flag is only ever set, so a node once
  // checked needs no second look, nor do those under it.
  void Terminate() {
    for (uint32_t n = Find(kRoutineSearch); n != kNoNode && !nodes_[n].Terminated;
         n = NearestUnder(n, kRoutineSearch)) {
      nodes_[n].Terminated = true;
      const Frame& f = nodes_[n].F;
      if (!(f.Flags & (kBodyBegun | kAnonymous)) && !(t_[f.Routine].Flags & kNoBody)) {
        t_[f.Routine].Flags |= kNoBody;
        marked_ = true;
      }
    }
  }
  void PopToTop() {
    Terminate();
    PopTo(Find(kFileSearch));
    Top().Item = kNoItem;
    Top().Tail = kNoTail;
    st_.GenericDepth = 0;
  }

  // A heading after token `after` still waiting for its body in `st`, or
  // UINT32_MAX (structure_conditionals.cpp).
  uint32_t WaitingHeading(const State& st, uint32_t after, uint32_t nodes) const;

  void Conditional(const Token& t);
  void LineUpGroup(uint32_t i, std::string_view w);

  // Ends a heading's tail: a heading with a body opens its routine.
  void EndTail() {
    Frame& f = Top();
    const uint8_t tail = f.Tail;
    f.Tail = kNoTail;
    if (tail != kHeadingTail || !(f.ItemFlags & kHasBody)) return;
    Frame r{kRoutineFrame};
    r.Level = f.ItemLevel;
    r.Routine = f.Heading;
    f.ItemFlags = 0;
    Push(r);
  }

  // The level of the declaration `f` holds: a declaration that starts on
  // its section word's line (type TA = class) stands where the section's
  // declarations do.
  int DeclarationLevel(const Frame& f) const {
    if (f.Kind == kSectionFrame && !(t_[f.First].Flags & kLineStart)) return BodyLevel(f);
    return f.ItemLevel;
  }

  void StartItem(Frame& f, uint8_t kind) {
    f.Item = kind;
    f.ItemLevel = static_cast<int16_t>(st_.LineLevel);
    f.ItemFlags = 0;
    f.First = current_;
  }

  // Pops sections and uses clauses: what a heading, begin or another section ends.
  void PopSections() {
    while (Top().Kind == kSectionFrame || Top().Kind == kUsesFrame) Pop();
  }

  // Recovery: a heading or section word where only statements can stand
  // closes the open statements.
  void PopToDeclarations() {
    for (;;) {
      const Frame& f = Top();
      if (f.Kind == kTopFrame || f.Kind == kTypeBodyFrame ||
          (f.Kind == kRoutineFrame && !(f.Flags & kBodyBegun)))
        return;
      if (f.Kind == kRoutineFrame) {
        Pop();
        Top().Item = kNoItem;
        continue;
      }
      Pop();
    }
  }

  // Does the [...] at i, after a heading, say the routine is external?
  bool BracketNamesExternal(uint32_t i) const {
    for (uint32_t j = NextCode(i); j < count_ && j < i + 64; j = NextCode(j)) {
      if (SymAt(j) == kRBracket || SymAt(j) == kSemicolon) return false;
      if (WordAt(j) == kExternal) return true;
    }
    return false;
  }

  // Is the "<" at i the start of a generic's arguments?
  bool GenericArgumentsAt(uint32_t i, bool declaration) const;

  void SetLevel(Token& t, int level, int closing_body_level = -1) {
    if (level < 0) level = 0;
    if (level > 4000) level = 4000;
    t.Level = static_cast<int16_t>(level);
    t.Offset = static_cast<int16_t>(line_offset_);
    line_offset_ = 0;
    st_.LineLevel = level;
    if (!pending_.empty())
      FlushPending(level, closing_body_level < 0 ? -1 : closing_body_level,
                   MarginCommentsStay(
                       t, level, closing_body_level < 0 ? level : closing_body_level));
  }

  // The level of a line that starts with an ordinary token in the top frame.
  int PlainLineLevel() {
    Frame& f = Top();
    if (f.Kind == kParenFrame) {
      if (!(f.Flags & kColumnList)) return ContinuationLevel(f.Level + 2);
      line_offset_ = f.Column;  // a list that opened its line
      return f.Level;
    }
    if (f.Kind == kTypeBodyFrame && (f.Flags & kHead)) {
      f.Flags &= ~kHead;
      f.Item = kNoItem;
    }
    if (f.Item == kNoItem || f.Item == kBracketItem) return BodyLevel(f);
    if (f.Kind == kUsesFrame) return f.Level + 1;
    // The later lines of a list of case labels stand with the first.
    if (f.Kind == kCaseFrame && !(f.Flags & kElsePart) && PrevSym() == kComma)
      return f.ItemLevel;
    if (wrap_points_) NoteLineAnchor(WrapAnchor::Item, f.First);
    return ContinuationLevel(f.ItemLevel + 2);  // a continuation line
  }

  void Keyword(Token& t, Role role) {
    t.Flags |= kKeyword;
    t.Role = role;
  }
  bool IsClosingWord(uint8_t w) {
    return w == kEnd || w == kUntil || w == kExcept || w == kFinally || w == kElse ||
           (w == kOtherwise && Top().Item == kNoItem && Top().Kind == kCaseFrame);
  }

  // structure.cpp
  // The per-token steps below are inlined into their one caller (in the
  // same file), as the hot path of the pass.
  [[gnu::always_inline]] inline void Process(uint32_t i);
  [[gnu::always_inline]] inline void ProcessWord(uint32_t i, Token& t, bool line_start);
  void KnownWord(uint32_t i, Token& t, uint8_t w, bool line_start);
  [[gnu::always_inline]] inline uint8_t ReadWord(Token& t, bool line_start);
  [[gnu::always_inline]] inline void Name(Token& t, bool line_start);
  [[gnu::always_inline]] inline void ProcessSymbol(uint32_t i, Token& t, bool line_start,
                                                   bool after_end);
  [[gnu::always_inline]] inline void SymbolEffect(uint32_t i, Token& t);
  void OtherWord(uint32_t i, Token& t, uint8_t w, uint16_t acts, bool line_start);
  int LeadingThenLevel();
  // structure_wrap_points.cpp
  void NoteWrapPoint(uint32_t i);
  // The cheap first test of NoteWrapPoint, asked of every token: whether the
  // code token before `i` is one a line may break after at all.
  bool MayBreakBefore(uint32_t i) const {
    if (prev_ + 1 != i) return false;  // also when no code token came before
    const Token& t = t_[prev_];
    return t.Kind == TokenKind::Symbol
               ? t.Symbol == kComma || t.Role == kBinary
               : t.Kind == TokenKind::Word && (t.Flags & kKeyword);
  }
  void NoteLineAnchor(WrapAnchor kind, uint32_t anchor);
  static bool BreaksAfter(const Token& t, WrapClass* cls);
  static bool BeginsOperand(const Token& t);
  // structure_columns.cpp
  int NameListLevel(uint32_t i, int level);
  // structure_continuation.cpp
  int ContinuationLevel(int fixed_level);
  uint32_t LineStartOf(uint32_t i) const;
  int NameLevel(uint32_t i, int level) {  // a name's line after a comma may line up
    return PrevSym() == kComma ? NameListLevel(i, level) : level;
  }
  bool ReadNameList(uint32_t i);
  bool NameListFirst(uint32_t i, uint32_t* first) const;
  bool PlainName(uint32_t i) const;
  uint32_t PrevCode(uint32_t i) const;
  int ColumnInLine(uint32_t i, int* level) const;
  void MarkColumnList(Token& t, Frame& paren);
  int ChainedIfLevel(const Token& t);
  uint32_t InputIndent(uint32_t offset) const;
  // structure_declarations.cpp
  bool DirectiveAfterTail(uint32_t i, Token& t, uint8_t w, uint16_t acts,
                          bool line_start);
  bool FilePart(Token& t, uint8_t w, bool line_start);
  bool Heading(uint32_t i, Token& t, uint8_t w, bool line_start);
  bool AnonymousHeading(uint32_t i, Token& t, uint8_t w, bool line_start);
  int AnonymousLevel(uint32_t i, const Token& t, bool line_start);
  void EndAnonymousHeading();
  bool SectionWord(Token& t, uint8_t w, bool line_start);
  bool UsesClause(Token& t, uint8_t w, bool line_start);
  bool Visibility(uint32_t i, Token& t, uint8_t w, uint16_t acts, bool line_start);
  void DirectiveWord(uint32_t i, Token& t, uint8_t w, uint16_t acts, bool starts_item);
  // structure_closers.cpp
  bool CloseWith(uint8_t w, Token& t, bool line_start);
  void CloserLevel(Token& t, bool line_start, int level, int inner);
  bool CloseEnd(Token& t, bool line_start, int inner);
  bool CloseRepeatOrTry(uint8_t w, Token& t, bool line_start, int inner);
  bool CloseElse(uint8_t w, Token& t, bool line_start, int inner);
  // structure_statements.cpp
  bool BlockStart(Token& t, uint8_t w, bool line_start);
  int HangingBeginLevel(const Frame& hang, bool line_start) const;
  void ReservedWordEffect(uint32_t i, uint8_t w, bool starts_item);
  void OpenCase(bool starts_item);
  void Semicolon(uint32_t i);
  void BreakAfter(uint32_t i);
  bool ClosesOnItsLine(uint32_t i) const;
  // structure_types.cpp
  void TypeWord(uint32_t i, uint8_t w, bool starts_item);
  void OpenTypeBody(int level);
  // structure_symbols.cpp
  bool StartsAttributeLine(const Token& t, const Frame& f) const;
  void OpenParen(Token& t);
  void CloseParen(Token& t);
  void Colon(Token& t);
  void LessThan(uint32_t i, Token& t);
  void GreaterThan(uint32_t i, Token& t);

  static constexpr size_t kMaxConditionals = 64;

  std::string_view in_;
  Token* const t_;        // the tokens, which the pass never adds to
  const uint32_t count_;  // how many
  State st_;
  NodeStore nodes_;
  Node* top_ = nullptr;  // the node of st_.Top
  uint32_t frozen_ =
      0;  // nodes below this number belong to a kept state: copy, don't change
  std::vector<struct Conditional> conds_;
  size_t cond_depth_ = 0;
  std::vector<uint32_t>
      pending_;  // comments and directives that start lines, not yet placed
  std::vector<uint32_t> pending_group_;  // for each, the opening it lines up with
  std::vector<uint32_t>
      groups_;  // the open {$IF...}s alone on their lines, or UINT32_MAX
  uint32_t group_link_ = UINT32_MAX;  // the opening the directive just read lines up with
  bool led_by_comment_ = false;  // a comment or directive started the line being read
  uint32_t prev_ = UINT32_MAX;   // the last code token (none yet: UINT32_MAX)
  uint32_t before_prev_ = UINT32_MAX;  // the one before it
  bool marked_ = false;
  bool glue_next_ = false;
  bool ended_ = false;      // the last code token was a final end
  uint32_t current_ = 0;    // the token being read
  int line_offset_ = 0;     // columns beyond its level for the next line SetLevel places
  uint32_t names_end_ = 0;  // the name list last read ends before this token
  uint32_t names_first_ = UINT32_MAX;  // its first name, if its lines line up with it
  int names_level_ = 0, names_offset_ = 0;  // where that name stands
  int round_ = 0;
  std::vector<WrapPoint>* wrap_points_ = nullptr;  // null: none are noted
  const bool keep_continuation_;  // continuation lines keep the author's offset
  const int width_;               // the printer's columns a level
  // ContinuationLevel's last statement: its first token, the token that
  // starts its first line, and that line's leading blanks.
  uint32_t continued_item_ = UINT32_MAX;
  uint32_t continued_first_ = 0;
  int continued_blanks_ = -1;
};

}  // namespace structure
}  // namespace zol

#endif  // ZOL_LAYOUT_STRUCTURE_PASS_H_

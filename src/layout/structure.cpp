#include "layout/structure.h"

#include <cstdint>
#include <memory>

#include "layout/spacing_table.h"
#include "layout/words.h"

namespace zol {

namespace {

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
constexpr uint8_t kTryBlock = 1, kRepeatBlock = 2, kExceptPart = 4,
                  kRoutineBody = 8;  // kBlockFrame
constexpr uint8_t kElsePart = 1;     // kCaseFrame
constexpr uint8_t kHead = 1;         // kTypeBodyFrame: on the line of class, record, ...
constexpr uint8_t kBodyBegun = 1;    // kRoutineFrame: its begin or asm seen
constexpr uint8_t kDeclParen = 1, kParamStart = 2;  // kParenFrame
constexpr uint8_t kIfThen = 1;                      // kHangFrame
constexpr uint8_t kInType = 1;                      // kSectionFrame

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
  uint32_t Heading = 0;   // of a heading item: the heading's first token
  uint32_t Routine = 0;   // kRoutineFrame: its heading's first token
  uint32_t First = 0;     // the current item's first token
};

// The level table: the level of a line that starts a new item in a frame.
int BodyLevel(const Frame& f) {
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

bool Stops(Search s, const Frame& f) {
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
    if ((size_ >> kShift) == chunks_.size())
      chunks_.push_back(std::make_unique<Node[]>(size_t{1} << kShift));
    (*this)[size_] = node;
    return size_++;
  }
  void DropLast() { --size_; }
  void Clear() { size_ = 0; }  // the chunks stay for the next round

 private:
  static constexpr uint32_t kShift = 8, kMask = (1u << kShift) - 1;
  std::vector<std::unique_ptr<Node[]>> chunks_;
  uint32_t size_ = 0;
};

bool IsDeclarationFrame(FrameKind k) {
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
  Pass(std::string_view input, std::vector<Token>& tokens)
      : in_(input), t_(tokens.data()), count_(static_cast<uint32_t>(tokens.size())) {}

  // Returns whether a heading was found to have no body (the caller runs the
  // pass again, the heading marked).
  bool Run() {
    st_ = State{};
    nodes_.Clear();
    frozen_ = 0;
    Push(Frame{kTopFrame});
    conds_.clear();
    pending_.clear();
    marked_ = false;
    glue_next_ = false;
    ended_ = false;
    has_prev_ = false;
    prev_ = UINT32_MAX;
    before_prev_ = UINT32_MAX;
    cond_depth_ = 0;
    if (round_++ > 0) {
      for (uint32_t k = 0; k < count_; ++k)
        t_[k].Flags &= ~kBreakBefore;  // a later round decides them again
    }
    const uint32_t count = count_;
    for (uint32_t i = 0; i < count; ++i) {
      Token& t = t_[i];
      switch (t.Kind) {
        case TokenKind::Directive:
          Conditional(t);
          [[fallthrough]];
        case TokenKind::Comment:
          t.Role = kCommentRole;
          if (t.Flags & (kLineStart | kBreakBefore)) pending_.push_back(i);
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
      has_prev_ = true;
    }
    Terminate();
    FlushPending(BodyLevel(Top()), BodyLevel(Top()));
    return marked_;
  }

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
  void Push(Frame f) {
    Node node;
    node.F = f;
    node.Under = st_.Top;
    for (uint32_t& nearest : node.Nearest) nearest = kNotSought;
    SetTop(nodes_.Add(node));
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

  uint8_t PrevSym() const {
    return has_prev_ && t_[prev_].Kind == TokenKind::Symbol ? t_[prev_].Symbol
                                                            : uint8_t{kNoSym};
  }
  uint8_t PrevWord() const {
    return has_prev_ && t_[prev_].Kind == TokenKind::Word ? t_[prev_].Symbol
                                                          : uint8_t{kNotAWord};
  }
  bool PrevIsValue() const {
    if (!has_prev_) return false;
    const uint8_t r = t_[prev_].Role;
    return r == kValue || r == kClose || r == kPostfix || r == kGenericClose;
  }
  // Does the last code token want an operand after it (:= ( , [ = : of to
  // or an operator), so that a type or an anonymous routine may follow?
  bool AfterOperand() const {
    const uint8_t ps = PrevSym();
    return ps == kEqual || ps == kColon || ps == kLParen || ps == kLBracket ||
           ps == kComma || ps == kAssign || (has_prev_ && t_[prev_].Role == kBinary) ||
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

  void FlushPending(int level, int closing_body_level) {
    for (const uint32_t c : pending_) {
      Token& t = t_[c];
      if (t.Kind == TokenKind::Directive && (t.Flags & kAtMargin)) {
        t.Level = -1;
      } else {
        t.Level =
            static_cast<int16_t>(closing_body_level >= 0 ? closing_body_level : level);
      }
    }
    pending_.clear();
  }

  // Routines still waiting for their body at a point where none can come had none.
  // A routine frame's body-begun flag is only ever set, so a node once
  // checked needs no second look, nor do those under it.
  void Terminate() {
    for (uint32_t n = Find(kRoutineSearch); n != kNoNode && !nodes_[n].Terminated;
         n = NearestUnder(n, kRoutineSearch)) {
      nodes_[n].Terminated = true;
      const Frame& f = nodes_[n].F;
      if (!(f.Flags & kBodyBegun) && !(t_[f.Routine].Flags & kNoBody)) {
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
  // UINT32_MAX; the frames of nodes older than `nodes` (the count at the
  // token `after`) are as they were then, so they cannot hold one.
  uint32_t WaitingHeading(const State& st, uint32_t after, uint32_t nodes) const {
    uint32_t found = UINT32_MAX;  // the one lowest on the stack
    for (uint32_t n = st.Top; n != kNoNode && n >= nodes; n = nodes_[n].Under) {
      const Frame& f = nodes_[n].F;
      if (f.Kind == kRoutineFrame && !(f.Flags & kBodyBegun) && f.Routine > after)
        found = f.Routine;
      else if (f.Tail == kHeadingTail && (f.ItemFlags & kHasBody) && f.Heading > after)
        found = f.Heading;
    }
    return found;
  }

  void Conditional(const Token& t) {
    const char* p = in_.data() + t.Start + (in_[t.Start] == '{' ? 2 : 3);
    const size_t room = t.Length - (in_[t.Start] == '{' ? 2 : 3);
    char word[8] = {};
    size_t n = 0;
    while (n < room && n < sizeof(word) && ((p[n] | 0x20) >= 'a' && (p[n] | 0x20) <= 'z'))
      word[n] = static_cast<char>(p[n] | 0x20), ++n;
    const std::string_view w(word, n);
    if (w == "if" || w == "ifdef" || w == "ifndef" || w == "ifopt") {
      if (conds_.size() < kMaxConditionals) {
        conds_.push_back(
            {st_, {}, false, static_cast<uint32_t>(&t - t_), nodes_.Size(), 0, frozen_});
        frozen_ = nodes_.Size();
        SetTop(st_.Top);
      }
      ++cond_depth_;
    } else if ((w == "else" || w == "elseif") && cond_depth_ > 0) {
      if (cond_depth_ <= conds_.size()) {
        struct Conditional& c = conds_.back();
        if (!c.SeenElse) {
          c.FirstEnd = st_;
          c.ElseNodes = frozen_ = nodes_.Size();
        }
        c.SeenElse = true;
        st_ = c.AtIf;
        SetTop(st_.Top);
      }
    } else if ((w == "endif" || w == "ifend") && cond_depth_ > 0) {
      if (cond_depth_ <= conds_.size()) {
        struct Conditional& c = conds_.back();
        // A heading left waiting for its body by one branch but not by the
        // last (or by a branch with no {$ELSE}) is a declaration alone: the
        // code compiled without that branch has no heading for the body.
        if (!c.SeenElse || WaitingHeading(st_, c.If, c.IfNodes) == UINT32_MAX) {
          const uint32_t h =
              WaitingHeading(c.SeenElse ? c.FirstEnd : st_, c.If, c.IfNodes);
          if (h != UINT32_MAX && !(t_[h].Flags & kNoBody)) {
            t_[h].Flags |= kNoBody;
            marked_ = true;
          }
        }
        frozen_ = c.OuterFrozen;  // no state kept holds the nodes made since
        if (c.SeenElse) {
          st_ = c.FirstEnd;
          SetTop(st_.Top);
        }
        conds_.pop_back();
      }
      --cond_depth_;
    }
  }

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
  bool GenericArgumentsAt(uint32_t i, bool declaration) const {
    int depth = 1;
    uint32_t j = i;
    for (int count = 0; count < 64; ++count) {
      j = NextCode(j);
      if (j >= count_) return false;
      const Token& t = t_[j];
      if (t.Kind == TokenKind::Word) {
        const uint8_t w = t.Symbol;
        if (IsReserved(w) && w != kString && w != kClass && w != kRecord &&
            w != kConstructor && w != kArray && w != kOf && w != kSpecialize &&
            w != kConst && w != kObject && w != kInterface && w != kProcedure &&
            w != kFunction)
          return false;
        continue;
      }
      if (t.Kind != TokenKind::Symbol) return false;
      switch (t.Symbol) {
        case kComma:
        case kDot:
          break;
        case kSemicolon:
        case kColon:
          if (!declaration) return false;
          break;
        case kLess:
          ++depth;
          break;
        case kGreater:
          if (--depth == 0) {
            if (declaration) return true;
            const uint32_t after = NextCode(j);
            if (after >= count_) return true;
            const uint8_t s = SymAt(after);
            const uint8_t w = WordAt(after);
            if (t_[after].Flags & kJoined) return false;
            return s == kDot || s == kLParen || s == kRParen || s == kSemicolon ||
                   s == kComma || s == kRBracket || s == kAssign || w == kEnd ||
                   w == kElse || w == kDo || w == kOf;
          }
          break;
        default:
          return false;
      }
    }
    return false;
  }

  void SetLevel(Token& t, int level, int closing_body_level = -1) {
    if (level < 0) level = 0;
    if (level > 4000) level = 4000;
    t.Level = static_cast<int16_t>(level);
    st_.LineLevel = level;
    FlushPending(level, closing_body_level < 0 ? -1 : closing_body_level);
  }

  // The level of a line that starts with an ordinary token in the top frame.
  int PlainLineLevel() {
    Frame& f = Top();
    if (f.Kind == kParenFrame) return f.Level + 2;
    if (f.Kind == kTypeBodyFrame && (f.Flags & kHead)) {
      f.Flags &= ~kHead;
      f.Item = kNoItem;
    }
    if (f.Item == kNoItem || f.Item == kBracketItem) return BodyLevel(f);
    if (f.Kind == kUsesFrame) return f.Level + 1;
    // The later lines of a list of case labels stand with the first.
    if (f.Kind == kCaseFrame && !(f.Flags & kElsePart) && PrevSym() == kComma)
      return f.ItemLevel;
    return f.ItemLevel + 2;  // a continuation line
  }

  void Process(uint32_t i);
  void ProcessWord(uint32_t i, Token& t, bool line_start);
  void ProcessSymbol(uint32_t i, Token& t, bool line_start, bool after_end);
  bool CloseWith(uint8_t w, Token& t, bool line_start);
  void Semicolon(uint32_t i);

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
      pending_;        // comments and directives that start lines, not yet placed
  uint32_t prev_ = 0;  // the last code token
  uint32_t before_prev_ = UINT32_MAX;  // the one before it
  bool has_prev_ = false;
  bool marked_ = false;
  bool glue_next_ = false;
  bool ended_ = false;    // the last code token was a final end
  uint32_t current_ = 0;  // the token being read
  int round_ = 0;
};

void Pass::Process(uint32_t i) {
  Token& t = t_[i];
  current_ = i;
  const bool line_start = (t.Flags & (kLineStart | kBreakBefore)) != 0;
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

// end until except finally else otherwise: the words that close a body.
bool Pass::CloseWith(uint8_t w, Token& t, bool line_start) {
  const int inner = BodyLevel(Top());
  auto level_at = [&](int level) {
    if (line_start) SetLevel(t, level, inner);
  };
  if (w == kEnd) {
    // "end." ends the file: everything is closed.
    const uint8_t s = SymAt(NextCode(static_cast<uint32_t>(&t - t_)));
    if (s == kDot) {
      PopToTop();
      level_at(0);
      ended_ = true;
      return true;
    }
    const uint32_t k = Find(kEndSearch);
    const Frame closed = FrameOf(k);
    if (closed.Kind == kBlockFrame || closed.Kind == kCaseFrame ||
        closed.Kind == kTypeBodyFrame) {
      level_at(closed.Level);
      PopTo(Under(k));
      if (closed.Flags & kRoutineBody) {
        if (Top().Kind == kRoutineFrame) Pop();
      }
      if (Top().Item == kNoItem) StartItem(Top(), kPlainItem);
      return true;
    }
    level_at(inner - 1);
    return true;
  }
  if (w == kUntil || w == kExcept || w == kFinally) {
    const uint32_t k = Find(w == kUntil ? kRepeatSearch : kTrySearch);
    const Frame found = FrameOf(k);
    if (found.Kind == kBlockFrame &&
        (found.Flags & (w == kUntil ? kRepeatBlock : kTryBlock))) {
      level_at(found.Level);
      if (w == kUntil) {
        PopTo(Under(k));
        if (Top().Item == kNoItem) StartItem(Top(), kPlainItem);
        Top().ItemLevel = static_cast<int16_t>(st_.LineLevel);
      } else {
        PopTo(k);
        Top().Item = kNoItem;
        if (w == kExcept) Top().Flags |= kExceptPart;
      }
      return true;
    }
    level_at(inner - 1);
    return true;
  }
  // else and otherwise.
  const uint32_t k = Find(w == kElse ? kElseSearch : kOtherwiseSearch);
  const Frame f = FrameOf(k);
  if (f.Kind == kHangFrame && (f.Flags & kIfThen) && w == kElse) {
    const int level = f.Level - 1;
    level_at(level);
    PopTo(Under(k));
    Frame h{kHangFrame};
    h.Level = static_cast<int16_t>(st_.LineLevel + 1);
    if (!line_start) h.Level = static_cast<int16_t>(level + 1);
    Push(h);
    return true;
  }
  if (f.Kind == kCaseFrame || (f.Kind == kBlockFrame && (f.Flags & kExceptPart))) {
    level_at(f.Level);
    PopTo(k);
    Top().Item = kNoItem;
    if (f.Kind == kCaseFrame) Top().Flags |= kElsePart;
    return true;
  }
  if (w == kOtherwise) return false;
  level_at(inner);
  Frame h{kHangFrame};
  h.Level = static_cast<int16_t>(st_.LineLevel + 1);
  Push(h);
  return true;
}

void Pass::ProcessWord(uint32_t i, Token& t, bool line_start) {
  uint8_t w = t.Symbol;
  t.Role = kValue;
  t.Flags &= ~kKeyword;
  if (w != kNotAWord) {
    if (IsReserved(w)) t.Flags |= kKeyword;
    // A word after "." is a member's name, whatever it spells (but
    // TValue.specialize From<T>); a heading or section word that starts a
    // line ends what does not parse before it (Sorry, this code copes with 8 bits.).
    const bool resets = IsRoutineWord(w) || IsSectionWord(w) || w == kUses ||
                        w == kUnit || w == kProgram || w == kLibrary ||
                        w == kImplementation || w == kInitialization ||
                        w == kFinalization;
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
  }
  if (w == kNotAWord) {  // a name: what the general path below does for one
    if (Top().Item == kNoItem && Top().Tail != kNoTail) EndTail();
    if (line_start) SetLevel(t, PlainLineLevel());
    Frame& f = Top();
    if (f.Kind == kParenFrame) {
      f.Flags &= ~kParamStart;
    } else if (f.Item == kNoItem) {
      StartItem(f, kPlainItem);
    } else if (f.Item == kPropertyItem) {
      f.ItemFlags |= kNameSeen;
    }
    return;
  }
  auto keyword = [&](Role role) {
    t.Flags |= kKeyword;
    t.Role = role;
  };
  const uint16_t acts = w != kNotAWord ? InfoOf(static_cast<Word>(w)).Acts : 0;

  // A directive after a heading's, a property's or a declaration's ";".
  {
    Frame& f = Top();
    if (f.Item == kNoItem && f.Tail != kNoTail) {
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
        if (line_start) SetLevel(t, f.ItemLevel + 2);
        f.Item = kTailItem;
        if (w == kExternal || w == kPublic || w == kExport) f.ItemFlags |= kExternalArgs;
        if (w == kForward || w == kExternal || w == kSyscall || inline_code)
          f.ItemFlags &= ~kHasBody;
        if (IsRespellable(w)) keyword(kKeywordRole);
        return;
      }
      EndTail();
    }
  }

  Frame* f = &Top();
  const bool item_start = f->Item == kNoItem;
  const bool in_decl = IsDeclarationFrame(f->Kind);

  // Words that close a body.
  if (w == kEnd || w == kUntil || w == kExcept || w == kFinally || w == kElse ||
      (w == kOtherwise && item_start && f->Kind == kCaseFrame)) {
    if (CloseWith(w, t, line_start)) {
      keyword(kKeywordRole);
      return;
    }
  }

  // The file's parts.
  if (w == kImplementation || w == kInitialization || w == kFinalization ||
      (w == kInterface && PrevSym() != kEqual && (item_start || line_start) &&
       (f->Kind == kTopFrame || f->Kind == kSectionFrame || f->Kind == kUsesFrame))) {
    PopToTop();
    if (line_start) SetLevel(t, 0);
    keyword(w == kInterface ? kValue : kKeywordRole);
    if (w == kInterface) st_.InInterface = true;
    if (w == kImplementation) st_.InInterface = false;
    if (w == kInitialization || w == kFinalization) Push(Frame{kBlockFrame});
    return;
  }

  // Routine headings, at a declaration's start (with class or generic before).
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
  if (heading_word && f->Kind != kParenFrame &&
      (item_start || recovers || (PrevWord() == kClass && f->Item == kPlainItem) ||
       (PrevWord() == kGeneric && f->Item == kPlainItem))) {
    const bool continues =
        !item_start && !recovers;  // "procedure" after "class" or "generic"
    if (!continues) {
      if (!in_decl) PopToDeclarations();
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
      if (!st_.InInterface && g.Kind != kTypeBodyFrame &&
          !(t_[g.Heading].Flags & kNoBody))
        g.ItemFlags |= kHasBody;
    }
    keyword(w == kProcedure || w == kFunction ? kValue : kKeywordRole);
    return;
  }

  // Section words.
  const bool section_word = w == kType || w == kConst || w == kVar || w == kLabel ||
                            w == kResourcestring || w == kThreadvar;
  if (section_word && (item_start || PrevWord() == kClass)) {
    const bool inline_declaration = !in_decl && (w == kVar || w == kConst);
    if (!inline_declaration) {
      if (!in_decl) PopToDeclarations();
      if (PrevWord() == kClass && !item_start) {
        // class var: the section stands where the class word started it.
        Frame& g = Top();
        g.Item = kNoItem;
        Frame s{kSectionFrame};
        s.Level = g.ItemLevel;
        s.Flags = kInType;
        Push(s);
      } else {
        PopSections();
        Frame& g = Top();
        const int level = g.Kind == kTypeBodyFrame ? g.Level + 1 : BodyLevel(g);
        if (line_start) SetLevel(t, level);
        Frame s{kSectionFrame};
        s.Level = static_cast<int16_t>(line_start ? level : st_.LineLevel);
        if (g.Kind == kTypeBodyFrame) s.Flags = kInType;
        Push(s);
      }
      keyword(kKeywordRole);
      return;
    }
  }

  if ((w == kUses || w == kExports) && item_start && in_decl) {
    PopSections();
    if (line_start) SetLevel(t, BodyLevel(Top()));
    Frame u{kUsesFrame};
    u.Level = static_cast<int16_t>(st_.LineLevel);
    u.Item = kPlainItem;
    Push(u);
    keyword(kKeywordRole);
    return;
  }

  // Visibility sections of a type body.
  if ((acts & kInClassBody) && FollowedLikeDirective(i) &&
      ((item_start && (f->Kind == kTypeBodyFrame ||
                       (f->Kind == kSectionFrame && (f->Flags & kInType)))) ||
       (w != kStrict && PrevWord() == kStrict))) {
    if (PrevWord() != kStrict || item_start) {
      while (Top().Kind == kSectionFrame) Pop();
      if (Top().Kind == kTypeBodyFrame && (Top().Flags & kHead)) Top().Flags &= ~kHead;
      if (line_start) SetLevel(t, Top().Level);
    }
    Top().Item = w == kStrict ? kPlainItem : kNoItem;
    keyword(kKeywordRole);
    return;
  }

  // A block's start.
  if (w == kBegin || w == kAsm) {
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
    if (f->Kind == kRoutineFrame && !(f->Flags & kBodyBegun)) {
      if (line_start) SetLevel(t, f->Level);
      f->Flags |= kBodyBegun;
      b.Level = f->Level;
      b.Flags = kRoutineBody;
    } else if (f->Kind == kHangFrame && item_start) {
      if (line_start) SetLevel(t, f->Level - 1);
      b.Level = static_cast<int16_t>(f->Level - 1);
    } else {
      if (line_start) SetLevel(t, PlainLineLevel());
      b.Level = static_cast<int16_t>(st_.LineLevel);
    }
    if (b.Level < 0) b.Level = 0;
    Frame& g = Top();
    if (g.Item == kNoItem) StartItem(g, kPlainItem);
    Push(b);
    keyword(kKeywordRole);
    return;
  }

  // class var and class property after a section inside a type end it.
  if (w == kClass && item_start && f->Kind == kSectionFrame && (f->Flags & kInType) &&
      (WordAt(NextCode(i)) == kVar || WordAt(NextCode(i)) == kThreadvar ||
       WordAt(NextCode(i)) == kProperty)) {
    PopSections();
    f = &Top();
  }

  // Everything else: the line's level from the top frame, then the word's effect.
  if (line_start) SetLevel(t, PlainLineLevel());
  f = &Top();
  const bool starts_item = f->Item == kNoItem;
  if (starts_item && f->Kind != kParenFrame) StartItem(*f, kPlainItem);

  if (IsReserved(w)) {
    keyword(w == kNil || w == kString || w == kArray || w == kClass || w == kObject ||
                    w == kInterface || w == kProcedure || w == kFunction
                ? kValue
                : kKeywordRole);
  }

  switch (w) {
    case kRepeat:
    case kTry: {
      Frame b{kBlockFrame};
      b.Level = static_cast<int16_t>(st_.LineLevel);
      b.Flags = w == kRepeat ? kRepeatBlock : kTryBlock;
      Push(b);
      return;
    }
    case kCase: {
      // In a record: the variant part; in statements: a case statement.
      const FrameKind around = FrameOf(Find(kCaseSearch)).Kind;
      const bool in_record = around == kTypeBodyFrame || around == kVariantFrame;
      Frame c{in_record ? kVariantFrame : kCaseFrame};
      c.Level = static_cast<int16_t>(
          starts_item || f->Kind == kParenFrame ? st_.LineLevel : f->ItemLevel);
      if (in_record && f->Kind == kTypeBodyFrame)
        c.Level = static_cast<int16_t>(f->ItemLevel);
      c.Item = kPlainItem;
      c.ItemLevel = c.Level;
      Push(c);
      return;
    }
    case kOf:
      if ((f->Kind == kCaseFrame || f->Kind == kVariantFrame) && f->Item != kNoItem)
        f->Item = kNoItem;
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
      if (starts_item || PrevWord() == kClass) f->Item = kPropertyItem;
      return;
    case kClass:
    case kObject:
    case kRecord:
    case kInterface:
    case kDispinterface: {
      const uint8_t before = PrevSym();
      const uint8_t before_word = PrevWord();
      const bool opener = w == kRecord ? true
                                       : (before == kEqual || before_word == kPacked ||
                                          before_word == kBitpacked ||
                                          (w == kObject && before == kColon));
      if (!opener || (starts_item && f->Kind != kParenFrame)) return;
      // class; class of T; class(TBase); interface; are no bodies.
      uint32_t j = NextCode(i);
      if (WordAt(j) == kOf) return;
      if (SymAt(j) == kLParen) {
        int depth = 0;
        for (int count = 0; j < count_ && count < 512; ++count, j = NextCode(j)) {
          if (SymAt(j) == kLParen) ++depth;
          if (SymAt(j) == kRParen && --depth == 0) break;
        }
        j = NextCode(j);
      }
      if (SymAt(j) == kSemicolon) return;
      Frame b{kTypeBodyFrame};
      b.Level = static_cast<int16_t>(f->Kind == kParenFrame ? st_.LineLevel
                                                            : DeclarationLevel(*f));
      b.Flags = kHead;
      b.Item = kPlainItem;
      Push(b);
      return;
    }
    default:
      break;
  }
  if (IsReserved(w)) return;

  // Directive words where they act as such.
  bool acting = false;
  // abstract, sealed and helper in a type's heading take the ancestor list
  // as class does: class abstract(TBase), class helper(TAncestor) for T.
  bool takes_ancestors = false;
  const bool own_depth = f->Kind != kParenFrame;
  if ((acts & kInProperty) && own_depth && f->Item == kPropertyItem &&
      (f->ItemFlags & kNameSeen) && PrevIsValue() &&
      !(t_[prev_].Kind == TokenKind::Word &&
        (InfoOf(Word(PrevWord())).Acts & kInProperty) && (t_[prev_].Flags & kKeyword)))
    acting = true;
  else if ((acts & kInExternal) && own_depth && (f->ItemFlags & kExternalArgs))
    acting = true;
  else if ((acts & kInExcept) && starts_item && f->Kind == kBlockFrame &&
           (f->Flags & kExceptPart)) {
    acting = WordAt(NextCode(i)) == kNotAWord && FollowedLikeDirective(i);
    if (acting) f->Item = kOnItem;
  } else if ((acts & kInParameters) && f->Kind == kParenFrame &&
             (f->Flags & kDeclParen) && (f->Flags & kParamStart) &&
             FollowedLikeDirective(i))
    acting = true;
  else if ((acts & kInTypeHead) &&
           (PrevWord() == kClass || PrevWord() == kRecord || PrevWord() == kType ||
            PrevWord() == kSealed || PrevWord() == kAbstract)) {
    acting = true;
    takes_ancestors = w == kAbstract || w == kSealed || w == kHelper;
    if (w == kHelper && PrevWord() == kType) {
      Frame b{kTypeBodyFrame};
      b.Level = DeclarationLevel(*f);
      b.Flags = kHead;
      b.Item = kPlainItem;
      Push(b);
    }
  } else if ((acts & kInDeclaration) && own_depth && in_decl &&
             (f->ItemFlags & kSeenType) && PrevIsValue() && FollowedLikeDirective(i))
    acting = true;
  if (acting && IsRespellable(w)) keyword(takes_ancestors ? kValue : kKeywordRole);
  if (f->Kind == kParenFrame) f->Flags &= ~kParamStart;
  if (f->Item == kPropertyItem && !acting) f->ItemFlags |= kNameSeen;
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
    if (g.Kind != kBlockFrame && g.Kind != kCaseFrame) return;
    // A statement after a ";" on the same line starts a line of its own.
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

void Pass::ProcessSymbol(uint32_t i, Token& t, bool line_start, bool after_end) {
  const uint8_t s = t.Symbol;
  {
    Frame& f = Top();
    if (f.Item == kNoItem && f.Tail != kNoTail) {
      if (s == kLBracket && f.Tail == kHeadingTail) {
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
  switch (s) {
    case kLParen:
    case kLBracket: {
      t.Role = kOpen;
      Frame p{kParenFrame};
      p.Level = static_cast<int16_t>(st_.LineLevel);
      const Frame& g = Top();
      const bool decl = (IsDeclarationFrame(g.Kind) && g.Item != kBracketItem) ||
                        g.Item == kHeadingItem ||
                        (g.Kind == kParenFrame && (g.Flags & kDeclParen)) ||
                        PrevWord() == kProcedure || PrevWord() == kFunction;
      if (decl) p.Flags = kDeclParen | kParamStart;
      Push(p);
      return;
    }
    case kRParen:
    case kRBracket: {
      t.Role = kClose;
      const uint32_t k = Find(kCloseSearch);
      if (FrameOf(k).Kind == kParenFrame) {
        PopTo(Under(k));
        if (s == kRBracket && Top().Item == kBracketItem) Top().Item = kNoItem;
      }
      return;
    }
    case kComma:
      t.Role = kCommaRole;
      if (f.Kind == kParenFrame) f.Flags |= kParamStart;
      return;
    case kSemicolon:
      t.Role = kSemicolonRole;
      if (st_.GenericDepth > 0) return;
      Semicolon(i);
      return;
    case kColon: {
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
        Push(h);
      }
      return;
    }
    case kDot:
    case kDotDot:
      t.Role = kDotRole;
      return;
    case kEqual:
      t.Role = kBinary;
      if (f.Kind != kParenFrame && st_.GenericDepth == 0) f.ItemFlags |= kSeenType;
      return;
    case kPlus:
    case kMinus:
      t.Role = PrevIsValue() ? kBinary : kPrefix;
      return;
    case kAt:
      t.Role = kPrefix;
      return;
    case kAtAt:  // @@ProcVar: the address of a procedure variable itself
      t.Role = kPrefix;
      return;
    case kCaret:
      t.Role = PrevIsValue() ? kPostfix : kPrefix;
      return;
    case kLess: {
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
      return;
    }
    case kGreater:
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
      return;
    default:
      t.Role = kBinary;
      return;
  }
}

}  // namespace

void AnalyseStructure(std::string_view input, std::vector<Token>* tokens) {
  Pass pass(input, *tokens);
  // A heading found to have had no body is marked, and the pass runs again;
  // a few rounds settle what real code needs.
  for (int round = 0; round < 4; ++round) {
    if (!pass.Run()) return;
  }
}

}  // namespace zol

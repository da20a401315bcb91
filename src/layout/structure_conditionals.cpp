#include "layout/structure_pass.h"

namespace zol {
namespace structure {

void Pass::Conditional(const Token& t) {
  const char* p = in_.data() + t.Start + (in_[t.Start] == '{' ? 2 : 3);
  const size_t room = t.Length - (in_[t.Start] == '{' ? 2 : 3);
  char word[8] = {};
  size_t n = 0;
  while (n < room && n < sizeof(word) && ((p[n] | 0x20) >= 'a' && (p[n] | 0x20) <= 'z'))
    word[n] = static_cast<char>(p[n] | 0x20), ++n;
  const std::string_view w(word, n);
  LineUpGroup(static_cast<uint32_t>(&t - t_), w);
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
        const uint32_t h = WaitingHeading(c.SeenElse ? c.FirstEnd : st_, c.If, c.IfNodes);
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

// A heading after token `after` still waiting for its body in `st`, or
// UINT32_MAX; the frames of nodes older than `nodes` (the count at the
// token `after`) are as they were then, so they cannot hold one.
// A conditional group lines up: a middle or closing directive alone on its
// line stands where its {$IF...} does when that one is alone on its line.
void Pass::LineUpGroup(uint32_t i, std::string_view w) {
  if (w == "if" || w == "ifdef" || w == "ifndef" || w == "ifopt") {
    groups_.push_back(AloneOnItsLine(i) ? i : UINT32_MAX);
    return;
  }
  const bool middle = w == "else" || w == "elseif";
  if ((!middle && w != "endif" && w != "ifend") || groups_.empty()) return;
  if (AloneOnItsLine(i)) group_link_ = groups_.back();
  if (!middle) groups_.pop_back();
}

uint32_t Pass::WaitingHeading(const State& st, uint32_t after, uint32_t nodes) const {
  uint32_t found = UINT32_MAX;  // the one lowest on the stack
  for (uint32_t n = st.Top; n != kNoNode && n >= nodes; n = nodes_[n].Under) {
    const Frame& f = nodes_[n].F;
    if (f.Kind == kRoutineFrame && !(f.Flags & (kBodyBegun | kAnonymous)) &&
        f.Routine > after)
      found = f.Routine;
    else if (f.Tail == kHeadingTail && (f.ItemFlags & kHasBody) && f.Heading > after)
      found = f.Heading;
  }
  return found;
}

}  // namespace structure
}  // namespace zol

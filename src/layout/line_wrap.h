// The search for where to break one long line.
//
// A line is a row of tokens with the columns they start and end at when the
// line is written whole; some tokens may begin a new line (candidates), each
// placed by its anchor (wrap_point.h). The search picks the breaks by, in
// this order: the fewest lines still longer than the limit; the fewest
// lines; breaks at the shallowest bracket depths (their depths compared as
// sorted lists, shallowest first); breaks after a comma before those after
// and/or, before those after another operator; then the set whose first
// differing break comes earlier.
//
// It is a search over the candidates from left to right that keeps, for
// each candidate, the best breaks found that end with a break there. Its
// cost is bounded, whatever the line and the limit: each candidate looks back
// at most kLookBack candidates whose piece up to it fits (or at the nearest
// one when none fits), among at most kExamined candidates (those no choice
// reached count too), finds an anchor's piece in at most kPathSteps steps
// back along the breaks, and compares two choices in at most kDepthBuckets +
// 2 counts plus kPathSteps steps, so a line of n tokens costs at most
// n * (kExamined + kLookBack * (kPathSteps + kDepthBuckets + 2)) steps: linear in its
// tokens. A choice that would need more steps than these is not made (the
// breaks it would bring are not among those compared).
#ifndef ZOL_LAYOUT_LINE_WRAP_H_
#define ZOL_LAYOUT_LINE_WRAP_H_

#include <cstdint>
#include <vector>

#include "layout/wrap_point.h"

namespace zol {

constexpr uint32_t kNoAnchor = UINT32_MAX;

struct WrapCandidate {
  uint32_t At;      // the token that begins the new line (index in the line, > 0)
  uint32_t Anchor;  // Item, Paren, Name: the anchor's index in the line, or kNoAnchor
  int Level;        // where the new line stands when its anchor lies on no piece
  int Offset;       // of this line (Fixed, or an anchor before the line)
  int Depth;        // brackets open before it, counted from the line's start
  WrapAnchor Kind;
  WrapClass Class;
};

struct WrapLine {
  int Limit = 0;
  int IndentWidth = 2;
  int MaxIndent = 160;
  int Level = 0, Offset = 0;    // of the line's first token
  std::vector<int> Start;       // per token: the column it starts at, written whole
  std::vector<int> End;         // and the one after its last
  std::vector<int> ByteColumn;  // per token: its column counted in bytes (a name list's)
  std::vector<WrapCandidate> Candidates;  // in order of At
};

// A break the search chose: the token (index in the line) that begins a new
// line, and where that line stands.
struct WrapBreak {
  uint32_t At;
  int Level, Offset;
};

constexpr int kLookBack = 32;
constexpr int kExamined = 4 * kLookBack;  // states looked at, reached or not
constexpr int kPathSteps = 64;
constexpr int kDepthBuckets = 16;

// Reusable memory of the search.
class LineWrapSearch {
 public:
  // The breaks for `line`, in order; none when no break makes it better.
  void Choose(const WrapLine& line, std::vector<WrapBreak>* breaks);

 private:
  struct Key {
    uint32_t Over = 0, Lines = 0;
    uint16_t Depth[kDepthBuckets] = {};
    uint16_t Comma = 0, AndOr = 0;
  };
  struct State {
    Key K;
    uint32_t Parent = 0;
    uint32_t At = 0;  // the token its piece begins with
    int Level = 0, Offset = 0, Indent = 0;
    bool Reached = false;
  };
  int IndentOf(const WrapLine& line, int level, int offset) const;
  bool Place(const WrapLine& line, uint32_t from, const WrapCandidate& c, int* level,
             int* offset) const;
  // Is the path through `a` better than the one through `b`, both ending at
  // the same candidate after `ka` and `kb`?
  bool Better(const Key& ka, uint32_t a, const Key& kb, uint32_t b) const;
  std::vector<State> states_;
};

}  // namespace zol

#endif  // ZOL_LAYOUT_LINE_WRAP_H_

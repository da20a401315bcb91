#include "layout/line_wrap.h"

#include <algorithm>

namespace zol {

int LineWrapSearch::IndentOf(const WrapLine& line, int level, int offset) const {
  return std::min(std::max(level, 0) * line.IndentWidth + std::max(offset, 0),
                  line.MaxIndent);
}

// Where candidate `c` stands after the breaks that end in state `from`: its
// anchor's piece is the last one that begins at or before the anchor.
bool LineWrapSearch::Place(const WrapLine& line, uint32_t from, const WrapCandidate& c,
                           int* level, int* offset) const {
  if (c.Kind == WrapAnchor::Fixed || c.Anchor == kNoAnchor) {
    *level = c.Level;
    *offset = c.Offset;
    return true;
  }
  uint32_t s = from;
  for (int steps = 0; states_[s].At > c.Anchor; ++steps) {
    if (steps == kPathSteps) return false;
    s = states_[s].Parent;
  }
  const State& piece = states_[s];
  if (c.Kind == WrapAnchor::Paren && piece.At == c.Anchor) {
    // A list that opens its line: its lines stand one column after it.
    *level = piece.Level;
    *offset = piece.Offset + 1;
  } else if (c.Kind == WrapAnchor::Name) {
    *level = piece.Level;
    *offset = piece.Offset + line.ByteColumn[c.Anchor] - line.ByteColumn[piece.At];
  } else {
    *level = piece.Level + 2;
    *offset = 0;
  }
  return true;
}

bool LineWrapSearch::Better(const Key& ka, uint32_t a, const Key& kb, uint32_t b) const {
  if (ka.Over != kb.Over) return ka.Over < kb.Over;
  if (ka.Lines != kb.Lines) return ka.Lines < kb.Lines;
  for (int d = 0; d < kDepthBuckets; ++d) {
    if (ka.Depth[d] != kb.Depth[d]) return ka.Depth[d] > kb.Depth[d];
  }
  if (ka.Comma != kb.Comma) return ka.Comma > kb.Comma;
  if (ka.AndOr != kb.AndOr) return ka.AndOr > kb.AndOr;
  // The breaks of the two paths, latest first: the last one seen that only
  // one path has is the earliest differing break.
  bool a_earlier = false;
  for (int steps = 0; a != b; ++steps) {
    if (steps == kPathSteps) return false;  // keep the one found first
    if (states_[a].At > states_[b].At) {
      a_earlier = true;
      a = states_[a].Parent;
    } else {
      a_earlier = false;
      b = states_[b].Parent;
    }
  }
  return a_earlier;
}

void LineWrapSearch::Choose(const WrapLine& line, std::vector<WrapBreak>* breaks) {
  breaks->clear();
  const size_t m = line.Candidates.size();
  const size_t n = line.Start.size();
  if (m == 0 || n == 0) return;
  states_.assign(m + 1, State{});
  State& first = states_[0];
  first.Reached = true;
  first.Level = line.Level;
  first.Offset = line.Offset;
  first.Indent = IndentOf(line, line.Level, line.Offset);
  int min_depth = line.Candidates[0].Depth;
  for (const WrapCandidate& c : line.Candidates) min_depth = std::min(min_depth, c.Depth);

  // The piece from state k's token up to (not including) token `to`.
  auto width = [&](const State& s, size_t to) {
    return s.Indent + line.End[to - 1] - line.Start[s.At];
  };
  auto consider = [&](uint32_t k, uint32_t j, bool over) {
    const WrapCandidate& c = line.Candidates[j - 1];
    int level = 0, offset = 0;
    if (!Place(line, k, c, &level, &offset)) return;
    Key key = states_[k].K;
    key.Over += over ? 1 : 0;
    ++key.Lines;
    ++key.Depth[std::clamp(c.Depth - min_depth, 0, kDepthBuckets - 1)];
    if (c.Class == WrapClass::Comma) ++key.Comma;
    if (c.Class == WrapClass::AndOr) ++key.AndOr;
    State& s = states_[j];
    if (s.Reached && !Better(key, k, s.K, s.Parent)) return;
    s.K = key;
    s.Parent = k;
    s.At = c.At;
    s.Level = level;
    s.Offset = offset;
    s.Indent = IndentOf(line, level, offset);
    s.Reached = true;
  };
  for (uint32_t j = 1; j <= m; ++j) {
    const uint32_t at = line.Candidates[j - 1].At;
    uint32_t nearest = UINT32_MAX;
    int tries = 0;
    int examined = 0;
    for (uint32_t k = j; k-- > 0 && tries < kLookBack && examined++ < kExamined;) {
      const State& s = states_[k];
      if (!s.Reached) {
        // A piece from candidate k's token would be as wide: none further
        // back fits either.
        if (k > 0 &&
            line.End[at - 1] - line.Start[line.Candidates[k - 1].At] > line.Limit)
          break;
        continue;
      }
      if (nearest == UINT32_MAX) nearest = k;
      if (line.End[at - 1] - line.Start[s.At] > line.Limit) break;  // and further back
      if (width(s, at) > line.Limit) continue;
      ++tries;
      consider(k, j, false);
    }
    if (tries == 0 && nearest != UINT32_MAX) consider(nearest, j, true);
  }
  uint32_t best = 0;
  Key best_key;
  for (uint32_t k = 0; k <= m; ++k) {
    const State& s = states_[k];
    if (!s.Reached) continue;
    Key key = s.K;
    if (width(s, n) > line.Limit) ++key.Over;
    if (k == 0 || Better(key, k, best_key, best)) {
      best = k;
      best_key = key;
    }
  }
  for (uint32_t k = best; k != 0; k = states_[k].Parent)
    breaks->push_back({states_[k].At, states_[k].Level, states_[k].Offset});
  std::reverse(breaks->begin(), breaks->end());
}

}  // namespace zol

#include "frontend/line_diff.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace zol::frontend {

namespace {

// A point where an optimal path crosses the middle of its edit distance.
struct Split {
  int X;
  int Y;
};

// The search over two sequences of line numbers (equal lines, equal
// numbers). Marks the lines of A that are deleted and of B that are
// inserted; the other lines pair up in order.
class Search {
 public:
  Search(const std::vector<int>& a, const std::vector<int>& b)
      : a_(a), b_(b), deleted_(a.size()), inserted_(b.size()) {
    const size_t diagonals = a.size() + b.size() + 3;
    forward_.resize(diagonals);
    backward_.resize(diagonals);
    offset_ = static_cast<int>(b.size()) + 1;
    too_expensive_ = 1;
    for (size_t d = diagonals; d != 0; d >>= 2) too_expensive_ <<= 1;
    if (too_expensive_ < 4096) too_expensive_ = 4096;
  }

  void Compare(int xoff, int xlim, int yoff, int ylim) {
    while (xoff < xlim && yoff < ylim && a_[xoff] == b_[yoff]) ++xoff, ++yoff;
    while (xlim > xoff && ylim > yoff && a_[xlim - 1] == b_[ylim - 1]) --xlim, --ylim;
    if (xoff == xlim) {
      for (int y = yoff; y < ylim; ++y) inserted_[y] = true;
    } else if (yoff == ylim) {
      for (int x = xoff; x < xlim; ++x) deleted_[x] = true;
    } else {
      const Split split = Middle(xoff, xlim, yoff, ylim);
      // Invariant: the split lies strictly inside the box, so both halves shrink.
      assert(split.X + split.Y > xoff + yoff && split.X + split.Y < xlim + ylim);
      Compare(xoff, split.X, yoff, split.Y);
      Compare(split.X, xlim, split.Y, ylim);
    }
  }

  const std::vector<bool>& Deleted() const { return deleted_; }
  const std::vector<bool>& Inserted() const { return inserted_; }

 private:
  int& Fd(int diagonal) { return forward_[diagonal + offset_]; }
  int& Bd(int diagonal) { return backward_[diagonal + offset_]; }

  // Finds the middle snake of the box: the paths from both corners grow one
  // edit at a time until they meet on a diagonal. Past the cost bound, the
  // furthest point either way is taken instead.
  Split Middle(int xoff, int xlim, int yoff, int ylim) {
    const int dmin = xoff - ylim, dmax = xlim - yoff;
    const int fmid = xoff - yoff, bmid = xlim - ylim;
    int fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    Fd(fmid) = xoff;
    Bd(bmid) = xlim;
    for (int cost = 1;; ++cost) {
      if (fmin > dmin)
        Fd(--fmin - 1) = -1;
      else
        ++fmin;
      if (fmax < dmax)
        Fd(++fmax + 1) = -1;
      else
        --fmax;
      for (int d = fmax; d >= fmin; d -= 2) {
        const int low = Fd(d - 1), high = Fd(d + 1);
        int x = low >= high ? low + 1 : high;
        int y = x - d;
        while (x < xlim && y < ylim && a_[x] == b_[y]) ++x, ++y;
        Fd(d) = x;
        if (odd && bmin <= d && d <= bmax && Bd(d) <= x) return {x, y};
      }
      if (bmin > dmin)
        Bd(--bmin - 1) = INT_MAX;
      else
        ++bmin;
      if (bmax < dmax)
        Bd(++bmax + 1) = INT_MAX;
      else
        --bmax;
      for (int d = bmax; d >= bmin; d -= 2) {
        const int low = Bd(d - 1), high = Bd(d + 1);
        int x = low < high ? low : high - 1;
        int y = x - d;
        while (x > xoff && y > yoff && a_[x - 1] == b_[y - 1]) --x, --y;
        Bd(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= Fd(d)) return {x, y};
      }
      if (cost >= too_expensive_)
        return Furthest(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax);
    }
  }

  Split Furthest(int xoff, int xlim, int yoff, int ylim, int fmin, int fmax, int bmin,
                 int bmax) {
    int forward_best = -1;
    Split forward{};
    for (int d = fmax; d >= fmin; d -= 2) {
      int x = Fd(d) < xlim ? Fd(d) : xlim;
      int y = x - d;
      if (y > ylim) x = ylim + d, y = ylim;
      if (x + y > forward_best) forward_best = x + y, forward = {x, y};
    }
    int backward_best = INT_MAX;
    Split backward{};
    for (int d = bmax; d >= bmin; d -= 2) {
      int x = Bd(d) > xoff ? Bd(d) : xoff;
      int y = x - d;
      if (y < yoff) x = yoff + d, y = yoff;
      if (x + y < backward_best) backward_best = x + y, backward = {x, y};
    }
    if ((xlim + ylim) - backward_best < forward_best - (xoff + yoff)) return forward;
    return backward;
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  std::vector<bool> deleted_;
  std::vector<bool> inserted_;
  std::vector<int> forward_;
  std::vector<int> backward_;
  int offset_ = 0;
  int too_expensive_ = 0;
};

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::vector<DiffHunk> DiffLines(std::string_view old_text, std::string_view new_text) {
  return DiffLineLists(SplitLines(old_text), SplitLines(new_text));
}

std::vector<DiffHunk> DiffLineLists(const std::vector<std::string_view>& old_lines,
                                    const std::vector<std::string_view>& new_lines) {
  // Each distinct line gets a number, so the search compares integers.
  std::unordered_map<std::string_view, int> numbers;
  std::vector<int> a, b;
  a.reserve(old_lines.size());
  b.reserve(new_lines.size());
  for (std::string_view line : old_lines) {
    a.push_back(numbers.emplace(line, static_cast<int>(numbers.size())).first->second);
  }
  for (std::string_view line : new_lines) {
    b.push_back(numbers.emplace(line, static_cast<int>(numbers.size())).first->second);
  }
  // A line that the other text does not hold at all can only be deleted
  // (or inserted); only the others go to the search, which stays the same
  // shortest script but gets much shorter input when most lines changed.
  std::vector<uint8_t> in_a(numbers.size()), in_b(numbers.size());
  for (int n : a) in_a[n] = 1;
  for (int n : b) in_b[n] = 1;
  std::vector<int> a_kept, b_kept;
  std::vector<size_t> a_at, b_at;  // the original index of each kept line
  for (size_t i = 0; i < a.size(); ++i) {
    if (in_b[a[i]]) a_kept.push_back(a[i]), a_at.push_back(i);
  }
  for (size_t j = 0; j < b.size(); ++j) {
    if (in_a[b[j]]) b_kept.push_back(b[j]), b_at.push_back(j);
  }
  Search search(a_kept, b_kept);
  search.Compare(0, static_cast<int>(a_kept.size()), 0, static_cast<int>(b_kept.size()));
  std::vector<bool> deleted(a.size(), true), inserted(b.size(), true);
  for (size_t k = 0; k < a_kept.size(); ++k) deleted[a_at[k]] = search.Deleted()[k];
  for (size_t k = 0; k < b_kept.size(); ++k) inserted[b_at[k]] = search.Inserted()[k];

  std::vector<DiffHunk> hunks;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && !deleted[i] && !inserted[j]) {
      ++i, ++j;
      continue;
    }
    DiffHunk hunk{i, 0, j, 0};
    while (i < a.size() && deleted[i]) ++i;
    while (j < b.size() && inserted[j]) ++j;
    hunk.OldCount = i - hunk.OldStart;
    hunk.NewCount = j - hunk.NewStart;
    // Invariant: unmarked lines pair up, so a hunk is never empty.
    assert(hunk.OldCount + hunk.NewCount > 0);
    if (hunk.OldCount + hunk.NewCount == 0) break;
    hunks.push_back(hunk);
  }
  return hunks;
}

}  // namespace zol::frontend

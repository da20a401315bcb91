// Continuation lines, the later lines of a statement or declaration: with
// continuation "keep", a line the author indented right of its statement's
// first line keeps that offset from it, and moves with it; any other stands
// two levels in (continuation "fixed" for all). A line whose leading
// whitespace holds a tab, or whose statement's first line's does, counts as
// not indented. The rules that place a line by what it begins with (a
// leading then, a chain, a name list, a list that opens a line, a closing
// bracket, ...) place it before this is asked.
#include "layout/structure_pass.h"

#include <cstring>

namespace zol {
namespace structure {

namespace {

// The blanks before the byte at `offset` on its input line, or -1 where a
// tab is among them or text stands before it.
int LeadingBlanks(std::string_view in, uint32_t offset) {
  constexpr uint64_t kEightSpaces = 0x2020202020202020u;
  uint32_t start = offset;
  for (uint64_t eight; start >= 8; start -= 8) {  // a deep indent: eight at a time
    std::memcpy(&eight, in.data() + start - 8, 8);
    if (eight != kEightSpaces) break;
  }
  while (start > 0 && in[start - 1] == ' ') --start;
  if (start > 0 && in[start - 1] != '\n' && in[start - 1] != '\r') return -1;
  return static_cast<int>(offset - start);
}

}  // namespace

// The token that starts the output line holding token i.
uint32_t Pass::LineStartOf(uint32_t i) const {
  while (i > 0 && !(t_[i].Flags & (kLineStart | kBreakBefore))) --i;
  return i;
}

int Pass::ContinuationLevel(int fixed_level) {
  if (!keep_continuation_) return fixed_level;
  uint32_t n = st_.Top;
  while (n != kNoNode && FrameOf(n).Kind == kParenFrame) n = Under(n);
  if (n == kNoNode || FrameOf(n).Item == kNoItem) return fixed_level;
  const int here = LeadingBlanks(in_, t_[current_].Start);
  if (here <= 0) return fixed_level;
  const uint32_t item = FrameOf(n).First;
  if (item != continued_item_) {  // the later lines of one statement ask alike
    continued_item_ = item;
    continued_first_ = LineStartOf(item);
    continued_blanks_ = LeadingBlanks(in_, t_[continued_first_].Start);
  }
  const uint32_t first = continued_first_;
  if (first >= current_ || !(t_[first].Flags & kLineStart)) return fixed_level;
  const int there = continued_blanks_;
  if (here < 0 || there < 0 || here <= there || t_[first].Level < 0) return fixed_level;
  // The line keeps the level it would have (the rules that follow levels
  // see the same ones under both settings); its Offset makes up the columns.
  const int column = t_[first].Level * width_ + t_[first].Offset + (here - there);
  const int offset = column - fixed_level * width_;
  if (offset < -4000 || offset > 4000) return fixed_level;
  line_offset_ = offset;
  return fixed_level;
}

}  // namespace structure
}  // namespace zol

#include "formatter/spacing.h"

#include <algorithm>

namespace zol {

namespace {

// BreakStatement a byte at a time, across blocks: for blanks that run on
// into the next input block, or a "/" that the block ends after.
[[gnu::noinline, gnu::cold]] void BreakStatementBytewise(InputWindow& in,
                                                         OutputBuffer& out,
                                                         bool line_comments) {
  uint8_t blanks[255];
  uint32_t kept = 0;
  while (IsLineBlank(in.Current())) {
    if (kept < sizeof blanks) blanks[kept++] = in.Current();
    in.Advance();
  }
  const uint8_t c = in.Current();
  if (c == kCr) return;
  if (c == '(' || c == '{' ||
      (line_comments && c == '/' && in.HasNext() && in.Block[in.Pos + 1] == '/')) {
    // The blanks go out as the main loop emits blanks: the last one is the
    // last character emitted, so a "(" after a space gets no second space
    // and a formatted line comes out the same when formatted again.
    out.EmitBytes(blanks, kept);
    return;
  }
  out.EmitNewline();
}

// BreakStatement in the block, where the blanks from the current character
// up to `p` are followed by "(", "{" or (with `line_comments`) "/": the blanks
// are kept as BreakStatementBytewise keeps them.
[[gnu::noinline]] void KeepBlanksBefore(InputWindow& in, OutputBuffer& out,
                                        bool line_comments, const uint8_t* p) {
  const uint8_t* const from = in.Block + in.Pos;
  if (*p == '/') {
    if (p + 1 == in.Block + in.Count) {
      BreakStatementBytewise(in, out, line_comments);
      return;
    }
    if (p[1] != '/') {
      in.Pos = static_cast<uint32_t>(p - in.Block);
      out.EmitNewline();
      return;
    }
  }
  out.EmitBytes(from, std::min<size_t>(static_cast<size_t>(p - from), 255));
  in.Pos = static_cast<uint32_t>(p - in.Block);
}

}  // namespace

void BreakStatement(InputWindow& in, OutputBuffer& out, bool line_comments) {
  // Mostly the blanks, if any, and the character after them lie in the
  // block: they are read where they lie.
  const uint8_t* const end = in.Block + in.Count;
  const uint8_t* p = in.Block + in.Pos;
  while (IsLineBlank(*p)) {
    if (++p == end) {
      BreakStatementBytewise(in, out, line_comments);
      return;
    }
  }
  const uint8_t c = *p;
  if (c == '(' || c == '{' || (line_comments && c == '/')) {
    KeepBlanksBefore(in, out, line_comments, p);
    return;
  }
  in.Pos = static_cast<uint32_t>(p - in.Block);
  if (c != kCr) out.EmitNewline();
}

}  // namespace zol

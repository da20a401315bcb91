// The two nesting stacks of the formatter.
//
// IndentStack holds cumulative indentations: entry k is the indentation of
// the k-th open level and the top entry is the current indentation.
// ContextStack holds the keyword numbers of the constructs still open; its
// base entry 0 matches no keyword. Each has a base entry and 256 slots: a
// push onto a full stack and a pop from an empty one are ignored. Indent
// amounts are 16-bit and wrap modulo 65536, so a "negative" amount lowers
// the indentation.
#ifndef ZOL_FORMATTER_NESTING_STACKS_H_
#define ZOL_FORMATTER_NESTING_STACKS_H_

#include <cassert>
#include <cstdint>

#include "io/output_buffer.h"

namespace zol {

inline constexpr uint16_t kStackSlots = 256;

struct NestingStacks {
  // Invariant: IndentDepth <= kStackSlots and ContextDepth <= kStackSlots;
  // the base entries IndentStack[0] and ContextStack[0] stay 0.
  uint16_t IndentStack[kStackSlots + 1] = {};
  uint16_t IndentDepth = 0;
  uint16_t ContextStack[kStackSlots + 1] = {};
  uint16_t ContextDepth = 0;

  uint16_t Indentation() const { return IndentStack[IndentDepth]; }
  uint16_t ContextTop() const { return ContextStack[ContextDepth]; }

  void PushIndent(uint16_t amount) {
    assert(IndentDepth <= kStackSlots && IndentStack[0] == 0);
    const unsigned depth = IndentDepth;
    if (depth == kStackSlots) return;
    IndentStack[depth + 1] = static_cast<uint16_t>(IndentStack[depth] + amount);
    IndentDepth = static_cast<uint16_t>(depth + 1);
  }
  void PopIndent() {
    if (IndentDepth > 0) --IndentDepth;
  }
  void PushContext(uint16_t keyword) {
    assert(ContextDepth <= kStackSlots && ContextStack[0] == 0);
    const unsigned depth = ContextDepth;
    if (depth == kStackSlots) return;
    ContextStack[depth + 1] = keyword;
    ContextDepth = static_cast<uint16_t>(depth + 1);
  }
  void PopContext() {
    if (ContextDepth > 0) --ContextDepth;
  }
  // Closing a level: the indentation entry, then the context entry.
  void CloseLevel() {
    PopIndent();
    PopContext();
  }
  // Closing the top `n` levels, whose context entries are all open
  // (n <= ContextDepth): as n CloseLevel calls.
  void CloseLevels(uint16_t n) {
    assert(n <= ContextDepth);
    IndentDepth = IndentDepth > n ? static_cast<uint16_t>(IndentDepth - n) : 0;
    ContextDepth = static_cast<uint16_t>(ContextDepth - n);
  }
};

// Appends the current indentation as spaces. With indentation 0 nothing at
// all changes, so LastEmitted keeps its value (for instance LF).
inline void EmitIndentation(const NestingStacks& stacks, OutputBuffer& out) {
  const uint16_t n = stacks.Indentation();
  if (n != 0) out.EmitRun(' ', n);
}

}  // namespace zol

#endif  // ZOL_FORMATTER_NESTING_STACKS_H_

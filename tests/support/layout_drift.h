// The drift of the Object Pascal layout, read from the tokens of an input
// and of its output (support/pascal_tokens.h) by a structure reading of its
// own: where the last "end." of a unit, program or library, or a routine
// heading of the unit's own level, does not come out at the margin.
//
// A routine heading of the unit's own level is one in a unit from
// "implementation" on, or anywhere in any other file (a program, a library,
// an include file), that stands in no routine. The reading is rough, and
// meant for code that compiles: the blocks that close with "end" (begin,
// asm, try, case outside a record, record, object, class, interface and
// helper bodies, Objective-C and C++ classes) and repeat ... until are
// counted, each branch of a conditional is read from the state at its
// {$IF...} and the reading after {$ENDIF} goes on from the end of the first
// branch (as the layout does); a heading is a routine word ("class" or
// "generic" before one) outside any block after a ";" or "implementation";
// it opens a routine unless "forward" or "external" follows it, and the
// routine closes with the end of its body. A heading whose line starts with
// a comment or a directive ("{$ifdef fpc}generic{$endif} procedure") is at
// the margin when that line starts there.
#ifndef ZOL_TESTS_SUPPORT_LAYOUT_DRIFT_H_
#define ZOL_TESTS_SUPPORT_LAYOUT_DRIFT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "support/pascal_tokens.h"

namespace zol_test {

struct DriftPlace {
  std::string Check;  // "end" or "heading"
  size_t Line = 0;    // of the output token
  size_t Column = 0;
};

// The places where `output` drifts from the margin; input token k came out
// as output token matches[k] (FirstTokenDifference gives them).
std::vector<DriftPlace> LayoutDrift(const PascalTokens& input, const PascalTokens& output,
                                    const std::vector<size_t>& matches);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_LAYOUT_DRIFT_H_

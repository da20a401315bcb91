// The spacing within a line: what stands between two tokens on one line,
// looked up by the roles the structure pass gave them (left, right).
//
//   None  nothing: Foo(x)  A[i]  a, b  -1  P^.Next  1..10  TList<Integer>  X:8:2
//   One   one blank: a := b  if (a) then  A: Integer  x := -y  PNode = ^TNode
//   Keep  one blank if the input had any there, else none: beside comments,
//         directives and bytes that start no token, and after a postfix ^
//         before a name (^M^J control codes); a binary operator after a
//         directive has one ({$ENDIF} + kCF)
//
// The printer never lets None join two tokens into one (see WouldJoin).
#ifndef ZOL_LAYOUT_SPACING_TABLE_H_
#define ZOL_LAYOUT_SPACING_TABLE_H_

#include <cassert>
#include <cstdint>

namespace zol {

enum Role : uint8_t {
  kValue,          // names, numbers, strings, nil, and string array class object
                   // interface procedure function (none before "(" or "[")
  kKeywordRole,    // the other reserved words and acting directive words
  kBinary,         // := = <> < > <= >= + - * / += -= *= /= ** << >> ><
  kPrefix,         // - + @ ^ before their operand
  kPostfix,        // ^ after a value
  kOpen,           // ( [
  kClose,          // ) ]
  kCommaRole,      // ,
  kSemicolonRole,  // ;
  kDotRole,        // . ..
  kDeclColon,      // : in declarations, labels and handlers
  kTightColon,     // the :width:decimals of a write argument
  kGenericOpen,    // < of a generic's arguments
  kGenericClose,   // > of a generic's arguments
  kGlued,          // the second half of >=, >> or ><
  kCommentRole,    // comments
  kDirectiveRole,  // directives: a binary operator after one is spaced as after code
  kOtherRole,      // bytes that start no token
  kAsmRole,        // an asm block's body
  kAsWrittenRole,  // a token of a region left as written (off_regions.h), given after
                   // the structure pass; the printer copies its lines
  kRoleCount,
};

enum Spacing : uint8_t { kNone, kOne, kKeep };

// Rows: the left token's role; columns: the right token's (spacing_table.cpp).
extern const Spacing kSpacingTable[kRoleCount][kRoleCount];

inline Spacing SpacingBetween(Role left, Role right) {
  assert(left < kRoleCount && right < kRoleCount);
  return kSpacingTable[left][right];
}

}  // namespace zol

#endif  // ZOL_LAYOUT_SPACING_TABLE_H_

#include "layout/spacing_table.h"

namespace zol {

namespace {

constexpr Spacing N = kNone;
constexpr Spacing O = kOne;
constexpr Spacing K = kKeep;

}  // namespace

// Rows: the left token's role; columns: the right token's, in the order of Role:
//   Val Kw Bin Pre Post Open Close , ; . DeclC TightC GOpen GClose Glued Com Dir Oth Asm
//   AsW
const Spacing kSpacingTable[kRoleCount][kRoleCount] = {
    /* Value     */ {O, O, O, O, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Keyword   */ {O, O, O, O, N, O, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Binary    */ {O, O, O, O, N, O, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Prefix    */ {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Postfix   */ {K, O, O, O, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Open      */ {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Close     */ {O, O, O, O, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Comma     */ {O, O, O, O, N, O, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Semicolon */ {O, O, O, O, N, O, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Dot       */ {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* DeclColon */ {O, O, O, O, N, O, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* TightCol. */ {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* GenOpen   */ {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* GenClose  */ {O, O, O, O, N, N, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Glued     */ {O, O, O, O, N, O, N, N, N, N, N, N, N, N, N, K, K, K, K, K},
    /* Comment   */ {K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K},
    /* Directive */ {K, K, O, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K},
    /* Other     */ {K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K},
    /* Asm       */ {K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K},
    /* AsWritten */ {K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K},
};

}  // namespace zol

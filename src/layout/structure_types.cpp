// Type bodies (class, object, record, interface, helper) and generics.
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// class, object, record, interface, dispinterface: a body opens where the
// word starts a type, unless the type has none (class; class of T;
// class(TBase); interface;) or the word is a generic's constraint.
void Pass::TypeWord(uint32_t i, uint8_t w, bool starts_item) {
  const Frame& f = Top();
  const uint8_t before = PrevSym();
  const uint8_t before_word = PrevWord();
  const bool opener =
      w == kRecord ? true
                   : (before == kEqual || before_word == kPacked ||
                      before_word == kBitpacked || (w == kObject && before == kColon));
  if (!opener || (starts_item && f.Kind != kParenFrame)) return;
  if (st_.GenericDepth > 0) return;  // a constraint: <T: record>, <T: class>
  uint32_t j = NextCode(i);
  if (WordAt(j) == kOf) return;
  if (SymAt(j) == kLParen) {
    int depth = 0;
    for (int count = 0; j < count_ && count < 512; ++count, j = NextCode(j)) {
      if (SymAt(j) == kLParen) ++depth;
      if (SymAt(j) == kRParen && --depth == 0) break;
    }
    j = NextCode(j);
  }
  if (SymAt(j) == kSemicolon) return;
  OpenTypeBody(f.Kind == kParenFrame ? st_.LineLevel : DeclarationLevel(f));
}

void Pass::OpenTypeBody(int level) {
  Frame b{kTypeBodyFrame};
  b.Level = static_cast<int16_t>(level);
  b.Flags = kHead;
  b.Item = kPlainItem;
  Push(b);
}

// Is the "<" at i the start of a generic's arguments?
bool Pass::GenericArgumentsAt(uint32_t i, bool declaration) const {
  int depth = 1;
  uint32_t j = i;
  for (int count = 0; count < 64; ++count) {
    j = NextCode(j);
    if (j >= count_) return false;
    const Token& t = t_[j];
    if (t.Kind == TokenKind::Word) {
      const uint8_t w = t.Symbol;
      if (IsReserved(w) && w != kString && w != kClass && w != kRecord &&
          w != kConstructor && w != kArray && w != kOf && w != kSpecialize &&
          w != kConst && w != kObject && w != kInterface && w != kProcedure &&
          w != kFunction)
        return false;
      continue;
    }
    if (t.Kind != TokenKind::Symbol) return false;
    switch (t.Symbol) {
      case kComma:
      case kDot:
        break;
      case kSemicolon:
      case kColon:
        if (!declaration) return false;
        break;
      case kLess:
        ++depth;
        break;
      case kGreater:
        if (--depth == 0) {
          if (declaration) return true;
          const uint32_t after = NextCode(j);
          if (after >= count_) return true;
          const uint8_t s = SymAt(after);
          const uint8_t w = WordAt(after);
          if (t_[after].Flags & kJoined) return false;
          return s == kDot || s == kLParen || s == kRParen || s == kSemicolon ||
                 s == kComma || s == kRBracket || s == kAssign || w == kEnd ||
                 w == kElse || w == kDo || w == kOf;
        }
        break;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace structure
}  // namespace zol

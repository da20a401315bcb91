// The identifier flow: FormatWord and the keyword nesting rules.
//
// FormatWord is entered with the input on a letter or "_" and leaves it on
// the first character after the word. It collects the word, substitutes it,
// looks it up, applies the closing rules B1 to B5, indents the word when it
// starts an output line, writes it in its chosen spelling, then applies the
// closing rules A1 to A7 and the opening rules. Keywords are recognised only
// by their KeywordIds numbers. When a single character such as a blank, "."
// or "," and another word follow on the same output line, FormatWord writes
// the character and goes on with that word, as the main loop would, and
// leaves the input after the last word.
#ifndef ZOL_FORMATTER_KEYWORD_RULES_H_
#define ZOL_FORMATTER_KEYWORD_RULES_H_

#include <cstdint>

#include "formatter/char_classes.h"
#include "formatter/formatter.h"

namespace zol {

inline bool IsWordStart(uint8_t c) {
  return kCharClass[c] & kWordStart;
}
inline bool IsWordChar(uint8_t c) {
  return kCharClass[c] & kWordChar;
}

void FormatWord(Formatter& f);

// The steps of FormatWord, for tests.
void CloseBeforeEmit(Formatter& f);
void CloseAfterEmit(Formatter& f);
void OpenAfterEmit(Formatter& f);

}  // namespace zol

#endif  // ZOL_FORMATTER_KEYWORD_RULES_H_

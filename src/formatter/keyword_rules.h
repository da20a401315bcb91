// The identifier flow: FormatWord and the keyword nesting rules.
//
// FormatWord is entered with the input on a letter or "_" and leaves it on
// the first character after the word. Two scans find a word: the short one
// takes it where it lies in the input block, the full one collects it across
// blocks (and takes a long word, and the word -s replaces). Both hand one
// LookedUpWord (texts, number, entry) to one step, which sets the word
// state, applies the closing rules before the word, indents the word when it
// starts an output line, writes it in its chosen spelling, then applies the
// closing rules after it and the opening rules. Keywords are recognised only
// by their KeywordIds numbers. When a run of single characters (such as a
// blank, ".", "," or " := ") and another word follow on the same output
// line, FormatWord writes the run and goes on with that word, as the main
// loop would, and leaves the input after the last word or run it wrote.
//
// The closing rules, by label. Before the word is written (CloseBeforeEmit),
// the first row that matches applies:
//   B1  END: pop the indentation; when CASE is the context top, pop it too,
//       and when RECORD is then on top, its inner indentation (the CASE was
//       the record's variant part).
//   B2  UNTIL: close the REPEAT level.
//   B3  ELSE with CASE the context top: pop the CASE's indentation.
//   B4  VAR, CONST, TYPE, PROCEDURE, FUNCTION or LABEL with PROGRAM,
//       PROCEDURE or FUNCTION the context top: pop the section's indentation.
//   B5  BEGIN with PROGRAM, PROCEDURE or FUNCTION the context top: close the
//       heading's (or the program's) level.
// After it is written (CloseAfterEmit), the first row that matches applies:
//   A1  END that B1 found ending a CASE statement: nothing more.
//   A2  END with BEGIN the context top: pop it, close the DO levels, the
//       ELSE levels and one THEN level below, then a routine heading's context.
//   A3  END with RECORD the context top: close the record level.
//   A4  any other END: nothing.
//   A5  the first word after DO that starts no structured statement: close the
//       DO levels, the ELSE levels, one THEN level.
//   A6  the same after ELSE: close the ELSE levels, one THEN level.
//   A7  the same after THEN: close one THEN level.
// The opening rules after the word (OpenAfterEmit) are the table
// kOpeningRules in keyword_rules.cpp, one row a keyword.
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

// Derives the formatter's Roles and Openings from the rules.
void StartKeywordRules(Formatter& f);

void FormatWord(Formatter& f);
// FormatWord in the Free Pascal dialect.
void FormatFreePascalWord(Formatter& f);

// The steps of FormatWord, for tests.
void CloseBeforeEmit(Formatter& f);
void CloseAfterEmit(Formatter& f);
void OpenAfterEmit(Formatter& f);

}  // namespace zol

#endif  // ZOL_FORMATTER_KEYWORD_RULES_H_

// The keyword nesting rules: what a word closes before and after it is
// written, and what it opens after it.
//
// The word path (word_path.h) applies them to every word; keywords are
// recognised only by their KeywordIds numbers.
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

// The 21 words the rules name, numbered 1 to 21, so that a rule switches on
// the word's number here instead of comparing it with the KeywordIds one by
// one. The words of one set stand together: the routine contexts PROGRAM,
// PROCEDURE and FUNCTION are one range.
enum RuleWord : uint8_t {
  kNoRuleWord = 0,  // every other word
  kRuleThen,
  kRuleElse,
  kRuleDo,
  kRuleBegin,
  kRuleCase,
  kRuleFor,
  kRuleIf,
  kRuleRepeat,
  kRuleWhile,
  kRuleWith,
  kRuleProgram,
  kRuleProcedure,
  kRuleFunction,
  kRuleVar,
  kRuleConst,
  kRuleType,
  kRuleLabel,
  kRuleEnd,
  kRuleUntil,
  kRuleRecord,
  kRuleOf,
};

// Writes the RuleWord of every standard identifier number into `words`
// (kStandardIdentifierCount + 1 entries).
void NumberRuleWords(const KeywordIds& k, uint8_t* words);

// Derives the formatter's Roles, Openings and RuleWords from the rules.
void StartKeywordRules(Formatter& f);

// The rules, each applied to the word being written, whose number is
// f.Word.CurrentKeyword (the previous word's PreviousKeyword). The closing
// rules change the nesting stacks and the word state alone; the opening rules
// may also end the output line (BreakStatement). OpenAfterEmit takes only the
// words of the opening rules (kOpens in Roles), after any closing.
void CloseBeforeEmit(Formatter& f);
void CloseAfterEmit(Formatter& f);
void OpenAfterEmit(Formatter& f);

// The closing rules before a word is written act on the words they name
// only; `role` is the word's Roles entry.
inline void CloseBefore(Formatter& f, uint8_t role) {
  if (role & kClosesBefore) CloseBeforeEmit(f);
}

// The closing rules after it act on END and on the word after DO, ELSE or
// THEN that starts no structured statement.
inline void CloseAfter(Formatter& f, uint8_t role) {
  const WordState& word = f.Word;
  if ((role & kClosesAfter) ||
      ((f.Roles[word.PreviousKeyword] & kGoverning) && !(role & kStructured))) {
    CloseAfterEmit(f);
  }
}

}  // namespace zol

#endif  // ZOL_FORMATTER_KEYWORD_RULES_H_

// KeywordIds: the StandardIdentifiers numbers of the 21 words that drive
// the nesting rules, resolved once per run by looking each word up.
// Keywords are recognised only by comparing a word's number with these.
#ifndef ZOL_DICTIONARY_KEYWORD_IDS_H_
#define ZOL_DICTIONARY_KEYWORD_IDS_H_

#include <cstdint>

#include "dictionary/dictionaries.h"

namespace zol {

struct KeywordIds {
  uint16_t Begin, Case, Const, Do, End, For, Function, If, Then, Else, Label, Of,
      Procedure, Program, Record, Repeat, Type, Until, Var, While, With;
};

// Looks the 21 words up in this order: BEGIN, CASE, CONST, DO, END, FOR,
// FUNCTION, IF, THEN, ELSE, LABEL, OF, PROCEDURE, PROGRAM, RECORD, REPEAT,
// TYPE, UNTIL, VAR, WHILE, WITH.
KeywordIds ResolveKeywordIds(const Dictionaries& dict);

}  // namespace zol

#endif  // ZOL_DICTIONARY_KEYWORD_IDS_H_

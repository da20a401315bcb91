// Spelling choice and substitution for each word.
//
// SubstituteWord runs right after a word is collected and before it is
// looked up: a word equal to SubstituteFrom (both upper case, whole words)
// becomes the replacement. ChooseSpelling runs just before the word is
// written, after CurrentKeyword is set: a standard identifier in upper case
// or, under -m, in the table's mixed case; any other word in the spelling of
// its first appearance, which it records on that first appearance.
#ifndef ZOL_FORMATTER_SPELLING_CHOICE_H_
#define ZOL_FORMATTER_SPELLING_CHOICE_H_

#include <string_view>

#include "dictionary/dictionaries.h"
#include "formatter/word_state.h"
#include "zol/zol.h"

namespace zol {

// Replaces the word and, when it does, its Hash by `substitute_hash`, the
// WordHash of SubstituteTo.
void SubstituteWord(const Options& options, uint32_t substitute_hash, WordState& word);

// The text to write for the current word, whose Hash and Entry are set;
// never empty for a collected word. It stays valid until the run ends or
// the word state changes.
std::string_view ChooseSpelling(const Options& options, Dictionaries& dict,
                                const WordState& word);

}  // namespace zol

#endif  // ZOL_FORMATTER_SPELLING_CHOICE_H_

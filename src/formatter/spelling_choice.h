// Spelling choice and substitution for each word.
//
// SubstituteWord runs right after a word is collected and before it is
// looked up: a word equal to SubstituteFrom (both upper case, whole words)
// becomes the replacement. ChooseSpelling runs just before the word is
// written, after it is looked up: a standard identifier in upper case or,
// under -m, in the table's mixed case; any other word in the spelling of its
// first appearance, which it records on that first appearance.
#ifndef ZOL_FORMATTER_SPELLING_CHOICE_H_
#define ZOL_FORMATTER_SPELLING_CHOICE_H_

#include <string>
#include <string_view>

#include "dictionary/word_table.h"
#include "formatter/word_state.h"
#include "zol/zol.h"

namespace zol {

// The -s words of a run, derived once from its Options: the word to replace
// and its replacement upper-cased, the replacement as written, and the
// WordHash of both.
struct Substitution {
  std::string From;  // empty without -s
  std::string To;
  std::string_view ToAsWritten;  // a view of the Options' SubstituteToAsWritten
  uint32_t FromHash = 0;
  uint32_t ToHash = 0;
};

// The substitution of `options`, which must outlive it.
Substitution SubstitutionOf(const Options& options);

// Replaces the word by the replacement when its upper-case form is From:
// both texts and the Hash. Entry and Number are left for the lookup that
// follows.
void SubstituteWord(const Substitution& substitution, LookedUpWord& word);

// The text to write for a word, and whether it may be read sixteen bytes at
// a time.
struct WordSpelling {
  std::string_view Text;
  bool Wide;
};

// The spelling of `word`, whose Number and Entry are set; empty only for an
// empty word. Every spelling of the word has the length of its upper-case
// form. A word without an entry is remembered in `words` with the spelling
// it is written in. The text stays valid until the input moves on from the
// word.
inline WordSpelling ChooseSpelling(WordTable& words, const LookedUpWord& word) {
  const size_t n = word.Upper.size();
  if (word.Entry == nullptr) {
    if (n != 0) words.Remember(word.Written, word.Hash);
    return {word.Written, word.WideWritten};
  }
  // A standard identifier's entry holds the spelling the run writes for it
  // (BuildDictionaries), a remembered word's its first spelling.
  return {{word.Entry->Text(), n}, word.WideEntry};
}

}  // namespace zol

#endif  // ZOL_FORMATTER_SPELLING_CHOICE_H_

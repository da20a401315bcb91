#include "formatter/spelling_choice.h"

#include "dictionary/standard_identifiers.h"

namespace zol {

void SubstituteWord(const Options& options, uint32_t substitute_hash, WordState& word) {
  if (word.CurrentWord != options.SubstituteFrom) return;
  word.CurrentWord = options.SubstituteTo;
  word.CurrentWordAsWritten = options.SubstituteToAsWritten;
  word.Hash = substitute_hash;
}

std::string_view ChooseSpelling(const Options& options, Dictionaries& dict,
                                const WordState& word) {
  if (word.CurrentKeyword != 0) {
    if (options.UpperCaseKeywords) return word.CurrentWord;
    return StandardIdentifiers[word.CurrentKeyword];
  }
  if (word.Entry != nullptr) return word.Entry->Spelling();
  if (!word.CurrentWord.empty()) {
    dict.Words.Remember(word.CurrentWordAsWritten, word.Hash);
  }
  return word.CurrentWordAsWritten;
}

}  // namespace zol

#include "formatter/spelling_choice.h"

#include "dictionary/standard_identifiers.h"

namespace zol {

void SubstituteWord(const Options& options, WordState& word) {
  if (word.CurrentWord != options.SubstituteFrom) return;
  word.CurrentWord = options.SubstituteTo;
  word.CurrentWordAsWritten = options.SubstituteToAsWritten;
}

std::string_view ChooseSpelling(const Options& options, Dictionaries& dict,
                                const WordState& word) {
  if (word.CurrentKeyword != 0) {
    if (options.UpperCaseKeywords) return word.CurrentWord;
    return StandardIdentifiers[word.CurrentKeyword];
  }
  if (const SpellingNode* known = FindSpelling(dict, word.CurrentWord)) {
    return known->Spelling->View();
  }
  RememberSpelling(dict, word.CurrentWordAsWritten);
  return word.CurrentWordAsWritten;
}

}  // namespace zol

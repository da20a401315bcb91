/*
 * Upper-cases and hashes the -s words once, so that replacing a collected word needs no further
 * conversion or hashing.
 */
#include "formatter/spelling_choice.h"

#include "base/ascii.h"

namespace zol {

Substitution SubstitutionOf(const Options& options) {
  Substitution substitution;
  substitution.From = UpperCased(options.SubstituteFrom);
  substitution.To = UpperCased(options.SubstituteToAsWritten);
  substitution.ToAsWritten = options.SubstituteToAsWritten;
  substitution.FromHash = WordHash(substitution.From);
  substitution.ToHash = WordHash(substitution.To);
  return substitution;
}

void SubstituteWord(const Substitution& substitution, LookedUpWord& word) {
  // Compares whole texts, because different words can share a WordHash.
  if (word.Upper != substitution.From) return;
  word.Upper = substitution.To;
  word.Written = substitution.ToAsWritten;
  // Must match the new Upper: ChooseSpelling remembers a first appearance under this hash.
  word.Hash = substitution.ToHash;
}

}  // namespace zol

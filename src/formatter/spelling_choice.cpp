#include "formatter/spelling_choice.h"

namespace zol {

void SubstituteWord(const Options& options, uint32_t substitute_hash,
                    LookedUpWord& word) {
  if (word.Upper != options.SubstituteFrom) return;
  word.Upper = options.SubstituteTo;
  word.Written = options.SubstituteToAsWritten;
  word.Hash = substitute_hash;
}

}  // namespace zol

/*
 * Starts a run's word table from precomputed slots and answers number lookups from it.
 */
#include "dictionary/dictionaries.h"

#include "dictionary/standard_identifiers.h"
#include "dictionary/standard_keys.h"

namespace zol {

void BuildDictionaries(Dictionaries& dict, RunMemory& memory, bool mixed_case) {
  dict.Words.Use(memory);
  dict.Words.Start(mixed_case ? kMixedCaseStandardSlots.data() : kStandardSlots.data(),
                   kStandardIdentifierCount);
}

uint16_t LookupStandard(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return 0;
  const WordEntry* entry = dict.Words.Find(word, WordHash(word));
  // A word remembered during the run has an entry numbered 0, so it answers like an absent one.
  return entry != nullptr ? entry->Number : 0;
}

}  // namespace zol

#include "dictionary/dictionaries.h"

#include <string>

#include "base/ascii.h"

#include "dictionary/standard_identifiers.h"
#include "dictionary/standard_keys.h"

namespace zol {

void InitDictionaries(Dictionaries& dict, RunMemory& memory) {
  dict.Words.Use(memory);
}

void InsertStandard(Dictionaries& dict, std::string_view word, uint16_t number) {
  dict.Words.AddStandard(word, number);
}

void BuildDictionaries(Dictionaries& dict, RunMemory& memory) {
  InitDictionaries(dict, memory);
  dict.Words.Start(kStandardSlots.data(), kStandardIdentifierCount);
}

uint16_t LookupStandard(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return 0;
  const WordEntry* entry = dict.Words.Find(word, WordHash(word));
  return entry != nullptr ? entry->Number : 0;
}

const WordEntry* FindSpelling(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return nullptr;
  const WordEntry* entry = dict.Words.Find(word, WordHash(word));
  return entry != nullptr && entry->Number == 0 ? entry : nullptr;
}

void RememberSpelling(Dictionaries& dict, std::string_view word) {
  if (word.empty()) return;
  const std::string upper = UpperCased(word);
  const uint32_t hash = WordHash(upper);
  if (dict.Words.Find(upper, hash) != nullptr) return;
  dict.Words.Remember(word, hash);
}

}  // namespace zol

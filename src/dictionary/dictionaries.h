// The identifier dictionaries of a run.
//
// Both questions the formatter asks of a word go to one WordTable: is it a
// standard identifier, and under which number; and if not, how was it first
// written. The table holds the 258 standard identifiers under their numbers
// (no two share an upper-case form) and every other word with the spelling
// of its first appearance. Entries and stored spellings come from the run's
// RunMemory and are never freed during the run. When one cannot be had, the
// run stops with "zol:  out of memory" (status 1).
//
// Calling rules: BuildDictionaries first (the standard identifiers entered,
// which takes no memory), then any number of lookups and additions through
// Words, as its own calling rules say. LookupStandard takes a word already
// in upper case and compares characters exactly. Words of any length are
// handled; no character is dropped.
#ifndef ZOL_DICTIONARY_DICTIONARIES_H_
#define ZOL_DICTIONARY_DICTIONARIES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/run_memory.h"
#include "dictionary/word_table.h"

namespace zol {

struct Dictionaries {
  WordTable Words;
};

// Starts Words with all 258 StandardIdentifiers, from the entries and slots
// the compiler made for them; `memory` serves every later entry. Their
// entries hold their spellings in upper case, or with `mixed_case` (-m) in
// the mixed case of StandardIdentifiers: what the run writes for them.
void BuildDictionaries(Dictionaries& dict, RunMemory& memory, bool mixed_case = false);

// The number of the upper-case word `word`, or 0.
uint16_t LookupStandard(const Dictionaries& dict, std::string_view word);

}  // namespace zol

#endif  // ZOL_DICTIONARY_DICTIONARIES_H_

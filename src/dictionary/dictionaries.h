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
// Calling rules: InitDictionaries (an empty table) or BuildDictionaries (the
// standard identifiers entered, which takes no memory) first, then any
// number of insertions and lookups. LookupStandard and FindSpelling take
// words already in upper case and compare characters exactly. Words of any
// length are handled; no character is dropped.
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

// Starts with an empty Words; `memory` serves every later entry.
void InitDictionaries(Dictionaries& dict, RunMemory& memory);

// Adds the upper-case form of `word` under `number`. A word already present
// keeps its first number; an empty word changes nothing.
void InsertStandard(Dictionaries& dict, std::string_view word, uint16_t number);

// InitDictionaries followed by the insertion of all 258 StandardIdentifiers,
// from the entries and slots the compiler made for them.
void BuildDictionaries(Dictionaries& dict, RunMemory& memory);

// The number of the upper-case word `word`, or 0.
uint16_t LookupStandard(const Dictionaries& dict, std::string_view word);

// The entry that holds the stored spelling of the upper-case word `word`,
// or null; standard identifiers have none. Changes nothing and allocates
// nothing.
const WordEntry* FindSpelling(const Dictionaries& dict, std::string_view word);

// Stores a copy of `word` as written as the spelling of its upper-case form,
// unless that form already has one. An empty word changes nothing.
void RememberSpelling(Dictionaries& dict, std::string_view word);

}  // namespace zol

#endif  // ZOL_DICTIONARY_DICTIONARIES_H_

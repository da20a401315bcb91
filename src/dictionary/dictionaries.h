// The identifier dictionaries of a run.
//
// StandardTree maps the upper-case form of a standard identifier to its
// number. It is a letter tree with 256 root entries indexed by character
// code: root entry c stands for the words whose upper-cased first character
// is c, and each further character walks one chain of siblings, kept in
// insertion order. Words holds every word the formatter meets: the standard
// identifiers under their numbers and every other word with the spelling of
// its first appearance, so that one lookup per word answers both questions.
// Nodes, entries and stored spellings come from the run's RunMemory and are
// never freed during the run. When one cannot be had, the run stops with
// "zol:  out of memory" (status 1).
//
// Calling rules: InitDictionaries first, then the 258 InsertStandard calls
// (BuildDictionaries does both), then any number of lookups. LookupStandard
// and FindSpelling take words already in upper case and compare characters
// exactly. Words of any length are handled; no character is dropped.
#ifndef ZOL_DICTIONARY_DICTIONARIES_H_
#define ZOL_DICTIONARY_DICTIONARIES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dictionary/word_table.h"
#include "io/run_memory.h"

namespace zol {

struct StandardNode {
  uint8_t Letter;
  uint16_t Index;  // number of the word that ends here, 0 for none
  StandardNode* Sibling;
  StandardNode* Child;
};

struct Dictionaries {
  StandardNode StandardTree[256];
  RunMemory* Memory = nullptr;
  size_t StandardNodes = 0;  // nodes allocated below the standard roots
  WordTable Words;
};

// Upper-cases the letters a to z and leaves every other code as it is.
inline uint8_t UpperCase(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

// Sets up the root entries of StandardTree and an empty Words; `memory`
// serves every later node and entry.
void InitDictionaries(Dictionaries& dict, RunMemory& memory);

// Adds the upper-case form of `word` under `number` to StandardTree and to
// Words. A word already present keeps its first number; an empty word
// changes nothing.
void InsertStandard(Dictionaries& dict, std::string_view word, uint16_t number);

// InitDictionaries followed by the insertion of all 258 StandardIdentifiers.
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

// The number of nodes in the longest chain of StandardTree (for tests).
size_t LongestStandardChain(const Dictionaries& dict);

}  // namespace zol

#endif  // ZOL_DICTIONARY_DICTIONARIES_H_

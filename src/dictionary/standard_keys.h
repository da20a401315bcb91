// The upper-case forms of the standard identifiers and their word hashes,
// computed at compile time, and from them the word table entries and the
// first slot array of a table that holds them all, so that a run starts its
// word table with one copy and makes no entry of its own for them. Both
// are made twice: with the spellings in upper case and in mixed case.
#ifndef ZOL_DICTIONARY_STANDARD_KEYS_H_
#define ZOL_DICTIONARY_STANDARD_KEYS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ascii.h"
#include "dictionary/standard_identifiers.h"
#include "dictionary/word_table.h"

namespace zol {

struct StandardKey {
  char Upper[17];
  uint8_t Length;
  uint32_t Hash;
  constexpr std::string_view View() const { return {Upper, Length}; }
};

// The same value as WordHash, in a form the compiler can evaluate.
constexpr uint32_t ConstantWordHash(std::string_view upper) {
  uint64_t h = kHashStart;
  for (size_t i = 0; i < upper.size(); i += 16) {
    uint64_t piece[2] = {0, 0};
    for (size_t k = 0; k < 16 && i + k < upper.size(); ++k) {
      piece[k / 8] |= uint64_t{static_cast<uint8_t>(upper[i + k])} << (8 * (k % 8));
    }
    h = HashPair(h, piece[0], piece[1]);
  }
  return HashFinish(h);
}

// Entry i is the key of StandardIdentifiers[i]; entry 0 is empty.
inline constexpr std::array<StandardKey, kStandardIdentifierCount + 1> kStandardKeys =
    [] {
      std::array<StandardKey, kStandardIdentifierCount + 1> keys{};
      for (size_t i = 1; i <= kStandardIdentifierCount; ++i) {
        const std::string_view word = StandardIdentifiers[i];
        StandardKey& key = keys[i];
        key.Length = static_cast<uint8_t>(word.size());
        for (size_t k = 0; k < word.size(); ++k) key.Upper[k] = UpperCase(word[k]);
        key.Hash = ConstantWordHash(key.View());
      }
      return keys;
    }();

// No two standard identifiers share an upper-case form, so each can be
// entered without a lookup first.
inline constexpr bool kStandardKeysDistinct = [] {
  for (size_t i = 1; i <= kStandardIdentifierCount; ++i) {
    for (size_t j = i + 1; j <= kStandardIdentifierCount; ++j) {
      if (kStandardKeys[i].View() == kStandardKeys[j].View()) return false;
    }
  }
  return true;
}();
static_assert(kStandardKeysDistinct);

// A standard identifier's word table entry: the entry header followed by
// its spelling, zero-padded as any entry's, and for a word of at most
// kShortText characters its key, the upper-case text: a lookup finds every
// entry's key in the same place. The spelling is the one a run writes: the
// upper case, or the mixed case of StandardIdentifiers under -m.
struct StandardEntry {
  WordEntry Head;
  char Text[2 * kShortText];
};
static_assert(offsetof(StandardEntry, Text) == sizeof(WordEntry));
static_assert(sizeof(StandardKey::Upper) <= sizeof(StandardEntry::Text));

using StandardEntries = std::array<StandardEntry, kStandardIdentifierCount + 1>;

// Entry i is that of StandardIdentifiers[i]; entry 0 is unused.
constexpr StandardEntries MakeStandardEntries(bool mixed_case) {
  StandardEntries entries{};
  for (uint16_t i = 1; i <= kStandardIdentifierCount; ++i) {
    const StandardKey& key = kStandardKeys[i];
    entries[i].Head = WordEntry{key.Length, i};
    for (size_t k = 0; k < key.Length; ++k)
      entries[i].Text[k] = mixed_case ? StandardIdentifiers[i][k] : key.Upper[k];
    if (key.Length > kShortText) continue;
    for (size_t k = 0; k < key.Length; ++k)
      entries[i].Text[kShortText + k] = key.Upper[k];
  }
  return entries;
}
inline constexpr StandardEntries kStandardEntries = MakeStandardEntries(false);
inline constexpr StandardEntries kMixedCaseStandardEntries = MakeStandardEntries(true);

// The first slot array of a word table into which the 258 entries of
// `entries` were added in order of their numbers.
using StandardSlots = std::array<WordSlot, kFirstWordSlots>;
constexpr StandardSlots MakeStandardSlots(const StandardEntries& entries) {
  StandardSlots slots{};
  // Occupied slots are marked apart: an entry's address cannot be tested
  // against null in every build's constant expressions.
  std::array<bool, kFirstWordSlots> used{};
  for (uint16_t i = 1; i <= kStandardIdentifierCount; ++i) {
    size_t at = kStandardKeys[i].Hash & (kFirstWordSlots - 1);
    while (used[at]) at = (at + 1) & (kFirstWordSlots - 1);
    used[at] = true;
    slots[at] = WordSlot{kStandardKeys[i].Hash, i, SlotLength(kStandardKeys[i].Length),
                         &entries[i].Head};
  }
  return slots;
}
inline constexpr StandardSlots kStandardSlots = MakeStandardSlots(kStandardEntries);
inline constexpr StandardSlots kMixedCaseStandardSlots =
    MakeStandardSlots(kMixedCaseStandardEntries);
static_assert(kStandardIdentifierCount * 2 <= kFirstWordSlots);

}  // namespace zol

#endif  // ZOL_DICTIONARY_STANDARD_KEYS_H_

#include "dictionary/word_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/run_memory.h"
#include "dictionary/dictionaries.h"
#include "dictionary/standard_identifiers.h"

namespace zol {
namespace {

// FindShort's answer for `upper`, which it takes zero-padded to sixteen.
const WordSlot* FindShortOf(const WordTable& table, const std::string& upper) {
  alignas(16) char key[kShortText] = {};
  std::memcpy(key, upper.data(), upper.size());
  return table.FindShort(key, upper.size(), WordHash(upper));
}

// The slot a lookup gives must repeat its entry's number and length, and
// FindShort must agree with FindSlot, for words in their first slot and for
// those the probe sequence displaced.
TEST(WordTable, SlotsRepeatTheirEntryAndBothLookupsAgree) {
  RunMemory memory;
  Dictionaries dict;
  BuildDictionaries(dict, memory);
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string word = "w";
    word += std::to_string(i * 7919);
    words.push_back(word);
  }
  for (const std::string& word : words) RememberSpelling(dict, word);
  for (uint16_t i = 1; i <= kStandardIdentifierCount; ++i) {
    words.push_back(std::string(StandardIdentifiers[i]));
  }
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const std::string upper = UpperCased(word);
    const WordSlot* slot = dict.Words.FindSlot(upper, WordHash(upper));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Number, slot->Entry->Number);
    EXPECT_EQ(slot->Length, slot->Entry->Length);
    EXPECT_EQ(dict.Words.Find(upper, WordHash(upper)), slot->Entry);
    if (upper.size() <= kShortText) {
      EXPECT_EQ(FindShortOf(dict.Words, upper), slot);
    }
  }
  for (const std::string absent : {"W1", "W79191", "BEGINX", "WRITELN_"}) {
    EXPECT_EQ(FindShortOf(dict.Words, absent), nullptr) << absent;
    EXPECT_EQ(dict.Words.FindSlot(absent, WordHash(absent)), nullptr) << absent;
  }
}

// A slot holds a length up to 65534; longer words share one mark there and
// are told apart by their entries.
TEST(WordTable, WordsLongerThanASlotsLengthAreToldApartByTheirEntries) {
  RunMemory memory;
  Dictionaries dict;
  BuildDictionaries(dict, memory);
  const std::string a(kSlotLength, 'A');
  const std::string b(kSlotLength + 5, 'A');
  RememberSpelling(dict, a);
  EXPECT_EQ(dict.Words.Find(b, WordHash(b)), nullptr);
  RememberSpelling(dict, b);
  const WordEntry* ea = dict.Words.Find(a, WordHash(a));
  const WordEntry* eb = dict.Words.Find(b, WordHash(b));
  ASSERT_NE(ea, nullptr);
  ASSERT_NE(eb, nullptr);
  EXPECT_EQ(ea->Length, a.size());
  EXPECT_EQ(eb->Length, b.size());
  EXPECT_EQ(dict.Words.FindSlot(b, WordHash(b))->Length, kSlotLength);
  const std::string c(kSlotLength + 6, 'A');
  EXPECT_EQ(dict.Words.Find(c, WordHash(c)), nullptr);
}

}  // namespace
}  // namespace zol

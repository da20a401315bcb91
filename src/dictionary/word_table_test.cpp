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
const WordSlot* FindShortOf(const WordTable& table, const std::string& upper,
                            uint32_t hash) {
  alignas(16) char key[kShortText] = {};
  std::memcpy(key, upper.data(), upper.size());
  return table.FindShort(key, upper.size(), hash);
}
const WordSlot* FindShortOf(const WordTable& table, const std::string& upper) {
  return FindShortOf(table, upper, WordHash(upper));
}

// Before Start a table has no slots of its own, and every lookup answers
// with nothing.
TEST(WordTable, ATableNotYetStartedFindsNothing) {
  const WordTable table;
  for (const std::string word : {"WRITELN", "A", "A_WORD_LONGER_THAN_SIXTEEN"}) {
    if (word.size() <= kShortText) {
      EXPECT_EQ(FindShortOf(table, word), nullptr) << word;
    }
    EXPECT_EQ(table.FindSlot(word, WordHash(word)), nullptr) << word;
    EXPECT_EQ(table.Find(word, WordHash(word)), nullptr) << word;
  }
  EXPECT_EQ(table.Size(), 0u);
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
  for (const std::string& word : words)
    dict.Words.Remember(word, WordHash(UpperCased(word)));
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

// A short word's entry keeps its first spelling as written and its key
// upper-cased beside it: FindShort finds it by the key whatever the case it
// was first written in, up to sixteen characters with no padding left; a
// longer word has no key and is found by FindSlot.
TEST(WordTable, ShortWordsAreFoundByTheirUpperCaseWhateverTheirFirstSpelling) {
  RunMemory memory;
  Dictionaries dict;
  BuildDictionaries(dict, memory);
  const std::vector<std::string> spellings = {"x",
                                              "Zq",
                                              "mixedCase",
                                              "ALLUPPER9",
                                              "lower_1_2",
                                              "_Under_Score_15",
                                              "SixteenLetters_x",
                                              "SeventeenLetters_"};
  for (const std::string& word : spellings)
    dict.Words.Remember(word, WordHash(UpperCased(word)));
  for (const std::string& word : spellings) {
    SCOPED_TRACE(word);
    const std::string upper = UpperCased(word);
    const WordSlot* slot = dict.Words.FindSlot(upper, WordHash(upper));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Entry->Spelling(), word);
    if (upper.size() <= kShortText) {
      EXPECT_EQ(FindShortOf(dict.Words, upper), slot);
    }
  }
  // The standard identifiers' keys come with the table, in upper case.
  const std::string writeln = "WRITELN";
  const WordSlot* slot = FindShortOf(dict.Words, writeln);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(StandardIdentifiers[slot->Number], "WriteLn");
  EXPECT_EQ(slot->Entry->Spelling(), writeln);
}

// A slot holds a length up to 65534; longer words share one mark there and
// are told apart by their entries.
TEST(WordTable, WordsLongerThanASlotsLengthAreToldApartByTheirEntries) {
  RunMemory memory;
  Dictionaries dict;
  BuildDictionaries(dict, memory);
  const std::string a(kSlotLength, 'A');
  const std::string b(kSlotLength + 5, 'A');
  dict.Words.Remember(a, WordHash(a));
  EXPECT_EQ(dict.Words.Find(b, WordHash(b)), nullptr);
  dict.Words.Remember(b, WordHash(b));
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

// Words that share a hash are told apart by their length and by every one
// of their characters. Every word here is added and looked up under one
// hash, as if WordHash gave them all the same: each pair agrees in all but
// its last character, at each length where the comparison of the text
// takes another way (one at a time, four, eight, the last eight
// overlapping, codes from 128 up), and the sixteen-character key is absent
// while longer words begin with it.
TEST(WordTable, WordsOfOneHashAreToldApartByLengthAndEveryCharacter) {
  RunMemory memory;
  Dictionaries dict;
  BuildDictionaries(dict, memory);
  constexpr uint32_t kHash = 0x2468ace0;
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_abcdefghijklmn";
  std::vector<std::string> words;
  for (const size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 17, 20, 23, 24, 25, 40}) {
    const std::string word = letters.substr(0, length);
    words.push_back(word);
    words.push_back(word.substr(0, length - 1) + "_");
  }
  for (const std::string high : {"\xe9", "\xe9t\xe9", "caf\xe9_\xe9t\xe9s"}) {
    words.push_back(high);
    words.push_back(high.substr(0, high.size() - 1) + "\xc9");
  }
  for (const std::string& word : words) dict.Words.Remember(word, kHash);
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const std::string upper = UpperCased(word);
    const WordSlot* slot = dict.Words.FindSlot(upper, kHash);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Entry->Spelling(), word);
    if (upper.size() <= kShortText) {
      EXPECT_EQ(FindShortOf(dict.Words, upper, kHash), slot);
    }
  }
  for (const size_t length : {6, 10, 16, 18, 39, 41}) {
    const std::string absent = UpperCased(letters.substr(0, length));
    SCOPED_TRACE(absent);
    EXPECT_EQ(dict.Words.FindSlot(absent, kHash), nullptr);
    if (absent.size() <= kShortText) {
      EXPECT_EQ(FindShortOf(dict.Words, absent, kHash), nullptr);
    }
  }
}

}  // namespace
}  // namespace zol

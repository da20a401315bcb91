#include "dictionary/dictionaries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/run_memory.h"
#include "base/stop.h"
#include "dictionary/standard_identifiers.h"

namespace zol {
namespace {

// A word of `length` characters in mixed case, starting with `first`.
std::string LongWord(char first, size_t length) {
  std::string word(1, first);
  while (word.size() < length) word += "bC"[word.size() % 2];
  return word;
}

// The stored spelling for the upper-case word `word`, or "<none>";
// standard identifiers have none.
std::string SpellingOf(const Dictionaries& dict, std::string_view word) {
  const WordEntry* entry = dict.Words.Find(word, WordHash(word));
  return entry != nullptr && entry->Number == 0 ? std::string(entry->Spelling())
                                                : "<none>";
}

// What a run does with a word that is not a standard identifier: it looks
// the word up and, when it is not there yet, remembers it as written.
void Remember(Dictionaries& dict, std::string_view written) {
  const std::string upper = UpperCased(written);
  const uint32_t hash = WordHash(upper);
  if (dict.Words.Find(upper, hash) == nullptr) dict.Words.Remember(written, hash);
}

// The dictionaries of a run right after start-up: the standard identifiers
// inserted, the spelling memory empty.
class DictionariesTest : public testing::Test {
 protected:
  void SetUp() override { BuildDictionaries(*dict_, memory_); }

  RunMemory memory_;
  std::unique_ptr<Dictionaries> dict_ = std::make_unique<Dictionaries>();
};

TEST_F(DictionariesTest, LooksUpUpperCaseWordsExactly) {
  struct Case {
    std::string word;
    uint16_t number;
  };
  const Case cases[] = {
      {"ABS", 1},
      {"BEGIN", 11},
      {"BAR3D", 13},
      {"GETPALLETTE", 95},
      {"REGISTERBGIDRIVER", 180},
      {"XOR", 258},
      // Nothing is upper-cased by the lookup.
      {"Begin", 0},
      {"begin", 0},
      {"BEGIn", 0},
      {"bEGIN", 0},
      // Only the stored spelling is known.
      {"GETPALETTE", 0},
      // A prefix of an entry that is no entry, and entries that are prefixes.
      {"INT", 119},
      {"INTEGER", 120},
      {"INTEGE", 0},
      {"IN", 113},
      {"INC", 114},
      {"REGISTERBGIF", 0},
      // One character, empty, too long, other first characters.
      {"A", 0},
      {"_", 0},
      {"", 0},
      {"REGISTERBGIDRIVERS", 0},
      {"XORX", 0},
      {"3D", 0},
      {"1ABS", 0},
      {" ", 0},
      {" ABS", 0},
      {"\xC4"
       "BS",
       0},
      {std::string(256, 'A'), 0},
      {"BEGIN" + std::string(295, 'X'), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupStandard(*dict_, c.word), c.number) << "word '" << c.word << "'";
  }
}

TEST_F(DictionariesTest, FindsEveryEntryUnderItsOwnNumberWithoutAllocating) {
  const uint64_t taken = memory_.Taken;
  for (uint16_t i = 1; i <= kStandardIdentifierCount; ++i) {
    EXPECT_EQ(LookupStandard(*dict_, UpperCased(StandardIdentifiers[i])), i)
        << StandardIdentifiers[i];
  }
  EXPECT_EQ(memory_.Taken, taken);
}

// The standard identifiers are entered from what the compiler made: a run
// allocates nothing for them, and each entry holds its upper case.
TEST_F(DictionariesTest, BuildTakesNoMemoryAndEntersEveryStandardIdentifier) {
  EXPECT_EQ(memory_.Taken, 0u);
  EXPECT_EQ(dict_->Words.Size(), 258u);
  for (uint16_t i = 1; i <= kStandardIdentifierCount; ++i) {
    const std::string upper = UpperCased(StandardIdentifiers[i]);
    const WordEntry* entry = dict_->Words.Find(upper, WordHash(upper));
    ASSERT_NE(entry, nullptr) << upper;
    EXPECT_EQ(entry->Number, i) << upper;
    EXPECT_EQ(entry->Spelling(), upper);
  }
  for (const char* other : {"INTEGE", "GETPALETTE", "A", "Begin", "REGISTERBGIDRIVERS"}) {
    EXPECT_EQ(dict_->Words.Find(other, WordHash(other)), nullptr) << other;
  }
}

TEST_F(DictionariesTest, SpellingMemoryStartsEmpty) {
  for (const char* word : {"A", "X", "_", "MYVAR", "ABS", ""}) {
    EXPECT_EQ(SpellingOf(*dict_, word), "<none>") << word;
  }
}

TEST_F(DictionariesTest, FirstSpellingStandsForEveryCapitalisation) {
  Remember(*dict_, "myVar");
  const uint64_t taken = memory_.Taken;
  Remember(*dict_, "MyVar");
  Remember(*dict_, "MYVAR");
  EXPECT_EQ(memory_.Taken, taken);  // one copy for the three
  EXPECT_EQ(SpellingOf(*dict_, "MYVAR"), "myVar");
  // Prefixes and extensions are other words; lookups do not upper-case.
  EXPECT_EQ(SpellingOf(*dict_, "MYVA"), "<none>");
  EXPECT_EQ(SpellingOf(*dict_, "MYVARS"), "<none>");
  EXPECT_EQ(SpellingOf(*dict_, "myVar"), "<none>");
  EXPECT_EQ(SpellingOf(*dict_, "MYVAr"), "<none>");
  EXPECT_EQ(SpellingOf(*dict_, "myvar"), "<none>");
}

TEST_F(DictionariesTest, WordsSharingABeginningAreIndependent) {
  Remember(*dict_, "Counter");
  EXPECT_EQ(SpellingOf(*dict_, "COUNT"), "<none>");
  Remember(*dict_, "count");
  EXPECT_EQ(SpellingOf(*dict_, "COUNT"), "count");
  EXPECT_EQ(SpellingOf(*dict_, "COUNTER"), "Counter");
  EXPECT_EQ(SpellingOf(*dict_, "COUNTE"), "<none>");
  // And the other way round.
  Remember(*dict_, "Tot");
  EXPECT_EQ(SpellingOf(*dict_, "TOTAL"), "<none>");
  Remember(*dict_, "TotAL");
  EXPECT_EQ(SpellingOf(*dict_, "TOT"), "Tot");
  EXPECT_EQ(SpellingOf(*dict_, "TOTAL"), "TotAL");
}

TEST_F(DictionariesTest, OneCharacterWordsAreRemembered) {
  Remember(*dict_, "x");
  Remember(*dict_, "_");
  EXPECT_EQ(SpellingOf(*dict_, "X"), "x");
  EXPECT_EQ(SpellingOf(*dict_, "_"), "_");
  EXPECT_EQ(SpellingOf(*dict_, "x"), "<none>");
  EXPECT_EQ(SpellingOf(*dict_, "XX"), "<none>");
}

TEST_F(DictionariesTest, UnderscoreWordsGoUnderTheUnderscoreRoot) {
  Remember(*dict_, "_tmp");
  Remember(*dict_, "__Init");
  EXPECT_EQ(SpellingOf(*dict_, "_TMP"), "_tmp");
  EXPECT_EQ(SpellingOf(*dict_, "__INIT"), "__Init");
  EXPECT_EQ(SpellingOf(*dict_, "TMP"), "<none>");
  EXPECT_EQ(SpellingOf(*dict_, "_"), "<none>");
}

TEST_F(DictionariesTest, LongWordsAreStoredAndGivenBackWhole) {
  const std::string word255 = LongWord('q', 255);
  const std::string word300 = LongWord('q', 300);
  Remember(*dict_, word255);
  EXPECT_EQ(SpellingOf(*dict_, UpperCased(word300)), "<none>");
  Remember(*dict_, word300);
  EXPECT_EQ(SpellingOf(*dict_, UpperCased(word255)), word255);
  EXPECT_EQ(SpellingOf(*dict_, UpperCased(word300)), word300);
  EXPECT_EQ(SpellingOf(*dict_, UpperCased(word300.substr(0, 299))), "<none>");
}

// Only the -s replacement can bring such a word.
TEST_F(DictionariesTest, WordsStartingWithOtherCharactersAreFoundOnceStored) {
  EXPECT_EQ(SpellingOf(*dict_, "2B"), "<none>");
  Remember(*dict_, "2b");
  EXPECT_EQ(SpellingOf(*dict_, "2B"), "2b");
  EXPECT_EQ(SpellingOf(*dict_, "2"), "<none>");
  Remember(*dict_, "$");
  EXPECT_EQ(SpellingOf(*dict_, "$"), "$");
  Remember(*dict_, "x.y");
  EXPECT_EQ(SpellingOf(*dict_, "X.Y"), "x.y");
}

TEST_F(DictionariesTest, EntriesStayValidWhileTheTableGrows) {
  Remember(*dict_, "Alpha");
  const WordEntry* alpha = dict_->Words.Find("ALPHA", WordHash("ALPHA"));
  ASSERT_NE(alpha, nullptr);
  const std::string_view text = alpha->Spelling();
  for (int i = 0; i < 5000; ++i) Remember(*dict_, "Alpha" + std::to_string(i));
  EXPECT_EQ(dict_->Words.Find("ALPHA", WordHash("ALPHA")), alpha);
  EXPECT_EQ(alpha->Spelling().data(), text.data());
  EXPECT_EQ(alpha->Spelling(), "Alpha");
  EXPECT_EQ(SpellingOf(*dict_, "ALPHA4999"), "Alpha4999");
}

// Every run starts its word table from the same compiled slots: what one run
// remembers, another never sees, and the first addition is counted.
TEST_F(DictionariesTest, RunsShareNothingTheyRemember) {
  auto other = std::make_unique<Dictionaries>();
  RunMemory other_memory;
  BuildDictionaries(*other, other_memory);
  const uint64_t taken = memory_.Taken;
  Remember(*dict_, "Gamma");
  EXPECT_EQ(memory_.Taken, taken + 2);  // the entry and the table's own slots
  EXPECT_EQ(SpellingOf(*dict_, "GAMMA"), "Gamma");
  EXPECT_EQ(SpellingOf(*other, "GAMMA"), "<none>");
  Remember(*other, "GAMMA");
  EXPECT_EQ(SpellingOf(*other, "GAMMA"), "GAMMA");
  EXPECT_EQ(SpellingOf(*dict_, "GAMMA"), "Gamma");
  EXPECT_EQ(LookupStandard(*other, "WRITELN"), LookupStandard(*dict_, "WRITELN"));
  EXPECT_EQ(other->Words.Size(), 259u);
}

TEST_F(DictionariesTest, FailedSpellingAllocationStopsWithOutOfMemory) {
  // The word needs its entry and the table's first slot array: fail each of
  // the two in turn.
  for (uint64_t nth = 1; nth <= 2; ++nth) {
    auto dict = std::make_unique<Dictionaries>();
    RunMemory memory;
    BuildDictionaries(*dict, memory);
    memory.FailAt = nth;
    try {
      Remember(*dict, "abc");
      FAIL() << "allocation " << nth << " did not stop the run";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Status, 1);
      EXPECT_EQ(stop.Message, "zol:  out of memory");
    }
    EXPECT_EQ(memory.Taken, nth);
  }
}

// A stored spelling costs its own characters and a count, not the room of
// a full 255-character string.
TEST_F(DictionariesTest, StoredSpellingsTakeOnlyTheirOwnLength) {
  std::vector<std::string> words;
  for (char first = 'a'; first < 'a' + 20; ++first) words.push_back(LongWord(first, 255));
  for (const std::string& word : words) Remember(*dict_, word);
  const uint64_t taken = memory_.Taken;
  const size_t held = memory_.BytesHeld;
  size_t prefixes = 0;
  size_t characters = 0;
  for (const std::string& word : words) {
    for (size_t length = 2; length < word.size(); ++length) {
      Remember(*dict_, word.substr(0, length));
      ++prefixes;
      characters += length;
    }
  }
  // One entry each, and a slot array each time the table grows.
  EXPECT_LE(memory_.Taken - taken, prefixes + 4);
  // Room for a count and alignment per copy, and two spare chunks.
  const size_t bound = characters + 32 * prefixes + 2 * 65536;
  EXPECT_LE(memory_.BytesHeld - held, bound);
  EXPECT_LT(bound, 256 * prefixes);  // so full-size copies would not fit
  EXPECT_EQ(SpellingOf(*dict_, UpperCased(words[7].substr(0, 100))),
            words[7].substr(0, 100));
}

}  // namespace
}  // namespace zol

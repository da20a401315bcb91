/*
 * Guards the identifier table, whose positions serve as identifier numbers. Some tests pin chosen
 * entries exactly; the others walk entries 1 to 258 and check properties such as distinct
 * upper-case forms, permitted characters and order. Together they make a moved, duplicated or
 * misspelt entry likely to show.
 */
#include "dictionary/standard_identifiers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace zol {
namespace {

std::string UpperCased(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) {
    // Only ASCII letters change; 'b' becomes 'b' - 'a' + 'A', which is 'B', and the 3 of Bar3D
    // stays.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

TEST(StandardIdentifiers, HoldsTheNumberedEntriesAfterAnEmptyEntryZero) {
  EXPECT_EQ(kStandardIdentifierCount, 258);
  // One more than the count, because entry 0 is a placeholder and the numbers start at 1.
  EXPECT_EQ(std::size(StandardIdentifiers), 259u);
  EXPECT_EQ(StandardIdentifiers[0], "");
}

TEST(StandardIdentifiers, EntriesStandUnderTheirNumbersWithTheirOwnSpelling) {
  struct Case {
    int number;
    std::string_view spelling;
  };
  const Case cases[] = {
      {1, "Abs"},
      {10, "AssignCRT"},
      {11, "Begin"},
      {12, "Bar"},
      {13, "Bar3D"},
      {20, "Chdir"},
      {24, "ClearViewport"},
      {82, "GetFattr"},
      {95, "GetPallette"},
      {105, "GraphErrorMesg"},
      {120, "Integer"},
      {179, "RegisterBGIFont"},
      {180, "RegisterBGIDriver"},
      {181, "Registers"},
      {192, "SeekEOLn"},
      {200, "SetFAttr"},
      {208, "SetPalette"},
      {214, "SetViewPort"},
      {216, "ShL"},
      {218, "ShR"},
      {257, "WriteLn"},
      {258, "Xor"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StandardIdentifiers[c.number], c.spelling) << "entry " << c.number;
  }
}

TEST(StandardIdentifiers, UpperCaseFormsAreDistinctAndNeverOneCharacter) {
  std::set<std::string> seen;
  for (int i = 1; i <= kStandardIdentifierCount; ++i) {
    const std::string_view entry = StandardIdentifiers[i];
    EXPECT_GE(entry.size(), 2u) << "entry " << i;
    // insert reports false in `second` when the form is already in the set, so two entries that
    // differ only in case fail here.
    EXPECT_TRUE(seen.insert(UpperCased(entry)).second) << "entry " << i << " " << entry;
  }
}

TEST(StandardIdentifiers, LongestEntryIsRegisterBgiDriverWithSeventeenCharacters) {
  size_t longest = 0;
  int longest_at = 0;
  for (int i = 1; i <= kStandardIdentifierCount; ++i) {
    // The strict comparison keeps the first of several equally long entries, so a later entry of
    // 17 characters would go unnoticed.
    if (StandardIdentifiers[i].size() > longest) {
      longest = StandardIdentifiers[i].size();
      longest_at = i;
    }
  }
  EXPECT_EQ(longest, 17u);
  EXPECT_EQ(longest_at, 180);
}

TEST(StandardIdentifiers, CharactersAreLettersAndTheThreeOfBar3D) {
  for (int i = 1; i <= kStandardIdentifierCount; ++i) {
    for (char c : StandardIdentifiers[i]) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      // The digit is allowed in entry 13 alone; anywhere else it fails.
      EXPECT_TRUE(letter || (i == 13 && c == '3')) << "entry " << i;
    }
  }
}

// The numbers are the identity the keyword rules compare, so a swapped or
// missing entry must show: the table is sorted by upper-case form except
// for Begin before Bar and RegisterBGIFont before RegisterBGIDriver.
TEST(StandardIdentifiers, OrderIsAlphabeticalButForTheTwoListedPairs) {
  // Starts at 2 because each entry is compared with the one before it.
  for (int i = 2; i <= kStandardIdentifierCount; ++i) {
    const bool ascending =
        UpperCased(StandardIdentifiers[i - 1]) < UpperCased(StandardIdentifiers[i]);
    // Each number is the second of its pair: at 12, "BEGIN" < "BAR" is false, as expected. The
    // check works both ways, so putting such a pair into alphabetical order fails too.
    const bool listed_exception = i == 12 || i == 180;
    EXPECT_EQ(ascending, !listed_exception)
        << StandardIdentifiers[i - 1] << " before " << StandardIdentifiers[i];
  }
}

}  // namespace
}  // namespace zol

// The word being handled, and the numbers of the current and previous word.
// Only words change CurrentKeyword and PreviousKeyword, so PreviousKeyword
// is the previous word's number whatever tokens stand between the two.
#ifndef ZOL_FORMATTER_WORD_STATE_H_
#define ZOL_FORMATTER_WORD_STATE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/word_table.h"

namespace zol {

struct WordState {
  std::string CurrentWord;  // upper-cased, empty between words
  // The word as in the input, or the -s replacement: a view of the input
  // block, of Spill, or of the options. It stays valid until the input
  // moves on from the word. Empty between words.
  std::string_view CurrentWordAsWritten;
  std::string Spill;            // a word that runs across two input blocks, as written
  uint16_t CurrentKeyword = 0;  // StandardIdentifiers number, 0 for none
  uint32_t Hash = 0;            // WordHash of CurrentWord
  const WordEntry* Entry = nullptr;  // CurrentWord's entry in the word table, or null
  uint16_t PreviousKeyword = 0;
  bool ClosedCaseStatement = false;  // END's closing rule just ended a CASE statement
};

}  // namespace zol

#endif  // ZOL_FORMATTER_WORD_STATE_H_

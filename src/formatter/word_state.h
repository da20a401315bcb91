// The word being handled, and the numbers of the current and previous word.
// Only words change CurrentKeyword and PreviousKeyword, so PreviousKeyword
// is the previous word's number whatever tokens stand between the two.
//
// Both scans of a word (the short one over the input block and the full one
// across blocks) end in one LookedUpWord, which one step applies to the
// rules and writes: the word being handled is that LookedUpWord, on either
// path, and the word state keeps only what lasts from one word to the next.
#ifndef ZOL_FORMATTER_WORD_STATE_H_
#define ZOL_FORMATTER_WORD_STATE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/word_table.h"

namespace zol {

// One word as a scan found it, after the -s substitution and the lookup.
// The texts stay valid until the input moves on from the word.
struct LookedUpWord {
  std::string_view Upper;    // upper-cased: the key it was looked up by
  std::string_view Written;  // as written in the input, or the -s replacement
  uint32_t Hash;             // WordHash of Upper
  uint16_t Number;           // StandardIdentifiers number, 0 for none
  const WordEntry* Entry;    // its word table entry; null when it has none yet
  // Whether the text of its entry, and the text Written, may be read
  // sixteen bytes at a time: the short scan knows, the full one says no.
  bool WideEntry;
  bool WideWritten;
};

// Free Pascal's words that the rules of its dialect name: WordHash of those
// that are no standard identifiers, the number of EXTERNAL.
struct DialectWords {
  uint32_t Asm = 0;
  uint32_t Exports = 0;
  uint32_t Public = 0;
  uint32_t Export = 0;
  uint16_t External = 0;
};

struct WordState {
  uint16_t CurrentKeyword = 0;  // StandardIdentifiers number, 0 for none
  uint16_t PreviousKeyword = 0;
  // END's closing rule before it just ended a CASE statement: set by that
  // rule for every END and read by the rule after it, so no other word
  // needs to clear it.
  bool ClosedCaseStatement = false;
  // What the full scan collects a word into: as written, and upper-cased.
  std::string Spill;
  std::string Upper;
  // Free Pascal's link names: inside an EXPORTS clause; a routine name at
  // the output's Mark whose heading is not decided yet, as written.
  bool InExports = false;
  bool NamePending = false;
  std::string PendingName;
};

}  // namespace zol

#endif  // ZOL_FORMATTER_WORD_STATE_H_

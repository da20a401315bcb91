// The formatter of one run: the main loop over the input and the state it
// works on.
//
// Calling rules: the run prepares the dictionaries, the keyword numbers and
// both buffers, loads the first block of input, then constructs the
// Formatter and calls StartFormatter and RunMainLoop. RunMainLoop never returns normally:
// it ends by throwing EndOfInput (the normal end; the caller flushes the output) or a
// Stop. A word or "(" that the end of the input interrupts is emitted first.
#ifndef ZOL_FORMATTER_FORMATTER_H_
#define ZOL_FORMATTER_FORMATTER_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"
#include "base/port.h"
#include "dictionary/dictionaries.h"
#include "dictionary/keyword_ids.h"
#include "dictionary/standard_identifiers.h"
#include "formatter/char_classes.h"
#include "formatter/nesting_stacks.h"
#include "formatter/spacing.h"
#include "formatter/spelling_choice.h"
#include "formatter/word_state.h"
#include "io/input_window.h"
#include "io/output_buffer.h"
#include "zol/zol.h"

namespace zol {

// What a keyword opens after it is written: the bits of OpeningStep, and the
// columns of its indentation entry.
struct Opening {
  uint8_t Indent = 0;
  uint8_t Steps = 0;
};

enum OpeningStep : uint8_t {
  // BreakStatement, which the rules name before the entries; OpenAfterEmit
  // makes it last all the same, as for kBreakAfter: the break touches only
  // the input and the output, the entries only the stacks.
  kBreakFirst = 1,
  kCaseElse = 2,       // with CASE the context top, only the CASE's ELSE indentation
  kRecordColumn = 4,   // an entry at the column where the word begins
  kIndent = 8,         // an entry of Indent more columns
  kOnlyAtDepth0 = 16,  // ... only at IndentDepth 0, else of 0 more columns
  kContext = 32,       // the word's own context
  kBreakAfter = 64,    // BreakStatement after everything is opened
};

struct Formatter {
  // Derives the -s words and the keyword rules' tables from `settings` and
  // `ids`, which it copies; the other four must outlive the formatter.
  Formatter(const Options& settings, const KeywordIds& ids, Dictionaries& dict,
            InputWindow& in, OutputBuffer& out);

  const Options& Settings;
  // A copy, so that a keyword test reads its number straight from the
  // formatter.
  const KeywordIds Ids;
  Dictionaries& Dict;
  InputWindow& In;
  OutputBuffer& Out;
  NestingStacks Stacks;
  WordState Word;
  Substitution Substitute;
  // For each standard identifier number, what the keyword rules make of it
  // (the bits of KeywordRole), so that an ordinary word skips them at once.
  std::array<uint8_t, kStandardIdentifierCount + 1> Roles{};
  // For each standard identifier number, what the opening rules make it
  // open after it is written.
  std::array<Opening, kStandardIdentifierCount + 1> Openings{};
  // The dialect, from Settings, and the words that Free Pascal's rules name.
  bool FreePascal = false;
  DialectWords Dialect{};
  // For each standard identifier number, its RuleWord (keyword_rules.h): the
  // place of the word among the 21 the rules name, 0 for any other word.
  // Last, so that the members the main loop reads keep their places.
  std::array<uint8_t, kStandardIdentifierCount + 1> RuleWords{};
};

enum KeywordRole : uint8_t {
  kGoverning = 1,         // DO, ELSE or THEN: the next word may close their levels
  kStructured = 2,        // BEGIN, CASE, FOR, IF, REPEAT, WHILE, WITH
  kClosesBefore = 4,      // a word a closing rule before it names (B1 to B5)
  kOpens = 8,             // a word of the opening rules: all but END and PROGRAM
  kClosesAfter = 16,      // END: a closing rule after it names it
  kEndsAtSemicolon = 32,  // UNTIL, DO, THEN, ELSE: a context that ";" may close
};

// Skips the blanks at the very start of the input and pushes the PROGRAM
// context.
void StartFormatter(Formatter& f);

[[noreturn]] void RunMainLoop(Formatter& f);

// The first byte from `p` on that is no line blank, or `end`.
inline const uint8_t* SkipBlanksIn(const uint8_t* p, const uint8_t* end) {
  // Indentation is mostly spaces: sixteen (or eight) at a time while it
  // lasts, then the spaces that start the next sixteen at once.
#if ZOL_SSE2
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned other =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) &
        0xFFFFu;
    if (other != 0) {
      p += std::countr_zero(other);
      break;
    }
    p += 16;
  }
#else
  while (end - p >= 8) {
    const uint64_t other = LoadEight(p) ^ 0x2020202020202020ull;
    if (other != 0) {
      p += std::countr_zero(other) / 8;
      break;
    }
    p += 8;
  }
#endif
  while (p < end && (kCharClass[*p] & kLineBlank)) ++p;
  return p;
}

// Drops line blanks: stops at CR, LF or the first non-blank. Steps through
// the block directly, refilling only at its end.
inline void SkipLineBlanks(InputWindow& in) {
  for (;;) {
    const uint8_t* const end = in.Block + in.Count;
    const uint8_t* const p = SkipBlanksIn(in.Block + in.Pos, end);
    if (p < end) {
      in.Pos = static_cast<uint32_t>(p - in.Block);
      return;
    }
    in.NextBlock();
  }
}

}  // namespace zol

#endif  // ZOL_FORMATTER_FORMATTER_H_

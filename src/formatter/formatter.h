// The formatter of one run: the main loop over the input and the state it
// works on.
//
// Calling rules: the run prepares the dictionaries, the keyword numbers and
// both buffers, loads the first block of input, then calls StartFormatter
// and RunMainLoop. RunMainLoop never returns normally: it ends by throwing
// EndOfInput (the normal end; the caller flushes the output) or a Stop. A
// word or "(" that the end of the input interrupts is emitted first.
#ifndef ZOL_FORMATTER_FORMATTER_H_
#define ZOL_FORMATTER_FORMATTER_H_

#include "dictionary/dictionaries.h"
#include "dictionary/keyword_ids.h"
#include "formatter/nesting_stacks.h"
#include "formatter/word_state.h"
#include "io/input_window.h"
#include "io/output_buffer.h"
#include "zol/zol.h"

namespace zol {

struct Formatter {
  const Options& Settings;
  const KeywordIds& Ids;
  Dictionaries& Dict;
  InputWindow& In;
  OutputBuffer& Out;
  NestingStacks Stacks;
  WordState Word;
  uint32_t SubstituteHash = 0;  // WordHash of Settings.SubstituteTo
};

// Skips the blanks at the very start of the input and pushes the PROGRAM
// context.
void StartFormatter(Formatter& f);

[[noreturn]] void RunMainLoop(Formatter& f);

// Drops line blanks: stops at CR, LF or the first non-blank.
inline void SkipLineBlanks(InputWindow& in) {
  while (in.Current() <= 32 && in.Current() != 13 && in.Current() != 10) in.Advance();
}

}  // namespace zol

#endif  // ZOL_FORMATTER_FORMATTER_H_

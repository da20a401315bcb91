// What the Free Pascal dialect does to words, where Turbo Pascal's rules
// would break Free Pascal code.
//
// - A word directly after "&" is a plain identifier: the rules see no
//   keyword, and a standard identifier keeps its written spelling.
// - ASM opens a level as BEGIN does (with no line break after it), and the
//   block's text up to its END passes unchanged: no spacing, no case
//   change, no line breaks; comments and string literals in it are copied
//   whole, so that an END inside them does not end the block.
// - Names the linker sees keep their written spelling: every word of an
//   EXPORTS clause (up to its ";"), and the name of a routine when one of
//   the directives EXTERNAL, PUBLIC or EXPORT follows its heading before
//   the next routine, block or section. The name is written first in its
//   chosen spelling; the output keeps it in the buffer (a Mark) until the
//   heading is decided, and a directive rewrites it in place.
//
// Calling rules: StartFreePascal once before the main loop, in the Free
// Pascal dialect only; then, for every word, ReadFreePascalWord before the
// word is applied to the rules and written, and FinishFreePascalWord after
// it (the input resting on the character after the word).
#ifndef ZOL_FORMATTER_FREE_PASCAL_H_
#define ZOL_FORMATTER_FREE_PASCAL_H_

#include <cstdint>

#include "formatter/formatter.h"
#include "formatter/word_state.h"

namespace zol {

// What the dialect makes of one word.
struct FreePascalWord {
  uint16_t Number;   // the number the nesting rules see
  bool KeepWritten;  // written as in the input
  bool Asm;          // ASM: its block follows
  bool RoutineName;  // right after PROCEDURE or FUNCTION: the output is marked
};

void StartFreePascal(Formatter& f);

// `before` is the character emitted before the word.
FreePascalWord ReadFreePascalWord(Formatter& f, const LookedUpWord& word, uint8_t before);

// Remembers where a routine's name lies in the output and rewrites it when
// a link directive follows; opens the ASM level and copies its block, and
// then returns true: the word opens nothing more. `length` is the number of
// characters the word was written with.
bool FinishFreePascalWord(Formatter& f, const LookedUpWord& word, FreePascalWord read,
                          size_t length);

}  // namespace zol

#endif  // ZOL_FORMATTER_FREE_PASCAL_H_

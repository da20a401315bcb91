// The main loop's single-character case over a run of characters, which
// the loop also takes in the same step as the word before the run.
//
// Calling rules: the current input character is one of the single-character
// case of the dialect (kPlain, kPlainFreePascal). EmitPlainRunAt leaves the
// cursor on the first character after the run, or within a long run after
// one step's worth of it (kPlainRunChars); StorePlainRun, the run itself,
// may also stop at the input block's end, where the caller loads the next
// block.
#ifndef ZOL_FORMATTER_PLAIN_RUN_H_
#define ZOL_FORMATTER_PLAIN_RUN_H_

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "base/ascii.h"
#include "formatter/buffer_cursor.h"
#include "formatter/char_classes.h"
#include "formatter/spacing.h"
#include "io/input_window.h"
#include "io/output_buffer.h"

namespace zol {

// The single-character case over a run of characters: each is emitted
// through the spacing rule and stepped over. The run ends before a
// character of another case, and after an LF, since the next one starts a
// line. The run is bounded once, by the input block's end and the length of
// a step at the cursor, rather than on every character.
[[gnu::always_inline]] inline void StorePlainRun(BufferCursor& c, bool free_pascal) {
  const uint8_t plain = free_pascal ? kPlainFreePascal : kPlain;
  const SpaceTable& t = free_pascal ? kFreePascalSpaceTable : kSpaceTable;
  // One step at the cursor: at most kPlainRunChars characters.
  const uint8_t* p = c.In;
  const uint8_t* const stop =
      p + std::min(kPlainRunChars, static_cast<size_t>(c.InEnd - p));
  uint8_t* to = c.Out;
  uint8_t last = c.Last;
  while (p < stop) {
    const uint8_t ch = *p;
    if (!(kCharClass[ch] & plain)) break;
    // The space is stored whether due or not and kept only when due: the
    // room beyond the output block takes it, and the run has no branch on
    // the spacing rule.
    *to = ' ';
    to += SpaceDue(t, last, ch);
    *to++ = ch;
    last = ch;
    ++p;
    if (ch == kLf) break;
  }
  c.In = p;
  c.Out = to;
  c.Last = last;
}

// The run at the cursor, as the main loop takes it: at the input block's end
// the next block is loaded.
[[gnu::always_inline]] inline void EmitPlainRunAt(InputWindow& in, OutputBuffer& out,
                                                  BufferCursor& c, bool free_pascal) {
  StorePlainRun(c, free_pascal);
  if (c.In == c.InEnd) {
    StoreCursor(c, in, out);
    in.NextBlock();
    c = LoadCursor(in, out);
  }
}

}  // namespace zol

#endif  // ZOL_FORMATTER_PLAIN_RUN_H_

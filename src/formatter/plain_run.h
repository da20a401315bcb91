// The main loop's single-character case over a run of characters, which
// the word path takes too when such a run and another word follow a word.
//
// Calling rules: the current input character is one of the single-character
// case of the dialect (kPlain, kPlainFreePascal). EmitPlainRunAt leaves the
// cursor on the first character after the run. StorePlainRun, the run
// itself, may also stop at the input block's end (the caller loads the next
// block and may go on) or, when the output block has no room left for a
// character and its space, store nothing at all.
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
// line. A character takes at most two bytes of output, so the run is bounded
// once, by the input block's end or the room the output block has, rather
// than on every character.
[[gnu::always_inline]] inline void StorePlainRun(BufferCursor& c, bool free_pascal) {
  const uint8_t plain = free_pascal ? kPlainFreePascal : kPlain;
  const SpaceTable& t = free_pascal ? kFreePascalSpaceTable : kSpaceTable;
  // Room for `room` characters and their spaces, with Fill < kBlockSize kept.
  const size_t room = static_cast<size_t>(c.OutEnd - c.Out - 1) / 2;
  const uint8_t* p = c.In;
  const uint8_t* const stop = p + std::min(room, static_cast<size_t>(c.InEnd - p));
  uint8_t* to = c.Out;
  uint8_t last = c.Last;
  while (p < stop) {
    const uint8_t ch = *p;
    if (!(kCharClass[ch] & plain)) break;
    if (SpaceDue(t, last, ch)) *to++ = ' ';
    *to++ = ch;
    last = ch;
    ++p;
    if (ch == kLf) break;
  }
  c.In = p;
  c.Out = to;
  c.Last = last;
}

// One character through the buffer itself, kept out of the main loop.
[[gnu::noinline, gnu::cold]] inline void EmitPlainCharacter(InputWindow& in,
                                                            OutputBuffer& out,
                                                            bool free_pascal) {
  EmitSpaced(out, in.Current(), free_pascal ? kFreePascalSpaceTable : kSpaceTable);
  in.Advance();
}

// The run at the cursor, as the main loop takes it: with no room left in
// the output block, one character goes through the buffer (which writes the
// block out); at the input block's end the next block is loaded.
[[gnu::always_inline]] inline void EmitPlainRunAt(InputWindow& in, OutputBuffer& out,
                                                  BufferCursor& c, bool free_pascal) {
  const uint8_t* const from = c.In;
  StorePlainRun(c, free_pascal);
  if (c.In == from) {
    StoreCursor(c, in, out);
    EmitPlainCharacter(in, out, free_pascal);
  } else if (c.In == c.InEnd) {
    StoreCursor(c, in, out);
    in.NextBlock();
  } else {
    return;
  }
  c = LoadCursor(in, out);
}

}  // namespace zol

#endif  // ZOL_FORMATTER_PLAIN_RUN_H_

// The main loop's single-character case over a run of characters, which
// the word path takes too when such a run and another word follow a word.
//
// Calling rules: the current input character is one of the single-character
// case of the dialect (kPlain, kPlainFreePascal); EmitPlainRun leaves the
// input on the first character after the run.
#ifndef ZOL_FORMATTER_PLAIN_RUN_H_
#define ZOL_FORMATTER_PLAIN_RUN_H_

#include <cassert>
#include <cstdint>

#include "base/ascii.h"
#include "formatter/char_classes.h"
#include "formatter/spacing.h"
#include "io/input_window.h"
#include "io/output_buffer.h"

namespace zol {

// The single-character case over a run of characters: each is emitted
// through the spacing rule and stepped over. The run ends before a
// character of another case, and after an LF, since the next one starts a
// line. Within a block the line state stays in registers; at the block's
// end, or when the output block is nearly full, it goes the byte-at-a-time
// way, so flushes and refills happen exactly where they would.
[[gnu::always_inline]] inline void EmitPlainRun(InputWindow& in, OutputBuffer& out,
                                                bool free_pascal) {
  const uint8_t plain = free_pascal ? kPlainFreePascal : kPlain;
  const SpaceTable& t = free_pascal ? kFreePascalSpaceTable : kSpaceTable;
  // Stored in place, after the buffer's invariant: Fill < kBlockSize.
  assert(out.Fill < kBlockSize && in.Pos < in.Count);
  const uint8_t* p = in.Block + in.Pos;
  const uint8_t* const end = in.Block + in.Count;
  uint8_t* const start = out.Data + out.Fill;
  // Room for a character and the space before it, without a flush.
  uint8_t* const limit = out.Data + kBlockSize - 2;
  uint8_t* to = start;
  uint8_t last = out.LastEmitted;
  while (p < end && to < limit) {
    const uint8_t c = *p;
    if (!(kCharClass[c] & plain)) break;
    if (SpaceDue(t, last, c)) *to++ = ' ';
    *to++ = c;
    last = c;
    ++p;
    if (c == kLf) break;
  }
  if (to == start) {  // no room: one character the plain way
    EmitSpaced(out, in.Current(), t);
    in.Advance();
    return;
  }
  out.EmitStored(static_cast<size_t>(to - start));
  in.StepTo(p);
}

}  // namespace zol

#endif  // ZOL_FORMATTER_PLAIN_RUN_H_

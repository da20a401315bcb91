// BufferCursor: the main loop's hold on both buffers while it runs.
//
// The main loop (with the word path and the plain runs inlined into it)
// takes the input position, the output position and the last character
// emitted into a cursor, a plain local, and works on that: every byte it
// stores into the output may alias any field of the buffers, so working on
// the buffers themselves would reload their fields after each store. A
// cursor's fields have no address anyone else holds, so the compiler may
// keep them in registers.
//
// Calling rules: LoadCursor takes the buffers as they stand; from then on
// the cursor, not the buffers, holds the positions and LastEmitted.
// StoreCursor puts them back; every call that reads or changes the
// buffers, and every call that may
// throw EndOfInput (whose catcher flushes the output), needs the cursor
// stored first, and the cursor loaded again after it: SyncCursor does both.
// A stored cursor is not used again until it is loaded.
//
// The output has kOutputSlack bytes of room beyond its block: a step at the
// cursor starts with Out before OutEnd and may store up to kCursorStep bytes
// without testing the room; whoever takes many steps calls WriteFullBlocksAt
// between them. Storing the cursor writes out the full blocks, so the
// buffers' own calls find Fill < kBlockSize.
#ifndef ZOL_FORMATTER_BUFFER_CURSOR_H_
#define ZOL_FORMATTER_BUFFER_CURSOR_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/input_window.h"
#include "io/output_buffer.h"

namespace zol {

struct BufferCursor {
  const uint8_t* In;     // the current input byte, within the block
  const uint8_t* InEnd;  // the end of the input block
  uint8_t* Out;          // where the next output byte goes
  uint8_t* OutEnd;       // the end of the output block: Fill reaches kBlockSize
  uint8_t Last;          // the last character emitted
};

inline BufferCursor LoadCursor(const InputWindow& in, const OutputBuffer& out) {
  return BufferCursor{.In = in.Block + in.Pos,
                      .InEnd = in.Block + in.Count,
                      .Out = out.Data + out.Fill,
                      .OutEnd = out.Data + kBlockSize,
                      .Last = out.LastEmitted};
}

// The most bytes one step at the cursor stores (or copies over) from where
// it starts: an indentation stored in one piece (OutputBuffer::kShortRun),
// then a word with its space, and a run of at most kPlainRunChars
// characters, each spaced (word_path.h and plain_run.h check their share).
inline constexpr size_t kPlainRunChars = 64;
inline constexpr size_t kCursorStep = 320;
static_assert(kCursorStep <= kOutputSlack &&
              OutputBuffer::kShortRun + 2 * kPlainRunChars <= kCursorStep);

inline void StoreCursor(const BufferCursor& c, InputWindow& in, OutputBuffer& out) {
  // Invariant: the cursor has stored less than a step beyond the block; the
  // input position may reach the block's end only for the caller that loads
  // the next block.
  assert(c.Out < c.OutEnd + kCursorStep && c.In <= c.InEnd);
  in.Pos = static_cast<uint32_t>(c.In - in.Block);
  out.Fill = static_cast<uint32_t>(c.Out - out.Data);
  out.LastEmitted = c.Last;
  if (c.Out >= c.OutEnd) out.WriteFullBlocks();
}

inline void SyncCursor(BufferCursor& c, InputWindow& in, OutputBuffer& out) {
  StoreCursor(c, in, out);
  c = LoadCursor(in, out);
}

// A new output line starts at the cursor: Column counts from 0 again.
inline void StartLineAt(OutputBuffer& out, const BufferCursor& c) {
  out.LineStart = out.PositionOf(c.Out);
}

// Between steps: when the cursor has gone beyond the output block, the
// full blocks are written out.
[[gnu::noinline, gnu::cold]] inline BufferCursor WriteFullBlocksAt(InputWindow& in,
                                                                   OutputBuffer& out,
                                                                   BufferCursor c) {
  StoreCursor(c, in, out);
  return LoadCursor(in, out);
}

}  // namespace zol

#endif  // ZOL_FORMATTER_BUFFER_CURSOR_H_

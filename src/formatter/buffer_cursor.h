// BufferCursor: the word path's hold on both buffers while it runs.
//
// The word path takes the input position, the output position and the last
// character emitted into a cursor, a plain local, and works on that: every
// byte it stores into the output may alias any field of the buffers, so
// working on the buffers themselves would reload their fields after each
// store. A cursor's fields have no address anyone else holds, so they stay
// in registers.
//
// Calling rules: LoadCursor takes the buffers as they stand; from then on
// the cursor, not the buffers, holds the positions and LastEmitted.
// StoreCursor puts them back;
// every call that reads or changes the buffers, and every call that may
// throw EndOfInput (whose catcher flushes the output), needs the cursor
// stored first, and the cursor loaded again after it: SyncCursor does both.
// A stored cursor is not used again until it is loaded.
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
  uint8_t* OutEnd;       // the end of the output block
  uint8_t Last;          // the last character emitted
};

inline BufferCursor LoadCursor(const InputWindow& in, const OutputBuffer& out) {
  return BufferCursor{.In = in.Block + in.Pos,
                      .InEnd = in.Block + in.Count,
                      .Out = out.Data + out.Fill,
                      .OutEnd = out.Data + kBlockSize,
                      .Last = out.LastEmitted};
}

inline void StoreCursor(const BufferCursor& c, InputWindow& in, OutputBuffer& out) {
  // Invariant: the output keeps Fill < kBlockSize; the input position may
  // reach the block's end only for the caller that loads the next block.
  assert(c.Out < c.OutEnd && c.In <= c.InEnd);
  in.Pos = static_cast<uint32_t>(c.In - in.Block);
  out.Fill = static_cast<uint32_t>(c.Out - out.Data);
  out.LastEmitted = c.Last;
}

inline void SyncCursor(BufferCursor& c, InputWindow& in, OutputBuffer& out) {
  StoreCursor(c, in, out);
  c = LoadCursor(in, out);
}

// A new output line starts at the cursor: Column counts from 0 again.
inline void StartLineAt(OutputBuffer& out, const BufferCursor& c) {
  out.LineStart = out.Base + static_cast<uint64_t>(c.Out - out.Data);
}

// Whether `n` more bytes fit the output block with Fill < kBlockSize kept.
inline bool OutputRoom(const BufferCursor& c, size_t n) {
  return static_cast<size_t>(c.OutEnd - c.Out) > n;
}

}  // namespace zol

#endif  // ZOL_FORMATTER_BUFFER_CURSOR_H_

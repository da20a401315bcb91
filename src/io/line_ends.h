// Line-end conversion of one block of text, for runs whose output ends its
// lines in LF.
//
// Such a run formats the text as if every LF that does not follow a CR were
// CR LF, and writes every CR LF pair of the result as LF. The two functions
// below do that block by block, so that a run converts as it reads and
// writes and never holds more than a block: ExpandLoneLf on each input block,
// JoinCrLf on each output block. A pair that spans two blocks is the
// caller's: ExpandLoneLf is told whether the previous block ended in CR, and
// a caller of JoinCrLf keeps a trailing CR back until the next block.
#ifndef ZOL_IO_LINE_ENDS_H_
#define ZOL_IO_LINE_ENDS_H_

#include <cstddef>
#include <cstdint>

namespace zol {

// Copies the `n` bytes at `from` to `to`, which has room for 2 * n, with a
// CR put before every LF that does not follow a CR; the byte before
// `from[0]` is a CR when `*after_cr` is set. Returns the number of bytes
// stored, and leaves in `*after_cr` whether the block ended in CR.
size_t ExpandLoneLf(const uint8_t* from, size_t n, uint8_t* to, bool* after_cr);

// Drops, in place, every CR of the `n` bytes at `data` that is directly
// followed by an LF. Returns the number of bytes left.
size_t JoinCrLf(uint8_t* data, size_t n);

}  // namespace zol

#endif  // ZOL_IO_LINE_ENDS_H_

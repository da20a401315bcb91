// OutputBuffer: the block the output collects in, and the output line state.
//
// PutByte appends one byte and writes the block out the moment it holds
// kBlockSize bytes; Flush writes what is held. Every byte handed to PutByte
// reaches the output unless a stop comes first: a stop leaves what the
// buffer holds unwritten. Column() counts the characters of the current
// output line (modulo 65536) and LastEmitted is the last character emitted.
// The Emit calls keep both; so does the formatter's cursor
// (formatter/buffer_cursor.h), which stores bytes in place and then writes
// Fill and LastEmitted itself, and LineStart where a line starts at it.
// Column is not counted byte by byte: it is the distance from the output
// position at which the line started to the current one, read where it is
// needed (RECORD's indentation).
//
// The output is a file descriptor, where a short write is retried until
// every byte is taken or the system reports an error (a non-blocking output
// that is not ready is waited for), or a string in memory.
// With JoinCrLfPairs set, every CR LF pair of the output is written as LF
// (JoinCrLf on each block as it goes out; a CR that ends a full block waits
// for the next one). A Mark keeps the bytes from it on in the buffer when a
// full block goes out, so that they can still be rewritten in place.
#ifndef ZOL_IO_OUTPUT_BUFFER_H_
#define ZOL_IO_OUTPUT_BUFFER_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "io/input_window.h"

namespace zol {

// Room after the output block. A caller that stores in place (the
// formatter's cursor) may go on storing up to this many bytes beyond the
// block before it calls WriteFullBlocks, which writes the block out as
// PutByte would have the moment it was full and keeps the bytes beyond it.
inline constexpr uint32_t kOutputSlack = 512;

struct OutputBuffer {
  uint8_t* Data = nullptr;  // kBlockSize bytes, and kOutputSlack beyond them
  // Invariant: Fill < kBlockSize between calls; the block is written out
  // the moment it is full (or, for a caller that stores in place and has
  // gone beyond it, by WriteFullBlocks). A caller that stores in place relies
  // on it: at least one byte fits, and kOutputSlack more may be written over.
  uint32_t Fill = 0;
  uint8_t LastEmitted = 0;
  // Output positions count every byte emitted, before CR LF pairs are
  // joined. Origin is the position that address 0 would have, so that the
  // byte at address p has the position Origin + p (modulo 2^64): a line that
  // starts at the cursor costs one addition. LineStart is the position of
  // the current output line's first character.
  uint64_t Origin = 0;
  uint64_t LineStart = 0;

  uint64_t PositionOf(const uint8_t* p) const {
    return Origin + reinterpret_cast<uintptr_t>(p);
  }
  // For tests: the position of Data[0].
  uint64_t Base() const { return PositionOf(Data); }
  uint16_t Column() const {
    return static_cast<uint16_t>(PositionOf(Data + Fill) - LineStart);
  }
  // For tests: the current line as if it had `column` characters so far.
  void SetColumn(uint16_t column) { LineStart = PositionOf(Data + Fill) - column; }

  void PutByte(uint8_t b) {
    Data[Fill] = b;
    if (++Fill == kBlockSize) FlushFullBlock();
    assert(Fill < kBlockSize);
  }
  // Appends `n` copies of `b`; Column and LastEmitted are the caller's.
  // Most runs are a line's indentation, a few dozen columns at most: those
  // are stored as one fixed-size block that the buffer has room for.
  void PutRun(uint8_t b, size_t n) {
    if (n <= kShortRun && Fill + kShortRun < kBlockSize) {
      std::memset(Data + Fill, b, kShortRun);
      Fill += static_cast<uint32_t>(n);
      assert(Fill < kBlockSize);
      return;
    }
    PutRunSlow(b, n);
  }
  static constexpr size_t kShortRun = 32;
  void PutRunSlow(uint8_t b, size_t n);
  // Appends the `n` bytes at `bytes`, as PutByte would one by one; Column
  // and LastEmitted are the caller's.
  void PutBytes(const uint8_t* bytes, size_t n) {
    if (n < kBlockSize - Fill) {
      CopyShort(Data + Fill, bytes, n);
      Fill += static_cast<uint32_t>(n);
      assert(Fill < kBlockSize);
      return;
    }
    PutBytesSlow(bytes, n);
  }
  // Copies `n` bytes; words are short, so up to 16 bytes are moved in two
  // overlapping loads and stores that stay within both ranges.
  static void CopyShort(uint8_t* to, const uint8_t* from, size_t n) {
    if (n >= 8 && n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
  }
  void PutBytesSlow(const uint8_t* bytes, size_t n);
  // Writes out what the buffer holds. A named output file that cannot take
  // every byte (no space left, file too large) stops the run with
  // "zol:  Cannot finish outputting (out of disk space?)"; any other failed
  // write is the system error stop ("cannot write NAME").
  void Flush() { Write(false); }
  // Flush for a buffer that holds a whole block, in the middle of the run:
  // the block goes out, what lies beyond it stays.
  void FlushFullBlock() { Write(true); }
  // For a caller that has stored beyond the block (Fill >= kBlockSize, at
  // most kBlockSize + kOutputSlack): writes out every full block, as PutByte
  // would have one by one, until Fill < kBlockSize again.
  void WriteFullBlocks();

  // The emitting calls: each appends to the output and keeps the line
  // state, Column counting every character emitted (CR and LF included)
  // and LastEmitted the last one.
  void EmitRaw(uint8_t c) {
    PutByte(c);
    LastEmitted = c;
  }
  void EmitNewline() {
    PutByte(kCr);
    PutByte(kLf);
    LastEmitted = kLf;
    StartLine();
  }
  // The `n` bytes at `bytes`, as EmitRaw one by one; with n = 0 nothing changes.
  void EmitBytes(const uint8_t* bytes, size_t n) {
    PutBytes(bytes, n);
    if (n > 0) LastEmitted = bytes[n - 1];
  }
  // `n` copies of `b`; with n = 0 nothing changes.
  void EmitRun(uint8_t b, size_t n) {
    PutRun(b, n);
    if (n > 0) LastEmitted = b;
  }
  // A new output line starts: Column counts from 0 again, also after an LF
  // of the input that EmitRaw counted.
  void StartLine() { LineStart = PositionOf(Data + Fill); }

  // Writes to `fd`; `named` is false for standard output.
  void WriteTo(int fd, bool named, uint8_t* data);
  // Appends to `*memory`.
  void WriteTo(std::string* memory, uint8_t* data);

  int Fd = -1;
  bool Named = false;
  // The output as messages name it; empty for standard output. Must outlive
  // the run.
  std::string_view Name;
  std::string* Memory = nullptr;
  // Test hook: with a non-zero KillAt, the process kills itself (SIGKILL)
  // once KillAt bytes have been written, as a run killed at that point
  // would end. Written counts the bytes written so far.
  uint64_t KillAt = 0;
  uint64_t Written = 0;
  bool JoinCrLfPairs = false;
  // The position in Data from which bytes stay in the buffer when a full
  // block goes out (those before it are written, they move to the front and
  // Mark with them); kNoMark when nothing is marked. A mark that would keep
  // the whole block is let go.
  static constexpr uint32_t kNoMark = UINT32_MAX;
  uint32_t Mark = kNoMark;

 private:
  // Writes what the buffer holds. With `more` (a full block, in the middle
  // of the run) only the block goes out, the marked bytes of it stay, and
  // with JoinCrLfPairs so does a CR at the end of what goes out, since an LF
  // may follow it.
  void Write(bool more);
  void WriteHeld();  // writes the first Fill bytes as they are
};

}  // namespace zol

#endif  // ZOL_IO_OUTPUT_BUFFER_H_

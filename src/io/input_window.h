// InputWindow: the block of input the formatter reads, one byte at a time.
//
// The current input character is Block[Pos]. From the first Refill on,
// Pos < Count holds whenever the formatter looks at it; Advance steps to the
// next byte and refills the window when the block is used up. A Refill that
// finds no more input throws EndOfInput: every Advance can end the run, and
// the entry point catches it, flushes the output and closes the input.
//
// The window reads either a file descriptor (one read() per block of up to
// kBlockSize bytes, into Storage) or bytes in memory, which it walks in blocks of
// the same size without copying them. A run whose output ends its lines in
// LF has every lone LF of its input turned into CR LF as each block comes
// in (ExpandLoneLf): the block then lies in Expanded, at most twice as long.
#ifndef ZOL_IO_INPUT_WINDOW_H_
#define ZOL_IO_INPUT_WINDOW_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zol {

// The size of a read of the input and of a write of the output: 256 KiB,
// so that a run makes few system calls (a large output is written in a
// quarter of the calls that blocks of 64 KiB take). Nothing of the output
// depends on it: the formatter goes on across the seams of both blocks as
// within them. The fuzz build makes the blocks small (ZOL_BLOCK_SIZE), so
// that short inputs cross many seams of the input window and of the output
// buffer.
#if defined(ZOL_BLOCK_SIZE)
inline constexpr uint32_t kBlockSize = ZOL_BLOCK_SIZE;
#else
inline constexpr uint32_t kBlockSize = 256 * 1024;
#endif

// The room a window's storage has beyond a block: a look-ahead keeps up to
// this many bytes of one block while it reads a whole next one behind them.
inline constexpr uint32_t kLookAhead = 16;

// Thrown by Refill when the input is exhausted: the normal end of a run.
struct EndOfInput {};
// Throws EndOfInput, letting the stop reserve go first.
[[noreturn]] void ThrowEndOfInput();

struct InputWindow {
  const uint8_t* Block = nullptr;
  // Invariant: from the first Refill on, Pos < Count <= kBlockSize +
  // kLookAhead (twice kBlockSize, plus kLookAhead, with lone LFs expanded)
  // whenever the current byte is read: a step that reaches Count loads the
  // next block or ends the run.
  uint32_t Pos = 0;
  uint32_t Count = 0;

  uint8_t Current() const {
    assert(Pos < Count);
    return Block[Pos];
  }
  // Whether `n` bytes (at most kLookAhead) follow the current one; when they do they
  // are Block[Pos + 1] to Block[Pos + n]. When the block ends before them,
  // the next one is loaded behind the bytes left (which move to the front
  // of the window, Pos becoming 0), so a short look-ahead works across
  // blocks.
  bool HasAhead(uint32_t n) { return Pos + n < Count || LoadBehind(n); }
  bool HasNext() { return HasAhead(1); }
  void Advance() {
    if (++Pos >= Count) Refill();
  }
  // For a caller that reads the block in place: steps to the byte at `p`,
  // which lies in the block or just after its end, where it loads the next
  // block as Advance would.
  void StepTo(const uint8_t* p) {
    assert(p >= Block + Pos && p <= Block + Count);
    Pos = static_cast<uint32_t>(p - Block);
    if (Pos >= Count) Refill();
  }
  // Leaves the rest of the block, which the caller has read in place, and
  // loads the next one.
  void NextBlock() { Refill(); }
  // Loads the next block; throws EndOfInput when there is none, or the
  // system error stop ("cannot read NAME") when a read fails. A read that
  // finds a non-blocking input not ready waits for it.
  void Refill();

  // Reads the file descriptor `fd` into `storage` (kBlockSize + kLookAhead
  // bytes).
  void ReadFrom(int fd, uint8_t* storage);
  // Walks `bytes`, which must outlive the run.
  void ReadFrom(std::string_view bytes);
  // Closes the input file at the end of the run; standard input stays open.
  // A failed close is the system error stop.
  void CloseFile();
  // Whether the input holds a CR: all of it when it lies in memory, its
  // first block when it comes from a file descriptor. Called with the first
  // block loaded, of which nothing may have been read yet: a descriptor's
  // block is filled first, whatever sizes its reads deliver.
  bool HoldsCr();
  // From now on every LF that does not follow a CR reaches the window as
  // CR LF, starting with the block loaded, of which nothing may have been
  // read yet; `expanded` has room for 2 * kBlockSize + kLookAhead bytes.
  void ExpandLoneLfs(uint8_t* expanded);

  int Fd = -1;
  // The input as messages name it; empty for standard input. Must outlive
  // the run.
  std::string_view Name;
  bool CloseAtEnd = false;  // false for standard input and for memory
  uint8_t* Storage = nullptr;
  const uint8_t* Memory = nullptr;
  size_t MemorySize = 0;
  size_t MemoryPos = 0;
  uint8_t* Expanded = nullptr;  // set by ExpandLoneLfs
  bool AfterCr = false;         // the last block taken from the input ended in CR

 private:
  // Takes up to `room` bytes from the input into `to` (or, for memory, sets
  // `*bytes` to where they lie); returns their number, 0 at the end.
  size_t Take(uint8_t* to, size_t room, const uint8_t** bytes);
  bool LoadBehind(uint32_t n);
  void Expand();
};

}  // namespace zol

#endif  // ZOL_IO_INPUT_WINDOW_H_

/*
 * Moves collected output from the block to a descriptor or a string. WriteTo picks the target and
 * must come first; the slow Put calls then fill the block and flush it, pass after pass. Write
 * decides which bytes go out and which move to the front, and WriteHeld delivers them. Fill, Mark
 * and Origin change together there, so output positions stay valid across writes.
 */
#include "io/output_buffer.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/descriptor_wait.h"
#include "base/stop.h"
#include "io/line_ends.h"

namespace zol {

void OutputBuffer::WriteTo(int fd, bool named, uint8_t* data) {
  Fd = fd;
  Named = named;
  Memory = nullptr;
  Data = data;
  Fill = 0;
  Written = 0;
  Origin = 0 - reinterpret_cast<uintptr_t>(data);
  LineStart = 0;
  LastEmitted = 0;
}

void OutputBuffer::WriteTo(std::string* memory, uint8_t* data) {
  Fd = -1;
  Named = false;
  Memory = memory;
  Data = data;
  Fill = 0;
  Origin = 0 - reinterpret_cast<uintptr_t>(data);
  LineStart = 0;
  LastEmitted = 0;
}

// Room is worked out anew in each pass, since marked bytes or a held CR can leave Fill above 0
// after a flush.
void OutputBuffer::PutRunSlow(uint8_t b, size_t n) {
  while (n > 0) {
    size_t room = kBlockSize - Fill;
    size_t step = n < room ? n : room;
    std::memset(Data + Fill, b, step);
    Fill += static_cast<uint32_t>(step);
    n -= step;
    if (Fill == kBlockSize) FlushFullBlock();
  }
}

void OutputBuffer::PutBytesSlow(const uint8_t* bytes, size_t n) {
  while (n > 0) {
    size_t room = kBlockSize - Fill;
    size_t step = n < room ? n : room;
    std::memcpy(Data + Fill, bytes, step);
    Fill += static_cast<uint32_t>(step);
    bytes += step;
    n -= step;
    if (Fill == kBlockSize) FlushFullBlock();
  }
}

void OutputBuffer::Write(bool more) {
  if (Fill == 0) return;
  // The bytes from `kept_from` on stay: the marked ones in the middle of
  // the run, unless they fill the block (all but a CR kept back from the
  // block before).
  const uint32_t block = more && Fill > kBlockSize ? kBlockSize : Fill;
  // Invariant: a mark lies inside the block it was set in.
  assert(!more || Mark == kNoMark || Mark < kBlockSize);
  // A mark of 1 is not honoured: a held CR could be the only byte before it, and then the write
  // would free no room.
  uint32_t kept_from = more && Mark != kNoMark && Mark > 1 ? Mark : block;
  if (kept_from == block) Mark = kNoMark;
  uint32_t out = kept_from;
  bool held_cr = false;
  if (JoinCrLfPairs) {
    out = static_cast<uint32_t>(JoinCrLf(Data, out));
    held_cr = more && Data[out - 1] == kCr;
    out -= held_cr ? 1 : 0;
  }
  const uint32_t kept = Fill - kept_from;
  Fill = out;
  WriteHeld();
  // What stays moves to the front: the held CR, emitted at kept_from - 1,
  // then the bytes from kept_from on.
  Origin += kept_from - (held_cr ? 1 : 0);
  if (held_cr) Data[Fill++] = kCr;
  if (kept > 0) std::memmove(Data + Fill, Data + kept_from, kept);
  if (Mark != kNoMark) Mark = Fill;
  Fill += kept;
}

// One pass may not be enough: with Mark 2 and Fill kBlockSize + 100, the first writes 2 bytes and
// moves the mark to 0, the second writes a whole block and leaves 98.
void OutputBuffer::WriteFullBlocks() {
  assert(Fill <= kBlockSize + kOutputSlack);
  while (Fill >= kBlockSize) FlushFullBlock();
}

void OutputBuffer::WriteHeld() {
  if (Fill == 0) return;
  if (Memory != nullptr) {
    Memory->append(reinterpret_cast<const char*>(Data), Fill);
    Fill = 0;
    return;
  }
  size_t end = Fill;
  // With KillAt 100, Written 90 and Fill 20, only 10 bytes go out before the signal.
  const bool kill = KillAt != 0 && KillAt - Written <= Fill;
  if (kill) end = static_cast<size_t>(KillAt - Written);
  size_t done = 0;
  while (done < end) {
    ssize_t put = ::write(Fd, Data + done, end - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && RetryAfter(errno, Fd, true)) continue;
    // A return of 0 sets no errno, so it is treated as a full device and ends the loop.
    int error = put == 0 ? ENOSPC : errno;
    if (Named && (error == ENOSPC || error == EFBIG || error == EDQUOT)) {
      ThrowFailure("zol:  Cannot finish outputting (out of disk space?)");
    }
    ThrowFileError(error, "write", Name.empty() ? "standard output" : Name);
  }
  if (kill) std::raise(SIGKILL);
  Written += Fill;
  Fill = 0;
}

}  // namespace zol

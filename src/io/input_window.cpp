/*
 * Supplies the formatter with input block by block, from a descriptor or from memory. Both sources
 * go through Take, which Refill uses to replace a used-up block and LoadBehind to put more bytes
 * behind the unread ones. When lone LFs are expanded, both pass the new bytes through
 * ExpandLoneLf, with AfterCr carrying a CR across the seam.
 */
#include "io/input_window.h"

#include <unistd.h>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "base/ascii.h"
#include "base/descriptor_wait.h"
#include "base/stop.h"
#include "base/stop_reserve.h"
#include "io/line_ends.h"

namespace zol {

namespace {

std::string_view InputName(std::string_view name) {
  return name.empty() ? "standard input" : name;
}

}  // namespace

void ThrowEndOfInput() {
  ReleaseStopReserve();
  throw EndOfInput{};
}

void InputWindow::ReadFrom(int fd, uint8_t* storage) {
  Fd = fd;
  Storage = storage;
  Block = storage;
  Pos = Count = 0;
}

void InputWindow::ReadFrom(std::string_view bytes) {
  Fd = -1;
  Memory = reinterpret_cast<const uint8_t*>(bytes.data());
  MemorySize = bytes.size();
  MemoryPos = 0;
  Pos = Count = 0;
}

size_t InputWindow::Take(uint8_t* to, size_t room, const uint8_t** bytes) {
  if (Fd < 0) {
    // Memory is never copied: `to` is ignored, so it may be null, and only the position moves on.
    const size_t left = MemorySize - MemoryPos;
    const size_t n = left < room ? left : room;
    *bytes = Memory + MemoryPos;
    MemoryPos += n;
    return n;
  }
  ssize_t got;
  do {
    got = ::read(Fd, to, room);
  } while (got < 0 && RetryAfter(errno, Fd, false));
  if (got < 0) ThrowFileError(errno, "read", InputName(Name));
  *bytes = to;
  return static_cast<size_t>(got);
}

void InputWindow::Refill() {
  Pos = 0;
  Count = static_cast<uint32_t>(Take(Storage, kBlockSize, &Block));
  // Only an empty take is the end of the input, as a read may well deliver less than a block.
  if (Count == 0) ThrowEndOfInput();
  if (Expanded != nullptr) Expand();
}

bool InputWindow::LoadBehind(uint32_t n) {
  assert(n <= kLookAhead);
  // Needs a loop because a read can be short. With Pos 98, Count 100 and n = 3, two bytes are
  // kept; a read of one byte gives Count 3, still too few, so another follows.
  while (Pos + n >= Count) {
    uint8_t left[kLookAhead];
    // At most n, and so at most kLookAhead, by the loop's condition. The copy is needed because
    // the read below may overwrite these bytes in Storage.
    const uint32_t kept = Count - Pos;
    std::memcpy(left, Block + Pos, kept);
    // The bytes left go first, then a whole block is asked for, as Refill
    // asks (a datagram socket would drop what a shorter read leaves).
    const uint8_t* bytes = nullptr;
    const size_t got =
        Take(Storage != nullptr ? Storage + kept : nullptr, kBlockSize, &bytes);
    // Block, Pos and Count are unchanged here, so the current byte can still be read after a
    // failed look-ahead.
    if (got == 0) return false;
    if (Expanded != nullptr) {
      std::memcpy(Expanded, left, kept);
      Count = kept +
              static_cast<uint32_t>(ExpandLoneLf(bytes, got, Expanded + kept, &AfterCr));
      Block = Expanded;
    } else if (Fd < 0) {
      Block = bytes - kept;  // the bytes left lie right before them
      Count = kept + static_cast<uint32_t>(got);
    } else {
      std::memcpy(Storage, left, kept);
      Block = Storage;
      Count = kept + static_cast<uint32_t>(got);
    }
    Pos = 0;
  }
  return true;
}

bool InputWindow::HoldsCr() {
  // Appends to Storage until the block is full or the input ends, so a CR is not missed because
  // the first read was short.
  while (Fd >= 0 && Count < kBlockSize) {
    const uint8_t* bytes = nullptr;
    const size_t got = Take(Storage + Count, kBlockSize - Count, &bytes);
    if (got == 0) break;
    Count += static_cast<uint32_t>(got);
  }
  if (std::memchr(Block, kCr, Count) != nullptr) return true;
  const size_t left = MemorySize - MemoryPos;
  return Fd < 0 && left > 0 && std::memchr(Memory + MemoryPos, kCr, left) != nullptr;
}

void InputWindow::ExpandLoneLfs(uint8_t* expanded) {
  Expanded = expanded;
  // Nothing comes before the first block, so an LF at its start is a lone one.
  AfterCr = false;
  Expand();
}

void InputWindow::Expand() {
  // Invariant: the block holds at most kBlockSize bytes as taken from the
  // input, so twice that fits Expanded.
  assert(Count <= kBlockSize);
  // A block ending in CR leaves AfterCr set, so an LF opening the next block is not given a second
  // CR.
  Count = static_cast<uint32_t>(ExpandLoneLf(Block, Count, Expanded, &AfterCr));
  Block = Expanded;
}

void InputWindow::CloseFile() {
  if (Fd < 0 || !CloseAtEnd) return;
  int fd = Fd;
  // Cleared before the close, so that a second call returns at once even when this one throws.
  Fd = -1;
  if (::close(fd) != 0) ThrowFileError(errno, "close", InputName(Name));
}

}  // namespace zol

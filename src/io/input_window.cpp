#include "io/input_window.h"

#include <unistd.h>
#include <cerrno>

#include "base/descriptor_wait.h"
#include "base/stop.h"
#include "base/stop_reserve.h"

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

void InputWindow::Refill() {
  Pos = 0;
  if (Fd < 0) {
    size_t left = MemorySize - MemoryPos;
    Count = static_cast<uint32_t>(left < kBlockSize ? left : kBlockSize);
    Block = Memory + MemoryPos;
    MemoryPos += Count;
  } else {
    ssize_t got;
    do {
      got = ::read(Fd, Storage, kBlockSize);
    } while (got < 0 && RetryAfter(errno, Fd, false));
    if (got < 0) ThrowFileError(errno, "read", InputName(Name));
    Count = static_cast<uint32_t>(got);
  }
  if (Count == 0) ThrowEndOfInput();
  assert(Count <= kBlockSize);
}

void InputWindow::CloseFile() {
  if (Fd < 0 || !CloseAtEnd) return;
  int fd = Fd;
  Fd = -1;
  if (::close(fd) != 0) ThrowFileError(errno, "close", InputName(Name));
}

}  // namespace zol

#include "io/input_window.h"

#include <unistd.h>
#include <cerrno>

#include "base/stop.h"

namespace zol {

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
    } while (got < 0 && errno == EINTR);
    if (got < 0) ThrowSystemError(errno);
    Count = static_cast<uint32_t>(got);
  }
  if (Count == 0) throw EndOfInput{};
}

void InputWindow::CloseFile() {
  if (Fd < 0 || !CloseAtEnd) return;
  int fd = Fd;
  Fd = -1;
  if (::close(fd) != 0) ThrowSystemError(errno);
}

}  // namespace zol

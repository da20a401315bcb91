#include "frontend/read_all.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/retry_interrupted.h"

namespace zol {

namespace {

// Makes room for at least `more` bytes after the `Size` held.
void Reserve(size_t more, ReadBytes* bytes) {
  if (bytes->Capacity - bytes->Size >= more) return;
  const size_t capacity = std::max(bytes->Size + more, 2 * bytes->Capacity);
  // Left uninitialised: every byte is read into before it is used (written
  // out this way, not with make_unique_for_overwrite, which the browser
  // build's library lacks).
  std::unique_ptr<char[]> data(new char[capacity]);
  if (bytes->Size > 0) std::memcpy(data.get(), bytes->Data.get(), bytes->Size);
  bytes->Data = std::move(data);
  bytes->Capacity = capacity;
}

}  // namespace

ReadResult ReadAll(int fd, size_t limit, size_t size_hint, ReadBytes* bytes) {
  // Invariant: `left` is how many more bytes may be read, the one past the
  // limit included; it only shrinks.
  size_t left = limit == kNoReadLimit ? kNoReadLimit : limit + 1;
  constexpr size_t kBlock = 65536;
  // One byte past the hint lets the read that finds the end go without
  // growing the memory of a file exactly as large as fstat said.
  Reserve(std::min(size_hint < kNoReadLimit ? size_hint + 1 : size_hint, left), bytes);
  while (left > 0) {
    if (bytes->Size == bytes->Capacity) Reserve(std::min(left, kBlock), bytes);
    const size_t asked = std::min(left, bytes->Capacity - bytes->Size);
    char* to = bytes->Data.get() + bytes->Size;
    const ssize_t got = RetryInterrupted([&] { return ::read(fd, to, asked); });
    if (got < 0) return {errno, false};
    if (got == 0) return {};
    bytes->Size += static_cast<size_t>(got);
    if (left != kNoReadLimit) left -= static_cast<size_t>(got);
  }
  return {0, true};
}

ReadResult ReadAll(int fd, size_t limit, size_t size_hint, std::string* bytes) {
  ReadBytes read;
  const ReadResult result = ReadAll(fd, limit, size_hint, &read);
  bytes->append(read.View());
  return result;
}

}  // namespace zol

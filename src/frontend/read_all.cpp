#include "frontend/read_all.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/retry_interrupted.h"

namespace zol {

ReadResult ReadAll(int fd, size_t limit, size_t size_hint, std::string* bytes) {
  // Invariant: `left` is how many more bytes may be read, the one past the
  // limit included; it only shrinks.
  size_t left = limit == kNoReadLimit ? kNoReadLimit : limit + 1;
  bytes->reserve(bytes->size() + std::min(size_hint, left));
  char block[65536];
  while (left > 0) {
    const size_t asked = std::min(left, sizeof block);
    const ssize_t got = RetryInterrupted([&] { return ::read(fd, block, asked); });
    if (got < 0) return {errno, false};
    if (got == 0) return {};
    bytes->append(block, static_cast<size_t>(got));
    if (left != kNoReadLimit) left -= static_cast<size_t>(got);
  }
  return {0, true};
}

}  // namespace zol

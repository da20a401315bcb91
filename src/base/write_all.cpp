/*
 * Shrinks the view by what each write takes until nothing is left.
 */
#include "base/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "base/descriptor_wait.h"

namespace zol {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && RetryAfter(errno, fd, true)) continue;
    // A zero result sets no errno, so it gets a code of its own.
    if (put <= 0) return put == 0 ? ENOSPC : errno;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

}  // namespace zol

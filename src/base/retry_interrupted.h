// RetryInterrupted: a system call that a signal interrupted is made again.
//
// `call` makes one system call that returns a negative value and sets errno
// when it fails (read, write, open, waitpid ...). RetryInterrupted makes it
// until it does anything but fail with EINTR, and returns that last result,
// with errno as the call left it.
#ifndef ZOL_BASE_RETRY_INTERRUPTED_H_
#define ZOL_BASE_RETRY_INTERRUPTED_H_

#include <cerrno>

namespace zol {

template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace zol

#endif  // ZOL_BASE_RETRY_INTERRUPTED_H_

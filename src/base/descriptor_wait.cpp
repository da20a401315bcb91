/*
 * Sorts a failed call's errno into retry now, retry after poll(), or give up.
 */
#include "base/descriptor_wait.h"

#include <poll.h>

#include <cerrno>

namespace zol {

bool RetryAfter(int error, int fd, bool for_writing) {
  if (error == EINTR) return true;
  if (error != EAGAIN && error != EWOULDBLOCK) {
    errno = error;
    return false;
  }
  struct pollfd wait {};
  wait.fd = fd;
  wait.events = for_writing ? POLLOUT : POLLIN;
  while (::poll(&wait, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // POLLHUP or POLLERR also ends the wait; the retried call then meets that condition itself.
  return true;
}

}  // namespace zol

// Waiting for a descriptor that is not ready: a non-blocking standard input
// or output (set so by a shell or another program that shares it) reports
// EAGAIN instead of waiting, and is then waited for with poll().
#ifndef ZOL_BASE_DESCRIPTOR_WAIT_H_
#define ZOL_BASE_DESCRIPTOR_WAIT_H_

namespace zol {

// After a read or write on `fd` failed with errno `error`: true when the
// call is to be tried again (EINTR, or EAGAIN once `fd` is ready to read,
// or to write when `for_writing`); false when `error` is a real failure.
// Sets errno to the failure when false.
bool RetryAfter(int error, int fd, bool for_writing);

}  // namespace zol

#endif  // ZOL_BASE_DESCRIPTOR_WAIT_H_

// Writing a whole buffer to a descriptor that may take it in parts: a pipe,
// a terminal, or a standard output that a shell or another program sharing
// it has made non-blocking.
//
// WriteAll writes every byte of `bytes` to `fd`, in order. A write that a
// signal interrupts is made again; a write that fails with EAGAIN waits in
// poll() until `fd` takes more (base/descriptor_wait.h). Returns 0 when all
// is written, else the errno of the write that failed (ENOSPC for a write
// that took nothing). Allocates nothing and is safe in a signal handler.
#ifndef ZOL_BASE_WRITE_ALL_H_
#define ZOL_BASE_WRITE_ALL_H_

#include <string_view>

namespace zol {

int WriteAll(int fd, std::string_view bytes);

}  // namespace zol

#endif  // ZOL_BASE_WRITE_ALL_H_

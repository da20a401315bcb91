// ReadAll: the bytes of a descriptor to its end, with a limit.
//
// Reads `fd` from where it stands until it ends, appending to `*bytes`.
// With a limit, no more than `limit` + 1 bytes are read: one byte past the
// limit is enough to know the input is too large, and an input without an
// end (a device) cannot grow memory. A read interrupted by a signal is made
// again; the descriptor is neither closed nor moved back.
#ifndef ZOL_FRONTEND_READ_ALL_H_
#define ZOL_FRONTEND_READ_ALL_H_

#include <cstddef>
#include <limits>
#include <string>

namespace zol {

inline constexpr size_t kNoReadLimit = std::numeric_limits<size_t>::max();

struct ReadResult {
  int Error = 0;          // errno of the read that failed; 0 when the end was reached
  bool TooLarge = false;  // more than `limit` bytes were there (Error is 0)
};

// `size_hint` (the size fstat gave, or 0) is reserved ahead so that a
// regular file is read without growing the string on the way.
ReadResult ReadAll(int fd, size_t limit, size_t size_hint, std::string* bytes);

}  // namespace zol

#endif  // ZOL_FRONTEND_READ_ALL_H_

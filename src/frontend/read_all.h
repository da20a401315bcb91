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
#include <memory>
#include <string>
#include <string_view>

namespace zol {

inline constexpr size_t kNoReadLimit = std::numeric_limits<size_t>::max();

struct ReadResult {
  int Error = 0;          // errno of the read that failed; 0 when the end was reached
  bool TooLarge = false;  // more than `limit` bytes were there (Error is 0)
};

// Bytes read straight into memory of their own: unlike a std::string grown
// to take them, the memory is neither zero-filled first nor copied from a
// block on the way, which counts for a source of many megabytes.
struct ReadBytes {
  std::unique_ptr<char[]> Data;
  size_t Size = 0;
  size_t Capacity = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};

// `size_hint` (the size fstat gave, or 0) is reserved ahead so that a
// regular file is read without growing the memory on the way.
ReadResult ReadAll(int fd, size_t limit, size_t size_hint, ReadBytes* bytes);
ReadResult ReadAll(int fd, size_t limit, size_t size_hint, std::string* bytes);

}  // namespace zol

#endif  // ZOL_FRONTEND_READ_ALL_H_

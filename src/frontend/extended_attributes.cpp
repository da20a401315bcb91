#include "frontend/extended_attributes.h"

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zol {

namespace {

// Attributes can be added between a call that asks for the size and the
// one that fills: ERANGE then, and the size is asked for again.
constexpr int kAttempts = 8;

bool NothingKept(int error) {
  return error == ENOTSUP || error == ENOSYS;
}

// Fills `*bytes` by `get(buffer, size)`, which answers as the attribute
// calls do: asked with no buffer, the size it needs; else what it wrote, or
// -1 and errno. Returns 0, or the errno of the call that failed.
template <typename Get>
int Fill(const Get& get, std::string* bytes) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ssize_t size = get(nullptr, 0);
    if (size < 0) return errno;
    bytes->resize(static_cast<size_t>(size));
    if (size == 0) return 0;
    size = get(bytes->data(), bytes->size());
    if (size >= 0) {
      bytes->resize(static_cast<size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
  return ERANGE;
}

// The source's list of names (each ends with a NUL).
int ListNames(int fd, const char* name, std::string* list) {
  return Fill(
      [&](char* buffer, size_t size) {
        return fd >= 0 ? ::flistxattr(fd, buffer, size)
                       : ::llistxattr(name, buffer, size);
      },
      list);
}

int GetValue(int fd, const char* name, const char* key, std::string* value) {
  return Fill(
      [&](char* buffer, size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, key, buffer, size)
                       : ::lgetxattr(name, key, buffer, size);
      },
      value);
}

}  // namespace

int CopyExtendedAttributes(int from_fd, const char* from_name, int to) {
  std::string list, value;
  if (const int error = ListNames(from_fd, from_name, &list); error != 0) {
    return NothingKept(error) ? 0 : error;
  }
  int first = 0;
  for (size_t at = 0; at < list.size();) {
    const char* key = list.c_str() + at;
    at += std::strlen(key) + 1;
    int error = GetValue(from_fd, from_name, key, &value);
    // An attribute removed meanwhile is no longer the file's.
    if (error == ENODATA) continue;
    if (error == 0 && ::fsetxattr(to, key, value.data(), value.size(), 0) != 0) {
      error = errno;
    }
    if (NothingKept(error)) return first;
    if (first == 0) first = error;
  }
  return first;
}

}  // namespace zol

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

// The source's list of names (each ends with a NUL); its errno when it
// cannot be had.
int ListNames(int fd, const char* name, std::string* list) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ssize_t size =
        fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(name, nullptr, 0);
    if (size < 0) return errno;
    list->resize(static_cast<size_t>(size));
    if (size == 0) return 0;
    size = fd >= 0 ? ::flistxattr(fd, list->data(), list->size())
                   : ::llistxattr(name, list->data(), list->size());
    if (size >= 0) {
      list->resize(static_cast<size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
  return ERANGE;
}

int GetValue(int fd, const char* name, const char* key, std::string* value) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ssize_t size =
        fd >= 0 ? ::fgetxattr(fd, key, nullptr, 0) : ::lgetxattr(name, key, nullptr, 0);
    if (size < 0) return errno;
    value->resize(static_cast<size_t>(size));
    size = fd >= 0 ? ::fgetxattr(fd, key, value->data(), value->size())
                   : ::lgetxattr(name, key, value->data(), value->size());
    if (size >= 0) {
      value->resize(static_cast<size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
  return ERANGE;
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

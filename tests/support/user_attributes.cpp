/*
 * Lists, reads and sets extended attributes with the calls that act on a symbolic link itself and
 * not on its target.
 */
#include "support/user_attributes.h"

#include <sys/types.h>
#include <sys/xattr.h>

namespace zol_test {

AttributeMap UserAttributes(const std::string& path) {
  AttributeMap found;
  std::string names(65536, '\0');
  const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
  // Names lie end to end, each closed by a null byte: user.a and user.bc give a size of 15, and
  // `at` goes 0, 7, 15. A failed listing gives -1 and skips the loop.
  for (ssize_t at = 0; at < size;) {
    const std::string name = names.c_str() + at;
    at += static_cast<ssize_t>(name.size()) + 1;
    if (name.rfind("user.", 0) != 0) continue;
    std::string value(65536, '\0');
    const ssize_t got =
        ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) found[name] = value.substr(0, static_cast<size_t>(got));
  }
  return found;
}

bool SetUserAttributes(const std::string& path, const AttributeMap& attributes) {
  for (const auto& [name, value] : attributes) {
    if (::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace zol_test

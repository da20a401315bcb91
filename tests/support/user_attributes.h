// The user.* extended attributes of a file, for the tests that check they
// are kept.
//
// Contract: UserAttributes returns the user.* attributes of the file at
// `path` (not followed when it is a link) by name, with their values;
// nothing when it has none or they cannot be read. SetUserAttributes sets
// each of `attributes` on the file; false, with errno, when the file system
// refuses one (a test then skips).
#ifndef ZOL_TESTS_SUPPORT_USER_ATTRIBUTES_H_
#define ZOL_TESTS_SUPPORT_USER_ATTRIBUTES_H_

#include <map>
#include <string>

namespace zol_test {

using AttributeMap = std::map<std::string, std::string>;

AttributeMap UserAttributes(const std::string& path);
bool SetUserAttributes(const std::string& path, const AttributeMap& attributes);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_USER_ATTRIBUTES_H_

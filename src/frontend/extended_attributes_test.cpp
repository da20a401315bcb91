#include "frontend/extended_attributes.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "support/scratch_dir.h"
#include "support/user_attributes.h"

namespace zol {
namespace {

using zol_test::AttributeMap;
using zol_test::ScratchDir;
using zol_test::SetUserAttributes;
using zol_test::UserAttributes;

// Attributes with empty and binary values and a value larger than a first
// guess of its size come over whole, read through a descriptor or by name.
TEST(CopyExtendedAttributes, CopiesEveryAttributeByDescriptorOrByName) {
  ScratchDir dir;
  dir.Write("from", "source");
  const AttributeMap attributes = {{"user.empty", ""},
                                   {"user.binary", std::string("a\0b\xff", 4)},
                                   {"user.large", std::string(3000, 'x')}};
  if (!SetUserAttributes(dir.At("from"), attributes)) {
    GTEST_SKIP() << "the scratch folder takes no user attributes: "
                 << std::strerror(errno);
  }
  for (const bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "by name" : "by descriptor");
    const std::string to = dir.At(by_name ? "to-by-name" : "to-by-descriptor");
    dir.Write(by_name ? "to-by-name" : "to-by-descriptor", "");
    const int from_fd = ::open(dir.At("from").c_str(), O_RDONLY | O_CLOEXEC);
    const int to_fd = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(from_fd, 0);
    ASSERT_GE(to_fd, 0);
    EXPECT_EQ(
        CopyExtendedAttributes(by_name ? -1 : from_fd, dir.At("from").c_str(), to_fd), 0);
    ::close(from_fd);
    ::close(to_fd);
    EXPECT_EQ(UserAttributes(to), attributes);
  }
}

// A file without attributes copies nothing; a target that takes none
// gives the error.
TEST(CopyExtendedAttributes, NothingToCopyAndAFailedCopy) {
  ScratchDir dir;
  dir.Write("plain", "");
  dir.Write("marked", "");
  const int to = ::open(dir.At("plain").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(to, 0);
  EXPECT_EQ(CopyExtendedAttributes(-1, dir.At("marked").c_str(), to), 0);
  ::close(to);
  if (!SetUserAttributes(dir.At("marked"), {{"user.a", "1"}})) {
    GTEST_SKIP() << "the scratch folder takes no user attributes";
  }
  EXPECT_EQ(CopyExtendedAttributes(-1, dir.At("marked").c_str(), -1), EBADF);
}

}  // namespace
}  // namespace zol

#include "frontend/open_regular.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace zol {
namespace {

// Every kind of name but a regular file is refused at once: a named pipe
// without a writer included, which a blocking open would wait on for ever.
TEST(OpenRegularFile, OnlyARegularFileOpens) {
  zol_test::ScratchDir root;
  root.Write("file", "text");
  root.Write("folder/x", "");
  ASSERT_EQ(::mkfifo(root.At("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("file", root.At("link").c_str()), 0);
  ASSERT_EQ(::symlink("fifo", root.At("link-to-fifo").c_str()), 0);
  const struct {
    std::string path;
    bool follow;
    bool opens;
    bool not_regular;
    int error;
  } cases[] = {
      {root.At("file"), false, true, false, 0},
      {root.At("link"), true, true, false, 0},
      {root.At("link"), false, false, true, 0},
      {root.At("fifo"), true, false, true, 0},
      {root.At("link-to-fifo"), true, false, true, 0},
      {root.At("folder"), true, false, true, 0},
      {"/dev/null", true, false, true, 0},
      {root.At("missing"), true, false, false, ENOENT},
  };
  for (const auto& c : cases) {
    const OpenedFile file = OpenRegularFile(c.path, c.follow);
    EXPECT_EQ(file.Fd >= 0, c.opens) << c.path << " " << c.follow;
    EXPECT_EQ(file.NotRegular, c.not_regular) << c.path << " " << c.follow;
    EXPECT_EQ(file.Error, c.error) << c.path << " " << c.follow;
    if (file.Fd < 0) continue;
    char bytes[8];
    EXPECT_EQ(::read(file.Fd, bytes, sizeof bytes), 4);
    EXPECT_TRUE(S_ISREG(file.Status.st_mode));
    ::close(file.Fd);
  }
}

}  // namespace
}  // namespace zol

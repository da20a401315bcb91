#include "frontend/read_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace zol {
namespace {

TEST(ReadAll, ReadsToTheEndOrOneBytePastTheLimit) {
  zol_test::ScratchDir root;
  const std::string text(200000, 'x');  // several blocks
  root.Write("f", text);
  const struct {
    size_t limit;
    size_t kept;
    bool too_large;
  } cases[] = {
      {kNoReadLimit, 200000, false},
      {200000, 200000, false},
      {199999, 200000, true},
      {10, 11, true},
      {0, 1, true},
  };
  for (const auto& c : cases) {
    const int fd = ::open(root.At("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string bytes = "kept:";
    const ReadResult read = ReadAll(fd, c.limit, text.size(), &bytes);
    ::close(fd);
    EXPECT_EQ(read.Error, 0) << c.limit;
    EXPECT_EQ(read.TooLarge, c.too_large) << c.limit;
    EXPECT_EQ(bytes, "kept:" + text.substr(0, c.kept)) << c.limit;
  }
}

// The memory grows past a size hint that was wrong (the file grew, or the
// source is a pipe, hint 0), keeping the bytes read before it grew.
TEST(ReadAll, AWrongSizeHintStillReadsEveryByte) {
  zol_test::ScratchDir root;
  std::string text;
  for (int i = 0; i < 30000; ++i) text += std::to_string(i) + ",";  // no block repeats
  root.Write("f", text);
  for (const size_t hint :
       {size_t{0}, size_t{1}, text.size() - 1, text.size(), 4 * text.size()}) {
    const int fd = ::open(root.At("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ReadBytes bytes;
    const ReadResult read = ReadAll(fd, kNoReadLimit, hint, &bytes);
    ::close(fd);
    EXPECT_EQ(read.Error, 0) << hint;
    EXPECT_FALSE(read.TooLarge) << hint;
    EXPECT_EQ(bytes.View(), text) << hint;
  }
}

// A device without an end stops at the limit instead of filling memory.
TEST(ReadAll, AnEndlessDeviceStopsAtTheLimit) {
  const int fd = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string bytes;
  const ReadResult read = ReadAll(fd, 100000, 0, &bytes);
  ::close(fd);
  EXPECT_TRUE(read.TooLarge);
  EXPECT_EQ(bytes, std::string(100001, '\0'));
}

TEST(ReadAll, AFailedReadGivesItsErrno) {
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::string bytes;
  EXPECT_EQ(ReadAll(fd, kNoReadLimit, 0, &bytes).Error, EISDIR);
  ::close(fd);
}

}  // namespace
}  // namespace zol

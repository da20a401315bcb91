#include "io/input_window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/stop.h"

namespace zol {
namespace {

// Bytes whose value depends on their position, so that a block read twice
// or a byte lost at a seam shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

// What the formatter sees when it reads the window to its end: every byte
// in order, and the Count of each block loaded.
struct Walk {
  std::string Bytes;
  std::vector<uint32_t> Counts;
};

Walk WalkToTheEnd(InputWindow& window) {
  Walk walk;
  try {
    window.Refill();
    walk.Counts.push_back(window.Count);
    for (;;) {
      EXPECT_LT(window.Pos, window.Count);
      walk.Bytes += static_cast<char>(window.Current());
      window.Advance();
      if (window.Pos == 0) walk.Counts.push_back(window.Count);
    }
  } catch (const EndOfInput&) {
  }
  return walk;
}

// A file holding `bytes`, already unlinked; the descriptor is at its start.
int FileHolding(const std::string& bytes) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  const int fd = ::dup(fileno(file));
  std::fclose(file);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

struct SizeCase {
  size_t Size;
  std::vector<uint32_t> Counts;
};

// Sizes at every seam of the first blocks, in units of kBlockSize.
constexpr uint32_t B = kBlockSize;
const SizeCase kSizes[] = {
    {0, {}},         {1, {1}},        {B - 1, {B - 1}},       {B, {B}},
    {B + 1, {B, 1}}, {2 * B, {B, B}}, {2 * B + 1, {B, B, 1}},
};

TEST(InputWindow, MemoryIsWalkedInWholeBlocks) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.Size);
    const std::string input = Pattern(c.Size);
    InputWindow window;
    window.ReadFrom(input);
    const Walk walk = WalkToTheEnd(window);
    EXPECT_EQ(walk.Counts, c.Counts);
    EXPECT_TRUE(walk.Bytes == input);
  }
}

TEST(InputWindow, FileIsReadInWholeBlocks) {
  std::vector<uint8_t> storage(kBlockSize + kLookAhead);
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.Size);
    const std::string input = Pattern(c.Size);
    const int fd = FileHolding(input);
    InputWindow window;
    window.ReadFrom(fd, storage.data());
    const Walk walk = WalkToTheEnd(window);
    EXPECT_EQ(walk.Counts, c.Counts);
    EXPECT_TRUE(walk.Bytes == input);
    ::close(fd);
  }
}

// With lone LFs expanded the window holds each block with a CR put before
// every LF that follows none, also when the CR ends the block before; HoldsCr
// looks at the whole of an input in memory, at the first block of a file.
TEST(InputWindow, LoneLfsReachTheWindowAsCrLf) {
  std::string input(kBlockSize - 1, 'a');
  input += "\r\n\n";  // the CR ends the first block, its LF starts the next
  input += std::string(kBlockSize + 5000, '\n') + "\r\r\n";
  std::string expanded(kBlockSize - 1, 'a');
  expanded += "\r\n\r\n";
  for (uint32_t i = 0; i < kBlockSize + 5000; ++i) expanded += "\r\n";
  expanded += "\r\r\n";
  std::vector<uint8_t> storage(kBlockSize + kLookAhead);
  std::vector<uint8_t> room(2 * kBlockSize + kLookAhead);
  const int fd = FileHolding(input);
  InputWindow from_memory, from_file;
  from_memory.ReadFrom(input);
  from_file.ReadFrom(fd, storage.data());
  for (InputWindow* window : {&from_memory, &from_file}) {
    window->Refill();
    window->ExpandLoneLfs(room.data());
    std::string seen;
    try {
      for (;;) {
        seen += static_cast<char>(window->Current());
        window->Advance();
      }
    } catch (const EndOfInput&) {
    }
    EXPECT_TRUE(seen == expanded);
  }
  ::close(fd);

  const std::string late_cr = std::string(kBlockSize + 5000, 'a') + "\r";
  from_memory.ReadFrom(late_cr);
  from_memory.Refill();
  EXPECT_TRUE(from_memory.HoldsCr());
  const int late = FileHolding(late_cr);
  from_file.ReadFrom(late, storage.data());
  from_file.Refill();
  EXPECT_FALSE(from_file.HoldsCr());
  ::close(late);
}

// For a descriptor HoldsCr looks at a whole first block, however short the
// reads that deliver it.
TEST(InputWindow, HoldsCrFillsTheFirstBlockOfAPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::vector<uint8_t> storage(kBlockSize + kLookAhead);
  InputWindow window;
  window.ReadFrom(ends[0], storage.data());
  ASSERT_EQ(::write(ends[1], "ab", 2), 2);
  window.Refill();
  EXPECT_EQ(window.Count, 2u);
  ASSERT_EQ(::write(ends[1], "c\r", 2), 2);
  ::close(ends[1]);
  EXPECT_TRUE(window.HoldsCr());
  EXPECT_EQ(window.Count, 4u);
  EXPECT_EQ(window.Current(), 'a');
  ::close(ends[0]);
}

// A read that delivers fewer bytes than a block, as a pipe does when the
// writer has not written more yet, is not the end of the input.
TEST(InputWindow, ShortReadsFromAPipeAreNotTheEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::vector<uint8_t> storage(kBlockSize + kLookAhead);
  InputWindow window;
  window.ReadFrom(ends[0], storage.data());
  ASSERT_EQ(::write(ends[1], "0123456789", 10), 10);
  window.Refill();
  EXPECT_EQ(window.Count, 10u);
  for (int i = 0; i < 9; ++i) window.Advance();
  EXPECT_EQ(window.Current(), '9');
  ASSERT_EQ(::write(ends[1], "abcde", 5), 5);
  ::close(ends[1]);
  window.Advance();
  EXPECT_EQ(window.Pos, 0u);
  EXPECT_EQ(window.Count, 5u);
  EXPECT_EQ(window.Current(), 'a');
  for (int i = 0; i < 4; ++i) window.Advance();
  EXPECT_EQ(window.Current(), 'e');
  EXPECT_THROW(window.Advance(), EndOfInput);
  ::close(ends[0]);
}

TEST(InputWindow, FailedReadIsTheErrorStop) {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::vector<uint8_t> storage(kBlockSize + kLookAhead);
  InputWindow window;
  window.ReadFrom(fd, storage.data());
  try {
    window.Refill();
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Status, EISDIR);
    EXPECT_EQ(stop.Message.rfind("zol:  ", 0), 0u);
  }
  ::close(fd);
}

TEST(InputWindow, ClosesANamedInputButNotStandardInput) {
  std::vector<uint8_t> storage(kBlockSize + kLookAhead);
  const int kept = FileHolding("x");
  InputWindow standard;
  standard.ReadFrom(kept, storage.data());
  standard.CloseFile();
  EXPECT_NE(::fcntl(kept, F_GETFD), -1);

  InputWindow named;
  named.ReadFrom(kept, storage.data());
  named.CloseAtEnd = true;
  named.CloseFile();
  EXPECT_EQ(::fcntl(kept, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace zol

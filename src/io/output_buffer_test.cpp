#include "io/output_buffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/stop.h"

namespace zol {
namespace {

constexpr char kCannotFinish[] = "zol:  Cannot finish outputting (out of disk space?)";

// An empty file, already unlinked.
int EmptyFile() {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  const int fd = ::dup(fileno(file));
  std::fclose(file);
  return fd;
}

off_t SizeOf(int fd) {
  struct stat st;
  EXPECT_EQ(::fstat(fd, &st), 0);
  return st.st_size;
}

Stop StopOfFlush(OutputBuffer& out) {
  try {
    out.Flush();
  } catch (const Stop& stop) {
    return stop;
  }
  ADD_FAILURE() << "no stop";
  return {};
}

class OutputBufferTest : public testing::Test {
 protected:
  std::vector<uint8_t> storage_ = std::vector<uint8_t>(kBlockSize);
  std::string written_;
  OutputBuffer out_;
};

TEST_F(OutputBufferTest, IsWrittenTheMomentItHolds65535Bytes) {
  out_.WriteTo(&written_, storage_.data());
  for (uint32_t i = 0; i < kBlockSize - 1; ++i) out_.PutByte(static_cast<uint8_t>(i));
  EXPECT_EQ(written_.size(), 0u);
  EXPECT_EQ(out_.Fill, kBlockSize - 1);
  out_.PutByte('z');
  EXPECT_EQ(written_.size(), kBlockSize);
  EXPECT_EQ(out_.Fill, 0u);
  EXPECT_EQ(written_.back(), 'z');
  EXPECT_EQ(written_[65533], static_cast<char>(65533 % 256));
  // The final flush finds nothing to write and is complete.
  out_.Flush();
  EXPECT_EQ(written_.size(), kBlockSize);
  out_.PutByte('a');
  out_.Flush();
  EXPECT_EQ(written_.size(), kBlockSize + 1);
  EXPECT_EQ(written_.back(), 'a');
}

TEST_F(OutputBufferTest, FileGetsExactly65535BytesAndTheEmptyFlushWritesNothing) {
  const int fd = EmptyFile();
  out_.WriteTo(fd, true, storage_.data());
  for (uint32_t i = 0; i < kBlockSize; ++i) out_.PutByte('x');
  EXPECT_EQ(SizeOf(fd), static_cast<off_t>(kBlockSize));
  ::close(fd);
  // Nothing is left to write, so the closed descriptor is not touched.
  EXPECT_NO_THROW(out_.Flush());
}

TEST_F(OutputBufferTest, PutRunFillsAcrossTheBlockSeam) {
  out_.WriteTo(&written_, storage_.data());
  for (uint32_t i = 0; i < kBlockSize - 3; ++i) out_.PutByte('a');
  out_.PutRun(' ', 5);
  EXPECT_EQ(written_, std::string(kBlockSize - 3, 'a') + "   ");
  EXPECT_EQ(out_.Fill, 2u);
  out_.PutRun('-', 3 * kBlockSize);
  EXPECT_EQ(out_.Fill, 2u);
  out_.Flush();
  EXPECT_EQ(written_.size(), 4 * static_cast<size_t>(kBlockSize) + 2);
  EXPECT_EQ(written_.substr(kBlockSize, 2), "  ");
  EXPECT_EQ(written_.find_first_not_of('-', kBlockSize + 2), std::string::npos);
}

// Short runs are stored in one fixed-size piece: near the end of the block
// they must still come out whole, in order, and flush where byte after byte
// would.
TEST_F(OutputBufferTest, ShortRunsNearTheBlockEndKeepTheBytesAndTheFlushPoint) {
  for (const uint32_t left : {1u, 2u, 31u, 32u, 33u, 34u, 40u}) {
    for (const size_t n : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}}) {
      written_.clear();
      out_.WriteTo(&written_, storage_.data());
      for (uint32_t i = 0; i < kBlockSize - left; ++i) out_.PutByte('a');
      out_.PutRun(' ', n);
      out_.PutByte('x');
      const size_t total = kBlockSize - left + n + 1;
      EXPECT_EQ(written_.size(), total >= kBlockSize ? kBlockSize : 0u)
          << left << " " << n;
      EXPECT_EQ(out_.Fill, total % kBlockSize) << left << " " << n;
      out_.Flush();
      EXPECT_EQ(written_, std::string(kBlockSize - left, 'a') + std::string(n, ' ') + "x")
          << left << " " << n;
    }
  }
}

TEST_F(OutputBufferTest, EmitNewlineWritesCrLfAndStartsANewLine) {
  out_.WriteTo(&written_, storage_.data());
  out_.EmitRaw('a');
  out_.EmitRaw('b');
  EXPECT_EQ(out_.Column(), 2);
  EXPECT_EQ(out_.LastEmitted, 'b');
  out_.EmitNewline();
  EXPECT_EQ(out_.Column(), 0);
  EXPECT_EQ(out_.LastEmitted, 10);
  out_.Flush();
  EXPECT_EQ(written_, "ab\r\n");
}

// Column counts the line's characters wherever the block is written out:
// a plain write, one that holds back the CR that ends it (JoinCrLfPairs),
// one that keeps the marked bytes; modulo 65536, as a 16-bit count would.
TEST_F(OutputBufferTest, ColumnCountsOnAcrossBlockWrites) {
  struct Case {
    const char* Name;
    bool Join;
    bool Mark;
  };
  for (const Case& c : {Case{"plain", false, false}, Case{"CR held back", true, false},
                        Case{"marked", false, true}}) {
    SCOPED_TRACE(c.Name);
    written_.clear();
    out_.WriteTo(&written_, storage_.data());
    out_.JoinCrLfPairs = c.Join;
    out_.EmitNewline();
    if (c.Mark) out_.Mark = 5;
    // The line's CR is the block's last byte.
    const uint32_t before_cr = kBlockSize - 3;
    for (uint32_t i = 0; i < before_cr; ++i) out_.EmitRaw('a');
    out_.EmitRaw(kCr);
    EXPECT_GT(written_.size(), 0u);
    for (int i = 0; i < 100; ++i) out_.EmitRaw('b');
    EXPECT_EQ(out_.Column(), static_cast<uint16_t>(before_cr + 1 + 100));
    out_.EmitNewline();
    out_.EmitRaw('c');
    EXPECT_EQ(out_.Column(), 1);
  }
}

// EmitRaw copies a character unchanged and counts it, whatever it is.
TEST_F(OutputBufferTest, EmitRawCountsLineEndCharactersInColumn) {
  out_.WriteTo(&written_, storage_.data());
  out_.EmitRaw(10);
  EXPECT_EQ(out_.Column(), 1);
  EXPECT_EQ(out_.LastEmitted, 10);
  out_.EmitRaw(13);
  EXPECT_EQ(out_.Column(), 2);
  EXPECT_EQ(out_.LastEmitted, 13);
  out_.EmitRaw(0);
  EXPECT_EQ(out_.Column(), 3);
  EXPECT_EQ(out_.LastEmitted, 0);
  out_.Flush();
  EXPECT_EQ(written_, std::string("\n\r\0", 3));
}

TEST_F(OutputBufferTest, FullNamedOutputStopsWithItsMessage) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  out_.WriteTo(fd, true, storage_.data());
  out_.PutByte('x');
  const Stop stop = StopOfFlush(out_);
  EXPECT_EQ(stop.Status, 1);
  EXPECT_EQ(stop.Message, kCannotFinish);
  ::close(fd);
}

// Standard output is not a named output: its failed write is the error stop.
TEST_F(OutputBufferTest, FailedWriteToStandardOutputIsTheErrorStop) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  out_.WriteTo(fd, false, storage_.data());
  out_.PutByte('x');
  const Stop stop = StopOfFlush(out_);
  EXPECT_EQ(stop.Status, ENOSPC);
  EXPECT_EQ(stop.Message, std::string("zol:  cannot write standard output: ") +
                              std::strerror(ENOSPC) + " (error 28)");
  ::close(fd);
}

TEST_F(OutputBufferTest, OtherFailedWritesAreTheErrorStop) {
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  out_.WriteTo(fd, true, storage_.data());
  out_.PutByte('x');
  const Stop stop = StopOfFlush(out_);
  EXPECT_EQ(stop.Status, EBADF);
  EXPECT_EQ(stop.Message.rfind("zol:  ", 0), 0u) << stop.Message;
  ::close(fd);
}

// The invariants are checked in the debug and sanitizer builds: storing in
// place beyond the room after the block is caught there, not left to
// corrupt the output.
TEST_F(OutputBufferTest, StoringBeyondTheBlockIsCaughtInCheckedBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out of this build";
#else
  out_.WriteTo(&written_, storage_.data());
  for (uint32_t i = 0; i < kBlockSize - 1; ++i) out_.PutByte('a');
  out_.Fill = kBlockSize + kOutputSlack + 1;
  EXPECT_DEATH(out_.WriteFullBlocks(), "Fill");
#endif
}

// Marked bytes stay in the buffer when a full block goes out, moved to its
// front with the mark, so they can still be rewritten; marked bytes that
// fill the whole block are let go.
TEST_F(OutputBufferTest, MarkedBytesStayUntilTheyFillTheBlock) {
  out_.WriteTo(&written_, storage_.data());
  for (uint32_t i = 0; i < kBlockSize - 10; ++i) out_.PutByte('a');
  out_.Mark = out_.Fill;
  for (int i = 0; i < 20; ++i) out_.PutByte('m');
  EXPECT_EQ(written_, std::string(kBlockSize - 10, 'a'));
  EXPECT_EQ(out_.Mark, 0u);
  EXPECT_EQ(out_.Fill, 20u);
  out_.Data[out_.Mark] = 'M';
  for (uint32_t i = 20; i < kBlockSize; ++i) out_.PutByte('z');
  EXPECT_EQ(out_.Mark, OutputBuffer::kNoMark);
  out_.Flush();
  EXPECT_EQ(written_, std::string(kBlockSize - 10, 'a') + "M" + std::string(19, 'm') +
                          std::string(kBlockSize - 20, 'z'));
}

// With CR LF pairs joined, a CR that ends a full block waits for the next
// byte, and marked bytes are joined only when they go out.
TEST_F(OutputBufferTest, CrLfPairsAreJoinedAcrossBlocksAndMarks) {
  out_.WriteTo(&written_, storage_.data());
  out_.JoinCrLfPairs = true;
  for (uint32_t i = 0; i < kBlockSize - 1; ++i) out_.PutByte('a');
  out_.PutByte(kCr);
  EXPECT_EQ(written_.size(), kBlockSize - 1);
  out_.PutByte(kLf);
  out_.Mark = out_.Fill;
  out_.PutByte(kCr);
  out_.PutByte(kLf);
  out_.PutByte(kCr);
  out_.Flush();
  EXPECT_EQ(written_, std::string(kBlockSize - 1, 'a') + "\n\n\r");
}

// A caller that stores in place beyond the block and then calls
// WriteFullBlocks leaves the output and the buffer as PutByte one byte at a
// time would: the same bytes written, the same bytes held, the same mark;
// with and without CR LF pairs joined, with and without a mark, for tails
// of CR, LF and letters that end at various points past the block.
TEST_F(OutputBufferTest, StoringBeyondTheBlockWritesAsPutByteWould) {
  std::vector<uint8_t> other_storage(kBlockSize + kOutputSlack);
  storage_.resize(kBlockSize + kOutputSlack);
  uint32_t seed = 7;
  for (int round = 0; round < 60; ++round) {
    const bool join = round % 2 == 1;
    const bool mark = round % 3 == 2;
    const uint32_t tail = 1 + round * 4;  // bytes stored past kBlockSize - 4
    std::string bytes;
    for (uint32_t i = 0; i < 4 + tail; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes += "\r\nab"[(seed >> 16) % 4];
    }
    SCOPED_TRACE("round " + std::to_string(round));
    std::string one_by_one;
    OutputBuffer a;
    a.WriteTo(&one_by_one, other_storage.data());
    written_.clear();
    out_.WriteTo(&written_, storage_.data());
    for (OutputBuffer* b : {&a, &out_}) {
      b->JoinCrLfPairs = join;
      for (uint32_t i = 0; i < kBlockSize - 4; ++i) {
        if (mark && i == kBlockSize - 40) b->Mark = b->Fill;
        b->PutByte('x');
      }
    }
    for (char c : bytes) a.PutByte(static_cast<uint8_t>(c));
    std::memcpy(out_.Data + out_.Fill, bytes.data(), bytes.size());
    out_.Fill += static_cast<uint32_t>(bytes.size());
    out_.WriteFullBlocks();
    EXPECT_EQ(written_, one_by_one);
    ASSERT_EQ(out_.Fill, a.Fill);
    EXPECT_EQ(std::string(out_.Data, out_.Data + out_.Fill),
              std::string(a.Data, a.Data + a.Fill));
    EXPECT_EQ(out_.Mark, a.Mark);
    EXPECT_EQ(out_.Base(), a.Base());
  }
}

}  // namespace
}  // namespace zol

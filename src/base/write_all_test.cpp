#include "base/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace zol {
namespace {

// Bytes that show a part lost, doubled or out of order.
std::string Numbered(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ' ';
  return text;
}

// A non-blocking pipe whose reader takes small bits with pauses between them
// fills at once; the writer waits for room instead of failing with EAGAIN.
TEST(WriteAll, WaitsForASlowReaderOfANonBlockingPipe) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(pipe[1], F_SETFL, ::fcntl(pipe[1], F_GETFL) | O_NONBLOCK), 0);
  const std::string sent = Numbered(1 << 20);
  std::string got;
  std::thread reader([&] {
    char block[16384];
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      const ssize_t n = ::read(pipe[0], block, sizeof block);
      if (n <= 0) break;
      got.append(block, static_cast<size_t>(n));
    }
  });
  EXPECT_EQ(WriteAll(pipe[1], sent), 0);
  ::close(pipe[1]);
  reader.join();
  ::close(pipe[0]);
  EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";
}

// A write that fails gives its errno; a write that takes nothing, ENOSPC.
TEST(WriteAll, NamesTheErrorOfTheWriteThatFailed) {
  ::signal(SIGPIPE, SIG_IGN);
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  ::close(pipe[0]);
  EXPECT_EQ(WriteAll(pipe[1], "text"), EPIPE);
  ::close(pipe[1]);
  EXPECT_EQ(WriteAll(pipe[1], "text"), EBADF);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full >= 0) {
    EXPECT_EQ(WriteAll(full, "text"), ENOSPC);
    ::close(full);
  }
  EXPECT_EQ(WriteAll(-1, ""), 0) << "nothing to write is no write";
}

}  // namespace
}  // namespace zol

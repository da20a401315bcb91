/*
 * Runs a program between two pipes and slows the reading of its output on purpose. A thread feeds
 * standard input while the caller's thread drains standard output, since a child stuck on one full
 * pipe would stop serving the other. The output is read to its end first, then the feeder is
 * joined, and last the child is reaped for its status.
 */
#include "support/slow_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace zol_test {

SlowReadResult RunReadSlowly(const std::vector<std::string>& argv,
                             const std::string& input, const std::string& work_dir) {
  SlowReadResult result;
  // A program that ends early must fail the test, not kill it through the
  // feeder's write to a pipe nobody reads.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  // The flag belongs to the open pipe end, not to the descriptor number, so the child's descriptor
  // 1 shares it after dup2, while out[0] still blocks on read.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
      ::fcntl(out[1], F_SETFL, ::fcntl(out[1], F_GETFL) | O_NONBLOCK) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    if (!work_dir.empty() && ::chdir(work_dir.c_str()) != 0) ::_exit(126);
    ::execv(words[0], words.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    ::close(in[1]);
    ::close(out[0]);
    return result;
  }
  std::thread feeder([&] {
    for (size_t at = 0; at < input.size();) {
      const ssize_t n = ::write(in[1], input.data() + at, input.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(in[1]);
  });
  char block[4096];
  for (;;) {
    // At most 4096 bytes go per 200 microseconds, about 20 MB a second, so a quick writer fills
    // the pipe.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const ssize_t n = ::read(out[0], block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.Stdout.append(block, static_cast<size_t>(n));
  }
  ::close(out[0]);
  feeder.join();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  return result;
}

}  // namespace zol_test

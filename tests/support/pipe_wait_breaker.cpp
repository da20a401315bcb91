#include "support/pipe_wait_breaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace zol_test {

PipeWaitBreaker::PipeWaitBreaker(const std::string& path) {
  watch_ = std::thread([this, path] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done_.load() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done_.load()) return;
    // Opening for writing without blocking succeeds only while a reader
    // has the pipe open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    found_reader_ = fd >= 0;
    if (fd >= 0) ::close(fd);
  });
}

bool PipeWaitBreaker::Stop() {
  done_ = true;
  if (watch_.joinable()) watch_.join();
  return found_reader_.load();
}

}  // namespace zol_test

// PipeWaitBreaker: turns a wait on a named pipe into a test failure, not a
// hang.
//
// Contract: from its construction, a thread of its own watches the named
// pipe at `path`. Unless Stop() comes first, after a while (seconds) it
// opens the pipe for writing, without blocking, and closes it at once:
// a reader waiting on the pipe takes that as the end and goes on. Stop()
// ends the watch and tells whether a reader was found waiting. The
// destructor stops a watch that is still on.
#ifndef ZOL_TESTS_SUPPORT_PIPE_WAIT_BREAKER_H_
#define ZOL_TESTS_SUPPORT_PIPE_WAIT_BREAKER_H_

#include <atomic>
#include <string>
#include <thread>

namespace zol_test {

class PipeWaitBreaker {
 public:
  explicit PipeWaitBreaker(const std::string& path);
  ~PipeWaitBreaker() { Stop(); }
  PipeWaitBreaker(const PipeWaitBreaker&) = delete;
  PipeWaitBreaker& operator=(const PipeWaitBreaker&) = delete;

  // True when a reader was waiting on the pipe and had to be released.
  bool Stop();

 private:
  std::atomic<bool> done_ = false;
  std::atomic<bool> found_reader_ = false;
  std::thread watch_;
};

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_PIPE_WAIT_BREAKER_H_

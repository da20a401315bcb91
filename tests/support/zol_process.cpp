/*
 * Starts the executable under test by fork and exec, wires its standard streams and turns its wait
 * status into a result. RunZol feeds and drains pipes while the child runs. StartZolChild and
 * FinishZolChild split a run so that several can overlap, and RunZolChild joins the two. SpawnZol
 * hands back a bare process id, which WaitForZol polls. On each path CommandLine builds the
 * argument vector before the fork, and Decode reads the status once waitpid has reaped the child.
 */
#include "support/zol_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace zol_test {

namespace {

// Writes all of `bytes`, retrying short writes; false when the pipe fails.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Reads `fd` to its end, each read taking at most `chunk` bytes, with
// `pause` between reads.
std::string ReadAll(int fd, size_t chunk, std::chrono::milliseconds pause) {
  std::string bytes;
  // A chunk of 0 becomes 1, because a read of zero bytes returns 0, which the loop would take for
  // the end.
  std::vector<char> block(chunk == 0 ? 1 : chunk);
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(block.data(), static_cast<size_t>(got));
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return bytes;
}

// The words of a command line that runs `binary` with `args`, and the argv
// that points into them.
struct CommandLine {
  CommandLine(const std::string& binary, const std::vector<std::string>& args)
      : Words{binary} {
    Words.insert(Words.end(), args.begin(), args.end());
    // Pointers are taken only once Words is complete: growing the vector can move its strings. For
    // the same reason a copy of this struct would still point into the original's words.
    for (std::string& word : Words) Argv.push_back(word.data());
    Argv.push_back(nullptr);
  }
  std::vector<std::string> Words;
  std::vector<char*> Argv;
};

// How a process ended, from its wait status.
void Decode(int status, bool& exited, int& exit_status, int& signal) {
  // Whatever is not set keeps the caller's default: a signal leaves the exit status at -1, a
  // normal exit leaves the signal at 0.
  if (WIFEXITED(status)) {
    exited = true;
    exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    signal = WTERMSIG(status);
  }
}

// Only async-signal-safe calls between fork and exec. On failure the errno
// goes back through `report` and the child ends.
[[noreturn]] void StartChild(const ZolRun& run, char* const* argv, int stdin_fd,
                             int stdout_fd, int report) {
  int error = 0;
  // The copies made by dup2 lack close-on-exec, so 0 and 1 survive the exec while the pipe
  // descriptors they came from close.
  if (::dup2(stdin_fd, 0) < 0 || ::dup2(stdout_fd, 1) < 0) error = errno;
  if (error == 0 && !run.WorkDir.empty() && ::chdir(run.WorkDir.c_str()) != 0) {
    error = errno;
  }
  if (error == 0 && run.FileSizeLimit) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct rlimit limit;
    if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0 ||
        ::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
      error = errno;
    } else {
      // Only the soft limit changes; getrlimit has filled in the hard one, which setrlimit must be
      // given as well.
      limit.rlim_cur = static_cast<rlim_t>(*run.FileSizeLimit);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) error = errno;
    }
  }
  if (error == 0) {
    ::execv(argv[0], argv);
    error = errno;
  }
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

}  // namespace

const char* ZolBinary() {
  // The path goes to exec as it stands, with no PATH search and after any change of directory, so
  // a relative one would be looked up in the run's working directory.
  return ZOL_BINARY;
}

ZolResult RunZol(const ZolRun& run) {
  ZolResult result;
  CommandLine command(ZolBinary(), run.Args);

  int in[2], out[2], report[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
      ::pipe2(report, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1], report[0], report[1]}) ::close(fd);
    return result;
  }
  // StartChild does not return, so what follows runs in the parent alone. Its own write ends must
  // close, or the reads of `out` and `report` would never meet their end.
  if (pid == 0) StartChild(run, command.Argv.data(), in[0], out[1], report[1]);

  ::close(out[1]);
  ::close(report[1]);
  // The read end of standard input stays open here too, so the feeder never
  // meets a closed pipe, and what the child leaves unread can be collected.
  std::thread feeder([&run, fd = in[1]] {
    WriteAll(fd, run.Stdin.data(), run.Stdin.size());
    ::close(fd);
  });
  result.Stdout = ReadAll(out[0], run.ReadSize, run.ReadPause);
  ::close(out[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Comes after waitpid, so as not to take input the child still wants, and before the join,
  // because a feeder blocked on a full pipe moves on only when this read empties it. The feeder
  // then closes in[1], which is the end ReadAll waits for. A child that takes 10 of 100 bytes
  // leaves 90 here.
  result.StdinUnread = ReadAll(in[0], 65536, std::chrono::milliseconds(0));
  feeder.join();
  ::close(in[0]);

  int exec_error = 0;
  // A successful exec closes the child's end with nothing written, so read returns 0; a whole int
  // arrives only when the set-up or the exec failed.
  if (::read(report[0], &exec_error, sizeof exec_error) == sizeof exec_error) {
    ADD_FAILURE() << "starting " << ZolBinary() << ": " << std::strerror(exec_error);
  }
  ::close(report[0]);

  Decode(status, result.Exited, result.Status, result.Signal);
  return result;
}

pid_t SpawnZol(const std::vector<std::string>& args, const std::string& work_dir,
               int stdout_fd, const std::string& stdin_path) {
  CommandLine command(ZolBinary(), args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Opened before chdir, so a relative stdin_path is resolved in the caller's directory, not in
    // work_dir.
    const int in = ::open(stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 || ::dup2(in, 0) < 0 || ::chdir(work_dir.c_str()) != 0) ::_exit(126);
    if (stdout_fd < 0) {
      ::close(1);
    } else if (::dup2(stdout_fd, 1) < 0) {
      ::_exit(126);
    }
    ::execv(command.Argv[0], command.Argv.data());
    ::_exit(127);
  }
  EXPECT_GT(pid, 0) << "fork: " << std::strerror(errno);
  return pid;
}

ZolEnding WaitForZol(pid_t pid) {
  ZolEnding ending;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return ending;
    if (std::chrono::steady_clock::now() > deadline) {
      // The killed process is still reaped and decoded. One that ended by itself just before the
      // signal shows Exited together with TimedOut.
      ending.TimedOut = true;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Decode(status, ending.Exited, ending.Status, ending.Signal);
  return ending;
}

// Starts `child`; only async-signal-safe calls between fork and exec.
pid_t StartZolChild(const ZolChild& child, int out[2], int err[2]) {
  CommandLine command(child.Binary, child.Args);
  // The hook variables go into a copy of the environment, not the test's own, so runs side by side
  // do not see each other's.
  std::vector<std::string> env_words;
  for (char** e = environ; *e != nullptr; ++e) env_words.push_back(*e);
  if (child.KillAtOutputByte != 0) {
    env_words.push_back("ZOL_TEST_KILL_AT_OUTPUT_BYTE=" +
                        std::to_string(child.KillAtOutputByte));
  }
  if (!child.PauseAfterBackup.empty()) {
    env_words.push_back("ZOL_TEST_PAUSE_AFTER_BACKUP=" + child.PauseAfterBackup);
  }
  if (!child.PauseAfterCreate.empty()) {
    env_words.push_back("ZOL_TEST_PAUSE_AFTER_CREATE=" + child.PauseAfterCreate);
  }
  std::vector<char*> envp;
  for (std::string& word : env_words) envp.push_back(word.data());
  envp.push_back(nullptr);
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  // The parent keeps the read ends out[0] and err[0] open for the caller, who passes them to
  // FinishZolChild to be read and closed.
  if (pid != 0) {
    ::close(out[1]);
    ::close(err[1]);
    return pid;
  }
  const int in = ::open(child.StdinPath.c_str(), O_RDONLY | O_CLOEXEC);
  // The file must already exist and is not truncated, as neither O_CREAT nor O_TRUNC is given.
  // Like StdinPath, it is resolved before the chdir below.
  const int to = child.StdoutPath.empty()
                     ? out[1]
                     : ::open(child.StdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (in < 0 || to < 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0 ||
      ::dup2(err[1], 2) < 0 ||
      (!child.WorkDir.empty() && ::chdir(child.WorkDir.c_str()) != 0)) {
    ::_exit(126);
  }
  // Signals a test sends reach the run with their default action, however
  // the test itself was started.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Ignored signals, like the blocked mask, are inherited through exec, so both have to be reset
  // here.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
  if (child.Umask) ::umask(*child.Umask);
  if (child.AddressSpace) {
    // Soft and hard limit alike, so an unprivileged child cannot raise it again; the file size
    // below sets only the soft one.
    const struct rlimit limit = {*child.AddressSpace, *child.AddressSpace};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
  }
  if (child.FileSize) {
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = *child.FileSize;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  ::execve(command.Argv[0], command.Argv.data(), envp.data());
  ::_exit(127);
}

ZolResult FinishZolChild(pid_t pid, int out, int err) {
  ZolResult ended;
  // Standard error is not touched until standard output ends, so a child that fills the `err` pipe
  // first would block, and this call with it. With StdoutPath set, the write end of `out` closes
  // at exec and Stdout comes back empty.
  ended.Stdout = ReadAll(out, 4096, std::chrono::milliseconds(0));
  ::close(out);
  ended.Stderr = ReadAll(err, 4096, std::chrono::milliseconds(0));
  ::close(err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Decode(status, ended.Exited, ended.Status, ended.Signal);
  return ended;
}

ZolResult RunZolChild(const ZolChild& child) {
  int out[2], err[2];
  const pid_t pid = StartZolChild(child, out, err);
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << child.Binary << ": " << std::strerror(errno);
    return {};
  }
  return FinishZolChild(pid, out[0], err[0]);
}

}  // namespace zol_test

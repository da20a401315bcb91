// Running the built zol executable from a test.
//
// Contract: RunZol starts the zol binary of this build as a child process
// with exactly the arguments given (no shell is involved, so any bytes may
// be passed), in the working directory given (the caller's own when empty).
// Its standard input is a pipe that is fed the Stdin bytes and then closed;
// its standard output is a pipe that is read to its end; standard error is
// the caller's. When FileSizeLimit is set, the child runs with that soft
// RLIMIT_FSIZE and SIGXFSZ ignored, so that a write beyond the limit fails
// with EFBIG instead of killing it. ReadSize and ReadPause make a slow
// reader of standard output: each read takes at most ReadSize bytes, and the
// reader sleeps ReadPause before the next one. RunZol waits for the process
// to end and returns every byte it wrote to standard output, how it ended,
// and the Stdin bytes that it left unread. A failure of the harness itself
// (pipe, fork, exec) is reported as a test failure.
//
// RunZolChild is for a run with settings beyond RunZol's (a ZolChild): another
// binary (the tests' copy with its hooks), standard input from a file,
// standard output into a file, standard error captured, a umask, limits of
// address space and of file size (SIGXFSZ is ignored by zol itself), and the
// test hook that kills the run at a chosen output byte (the tests' binary
// only), and the hooks that pause it at a named pipe (see TestHooks in
// src/zol/start_up.h). SIGINT, SIGTERM and SIGHUP have their default
// actions in the child, and none is blocked. Its standard output, unless StdoutPath names
// a file, and its standard error are pipes read after it ends, so only short messages may
// be written there. StartZolChild and FinishZolChild are its two halves, for runs that go
// side by side: StartZolChild returns the process id, or -1 when the pipes cannot be
// made.
//
// SpawnZol is for a test that acts on the process while it runs (kills it,
// or gives it a closed standard output): it starts zol with the arguments
// given in `work_dir`, its standard input the file `stdin_path`, its
// standard output the descriptor `stdout_fd`, or closed when that is -1, and
// returns at once with its process id. WaitForZol waits for that process to
// end; a watchdog kills it after a minute, so that a hang fails the test
// instead of stalling the suite.
#ifndef ZOL_TESTS_SUPPORT_ZOL_PROCESS_H_
#define ZOL_TESTS_SUPPORT_ZOL_PROCESS_H_

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zol_test {

struct ZolRun {
  std::vector<std::string> Args;  // without the program's name
  std::string Stdin;
  std::string WorkDir;
  std::optional<uint64_t> FileSizeLimit;  // bytes
  size_t ReadSize = 65536;
  std::chrono::milliseconds ReadPause{0};
};

struct ZolResult {
  bool Exited = false;  // true when the process ended by returning or exit()
  int Status = -1;      // its exit status, when Exited
  int Signal = 0;       // the signal that ended it, when not Exited
  std::string Stdout;
  std::string StdinUnread;  // RunZol only
  std::string Stderr;       // RunZolChild only
};

// The path of the zol binary that the tests run.
const char* ZolBinary();

ZolResult RunZol(const ZolRun& run);

struct ZolChild {
  std::vector<std::string> Args;  // without the program's name
  std::string WorkDir;            // the caller's own when empty
  std::string Binary = ZolBinary();
  std::string StdinPath = "/dev/null";
  std::string StdoutPath;         // a pipe when empty
  uint64_t KillAtOutputByte = 0;  // the tests' binary only
  std::string PauseAfterBackup;   // named pipes (TestHooks); the tests' binary only
  std::string PauseAfterCreate;
  std::optional<mode_t> Umask;
  std::optional<rlim_t> AddressSpace;  // bytes
  std::optional<rlim_t> FileSize;      // bytes
};

ZolResult RunZolChild(const ZolChild& child);
pid_t StartZolChild(const ZolChild& child, int out[2], int err[2]);
ZolResult FinishZolChild(pid_t pid, int out, int err);

// How a process started by SpawnZol ended.
struct ZolEnding {
  bool Exited = false;    // true when the process ended by returning or exit()
  int Status = -1;        // its exit status, when Exited
  int Signal = 0;         // the signal that ended it, when not Exited
  bool TimedOut = false;  // the watchdog killed it
};

pid_t SpawnZol(const std::vector<std::string>& args, const std::string& work_dir,
               int stdout_fd, const std::string& stdin_path = "/dev/null");
ZolEnding WaitForZol(pid_t pid);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_ZOL_PROCESS_H_

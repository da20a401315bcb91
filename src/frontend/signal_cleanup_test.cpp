#include "frontend/signal_cleanup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "support/scratch_dir.h"

namespace zol {
namespace {

using zol_test::ScratchDir;

void RemoveFile(void* name) {
  ::unlink(static_cast<const char*>(name));
}

// The child starts from the default action of each signal: a test run
// started with one ignored (a background job of a script, nohup) passes
// that on, and the cleanup keeps a signal ignored at the start.
void DefaultDispositions() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
}

// In a child process: installs the cleanup (with `ignored` ignored first),
// holds the removal of HELD and of RELEASED, releases the second, raises
// `signal` and, should it survive, exits 7. Returns the wait status.
int RunChild(const ScratchDir& dir, int signal, int ignored) {
  std::string held = dir.At("HELD"), released = dir.At("RELEASED");
  const pid_t pid = ::fork();
  if (pid == 0) {
    DefaultDispositions();
    if (ignored != 0) ::signal(ignored, SIG_IGN);
    InstallSignalCleanup();
    const int slot = HoldCleanup(RemoveFile, held.data());
    ReleaseCleanup(HoldCleanup(RemoveFile, released.data()));
    ::raise(signal);
    ::_exit(slot >= 0 ? 7 : 8);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(SignalCleanup, RunsWhatIsHeldThenEndsByTheSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    ScratchDir dir;
    dir.Write("HELD", "");
    dir.Write("RELEASED", "");
    const int status = RunChild(dir, signal, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_FALSE(dir.Read("HELD")) << "the held action did not run";
    EXPECT_TRUE(dir.Read("RELEASED")) << "a released action ran";
  }
}

// A signal ignored when the program starts (nohup) stays ignored.
TEST(SignalCleanup, ASignalIgnoredAtTheStartStaysIgnored) {
  ScratchDir dir;
  dir.Write("HELD", "");
  const int status = RunChild(dir, SIGHUP, SIGHUP);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  EXPECT_TRUE(dir.Read("HELD"));
}

// A signal that comes during an uninterrupted step is handled once the
// step is done, and then runs what the step held.
TEST(SignalCleanup, ASignalDuringAStepComesAfterIt) {
  ScratchDir dir;
  dir.Write("HELD", "");
  std::string held = dir.At("HELD"), step = dir.At("STEP");
  const pid_t pid = ::fork();
  if (pid == 0) {
    DefaultDispositions();
    InstallSignalCleanup();
    {
      UninterruptedStep uninterrupted;
      ::raise(SIGTERM);
      // The step: its file is made and its slot held after the signal came.
      if (::symlink("x", step.c_str()) != 0) ::_exit(9);
      HoldCleanup(RemoveFile, held.data());
    }
    ::_exit(7);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(dir.Names().count("STEP"), 1u);
  EXPECT_FALSE(dir.Read("HELD"));
}

}  // namespace
}  // namespace zol

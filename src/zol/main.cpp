// The zol command: formats one Pascal source file, or standard input.
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "base/stop_reserve.h"
#include "frontend/signal_cleanup.h"
#include "zol/start_up.h"

#if defined(ZOL_TEST_HOOKS)
#include <string>
#endif

int main(int argc, char** argv) {
  // A closed pipe or a file-size limit must come back as a failed write, so
  // that the run ends with its own report instead of being killed.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Ended by Ctrl-C, a hangup or SIGTERM, an in-place run removes its
  // unfinished result and puts the original back.
  zol::InstallSignalCleanup();
  zol::TestHooks hooks;
#if defined(ZOL_TEST_HOOKS)
  // Built into the tests' copy of the program only.
  if (const char* at = std::getenv("ZOL_TEST_KILL_AT_OUTPUT_BYTE")) {
    hooks.KillAtOutputByte = std::stoull(at);
  }
  if (const char* fifo = std::getenv("ZOL_TEST_PAUSE_AFTER_BACKUP")) {
    hooks.PauseAfterBackup = fifo;
  }
  if (const char* fifo = std::getenv("ZOL_TEST_PAUSE_AFTER_CREATE")) {
    hooks.PauseAfterCreate = fifo;
  }
#endif
  if (argc > 1 && !zol::HoldStopReserve()) {
    static constexpr char kNoMemory[] =
        "zol: There is not enough free conventional memory for zol to run.\r\n";
    if (::write(1, kNoMemory, sizeof kNoMemory - 1) < 0) {
      (void)!::write(2, kNoMemory, sizeof kNoMemory - 1);
    }
    return 1;
  }
  return zol::RunCommandLine(argc - 1, argv + 1, hooks);
}

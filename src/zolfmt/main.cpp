// The zolfmt command: formats Pascal source files and trees of them.
#include <csignal>
#include <string>
#include <vector>

#include "frontend/signal_cleanup.h"
#include "zolfmt/zolfmt.h"

int main(int argc, char** argv) {
  // A closed pipe must come back as a failed write, reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Ended by Ctrl-C, a hangup or SIGTERM, -w leaves no new file behind.
  zol::InstallSignalCleanup();
  return zol::zolfmt::RunZolfmt(std::vector<std::string>(argv + 1, argv + argc));
}

// The zolfmt command: formats Pascal source files and trees of them.
#include <csignal>
#include <string>
#include <vector>

#include "zolfmt/zolfmt.h"

int main(int argc, char** argv) {
  // A closed pipe must come back as a failed write, reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return zol::zolfmt::RunZolfmt(std::vector<std::string>(argv + 1, argv + argc));
}

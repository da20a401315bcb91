// The zol command: formats one Pascal source file, or standard input.
#include <csignal>

#include "zol/start_up.h"

int main(int argc, char** argv) {
  // A closed pipe or a file-size limit must come back as a failed write, so
  // that the run ends with its own report instead of being killed.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return zol::RunCommandLine(argc - 1, argv + 1);
}

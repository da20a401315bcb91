#include "zol/start_up.h"

#include <unistd.h>
#include <cerrno>
#include <memory>

#include "base/stop.h"
#include "engine/run.h"
#include "zol/command_line.h"
#include "zol/file_naming.h"
#include "zol/help_screen.h"

namespace zol {

namespace {

// Writes all of `text` to standard output.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  if (argc == 0) return WriteAll(1, kHelpScreen) ? 0 : (errno != 0 ? errno : 1);
  Arguments args(argv, argv + argc);
  auto run = std::make_unique<Run>();
  int output_fd = -1;
  Outcome outcome = RunGuarded(*run, [&] {
    BuildRunDictionaries(*run);
    run->Settings = ScanOptions(args);
    UpperCaseSubstitutionWords(run->Settings);
    FileNames names = ScanFileNames(args, run->Settings);
    CompleteFileNames(names);
    if (BackupDue(names, run->Settings)) MakeBackup(names);
    OpenedFiles files = OpenFiles(names);
    if (!names.OutputName.empty()) output_fd = files.OutputFd;
    run->In.CloseAtEnd = files.CloseInput;
    run->In.Fd = files.InputFd;
    AllocateBuffers(*run);
    run->In.ReadFrom(files.InputFd, run->InputStorage);
    run->Out.WriteTo(files.OutputFd, output_fd >= 0, run->OutputStorage);
    FormatInput(*run);
  });
  // The files are closed here rather than left to the end of the process,
  // so that a caller in the same process keeps no descriptor; a named output
  // that fails to close after a complete run has not been written safely.
  if (run->In.CloseAtEnd && run->In.Fd >= 0) ::close(run->In.Fd);
  if (output_fd >= 0 && ::close(output_fd) != 0 && outcome.Status == 0) {
    Stop stop = SystemErrorStop(errno);
    outcome = Outcome{stop.Status, stop.Message};
  }
  if (!outcome.Message.empty()) {
    std::string line = outcome.Message + "\r\n";
    if (!WriteAll(1, line)) return errno != 0 ? errno : 1;
  }
  return outcome.Status;
}

}  // namespace zol

#include "zol/start_up.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/retry_interrupted.h"
#include "base/stop.h"
#include "base/write_all.h"
#include "engine/engine.h"
#include "zol/command_line.h"
#include "zol/file_naming.h"
#include "zol/help_screen.h"

namespace zol {

namespace {

// Writes the message line of a stop and returns the exit status: the
// stop's own, or the error of standard output when the line can be written
// neither there nor to standard error.
int Report(const Outcome& outcome) {
  if (outcome.Message.empty()) return outcome.Status;
  const int error = WriteAll(1, outcome.Message + "\r\n");
  if (error == 0) return outcome.Status;
  return WriteAll(2, outcome.Message + "\r\n") == 0 ? outcome.Status : error;
}

Outcome OutcomeOf(const Stop& stop) {
  return Outcome{stop.Status, stop.Message};
}

// A test hook (TestHooks): waits until the pipe named `fifo` is written to
// or closed.
void PauseAt(const std::string& fifo) {
  if (fifo.empty()) return;
  const int fd =
      RetryInterrupted([&] { return ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return;
  char byte;
  (void)RetryInterrupted([&] { return ::read(fd, &byte, 1); });
  ::close(fd);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, const TestHooks& hooks) {
  Arguments args(argv, argv + argc);
  const InfoRequest info = argc == 0 ? InfoRequest::Help : FindInfoRequest(args);
  if (info != InfoRequest::None) {
    // The help screen and the version line touch no file and always end
    // with status 0 when they can be written.
    const int error = WriteAll(1, info == InfoRequest::Help ? kHelpScreen : kVersionLine);
    if (error == 0) return 0;
    return Report(OutcomeOf(FileErrorStop(error, "write", "standard output")));
  }
  auto run = std::make_unique<Run>();
  // These outlive the run: the input window and the output buffer name
  // their files by them, and the finish of the run comes after the body.
  FileNames names;
  std::string shown_input, shown_output;
  InPlace in_place;
  int output_fd = -1;
  Outcome outcome = RunGuarded(*run, [&] {
    run->Settings = ScanOptions(args);
    BuildRunDictionaries(*run);
    names = ScanFileNames(args, run->Settings);
    CompleteFileNames(names);
    RefuseStandardInputAsOutput(names, run->Settings);
    const bool backup = BackupDue(names, run->Settings);
    if (backup) MakeBackup(names, in_place);
    if (backup) PauseAt(hooks.PauseAfterBackup);
    OpenedFiles files = OpenFiles(names, backup ? &in_place : nullptr);
    if (backup) PauseAt(hooks.PauseAfterCreate);
    if (!names.OutputName.empty()) output_fd = files.OutputFd;
    // In place, messages name the file the user named, which holds the
    // original again after a stop.
    shown_input = ShownName(backup ? in_place.Original : names.InputName);
    shown_output = ShownName(names.OutputName);
    // A warning, not a stop: it goes to standard error, leaving standard
    // output to the messages that end a run.
    if (files.Attributes != 0) {
      (void)WriteAll(2, "zol:  " + shown_input + ": extended attributes not kept: " +
                            std::strerror(files.Attributes) + "\r\n");
    }
    run->In.CloseAtEnd = files.CloseInput;
    run->In.Fd = files.InputFd;
    AllocateBuffers(*run);
    run->In.ReadFrom(files.InputFd, run->InputStorage);
    run->In.Name = shown_input;
    run->Out.WriteTo(files.OutputFd, output_fd >= 0, run->OutputStorage);
    run->Out.Name = shown_output;
    run->Out.KillAt = hooks.KillAtOutputByte;
    FormatInput(*run);
  });
  // The files are closed here rather than left to the end of the process,
  // so that a caller in the same process keeps no descriptor; a named output
  // that fails to close after a complete run has not been written safely.
  if (run->In.CloseAtEnd && run->In.Fd >= 0) ::close(run->In.Fd);
  if (in_place.Result.Fd >= 0) {
    const int error = outcome.Status == 0 ? CommitInPlace(in_place) : 0;
    if (error != 0) outcome = OutcomeOf(FileErrorStop(error, "write", shown_output));
  } else if (output_fd >= 0 && ::close(output_fd) != 0 && outcome.Status == 0) {
    outcome = OutcomeOf(FileErrorStop(errno, "write", shown_output));
  }
  if (outcome.Status != 0) UndoInPlace(in_place);
  if (in_place.LockFd >= 0) ::close(in_place.LockFd);
  return Report(outcome);
}

}  // namespace zol

#include <unistd.h>
#include <cerrno>
#include <memory>
#include <new>

#include "driver/command_line.h"
#include "driver/file_naming.h"
#include "driver/help_screen.h"
#include "driver/run.h"
#include "driver/stop.h"
#include "formatter/formatter.h"

namespace zol {

namespace {

const char kOutOfMemory[] = "zol:  out of memory";

// Runs `body`, which ends in EndOfInput or a Stop, and turns the way it
// ended into an Outcome. The normal end flushes the output first.
template <typename Body>
Outcome Guarded(Run& run, Body body) {
  try {
    try {
      body();
    } catch (const EndOfInput&) {
      FinishRun(run);
    }
  } catch (const Stop& stop) {
    return Outcome{stop.Status, stop.Message};
  } catch (const std::bad_alloc&) {
    return Outcome{kFailureStatus, kOutOfMemory};
  }
  return Outcome{};
}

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

void BuildRunDictionaries(Run& run) {
  BuildDictionaries(run.Dict, run.Memory);
}

void AllocateBuffers(Run& run) {
  run.InputStorage = static_cast<uint8_t*>(run.Memory.Take(kBlockSize));
  run.OutputStorage =
      run.InputStorage ? static_cast<uint8_t*>(run.Memory.Take(kBlockSize + kOutputSlack))
                       : nullptr;
  if (run.OutputStorage == nullptr) {
    ThrowFailure("zol: There is not enough free conventional memory for zol to run.");
  }
}

void FormatInput(Run& run) {
  run.Out.Column = 0;
  run.Out.LastEmitted = 0;
  run.In.Refill();
  run.Ids = ResolveKeywordIds(run.Dict);
  // The formatter state is large (two stacks of 257 entries); keep it off
  // the caller's stack.
  auto formatter = std::unique_ptr<Formatter>(
      new Formatter{run.Settings, run.Ids, run.Dict, run.In, run.Out, {}, {}, 0, 0, {}});
  formatter->SubstituteHash = WordHash(run.Settings.SubstituteTo);
  formatter->SubstituteFromHash = WordHash(run.Settings.SubstituteFrom);
  StartFormatter(*formatter);
  RunMainLoop(*formatter);
}

void FinishRun(Run& run) {
  run.Out.Flush();
  run.In.CloseFile();
}

Outcome FormatWithFailingAllocation(std::string_view input, const Options& options,
                                    std::string* output, uint64_t fail_at) {
  auto run = std::make_unique<Run>();
  run->Memory.FailAt = fail_at;
  run->Settings = options;
  return Guarded(*run, [&] {
    BuildRunDictionaries(*run);
    UpperCaseSubstitutionWords(run->Settings);
    AllocateBuffers(*run);
    run->In.ReadFrom(input);
    run->Out.WriteTo(output, run->OutputStorage);
    FormatInput(*run);
  });
}

Outcome Format(std::string_view input, const Options& options, std::string* output) {
  return FormatWithFailingAllocation(input, options, output, 0);
}

int RunCommandLine(int argc, const char* const* argv) {
  if (argc == 0) return WriteAll(1, kHelpScreen) ? 0 : (errno != 0 ? errno : 1);
  Arguments args(argv, argv + argc);
  auto run = std::make_unique<Run>();
  int output_fd = -1;
  Outcome outcome = Guarded(*run, [&] {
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

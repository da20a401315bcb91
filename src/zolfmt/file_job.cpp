#include "zolfmt/file_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/retry_interrupted.h"
#include "frontend/safe_write.h"
#include "zolfmt/unified_diff.h"

namespace zol::zolfmt {

namespace {

// Reads all of `fd` into `*bytes`; the errno on failure, else 0.
int ReadAll(int fd, std::string* bytes) {
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes->reserve(static_cast<size_t>(status.st_size));
  }
  char block[65536];
  for (;;) {
    const ssize_t got = RetryInterrupted([&] { return ::read(fd, block, sizeof block); });
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes->append(block, static_cast<size_t>(got));
  }
}

int ReadSource(const std::string& name, std::string* bytes) {
  if (name == "-") return ReadAll(0, bytes);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ReadAll(fd, bytes);
  ::close(fd);
  return error;
}

// The engine's stop message without its "zol:" lead.
std::string StopWords(std::string message) {
  if (message.rfind("zol:", 0) == 0) message.erase(0, 4);
  const size_t words = message.find_first_not_of(' ');
  return words == std::string::npos ? "stopped" : message.substr(words);
}

FileReport Trouble(const std::string& line) {
  FileReport report;
  report.Status = FileStatus::Trouble;
  if (!line.empty()) report.Stderr = "zolfmt: " + line + "\n";
  return report;
}

FileReport Trouble(const std::string& name, const std::string& what) {
  return Trouble(name + ": " + what);
}

}  // namespace

FileReport RunFileJob(const FileJob& job, const Mode& mode) {
  if (job.Failed) return Trouble(job.Error);
  std::string input;
  if (const int error = ReadSource(job.Name, &input); error != 0) {
    return Trouble(job.ShownName, std::strerror(error));
  }
  std::string output;
  output.reserve(input.size() + input.size() / 2);
  const Outcome outcome = Format(input, job.Format, &output);
  if (outcome.Status != 0) return Trouble(job.ShownName, StopWords(outcome.Message));

  FileReport report;
  const bool differs = output != input;
  if (!mode.Write && !mode.List && !mode.Diff) {
    report.Stdout = std::move(output);
    return report;
  }
  if (!differs) return report;
  report.Status = FileStatus::Differs;
  if (mode.List) report.Stdout = job.ShownName + "\n";
  if (mode.Diff) AppendUnifiedDiff(job.ShownName, input, output, &report.Stdout);
  if (mode.Write) {
    const SafeWriteError error = WriteFileSafely(job.Name, output);
    if (error.Error != 0) {
      const char* step = error.Step == SafeWriteStep::Create
                             ? "cannot create the new file: "
                             : "cannot write the new file: ";
      FileReport failed =
          Trouble(job.ShownName, step + std::string(std::strerror(error.Error)));
      failed.Stdout = std::move(report.Stdout);
      return failed;
    }
  }
  return report;
}

}  // namespace zol::zolfmt

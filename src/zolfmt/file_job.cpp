#include "zolfmt/file_job.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "base/retry_interrupted.h"
#include "base/stop.h"
#include "frontend/safe_write.h"
#include "frontend/unified_diff.h"

namespace zol::zolfmt {

namespace {

// Reads all of `fd` into `*bytes`; the errno on failure, else 0.
int ReadAll(int fd, size_t size_hint, std::string* bytes) {
  bytes->reserve(size_hint);
  char block[65536];
  for (;;) {
    const ssize_t got = RetryInterrupted([&] { return ::read(fd, block, sizeof block); });
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes->append(block, static_cast<size_t>(got));
  }
}

// A named pipe opened without waiting reads as ended until a writer comes;
// poll waits for the writer's first bytes or its close.
bool WaitForWriter(int fd) {
  struct pollfd wait_for {
    fd, POLLIN, 0
  };
  return RetryInterrupted([&] { return ::poll(&wait_for, 1, -1); }) >= 0;
}

// Opens and reads the source into `*bytes`, its status as opened into
// `*status`; empty when it was read, else what went wrong. The file is
// opened without waiting, so a named pipe is seen before it is read: one
// found by the walk, or any that -w would replace, is refused. Anything but
// a regular file (which reads the same either way) then waits again.
std::string ReadSource(const FileJob& job, const Mode& mode, std::string* bytes,
                       struct stat* status) {
  const bool standard_input = job.Name == "-";
  const int fd = standard_input ? 0 : RetryInterrupted([&] {
    return ::open(job.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  });
  if (fd < 0) return std::strerror(errno);
  std::string error;
  if (::fstat(fd, status) != 0) {
    error = std::strerror(errno);
  } else if (!standard_input && !S_ISREG(status->st_mode) && (job.Found || mode.Write)) {
    error = "not a regular file";
  } else if (!standard_input && S_ISFIFO(status->st_mode) && !WaitForWriter(fd)) {
    error = std::strerror(errno);
  } else if (!standard_input && !S_ISREG(status->st_mode) &&
             ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = std::strerror(errno);
  } else {
    const size_t hint =
        S_ISREG(status->st_mode) ? static_cast<size_t>(status->st_size) : 0;
    if (const int read_error = ReadAll(fd, hint, bytes); read_error != 0)
      error = std::strerror(read_error);
  }
  if (!standard_input) ::close(fd);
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

// A name shown C-style when it holds control characters, so that the
// message stays one line.
FileReport Trouble(const std::string& name, const std::string& what) {
  return Trouble(ShownName(name) + ": " + what);
}

// Replaces the file by `output`; empty when done, else what went wrong.
std::string Rewrite(const FileJob& job, const std::string& output,
                    const struct stat& read_as) {
  // The rename would replace a file its user may not write (a read-only
  // file, as version control systems check files out); writing in place
  // would fail, and so does this.
  if (::faccessat(AT_FDCWD, job.Name.c_str(), W_OK, AT_EACCESS) != 0) {
    return "cannot rewrite it: " + std::string(std::strerror(errno));
  }
  const SafeWriteError error = WriteFileSafely(job.Name, output, &read_as);
  if (error.Step == SafeWriteStep::Changed) {
    // Another run (an editor's save hook beside make format) may have
    // written the same result meanwhile: then there is nothing to do.
    std::string now;
    struct stat status;
    if (ReadSource(job, Mode{}, &now, &status).empty() && S_ISREG(status.st_mode) &&
        now == output) {
      return "";
    }
    return "changed or removed while it was formatted; not written";
  }
  if (error.Error == 0) return "";
  return (error.Step == SafeWriteStep::Create ? "cannot create the new file: "
                                              : "cannot write the new file: ") +
         std::string(std::strerror(error.Error));
}

FileReport FormatFile(const FileJob& job, const Mode& mode) {
  std::string input;
  struct stat read_as;
  if (const std::string error = ReadSource(job, mode, &input, &read_as); !error.empty()) {
    return Trouble(job.ShownName, error);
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
  if (mode.Diff) frontend::AppendUnifiedDiff(job.ShownName, input, output, &report.Stdout);
  if (mode.Write) {
    if (const std::string error = Rewrite(job, output, read_as); !error.empty()) {
      FileReport failed = Trouble(job.ShownName, error);
      failed.Stdout = std::move(report.Stdout);
      return failed;
    }
  }
  return report;
}

}  // namespace

FileReport RunFileJob(const FileJob& job, const Mode& mode) {
  if (job.Failed) return Trouble(job.Error);
  // A file too big for memory (or a device without an end) fails alone;
  // the memory of its text is given back before the message is made.
  try {
    return FormatFile(job, mode);
  } catch (const std::bad_alloc&) {
    return Trouble(job.ShownName, "out of memory");
  }
}

}  // namespace zol::zolfmt

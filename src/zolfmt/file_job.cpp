#include "zolfmt/file_job.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "base/retry_interrupted.h"
#include "base/stop.h"
#include "frontend/open_regular.h"
#include "frontend/pascal_text.h"
#include "frontend/read_all.h"
#include "frontend/safe_write.h"
#include "frontend/stop_words.h"
#include "frontend/unified_diff.h"

namespace zol::zolfmt {

namespace {

// A named pipe opened without waiting reads as ended until a writer comes;
// poll waits for the writer's first bytes or its close.
bool WaitForWriter(int fd) {
  struct pollfd wait_for {
    fd, POLLIN, 0
  };
  return RetryInterrupted([&] { return ::poll(&wait_for, 1, -1); }) >= 0;
}

std::string ReadError(const ReadResult& read) {
  return read.Error != 0 ? std::strerror(read.Error) : "";
}

// Reads a pipe or device the user named into `*bytes`, waiting for it as
// cat would.
std::string ReadNamedStream(const std::string& name, ReadBytes* bytes,
                            struct stat* status) {
  const int fd = RetryInterrupted(
      [&] { return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return std::strerror(errno);
  std::string error;
  if (::fstat(fd, status) != 0) {
    error = std::strerror(errno);
  } else if (S_ISFIFO(status->st_mode) && !WaitForWriter(fd)) {
    error = std::strerror(errno);
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = std::strerror(errno);
  } else {
    const size_t hint =
        S_ISREG(status->st_mode) ? static_cast<size_t>(status->st_size) : 0;
    error = ReadError(ReadAll(fd, kNoReadLimit, hint, bytes));
  }
  ::close(fd);
  return error;
}

// Opens and reads the source into `*bytes`, its status as opened into
// `*status`; empty when it was read, else what went wrong. A file the walk
// saw as a regular file, one it found in a folder and any that -w would
// replace are opened without waiting and only while they are regular files
// (one found in a folder also only while it is no symbolic link): a name
// swapped for a named pipe meanwhile is named, not waited on. Only a pipe
// or device the user named as such is waited on and read.
std::string ReadSource(const FileJob& job, const Mode& mode, ReadBytes* bytes,
                       struct stat* status) {
  if (job.Name == "-") {
    if (::fstat(0, status) != 0) return std::strerror(errno);
    const size_t hint =
        S_ISREG(status->st_mode) ? static_cast<size_t>(status->st_size) : 0;
    return ReadError(ReadAll(0, kNoReadLimit, hint, bytes));
  }
  if (!job.Regular && !job.Found && !mode.Write) {
    return ReadNamedStream(job.Name, bytes, status);
  }
  const OpenedFile file = OpenRegularFile(job.Name, /*follow_links=*/!job.Found);
  if (file.Error != 0) return std::strerror(file.Error);
  if (file.NotRegular) return "not a regular file";
  *status = file.Status;
  const std::string error = ReadError(
      ReadAll(file.Fd, kNoReadLimit, static_cast<size_t>(status->st_size), bytes));
  ::close(file.Fd);
  return error;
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
// A result written without the original's extended attributes is done, and
// `*warning` says why.
std::string Rewrite(const FileJob& job, const std::string& output,
                    const struct stat& read_as, std::string* warning) {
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
    // The look opens the name as the first read did, never waiting: a name
    // that is now a named pipe is left alone.
    ReadBytes now;
    struct stat status;
    if (ReadSource(job, Mode{.Write = true}, &now, &status).empty() &&
        now.View() == output) {
      return "";
    }
    return "changed or removed while it was formatted; not written";
  }
  if (error.Error == 0) {
    if (error.Attributes != 0) {
      *warning =
          "extended attributes not kept: " + std::string(std::strerror(error.Attributes));
    }
    return "";
  }
  return (error.Step == SafeWriteStep::Create ? "cannot create the new file: "
                                              : "cannot write the new file: ") +
         std::string(std::strerror(error.Error));
}

FileReport FormatFile(const FileJob& job, const Mode& mode) {
  ReadBytes read;
  struct stat read_as;
  if (const std::string error = ReadSource(job, mode, &read, &read_as); !error.empty()) {
    return Trouble(job.ShownName, error);
  }
  const std::string_view input = read.View();
  if (job.AfterRead != nullptr) job.AfterRead(job);
  // A UTF-16 file formatted byte by byte would come out as garbage.
  if (const std::string not_text = frontend::NotPascalText(input); !not_text.empty())
    return Trouble(job.ShownName, not_text);
  std::string output;
  output.reserve(input.size() + input.size() / 2);
  const Outcome outcome = Format(input, job.Format, &output);
  if (outcome.Status != 0)
    return Trouble(job.ShownName, frontend::StopWords(outcome.Message));

  FileReport report;
  const bool differs = output != input;
  if (!mode.Write && !mode.List && !mode.Diff) {
    report.Stdout = std::move(output);
    return report;
  }
  if (!differs) return report;
  report.Status = FileStatus::Differs;
  if (mode.List) report.Stdout = job.ShownName + "\n";
  if (mode.Diff)
    frontend::AppendUnifiedDiff(job.ShownName, input, output, &report.Stdout);
  if (mode.Write) {
    std::string warning;
    if (const std::string error = Rewrite(job, output, read_as, &warning);
        !error.empty()) {
      FileReport failed = Trouble(job.ShownName, error);
      failed.Stdout = std::move(report.Stdout);
      return failed;
    }
    if (!warning.empty())
      report.Stderr = "zolfmt: " + ShownName(job.ShownName) + ": " + warning + "\n";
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

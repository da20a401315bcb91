/*
 * Opens the name first and judges the open descriptor afterwards with fstat, so the status
 * describes the very file that will be read, even if the name is given to another file meanwhile.
 */
#include "frontend/open_regular.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/retry_interrupted.h"

namespace zol {

OpenedFile OpenRegularFile(const std::string& path, bool follow_links) {
  OpenedFile file;
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW);
  const int fd = RetryInterrupted([&] { return ::open(path.c_str(), flags); });
  if (fd < 0) {
    // O_NOFOLLOW meets a link as ELOOP: the name holds a link, not a file.
    if (errno == ELOOP && !follow_links) {
      file.NotRegular = true;
    } else {
      file.Error = errno;
    }
    return file;
  }
  if (::fstat(fd, &file.Status) != 0) {
    file.Error = errno;
  } else if (!S_ISREG(file.Status.st_mode)) {
    file.NotRegular = true;
  }
  // Fd is still -1 here, so the caller has nothing to close.
  if (file.Error != 0 || file.NotRegular) {
    ::close(fd);
    return file;
  }
  file.Fd = fd;
  return file;
}

}  // namespace zol

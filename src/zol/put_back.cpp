#include "zol/put_back.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/retry_interrupted.h"
#include "base/write_all.h"

namespace zol {

namespace {

constexpr int kSpareAttempts = 62;

bool IsFile(const char* name, const struct stat& held) {
  struct stat st;
  return ::lstat(name, &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino;
}

// Renames `from` to `to` unless `to` exists. Where the file system cannot
// refuse atomically, a look first leaves a short moment between the two.
int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st;
  if (::lstat(to, &st) == 0) return EEXIST;
  return ::rename(from, to) == 0 ? 0 : errno;
}

// Moves on to the next private name: its last character stepped.
void NextSpare(char* spare) {
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  char* last = spare + std::strlen(spare) - 1;
  const char* at = std::strchr(kChars, *last);
  *last = at == nullptr || at[1] == '\0' ? kChars[0] : at[1];
}

// Writes the held file's bytes to a new file under the private name, with
// the held file's mode and owner, and renames it to the original's name.
int CopyBack(PutBackPlan& plan, const struct stat& held) {
  int fd = -1;
  for (int attempt = 0; attempt < kSpareAttempts && fd < 0; ++attempt) {
    fd = ::open(plan.Spare, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST && errno != EINTR) return errno;
    if (fd < 0 && errno == EEXIST) NextSpare(plan.Spare);
  }
  if (fd < 0) return EEXIST;
  if (::fchown(fd, held.st_uid, held.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), held.st_gid);
  }
  (void)::fchmod(fd, held.st_mode & 07777);
  int error = ::lseek(plan.HeldFd, 0, SEEK_SET) < 0 ? errno : 0;
  char block[8192];
  while (error == 0) {
    const ssize_t got =
        RetryInterrupted([&] { return ::read(plan.HeldFd, block, sizeof block); });
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    error = WriteAll(fd, {block, static_cast<size_t>(got)});
  }
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::rename(plan.Spare, plan.Original) != 0) error = errno;
  if (error != 0) (void)::unlink(plan.Spare);
  return error;
}

}  // namespace

int PutOriginalBack(PutBackPlan& plan) {
  struct stat held;
  if (::fstat(plan.HeldFd, &held) != 0) return errno;
  if (IsFile(plan.Original, held)) return 0;
  int moved = EEXIST;
  for (int attempt = 0; attempt < kSpareAttempts && moved == EEXIST; ++attempt) {
    moved = RenameNoReplace(plan.Backup, plan.Spare);
    if (moved == EEXIST) NextSpare(plan.Spare);
  }
  if (moved == 0) {
    if (IsFile(plan.Spare, held)) {
      return ::rename(plan.Spare, plan.Original) == 0 ? 0 : errno;
    }
    // Another run's file: back to the name it had. Should that name have
    // been taken meanwhile, it stays under the private name.
    if (RenameNoReplace(plan.Spare, plan.Backup) != 0) NextSpare(plan.Spare);
  }
  return CopyBack(plan, held);
}

}  // namespace zol

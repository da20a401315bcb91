#include "frontend/safe_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "base/retry_interrupted.h"
#include "base/write_all.h"
#include "frontend/extended_attributes.h"
#include "frontend/signal_cleanup.h"

namespace zol {

namespace {

// The longest part of the target's own name kept in the new file's name,
// so that the suffix never makes a name longer than a folder allows.
constexpr size_t kNameKept = 200;
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
    // No entropy yet: the process id and the clock still make collisions
    // rare, and O_EXCL turns one into another attempt.
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                        (static_cast<unsigned long>(::getpid()) << 20);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ul + 1442695040888963407ul;
    }
  }
  std::string suffix(sizeof bytes, ' ');
  for (size_t i = 0; i < sizeof bytes; ++i) suffix[i] = kChars[bytes[i] % 62];
  return suffix;
}

// Gives the new file like's owner and group where the system permits, then
// like's permission bits (after the owner, which clears set-id bits).
int TakeOwnerAndMode(int fd, const struct stat& like) {
  if (::fchown(fd, like.st_uid, like.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
  }
  if (::fchmod(fd, like.st_mode & 07777) != 0 && errno != EPERM && errno != EOPNOTSUPP) {
    return errno;
  }
  return 0;
}

// The action of a new file's cleanup slot: its name is the data.
void RemoveTemporary(void* name) {
  (void)::unlink(static_cast<const char*>(name));
}

int CloseOnce(int& fd) {
  const int closing = fd;
  fd = -1;
  return ::close(closing) == 0 || errno == EINTR ? 0 : errno;
}

bool SameTimes(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True while `now` is the file `then` was, its text and permissions
// untouched since. The change time is left out: another name of the file
// (a hard link) replaced meanwhile changes it, and nothing of the file's own.
bool StillTheSame(const struct stat& now, const struct stat& then) {
  return now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
         now.st_mode == then.st_mode && now.st_uid == then.st_uid &&
         now.st_gid == then.st_gid && now.st_size == then.st_size &&
         SameTimes(now.st_mtim, then.st_mtim);
}

}  // namespace

std::string NewFileName(std::string_view target) {
  const size_t slash = target.rfind('/');
  const size_t name_at = slash == std::string_view::npos ? 0 : slash + 1;
  std::string name(target.substr(0, name_at));
  name += target.substr(name_at, kNameKept);
  name += ".zol-";
  name += RandomSuffix();
  return name;
}

int BeginSafeWrite(std::string_view target, const struct stat* like, PendingFile& file) {
  AbandonSafeWrite(file);
  file.Target = std::string(target);
  const mode_t mode = like != nullptr ? 0600 : 0666;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = NewFileName(target);
    // A signal must not end the process between the making of the file
    // and its entry in the signal cleanup's table.
    UninterruptedStep step;
    const int fd = RetryInterrupted([&] {
      return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode);
    });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    file.Fd = fd;
    file.Temporary = std::move(name);
    file.CleanupSlot = HoldCleanup(RemoveTemporary, file.Temporary.data());
    const int error = like != nullptr ? TakeOwnerAndMode(fd, *like) : 0;
    if (error != 0) AbandonSafeWrite(file);
    return error;
  }
  return EEXIST;
}

int CommitSafeWrite(PendingFile& file) {
  int error = 0;
  if (file.Fd < 0 || file.Temporary.empty()) error = EBADF;
  // The data reaches the disk before the name moves, so that a crash never
  // leaves the name on an empty file.
  if (error == 0 && ::fsync(file.Fd) != 0 && errno != EINVAL) error = errno;
  if (error == 0) error = CloseOnce(file.Fd);
  if (error == 0 && ::rename(file.Temporary.c_str(), file.Target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    AbandonSafeWrite(file);
    return error;
  }
  ReleaseCleanup(file.CleanupSlot);
  file.CleanupSlot = -1;
  file.Temporary.clear();
  return 0;
}

void AbandonSafeWrite(PendingFile& file) {
  if (file.Fd >= 0) (void)CloseOnce(file.Fd);
  if (!file.Temporary.empty()) {
    (void)::unlink(file.Temporary.c_str());
    ReleaseCleanup(file.CleanupSlot);
    file.CleanupSlot = -1;
    file.Temporary.clear();
  }
}

SafeWriteError WriteFileSafely(const std::string& path, std::string_view bytes,
                               const struct stat* read_as) {
  std::string target = path;
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                     &std::free);
    if (real == nullptr || ::stat(real.get(), &st) != 0) {
      if (read_as != nullptr && errno == ENOENT) return {ESTALE, SafeWriteStep::Changed};
      return {errno, SafeWriteStep::Create};
    }
    target = real.get();
  }
  if (read_as != nullptr && (!exists || !StillTheSame(st, *read_as))) {
    return {ESTALE, SafeWriteStep::Changed};
  }
  PendingFile file;
  if (int error = BeginSafeWrite(target, exists ? &st : nullptr, file); error != 0) {
    return {error, SafeWriteStep::Create};
  }
  const int attributes = exists ? CopyExtendedAttributes(-1, target.c_str(), file.Fd) : 0;
  if (const int error = WriteAll(file.Fd, bytes); error != 0) {
    AbandonSafeWrite(file);
    return {error, SafeWriteStep::Write};
  }
  if (read_as != nullptr) {
    // The new file reaches the disk first (Commit's fsync then finds
    // nothing to do), so that the look is as close to the rename as can be.
    if (::fsync(file.Fd) != 0 && errno != EINVAL) {
      const int error = errno;
      AbandonSafeWrite(file);
      return {error, SafeWriteStep::Write};
    }
    struct stat now;
    if (::lstat(target.c_str(), &now) != 0 || !StillTheSame(now, *read_as)) {
      AbandonSafeWrite(file);
      return {ESTALE, SafeWriteStep::Changed};
    }
  }
  if (int error = CommitSafeWrite(file); error != 0) return {error, SafeWriteStep::Write};
  SafeWriteError written;
  written.Attributes = attributes;
  return written;
}

}  // namespace zol

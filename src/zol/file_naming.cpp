#include "zol/file_naming.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "base/retry_interrupted.h"
#include "base/stop.h"
#include "frontend/extended_attributes.h"
#include "frontend/signal_cleanup.h"

namespace zol {

namespace {

// Whether both names name one existing file (a hard link, a symlink, or
// another spelling of the same path).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (a.empty() || b.empty()) return false;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Opens `name` for reading; a directory counts as a file that cannot be
// opened, so that it is never renamed or read as source. Returns -1 then.
int OpenForReading(const std::string& name) {
  const int fd =
      RetryInterrupted([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsSymbolicLink(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Opens and locks the input of an in-place run; -1 when it cannot be
// opened. The lock belongs to the file that was opened: when another run
// renamed that file away meanwhile and another took its name, the name is
// opened again. A file system that keeps no locks (ENOLCK, EOPNOTSUPP and
// the like) gives a file without one, and the run goes on unlocked.
int LockOriginal(const std::string& name) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = OpenForReading(name);
    if (fd < 0) return -1;
    const int locked = RetryInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    if (locked != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      break;
    }
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
  ThrowFailure("zol:  ", ShownName(name), " is being formatted by another run of zol.");
}

// The action of the put-back's slot in the signal cleanup.
void PutBackOnSignal(void* plan) {
  (void)PutOriginalBack(*static_cast<PutBackPlan*>(plan));
}

}  // namespace

SplitName SplitPath(std::string_view name) {
  const size_t last = name.find_last_of(":/\\");
  const size_t cut = last == std::string_view::npos ? 0 : last + 1;
  SplitName split;
  split.Directory = name.substr(0, cut);
  std::string_view rest = name.substr(cut);
  const size_t dot = rest.find('.');
  split.BaseName = dot == std::string_view::npos ? rest : rest.substr(0, dot + 1);
  return split;
}

void CompleteFileNames(FileNames& names) {
  SplitName in = SplitPath(names.InputName);
  if (!in.BaseName.empty() && in.BaseName.back() != '.') {
    in.BaseName += '.';
    names.InputName = in.Directory + in.BaseName + "PAS";
  }
  names.BackupName = in.Directory + in.BaseName + "BAK";
  SplitName out = SplitPath(names.OutputName);
  if (!out.BaseName.empty() && out.BaseName.back() != '.') {
    names.OutputName = out.Directory + out.BaseName + ".PAS";
  }
}

bool BackupDue(const FileNames& names, const Options& options) {
  if (names.InputName.empty()) return false;
  if (names.OutputName.empty()) return !options.UseStdout;
  return names.InputName == names.OutputName ||
         SameFile(names.InputName, names.OutputName);
}

void RefuseStandardInputAsOutput(const FileNames& names, const Options& options) {
  if (!options.UseStdin || names.OutputName.empty()) return;
  struct stat in, out;
  if (::fstat(0, &in) != 0 || !S_ISREG(in.st_mode)) return;
  if (::stat(names.OutputName.c_str(), &out) != 0) return;
  if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
    ThrowFailure("zol:  cannot write ", ShownName(names.OutputName),
                 ": standard input reads from it.");
  }
}

void MakeBackup(FileNames& names, InPlace& in_place) {
  const int lock = LockOriginal(names.InputName);
  if (lock < 0 || names.BackupName == names.InputName ||
      SameFile(names.BackupName, names.InputName)) {
    if (lock >= 0) ::close(lock);
    ThrowFailure("zol:  cannot rename original file, ", ShownName(names.InputName),
                 ", to ", ShownName(names.BackupName), ".");
  }
  in_place.LockFd = lock;
  // Taken before the rename, so that an allocation that fails afterwards
  // cannot keep the undo from knowing the names.
  in_place.Original = names.InputName;
  in_place.Backup = names.BackupName;
  in_place.Spare = NewFileName(names.InputName);
  in_place.Plan = {lock, in_place.Original.c_str(), in_place.Backup.c_str(),
                   in_place.Spare.data()};
  // From here a signal puts the original back; before the rename it finds
  // the original under its own name and leaves it there.
  in_place.CleanupSlot = HoldCleanup(PutBackOnSignal, &in_place.Plan);
  struct stat st;
  if (::lstat(names.BackupName.c_str(), &st) == 0) {
    if (::unlink(names.BackupName.c_str()) != 0) {
      ThrowFileError(errno, "erase", ShownName(names.BackupName));
    }
  }
  if (::rename(names.InputName.c_str(), names.BackupName.c_str()) != 0) {
    const int error = errno;
    ThrowFileError(error, "rename",
                   ShownName(names.InputName) + " to " + ShownName(names.BackupName));
  }
  in_place.BackedUp = true;
  const std::string given_output = names.OutputName;
  names.OutputName = names.InputName;
  names.InputName = names.BackupName;
  // Another name of the input was given as the output. A hard link: the
  // result is renamed over that name, which parts it from the backup. A
  // symbolic link leads to the input's own name, so the result goes there;
  // and when the backup itself is a link to the given output, writing there
  // would change what the backup holds, so the result goes under the
  // input's own name too.
  if (given_output.empty() || given_output == names.OutputName) return;
  if (IsSymbolicLink(given_output)) return;
  if (IsSymbolicLink(names.InputName) && SameFile(given_output, names.InputName)) return;
  names.OutputName = given_output;
}

OpenedFiles OpenFiles(const FileNames& names, InPlace* in_place) {
  OpenedFiles files;
  if (!names.InputName.empty()) {
    // In place, the original is read through the descriptor locked before
    // the backup step: the backup name may hold another run's input by now.
    files.InputFd = in_place != nullptr ? ::fcntl(in_place->LockFd, F_DUPFD_CLOEXEC, 0)
                                        : OpenForReading(names.InputName);
    if (files.InputFd < 0) {
      ThrowFailure("zol:  cannot open input file, ", ShownName(names.InputName));
    }
    files.CloseInput = true;
  }
  if (names.OutputName.empty()) return files;
  // The output takes the permission bits of a named input, as cp does, so
  // that a private file formatted in place does not become readable by
  // others; in place it takes the original's owner and group as well.
  struct stat st;
  const bool have_input = files.CloseInput && ::fstat(files.InputFd, &st) == 0;
  int error = 0;
  if (in_place != nullptr) {
    error =
        BeginSafeWrite(names.OutputName, have_input ? &st : nullptr, in_place->Result);
    files.OutputFd = in_place->Result.Fd;
    if (error == 0) {
      files.Attributes = CopyExtendedAttributes(files.InputFd, nullptr, files.OutputFd);
    }
  } else {
    const mode_t mode = have_input ? st.st_mode & 0777 : 0666;
    files.OutputFd = RetryInterrupted([&] {
      return ::open(names.OutputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    mode);
    });
    if (files.OutputFd < 0) error = errno;
  }
  if (error != 0) {
    if (files.CloseInput) ::close(files.InputFd);
    ThrowFileError(error, "create", ShownName(names.OutputName));
  }
  return files;
}

int CommitInPlace(InPlace& in_place) {
  // The data reaches the disk first, so that signals wait for the rename
  // alone (Commit's fsync then finds nothing to do).
  if (in_place.Result.Fd >= 0 && ::fsync(in_place.Result.Fd) != 0 && errno != EINVAL) {
    return errno;
  }
  // A signal now comes after the result has its name, or before it: never
  // between the rename and the release of the put-back.
  UninterruptedStep step;
  const int error = CommitSafeWrite(in_place.Result);
  if (error == 0) {
    in_place.BackedUp = false;
    ReleaseCleanup(in_place.CleanupSlot);
    in_place.CleanupSlot = -1;
  }
  return error;
}

void UndoInPlace(InPlace& in_place) {
  UninterruptedStep step;
  AbandonSafeWrite(in_place.Result);
  if (in_place.BackedUp) {
    // Should it fail, the original stays under the backup name or the
    // private one.
    (void)PutOriginalBack(in_place.Plan);
    in_place.BackedUp = false;
  }
  ReleaseCleanup(in_place.CleanupSlot);
  in_place.CleanupSlot = -1;
}

}  // namespace zol

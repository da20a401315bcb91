#include "zol/file_naming.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "base/stop.h"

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
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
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

void MakeBackup(FileNames& names) {
  const int test = OpenForReading(names.InputName);
  if (test >= 0) ::close(test);
  if (test < 0 || names.BackupName == names.InputName ||
      SameFile(names.BackupName, names.InputName)) {
    ThrowFailure("zol:  cannot rename original file, " + names.InputName + ", to " +
                 names.BackupName + ".");
  }
  struct stat st;
  if (::lstat(names.BackupName.c_str(), &st) == 0) {
    if (::unlink(names.BackupName.c_str()) != 0) ThrowSystemError(errno);
  }
  if (::rename(names.InputName.c_str(), names.BackupName.c_str()) != 0) {
    ThrowSystemError(errno);
  }
  const std::string given_output = names.OutputName;
  names.OutputName = names.InputName;
  names.InputName = names.BackupName;
  // Another name of the input was given as the output: the result goes under
  // that name. If it still names the backup (a hard link), that name is
  // removed first, so that creating the output cannot empty the input. A
  // backup that is itself a symbolic link cannot be parted from the output
  // that way; the result then goes under the input's own name.
  if (given_output.empty() || given_output == names.OutputName) return;
  if (SameFile(given_output, names.InputName)) {
    struct stat backup;
    if (::lstat(names.InputName.c_str(), &backup) != 0 || !S_ISREG(backup.st_mode))
      return;
    if (::unlink(given_output.c_str()) != 0) ThrowSystemError(errno);
  }
  names.OutputName = given_output;
}

OpenedFiles OpenFiles(const FileNames& names) {
  OpenedFiles files;
  if (!names.InputName.empty()) {
    files.InputFd = OpenForReading(names.InputName);
    if (files.InputFd < 0) {
      ThrowFailure("zol:  cannot open input file, " + names.InputName);
    }
    files.CloseInput = true;
  }
  if (!names.OutputName.empty()) {
    // A new output takes the permission bits of a named input, as cp does,
    // so that a private file formatted in place does not become readable by
    // others.
    mode_t mode = 0666;
    struct stat st;
    if (files.CloseInput && ::fstat(files.InputFd, &st) == 0) mode = st.st_mode & 0777;
    int fd;
    do {
      fd = ::open(names.OutputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      const int error = errno;
      if (files.CloseInput) ::close(files.InputFd);
      ThrowSystemError(error);
    }
    files.OutputFd = fd;
  }
  return files;
}

}  // namespace zol

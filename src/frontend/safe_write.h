// Safe writes: a result is written to a new file beside its target and takes
// the target's name only once it is complete, so that the name always holds
// either the old file or the whole new one.
//
// The new file is created in the target's folder under a name of its own
// (the target's name with ".zol-" and six random characters), exclusively
// (O_EXCL | O_NOFOLLOW): never through an existing name or a symbolic link.
// It is created private (0600) and then given the permission bits, and
// where the system permits the owner and group, of the file it stands in
// for, so the process's umask takes nothing away. Commit writes the file's
// data to the disk (fsync), closes it and renames it over the target;
// Abandon closes and removes it. After a failed step the new file is gone.
// While it exists the new file is in the signal cleanup's table, so that a
// program that installed the cleanup removes it when a signal ends it.
//
// Calling rules: BeginSafeWrite, then write through Fd, then exactly one of
// CommitSafeWrite or AbandonSafeWrite (Abandon is harmless on a file that
// was never begun or is already finished). Every function returns 0 or the
// errno of the step that failed. Abandon allocates nothing, so it may run
// on a stop's way out when memory is short.
#ifndef ZOL_FRONTEND_SAFE_WRITE_H_
#define ZOL_FRONTEND_SAFE_WRITE_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace zol {

// Invariant: while CleanupSlot is held, Temporary is unchanged and the
// object is not moved: the slot's action removes the file by that name.
struct PendingFile {
  int Fd = -1;
  std::string Target;     // the name the result takes on commit
  std::string Temporary;  // the new file; empty when none is held
  int CleanupSlot = -1;   // its slot in the signal cleanup (signal_cleanup.h)
};

// A name for a new file beside `target`, as the new files of safe writes
// are named; nothing is created.
std::string NewFileName(std::string_view target);

// Creates the new file for `target`. With `like`, the file takes like's
// permission bits (st_mode & 07777) and, where permitted, its owner and
// group; without it, the file is created as any new file (0666 less the
// umask). The target itself is neither opened nor followed.
int BeginSafeWrite(std::string_view target, const struct stat* like, PendingFile& file);

// fsync, close and rename over the target. On failure the new file is
// removed and the target is left as it was.
int CommitSafeWrite(PendingFile& file);

// Closes and removes the new file; the target is left as it was.
void AbandonSafeWrite(PendingFile& file);

// Which step of WriteFileSafely failed. Changed: the file is no longer the
// one that was read, and is left alone.
enum class SafeWriteStep { None, Create, Write, Changed };

struct SafeWriteError {
  int Error = 0;  // errno, 0 when the write succeeded
  SafeWriteStep Step = SafeWriteStep::None;
  int Attributes = 0;  // after a write that succeeded: the errno of extended
                       // attributes that could not be kept, else 0
};

// Replaces the file at `path` by `bytes` in one step. A symbolic link stays
// a link: the file it leads to is rewritten, in that file's folder. The
// result keeps the permission bits, owner and group of the file it
// replaces, and its extended attributes where the file system keeps them
// (extended_attributes.h); a file that does not exist yet is created as any
// new file.
//
// With `read_as` (the status of the file when its text was read), the file is
// replaced only while it is still that file as it was read: the same device
// and inode, mode, owner, size and modification time, looked at once more
// after the new file is complete, right before the rename. A file removed,
// replaced or written meanwhile (an editor's save) keeps what it holds, the
// new file is removed, and the error is ESTALE at step Changed. A short
// moment between that look and the rename remains.
SafeWriteError WriteFileSafely(const std::string& path, std::string_view bytes,
                               const struct stat* read_as = nullptr);

}  // namespace zol

#endif  // ZOL_FRONTEND_SAFE_WRITE_H_

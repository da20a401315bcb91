// File naming, the backup of a file formatted in place, and the opening of
// the run's files.
//
// Calling rules: CompleteFileNames, then RefuseStandardInputAsOutput, then
// MakeBackup when BackupDue, then OpenFiles; after the run, CommitInPlace
// when it ended normally, UndoInPlace when it stopped. MakeBackup and
// OpenFiles touch the file system and may stop the run; the only changes
// they make are, in this order, the erasing of an earlier backup, the
// renaming of the input and the creation of the output. The input file is
// never erased or emptied before it is read.
//
// In place, the result is written to a new file beside the output name
// (frontend/safe_write.h) and takes that name only once it is complete; a
// run that stops before, or is ended by SIGINT, SIGTERM or SIGHUP, puts the
// original back under its own name (zol/put_back.h), and a run that is
// killed leaves the original under the backup name and its unfinished
// result beside it. The input is opened and locked (flock) from before the
// backup until the process ends, so that a second run on the same file
// stops instead of reading a half-written result; the run reads the input
// through that descriptor, never by name again, since a run on another
// file with the same backup name may put its own input there meanwhile.
#ifndef ZOL_ZOL_FILE_NAMING_H_
#define ZOL_ZOL_FILE_NAMING_H_

#include <string>
#include <string_view>

#include "frontend/safe_write.h"
#include "zol/command_line.h"
#include "zol/put_back.h"
#include "zol/zol.h"

namespace zol {

struct SplitName {
  std::string Directory;  // up to and including the last ':', '/' or '\'
  std::string BaseName;   // the rest, cut after its first '.', if any
};

SplitName SplitPath(std::string_view name);

// Completes InputName and OutputName with the extension PAS where they have
// none, and sets BackupName from InputName with the extension BAK.
void CompleteFileNames(FileNames& names);

// Whether the named input is to be kept under BackupName: a named input and
// either equal names, or no output name and no -o. Names that differ as
// strings but name the same existing file count as equal.
bool BackupDue(const FileNames& names, const Options& options);

// With -i, a named output that is the very file standard input reads (a
// regular file, the same device and inode) would be emptied before it is
// read: stops with "zol:  cannot write OUT: standard input reads from it."
// (status 1) before anything is created.
void RefuseStandardInputAsOutput(const FileNames& names, const Options& options);

// What an in-place run holds until its result has its name.
//
// Invariant: while CleanupSlot is held, Plan points into Original, Backup
// and Spare, which stay unchanged, and the object is not moved.
struct InPlace {
  int LockFd = -1;        // the original, locked against other runs
  bool BackedUp = false;  // the original now stands under Backup
  std::string Original;   // the input's own name
  std::string Backup;
  std::string Spare;     // a private name for putting the original back
  PutBackPlan Plan;      // how a stop or a signal puts the original back
  int CleanupSlot = -1;  // the put-back's slot in the signal cleanup
  PendingFile Result;    // the result, until CommitInPlace
};

// Locks the input, renames it to BackupName, replacing an earlier backup, and
// swaps the names so that InputName is the backup's (the original is read
// through LockFd) and the run writes under the input's own name, or under the
// output's name when that is another name of the same file. Stops with "zol:
// cannot rename original file, IN, to BAK." (status 1, nothing changed) when
// the input cannot be opened or BackupName names the input itself, and with
// "zol:  IN is being formatted by another run of zol." (status 1, nothing
// changed) when another run holds its lock; a failed erase or rename is the
// system error stop. A file system without locks is formatted without one.
void MakeBackup(FileNames& names, InPlace& in_place);

struct OpenedFiles {
  int InputFd = 0;   // standard input when InputName is empty
  int OutputFd = 1;  // standard output when OutputName is empty
  bool CloseInput = false;
  int Attributes = 0;  // in place: the errno of extended attributes not kept
};

// Opens the input and creates the output: in place (`in_place` given, after
// MakeBackup) the input is a copy (dup) of the descriptor MakeBackup holds
// and the output the new file of the result, with the original's
// permission bits, owner and group, and its extended attributes where they
// can be copied; otherwise OutputName itself, emptied when it exists. Stops
// with "zol:  cannot open input file, IN" (status 1) when the input cannot
// be opened; a failure to create the output is the system error stop
// "cannot create OUT", naming the output name, never the new file's.
OpenedFiles OpenFiles(const FileNames& names, InPlace* in_place);

// Gives the result its name: fsync, close, rename. 0, or the errno of the
// step that failed, after which the result is removed (see UndoInPlace).
int CommitInPlace(InPlace& in_place);

// After a stop: removes the result and puts the original back under its
// own name (zol/put_back.h). Allocates nothing, so it runs when memory is
// gone.
void UndoInPlace(InPlace& in_place);

}  // namespace zol

#endif  // ZOL_ZOL_FILE_NAMING_H_

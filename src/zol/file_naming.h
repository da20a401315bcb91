// File naming, the backup of a file formatted in place, and the opening of
// the run's files.
//
// Calling rules: CompleteFileNames, then MakeBackup when BackupDue, then
// OpenFiles. MakeBackup and OpenFiles touch the file system and may stop
// the run; the only changes they make are, in this order, the erasing of an
// earlier backup, the renaming of the input and the creation of the output.
// The input file is never erased or emptied before it is read.
#ifndef ZOL_ZOL_FILE_NAMING_H_
#define ZOL_ZOL_FILE_NAMING_H_

#include <string>
#include <string_view>

#include "zol/command_line.h"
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

// Renames the input to BackupName, replacing an earlier backup, and swaps
// the names so that the run reads the backup and writes under the input's
// own name, or under the output's name when that is another name of the
// same file. Stops with "zol:  cannot rename original file, IN, to BAK."
// (status 1, nothing changed) when the input cannot be opened or BackupName
// names the input itself; a failed erase or rename is the system error stop.
void MakeBackup(FileNames& names);

struct OpenedFiles {
  int InputFd = 0;   // standard input when InputName is empty
  int OutputFd = 1;  // standard output when OutputName is empty
  bool CloseInput = false;
};

// Opens the input and creates (or empties) the output. Stops with
// "zol:  cannot open input file, IN" (status 1) when the input cannot be
// opened; a failure to create the output is the system error stop.
OpenedFiles OpenFiles(const FileNames& names);

}  // namespace zol

#endif  // ZOL_ZOL_FILE_NAMING_H_

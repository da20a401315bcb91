// The walk over the paths a program is given: the Pascal source files below
// each folder, in a fixed order.
//
// A path that names a file is taken whatever its name. A path that names a
// folder is walked recursively for the files whose names end in .pas, .pp,
// .inc, .lpr or .dpr in any letter case; inside the walk, folders whose
// names start with "." are skipped, and so are symbolic links, to files and
// to folders alike: a link found in a tree is a link, not the file it leads
// to, so that nothing outside the tree is taken through one. Each folder's
// entries are taken in byte order of their names, so the files come out
// sorted folder by folder, the same on every run. The names found are the
// given path joined with the names below it by "/". (Which of the .inc files
// found are formatted is zolfmt's choice: zolfmt/included_files.h.)
//
// A given path is followed through its links. When a link lies on its way,
// the path is replaced by the file or folder it leads to, relative to the
// current folder where that lies below it, else absolute: every name the
// walk gives is then the name of the file itself, the one a rewrite
// replaces, and the name a diff must carry for patch to take it.
#ifndef ZOL_FRONTEND_FILE_WALK_H_
#define ZOL_FRONTEND_FILE_WALK_H_

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace zol::frontend {

// One item of the walk: a file to take, or a path that could not be walked.
struct WalkItem {
  std::string Path;
  std::string Error;      // empty for a file; else what went wrong ("No such file ...")
  bool InFolder = false;  // found in a folder by its name, not named itself
  bool Regular = false;   // a regular file when the walk saw it
  // The file as the walk saw it; both 0 for an item with an error.
  dev_t Device = 0;
  ino_t Inode = 0;
};

// True for the names the walk takes: .pas .pp .inc .lpr .dpr, any letter case.
bool IsPascalSourceName(std::string_view name);

// True for the names of include files: .inc, any letter case.
bool IsIncludeFileName(std::string_view name);

// Appends the items of `path` to `*items`, in walk order.
void WalkPath(const std::string& path, std::vector<WalkItem>* items);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_FILE_WALK_H_

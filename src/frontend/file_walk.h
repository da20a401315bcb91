// The walk over the paths a program is given: the Pascal source files below
// each folder, in a fixed order.
//
// A path that names a file is taken whatever its name. A path that names a
// folder (a symbolic link to a folder included) is walked recursively for the
// files whose names end in .pas, .pp, .inc, .lpr or .dpr in any letter case;
// inside the walk, folders whose names start with "." are skipped and
// symbolic links to folders are not followed (links to files are taken like
// files). Each folder's entries are taken in byte order of their names, so
// the files come out sorted folder by folder, the same on every run. The
// names found are the given path joined with the names below it by "/".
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
  // The file the path leads to (through a link), as the walk saw it; both 0
  // for an item with an error.
  dev_t Device = 0;
  ino_t Inode = 0;
};

// True for the names the walk takes: .pas .pp .inc .lpr .dpr, any letter case.
bool IsPascalSourceName(std::string_view name);

// Appends the items of `path` to `*items`, in walk order.
void WalkPath(const std::string& path, std::vector<WalkItem>* items);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_FILE_WALK_H_

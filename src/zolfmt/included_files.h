// Which `.inc` files a walk formats. `.inc` is also the extension of
// installer scripts, PHP includes and assembler, so a `.inc` file found in
// a folder is formatted only when a Pascal file of the same run includes it
// by name (frontend/include_names.h): a file found by the walk or named on
// the command line, or a `.inc` file itself so included, or named (an
// include chain counts). A `.inc` file named on the command line is always
// formatted.
//
// An include's name is resolved as the compiler resolves it against the
// including file's folder: a backslash is a folder separator, and a name
// without the `.inc` extension also stands for the name with it. Letters
// are compared in any case: the compiler tries a name as written and then
// in lower case, and on systems whose names ignore case it finds any
// spelling, so a `.inc` file that some build can include is taken. Search
// paths given to the compiler (-Fi) are not known here: a file included
// only through one is skipped, as one that no file includes.
//
// Calling rules: the jobs are the run's, in walk order; the files to scan
// are read on up to `threads` threads. Nothing is kept between calls.
#ifndef ZOL_ZOLFMT_INCLUDED_FILES_H_
#define ZOL_ZOLFMT_INCLUDED_FILES_H_

#include <string>
#include <vector>

#include "zolfmt/file_job.h"

namespace zol::zolfmt {

// The keys under which the file `name` included from the file at
// `including` may be found: the normalized paths it may have, in upper case.
std::vector<std::string> IncludeKeys(const std::string& including,
                                     const std::string& name);

// The key of a path found by the walk, to meet IncludeKeys.
std::string PathKey(const std::string& path);

// Drops from `*jobs` every `.inc` file found in a folder that no file of the
// run includes. The Pascal files are read for their includes only when the
// walk found such a `.inc` file.
void DropUnincludedIncFiles(std::vector<FileJob>* jobs, unsigned threads);

}  // namespace zol::zolfmt

#endif  // ZOL_ZOLFMT_INCLUDED_FILES_H_

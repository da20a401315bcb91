// OpenRegularFile: opens a name for reading only when it is a regular file.
//
// The open never waits: it is made non-blocking, so a named pipe or a
// device under the name is seen before anything is read from it, and is
// refused like every other kind of file but a regular one. Without
// following links (O_NOFOLLOW), a symbolic link under the name is refused
// too, so a file swapped for a link after it was found is not followed.
// The descriptor stays non-blocking, which a regular file does not mind.
// Calling rules: the caller closes Fd when it is not -1.
#ifndef ZOL_FRONTEND_OPEN_REGULAR_H_
#define ZOL_FRONTEND_OPEN_REGULAR_H_

#include <sys/stat.h>

#include <string>

namespace zol {

struct OpenedFile {
  int Fd = -1;              // open when Error is 0 and NotRegular is false
  int Error = 0;            // errno of the open or fstat that failed
  bool NotRegular = false;  // the name holds a pipe, device, folder or link
  struct stat Status {};    // the opened file's status
};

OpenedFile OpenRegularFile(const std::string& path, bool follow_links);

}  // namespace zol

#endif  // ZOL_FRONTEND_OPEN_REGULAR_H_

// Copying a file's extended attributes (ACLs, labels, the user.* names of
// desktop tools) to the new file that takes its place, which a rename would
// otherwise leave without them.
//
// CopyExtendedAttributes copies every attribute of the source to the open
// file `to`: of the descriptor `from_fd`, or when that is -1 of the file
// named `from_name`, not followed when it is a link. Returns 0 when all were
// copied or a file system keeps none (ENOTSUP on either side: nothing to
// copy), else the errno of the first that failed; the others are still
// copied. Call it after the new file has its owner and mode, which an ACL
// refines, and before the rename.
#ifndef ZOL_FRONTEND_EXTENDED_ATTRIBUTES_H_
#define ZOL_FRONTEND_EXTENDED_ATTRIBUTES_H_

namespace zol {

int CopyExtendedAttributes(int from_fd, const char* from_name, int to);

}  // namespace zol

#endif  // ZOL_FRONTEND_EXTENDED_ATTRIBUTES_H_

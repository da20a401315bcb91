// Putting an in-place run's original back under its own name without
// moving any other run's file.
//
// Two runs whose inputs share a backup name (FOO.PAS and FOO.INC, both
// backed up to FOO.BAK) each lock their own input, not the backup: the
// second run may erase the first one's backup and rename its own input to
// that name. So the backup name is not trusted to hold the original. The
// run holds the original open (HeldFd) from before the backup step, and a
// put-back (1) does nothing when the original's name already leads to that
// file; else (2) renames the backup name to a private name of its own
// (Spare, beside the original), never replacing a file there, and when that
// is the held file (the same device and inode) renames it to the original's
// name; else (3) returns the other file to the backup name, and writes the
// held file's bytes to a new file under the private name, with the
// original's permission bits, owner and group, and renames that to the
// original's name.
//
// PutOriginalBack allocates nothing and makes only async-signal-safe
// system calls, so it runs in a signal handler and when memory is gone. It
// may change the last characters of Spare, to find a name that is free.
// Returns 0, or the errno of the step that failed; the original is then
// still the held file, under the backup name or the private one.
#ifndef ZOL_ZOL_PUT_BACK_H_
#define ZOL_ZOL_PUT_BACK_H_

namespace zol {

struct PutBackPlan {
  int HeldFd = -1;                 // the original, opened before the backup
  const char* Original = nullptr;  // the input's own name
  const char* Backup = nullptr;
  char* Spare = nullptr;  // a private name beside Original, ending in 6 characters
                          // of its own
};

int PutOriginalBack(PutBackPlan& plan);

}  // namespace zol

#endif  // ZOL_ZOL_PUT_BACK_H_

// One file's work in a zolfmt run: read it, format it, compare, and produce
// what is to be printed for it (and rewrite it with -w).
//
// Calling rules: any number of jobs may run at once on different threads;
// a job touches no state but its own file and the text it returns.
#ifndef ZOL_ZOLFMT_FILE_JOB_H_
#define ZOL_ZOLFMT_FILE_JOB_H_

#include <sys/types.h>

#include <string>

#include "zol/zol.h"

namespace zol::zolfmt {

// What to do with each file.
struct Mode {
  bool Write = false;
  bool List = false;
  bool Diff = false;
};

struct FileJob {
  std::string Name;       // as given or as found by the walk; "-" for standard input
  std::string ShownName;  // the name printed for it (the assumed name for "-")
  bool Found = false;     // found by the walk in a folder, not named by the user
  bool Regular = false;   // a regular file when the walk saw it
  dev_t Device = 0;       // the file as the walk saw it; 0 for standard input
  ino_t Inode = 0;
  Options Format;
  // Set when there is nothing to do but report trouble: the line to report
  // after "zolfmt: ", or nothing (trouble already reported for another job).
  bool Failed = false;
  std::string Error;
  // For tests: called once the source is read, before anything is written.
  void (*AfterRead)(const FileJob& job) = nullptr;
};

// Status of one file: the same, differs, or trouble (reported on Stderr).
enum class FileStatus { Same, Differs, Trouble };

struct FileReport {
  FileStatus Status = FileStatus::Same;
  std::string Stdout;
  std::string Stderr;  // "zolfmt: NAME: what went wrong\n"
};

FileReport RunFileJob(const FileJob& job, const Mode& mode);

}  // namespace zol::zolfmt

#endif  // ZOL_ZOLFMT_FILE_JOB_H_

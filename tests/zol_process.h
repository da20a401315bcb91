// Running the built zol executable from a test, and the scratch directories
// the runs work in.
//
// Contract: RunZol starts the zol binary of this build as a child process
// with exactly the arguments given (no shell is involved, so any bytes may
// be passed), in the working directory given (the caller's own when empty).
// Its standard input is a pipe that is fed the Stdin bytes and then closed;
// its standard output is a pipe that is read to its end; standard error is
// the caller's. When FileSizeLimit is set, the child runs with that soft
// RLIMIT_FSIZE and SIGXFSZ ignored, so that a write beyond the limit fails
// with EFBIG instead of killing it. ReadSize and ReadPause make a slow
// reader of standard output: each read takes at most ReadSize bytes, and the
// reader sleeps ReadPause before the next one. RunZol waits for the process
// to end and returns every byte it wrote to standard output, how it ended,
// and the Stdin bytes that it left unread. A failure of the harness itself
// (pipe, fork, exec) is reported as a test failure.
//
// ScratchDir makes a fresh directory under the system's temporary directory
// and removes it with everything in it when it goes out of scope. Names
// given to it are relative to the directory and may hold '/'.
#ifndef ZOL_TESTS_ZOL_PROCESS_H_
#define ZOL_TESTS_ZOL_PROCESS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zol_test {

struct ZolRun {
  std::vector<std::string> Args;  // without the program's name
  std::string Stdin;
  std::string WorkDir;
  std::optional<uint64_t> FileSizeLimit;  // bytes
  size_t ReadSize = 65536;
  std::chrono::milliseconds ReadPause{0};
};

struct ZolResult {
  bool Exited = false;  // true when the process ended by returning or exit()
  int Status = -1;      // its exit status, when Exited
  int Signal = 0;       // the signal that ended it, when not Exited
  std::string Stdout;
  std::string StdinUnread;
};

// The path of the zol binary that the tests run.
const char* ZolBinary();

ZolResult RunZol(const ZolRun& run);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string At(const std::string& name) const { return path_ + "/" + name; }

  // Creates the file `name` (and its missing parent directories) with `bytes`.
  void Write(const std::string& name, const std::string& bytes) const;
  // The bytes of the file `name`; nothing when it cannot be read.
  std::optional<std::string> Read(const std::string& name) const;
  // Every file below the directory by its relative name: the bytes of a
  // regular file, "-> target" for a symbolic link. Directories themselves
  // are not listed.
  std::map<std::string, std::string> Files() const;

 private:
  std::string path_;
};

}  // namespace zol_test

#endif  // ZOL_TESTS_ZOL_PROCESS_H_

// The start-up sequence of the zol command: the help check, the options, the
// file names and the backup, the files, then one run of the engine over them.
#ifndef ZOL_ZOL_START_UP_H_
#define ZOL_ZOL_START_UP_H_

#include <cstdint>
#include <string>

namespace zol {

// Hooks for the tests of the program; the zol binary sets none.
struct TestHooks {
  uint64_t KillAtOutputByte = 0;  // see OutputBuffer::KillAt
  // Named pipes: in place, the run opens the one named for reading and
  // waits for a byte or the end there, right after the backup step (before
  // the input is read) or right after the result's new file is created, so
  // that a test can act on the files between two steps of the run.
  std::string PauseAfterBackup;
  std::string PauseAfterCreate;
};

// Runs the command-line tool: `args` are the arguments without the program's
// own name. Reads and writes the named files or the standard streams, writes
// any message line to standard output (to standard error when standard
// output cannot take it), and returns the exit status.
int RunCommandLine(int argc, const char* const* args, const TestHooks& hooks = {});

}  // namespace zol

#endif  // ZOL_ZOL_START_UP_H_

// The start-up sequence of the zol command: the help check, the options, the
// file names and the backup, the files, then one run of the engine over them.
#ifndef ZOL_ZOL_START_UP_H_
#define ZOL_ZOL_START_UP_H_

#include <cstdint>

namespace zol {

// Hooks for the tests of the program; the zol binary sets none.
struct TestHooks {
  uint64_t KillAtOutputByte = 0;  // see OutputBuffer::KillAt
};

// Runs the command-line tool: `args` are the arguments without the program's
// own name. Reads and writes the named files or the standard streams, writes
// any message line to standard output (to standard error when standard
// output cannot take it), and returns the exit status.
int RunCommandLine(int argc, const char* const* args, const TestHooks& hooks = {});

}  // namespace zol

#endif  // ZOL_ZOL_START_UP_H_

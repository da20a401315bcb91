// Running the built zolfmt executable from a test.
//
// Contract: RunZolfmt starts the zolfmt binary of this build with exactly
// the arguments given (no shell), in the working directory given (the
// caller's own when empty), with the Stdin bytes on standard input. Standard
// output and standard error go to files of their own, so neither can block
// the other, and both come back whole with the exit status. A failure of the
// harness itself is reported as a test failure. With StdoutPath, standard
// output is that file instead, and Stdout comes back empty.
#ifndef ZOL_TESTS_SUPPORT_ZOLFMT_PROCESS_H_
#define ZOL_TESTS_SUPPORT_ZOLFMT_PROCESS_H_

#include <string>
#include <vector>

namespace zol_test {

struct ZolfmtRun {
  std::vector<std::string> Args;  // without the program's name
  std::string Stdin;
  std::string WorkDir;
  std::string StdoutPath;  // a file standard output is opened on (such as
                           // /dev/full); empty: collected
};

struct ZolfmtResult {
  int Status = -1;  // the exit status; -1 when the process did not exit
  std::string Stdout;
  std::string Stderr;
};

// The path of the zolfmt binary that the tests run.
const char* ZolfmtBinary();

ZolfmtResult RunZolfmt(const ZolfmtRun& run);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_ZOLFMT_PROCESS_H_

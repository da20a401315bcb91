// Running a program whose standard output is a non-blocking pipe with a
// slow reader, as when a shell or another program sharing the pipe has set
// it non-blocking: every write beyond what the pipe holds meets EAGAIN.
//
// Contract: RunReadSlowly starts argv[0] (a path) with the arguments argv,
// in `work_dir` (the caller's own when empty). Its standard input is a pipe
// fed `input` by a thread and then closed; its standard output is a pipe
// set O_NONBLOCK, read 4 KB at a time with a pause before each read; its
// standard error is the caller's. It waits for the program to end and
// returns its exit status (-1 for a signal) and every byte it wrote. A
// failure of the harness itself is reported as a test failure.
#ifndef ZOL_TESTS_SUPPORT_SLOW_READER_H_
#define ZOL_TESTS_SUPPORT_SLOW_READER_H_

#include <string>
#include <vector>

namespace zol_test {

struct SlowReadResult {
  int Status = -1;
  std::string Stdout;
};

SlowReadResult RunReadSlowly(const std::vector<std::string>& argv,
                             const std::string& input, const std::string& work_dir = "");

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_SLOW_READER_H_

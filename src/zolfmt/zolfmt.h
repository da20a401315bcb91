// The zolfmt program: the paths of its command line walked, each file's
// settings found, the files formatted on several threads, and the reports
// printed in the order of the files.
#ifndef ZOL_ZOLFMT_ZOLFMT_H_
#define ZOL_ZOLFMT_ZOLFMT_H_

#include <string>
#include <vector>

namespace zol::zolfmt {

// Runs zolfmt with `args` (without the program's name) on the standard
// streams and returns the exit status: 0 nothing differs (or all was
// written), 1 a file differs (-l, -d without -w), 2 trouble, which wins.
int RunZolfmt(const std::vector<std::string>& args);

}  // namespace zol::zolfmt

#endif  // ZOL_ZOLFMT_ZOLFMT_H_

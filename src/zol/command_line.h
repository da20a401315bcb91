// The command line of one run: the option scan and the choice of the file
// names.
//
// Calling rules: ScanOptions first (it may stop the run), then
// ScanFileNames with the same arguments.
// An empty argument is neither an option group nor a file name, except as
// one of the two words after -s, which are taken whatever they hold.
#ifndef ZOL_ZOL_COMMAND_LINE_H_
#define ZOL_ZOL_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "zol/zol.h"

namespace zol {

using Arguments = std::vector<std::string_view>;

// The input and output names of a run; empty means the standard stream.
struct FileNames {
  std::string InputName;
  std::string OutputName;
  std::string BackupName;
};

// What the command line asks of the program before any formatting: an
// argument that is exactly "--help" or "--version" (the first one wins),
// except as one of the two words after an -s option group. Every other
// option group is read by ScanOptions, unknown letters ignored.
enum class InfoRequest { None, Help, Version };
InfoRequest FindInfoRequest(const Arguments& args);

// Reads the option groups (arguments that start with '-') into Options with
// their defaults. Stops with "zol:  Error.  The -s option has been used
// without enough parameters." (status 1) when -s lacks its two words.
Options ScanOptions(const Arguments& args);

// Picks InputName and OutputName from the arguments that are not options;
// BackupName is left empty.
FileNames ScanFileNames(const Arguments& args, const Options& options);

}  // namespace zol

#endif  // ZOL_ZOL_COMMAND_LINE_H_

// The command line of zolfmt: what to do, with which formatting options, on
// which paths.
//
//   zolfmt [OPTION]... [PATH]...
//
// ParseCommandLine never ends the process: --help, --version and usage
// errors come back as the text to print and the status to end with.
#ifndef ZOL_ZOLFMT_COMMAND_LINE_H_
#define ZOL_ZOLFMT_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "frontend/settings.h"

namespace zol::zolfmt {

struct Command {
  bool Write = false;                  // -w: rewrite the files that differ
  bool List = false;                   // -l: name the files that differ
  bool Diff = false;                   // -d: a unified diff for each file that differs
  frontend::FormatSettings Overrides;  // the formatting options given
  std::string AssumeFileName;          // stands for standard input in the settings search
  bool NoConfig = false;               // ignore the settings files
  unsigned Jobs = 0;                   // threads; 0 when not given
  std::vector<std::string> Paths;      // "-" is standard input; none means "-"
};

// What the command line asks for. When Done is set, the program prints
// Stdout and Stderr and ends with Status instead of running.
struct ParsedCommand {
  Command Run;
  bool Done = false;
  int Status = 0;
  std::string Stdout;
  std::string Stderr;
};

// Exit status of a usage error (and of every other trouble).
inline constexpr int kTroubleStatus = 2;

// How a usage error is written on standard error: "zolfmt: WHAT" and a line
// that points to the help screen.
std::string UsageErrorText(const std::string& what);

// The usage error of an option of the layout that `options` do not choose
// among `overrides` (frontend::OtherLayoutSettingInUse): "-m (--mixed-case)
// is an option of the classic layout; add --style=classic to use it",
// "--indent is an option of the Object Pascal layout; add
// --style=object-pascal to use it"; empty when there is none.
std::string OtherLayoutOptionError(const frontend::FormatSettings& overrides,
                                   const Options& options);

// `args` are the arguments without the program's name.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args);

}  // namespace zol::zolfmt

#endif  // ZOL_ZOLFMT_COMMAND_LINE_H_

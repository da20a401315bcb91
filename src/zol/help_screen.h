// The help screen, shown when the command line holds no argument at all or
// asks for it with --help:
// 19 lines ended by CR LF, with one extra LF before lines 1, 3, 11 and 13.
#ifndef ZOL_ZOL_HELP_SCREEN_H_
#define ZOL_ZOL_HELP_SCREEN_H_

#include <string_view>

namespace zol {

extern const std::string_view kHelpScreen;

// The answer to --version: "zol" and the project version, ended by CR LF
// like every message.
extern const std::string_view kVersionLine;

}  // namespace zol

#endif  // ZOL_ZOL_HELP_SCREEN_H_

// Formatting in a test: one whole run of the engine on bytes in memory, and
// texts of CR LF lines to run it on.
//
// Contract: Formatted runs zol::Format on `input` with `options` and returns
// the output; a run that does not end normally (status 0, no message) is
// reported as a test failure, and the output then is what the run wrote.
// Lines joins `lines` with CR LF after each one.
#ifndef ZOL_TESTS_SUPPORT_FORMATTING_H_
#define ZOL_TESTS_SUPPORT_FORMATTING_H_

#include <string>
#include <string_view>
#include <vector>

#include "zol/zol.h"

namespace zol_test {

std::string Formatted(std::string_view input, const zol::Options& options = {});

std::string Lines(const std::vector<std::string>& lines);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_FORMATTING_H_

// The line-end oracle: what a run with LF line ends must write.
//
// With LF line ends, a run's output is exactly the CR LF output of
// LoneLfsAsCrLf(input), passed through CrLfPairsAsLf:
//
//   Format(input, LF) == CrLfPairsAsLf(Format(LoneLfsAsCrLf(input), CR LF))
//
// LoneLfsAsCrLf turns every LF that does not follow a CR into CR LF;
// CrLfPairsAsLf turns every CR LF pair into LF. Plain functions of their
// argument, independent of the engine's code, with no test framework: the
// fuzz target uses them too.
#ifndef ZOL_TESTS_SUPPORT_LINE_END_ORACLE_H_
#define ZOL_TESTS_SUPPORT_LINE_END_ORACLE_H_

#include <string>
#include <string_view>

namespace zol_test {

std::string LoneLfsAsCrLf(std::string_view text);

std::string CrLfPairsAsLf(std::string_view text);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_LINE_END_ORACLE_H_

// The content oracle: what a run must keep of its input.
//
// Formatting changes only blanks (codes 0 to 32) and the letter case of
// words; the comments that -b and -p drop go, and -s replaces whole words.
// So a run keeps its input's content exactly when
//
//   Content(output) == Content(KeptText(input, options))
//
// Content(text) is `text` without its blanks, letters a to z upper-cased.
// KeptText(input, options) is the input as the options leave it: the
// comments they drop removed, and with -s (a non-empty SubstituteFrom)
// every word equal to SubstituteFrom in any letter case replaced by
// SubstituteToAsWritten, outside comments and string literals. The input is
// read as the formatter reads it: a quote runs to the next quote, "{" to
// the next "}", "(*" to the first ")" right after a "*" other than its own,
// each to the end of the input when it is not closed; a word is a letter or
// "_" and the letters, digits and "_" after it.
//
// Both are plain functions of their arguments, independent of the engine's
// code, and need no test framework: the fuzz target uses them too.
#ifndef ZOL_TESTS_SUPPORT_CONTENT_ORACLE_H_
#define ZOL_TESTS_SUPPORT_CONTENT_ORACLE_H_

#include <string>
#include <string_view>

#include "zol/zol.h"

namespace zol_test {

std::string Content(std::string_view text);

std::string KeptText(std::string_view input, const zol::Options& options);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_CONTENT_ORACLE_H_

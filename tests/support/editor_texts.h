// The texts the real-editor tests of zol-lsp open, and what they must come
// out as: zolfmt's own result for the same file.
//
// Contract: AsciiProgram and Utf8Program are unformatted programs with LF
// line ends; the second has two-, three- and four-byte characters (the last
// two UTF-16 units) before the places where formatting changes it.
// WhatZolfmtWrites writes `text` as the file `name` in `dir` and returns
// what zolfmt makes of it there, with `style` (the default layout when
// empty); a failing zolfmt is a test failure.
// Unindented takes the leading blanks off lines [first, last] (0-based); a
// line with none is a test failure.
#ifndef ZOL_TESTS_SUPPORT_EDITOR_TEXTS_H_
#define ZOL_TESTS_SUPPORT_EDITOR_TEXTS_H_

#include <cstddef>
#include <string>

#include "support/scratch_dir.h"

namespace zol_test {

const std::string& AsciiProgram();
const std::string& Utf8Program();

// `text` with every LF made CR LF.
std::string WithCrLf(const std::string& text);

// `text` with every `old` replaced by `now`.
std::string ReplacedAll(std::string text, const std::string& old, const std::string& now);

std::string WhatZolfmtWrites(const ScratchDir& dir, const std::string& name,
                             const std::string& text, const std::string& style = "");

std::string Unindented(const std::string& text, size_t first, size_t last);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_EDITOR_TEXTS_H_

// TextCase: one row of a table of formatting cases, an input and the output
// it must give, under the options given (the defaults unless set).
//
// Contract: ExpectFormatted formats each case's input with its options (see
// Formatted) and expects its output byte for byte; a failure names the case.
// A case made from an input and an output alone is named by its input.
#ifndef ZOL_TESTS_SUPPORT_TEXT_CASE_H_
#define ZOL_TESTS_SUPPORT_TEXT_CASE_H_

#include <string>
#include <utility>
#include <vector>

#include "zol/zol.h"

namespace zol_test {

struct TextCase {
  TextCase(std::string name, std::string input, std::string output,
           zol::Options options = {})
      : Name(std::move(name)),
        Input(std::move(input)),
        Output(std::move(output)),
        Settings(std::move(options)) {}
  TextCase(std::string input, std::string output)
      : Name(input), Input(std::move(input)), Output(std::move(output)) {}

  std::string Name;
  std::string Input;
  std::string Output;
  zol::Options Settings;
};

void ExpectFormatted(const std::vector<TextCase>& cases);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_TEXT_CASE_H_

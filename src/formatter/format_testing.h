// Helpers shared by the formatter's tests: a text of CR LF lines, and a
// whole run of the engine on bytes in memory.
#ifndef ZOL_FORMATTER_FORMAT_TESTING_H_
#define ZOL_FORMATTER_FORMAT_TESTING_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "zol/zol.h"

namespace zol {

// Joins lines with CR LF after each.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The output of one run on `input`, which must end normally.
inline std::string Formatted(const std::string& input, const Options& options = {}) {
  std::string output;
  Outcome outcome = Format(input, options, &output);
  EXPECT_EQ(outcome.Status, 0) << outcome.Message;
  return output;
}

// Pieces of Turbo Pascal text for generated inputs: keywords that drive the
// nesting, plain words, numbers, operators, literals, both comment kinds,
// blanks, and line ends of every kind (CR LF, lone LF, lone CR, CR CR LF).
inline const std::vector<std::string>& TurboPascalPieces() {
  static const std::vector<std::string> pieces = {
      "begin",  "end",     "if",     "then",      "else",     "case",     "of",
      "record", "repeat",  "until",  "while",     "do",       "for",      "with",
      "var",    "type",    "const",  "procedure", "function", "program",  "x",
      "Count",  "writeln", "_a1",    "12",        "1.5",      "$ff",      ";",
      ";",      ":=",      "+",      "-",         "*",        "/",        "=",
      "<",      ">",       ":",      ",",         ".",        "(",        ")",
      "[",      "]",       "^",      "@",         "'s'",      "'a\r\nb'", "''",
      "{c}",    "{$I x}",  "{a\nb}", "(*c*)",     "(*\r\n*)", "(**)",     " ",
      "  ",     "\t",      "\r\n",   "\r\n",      "\n",       "\n",       "\r",
      "\r\r\n", "\n\r"};
  return pieces;
}

// About `size` bytes of pieces drawn at random, with a blank now and then.
inline std::string RandomText(std::mt19937& rng, size_t size,
                              const std::vector<std::string>& pieces) {
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string text;
  while (text.size() < size) {
    text += pieces[pick(rng)];
    if (rng() % 3 == 0) text += ' ';
  }
  return text;
}

}  // namespace zol

#endif  // ZOL_FORMATTER_FORMAT_TESTING_H_

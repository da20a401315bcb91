/*
 * Builds pseudo-random text out of a weighted list of pieces.
 */
#include "support/random_text.h"

namespace zol_test {

const std::vector<std::string>& TurboPascalPieces() {
  // A piece listed twice is drawn twice as often: here the semicolon, CR LF and the lone LF.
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

std::string RandomText(std::mt19937& rng, size_t size,
                       const std::vector<std::string>& pieces) {
  // `pieces` must not be empty: 0 - 1 wraps to the largest size_t, and the index would run past
  // the end.
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string text;
  // Pieces are added whole, so the text may end past `size`; a size of 0 gives an empty text and
  // leaves `rng` untouched.
  while (text.size() < size) {
    text += pieces[pick(rng)];
    if (rng() % 3 == 0) text += ' ';
  }
  return text;
}

}  // namespace zol_test

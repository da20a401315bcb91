// Generated inputs: Turbo Pascal text drawn at random from pieces, for the
// tests that compare two ways of formatting the same text (the two dialects,
// LF against CR LF, block seams).
//
// Contract: RandomText appends pieces drawn from `pieces` by `rng`, with a
// blank after about one in three, until the text holds at least `size`
// bytes; the same seed gives the same text.
#ifndef ZOL_TESTS_SUPPORT_RANDOM_TEXT_H_
#define ZOL_TESTS_SUPPORT_RANDOM_TEXT_H_

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace zol_test {

// Pieces of Turbo Pascal text: keywords that drive the nesting, plain words,
// numbers, operators, literals, both comment kinds, blanks, and line ends of
// every kind (CR LF, lone LF, lone CR, CR CR LF).
const std::vector<std::string>& TurboPascalPieces();

std::string RandomText(std::mt19937& rng, size_t size,
                       const std::vector<std::string>& pieces);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_RANDOM_TEXT_H_

// The token correspondence between a text and its whole formatted text:
// which stretch of the formatted text each token of the input became.
//
// Both texts are cut by the Object Pascal layout's lexer and walked side by
// side from their starts. A token pairs with the next formatted token when
// the layout could have written one as the other: the same text, a name,
// number or symbol in another letter case, a comment, directive or asm body
// with other line ends, a comment of several lines moved as a whole (its
// later lines with one number of blanks more or fewer at their start); with the classic
// layout also a word substituted by -s. A comment that -b or -p drops pairs with nothing.
// The walk stops at the first token that has no such counterpart, so a token can never be
// paired with a look-alike further on: what lies after that token is unpaired.
//
// Calling rules: `formatted` is the result of formatting all of `input` with
// `options` (any line ends); the pairing reads the options' classic settings
// only with the classic layout.
#ifndef ZOL_ENGINE_TOKEN_PAIRS_H_
#define ZOL_ENGINE_TOKEN_PAIRS_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "zol/zol.h"

namespace zol {

// Input bytes [OldStart, OldEnd) became formatted bytes [NewStart, NewEnd).
struct TokenPair {
  size_t OldStart = 0;
  size_t OldEnd = 0;
  size_t NewStart = 0;
  size_t NewEnd = 0;
};

struct TokenPairing {
  std::vector<TokenPair> Pairs;  // in text order on both sides
  // Every token of both texts is paired or dropped: the ends of the texts
  // correspond too.
  bool Complete = false;
};

TokenPairing PairTokens(std::string_view input, std::string_view formatted,
                        const Options& options);

}  // namespace zol

#endif  // ZOL_ENGINE_TOKEN_PAIRS_H_

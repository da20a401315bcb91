// The layout's lexer: cuts Free Pascal or Delphi source into tokens (token.h).
//
// Every byte of the input belongs to a token's text or to the gap before a
// token or after the last one; the gaps hold only spaces, TABs, CRs and LFs.
// A byte that starts no token is a token of its own (TokenKind::Other). An
// unterminated comment runs to the end of the input; an unterminated string
// ends at the end of its line, a multi-line one at the end of the input. A
// string constant is one token: its touching quoted pieces, #codes and ^
// characters (^M, ^[), and Delphi multi-line strings (LongString). The
// bytes after "asm" up to the start of the line of its "end" (or up to the
// blanks before that end, on one line) are one AsmBody token. Words carry
// their number from words.h in Token::Symbol and the kKeyword flag when
// they are reserved words.
#ifndef ZOL_LAYOUT_LEXER_H_
#define ZOL_LAYOUT_LEXER_H_

#include <string_view>
#include <vector>

#include "layout/token.h"

namespace zol {

// Appends the tokens of `input` (shorter than 4 GiB) to `*tokens`. Returns
// whether a comment that starts a line may mark a region left as written
// (off_regions.h), so that only then does anyone look for one.
//
// With `notes`, also notes where the stages after the structure pass may
// have something to do, so that they look nowhere else: each token with a
// gap of two or more bytes before it inside its line, starting with a
// blank (kept alignment, alignment.h; a token may be noted twice and
// must be checked again), and each { } or (* *) comment (comments of
// several lines, comment_block.h).
struct LexNotes {
  std::vector<uint32_t> Runs;
  std::vector<uint32_t> Comments;
};
bool Lex(std::string_view input, std::vector<Token>* tokens, LexNotes* notes = nullptr);

// True for the bytes a gap may hold.
constexpr bool IsGapByte(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace zol

#endif  // ZOL_LAYOUT_LEXER_H_

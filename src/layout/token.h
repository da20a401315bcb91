// Token: one piece of Object Pascal source, as the layout's lexer cuts it.
//
// A token is a span of the input; the blanks and line breaks before it are
// the span between the end of the token before it and its start (its gap).
// The gaps and the tokens' texts, concatenated in order, give back the input
// exactly. Tokens live in one vector of plain structs; no token owns memory.
#ifndef ZOL_LAYOUT_TOKEN_H_
#define ZOL_LAYOUT_TOKEN_H_

#include <cstdint>

namespace zol {

enum class TokenKind : uint8_t {
  Word,        // a name or a reserved word, also &name
  Number,      // 12, 1.5e-3, $FF, %101, &17
  String,      // 'it''s'#13^J'x': quoted pieces, #codes and ^characters, no blank between
  Comment,     // // ..., { ... }, (* ... *)
  Directive,   // {$...} and (*$...*)
  Symbol,      // operators and punctuation (Sym below)
  AsmBody,     // the bytes between asm and its end, copied as they are
  Other,       // a byte that starts no token (NUL, a control code, ", ?, ...)
  LongString,  // a String that holds a multi-line string, so line breaks
};

// The symbols. Two-character operators are one token, except that ">" is
// always a token of its own: ">=", ">>" and "><" are a ">" followed by a
// token marked kJoined, so that the structure pass can close a generic
// argument list (TList<TList<T>>, TBox<T>=class) or keep the operator whole.
enum Sym : uint8_t {
  kNoSym,
  kLParen,
  kRParen,
  kLBracket,
  kRBracket,
  kComma,
  kSemicolon,
  kColon,
  kDot,
  kDotDot,
  kAssign,
  kPlus,
  kMinus,
  kStar,
  kSlash,
  kEqual,
  kLess,
  kGreater,
  kLessEqual,
  kNotEqual,
  kShiftLeft,
  kPower,
  kPlusAssign,
  kMinusAssign,
  kStarAssign,
  kSlashAssign,
  kAt,
  kCaret,
  kAtAt,
};

// Token::Flags.
inline constexpr uint8_t kLineStart =
    1;                                 // the gap holds a line break, or the first token
inline constexpr uint8_t kJoined = 2;  // the second half of >=, >> or ><
inline constexpr uint8_t kBreakBefore = 4;  // the printer starts a line before it
inline constexpr uint8_t kKeyword = 8;    // a reserved word: its case follows the options
inline constexpr uint8_t kAtMargin = 16;  // a line-start token at column 0 of the input
inline constexpr uint8_t kNoBody = 32;    // a routine heading found to have no body
// Set after the structure pass, for what the author lined up (alignment.h,
// comment_block.h): on a token inside a line, Offset blanks stand before it
// (the run of blanks that aligns it, as written); on a line-start token, its
// line is indented by Offset columns, its level aside (a comment of several
// lines kept where it stands).
inline constexpr uint8_t kKeptBlanks = 64;
// On a line-start token: a token of this line is kept lined up with a token
// of the line above or below (alignment.h); a stage that moves tokens of the
// line would break that.
inline constexpr uint8_t kAlignedLine = 128;

struct Token {
  uint32_t Start;   // offset of the text in the input
  uint32_t Length;  // bytes of text
  TokenKind Kind;
  uint8_t Symbol = kNoSym;  // Sym for symbols; the word number (words.h) for words
  uint8_t Flags = 0;
  uint8_t Role = 0;    // set by the structure pass (spacing_table.h)
  int16_t Level = 0;   // of a line-start token: the level its line stands at
  int16_t Offset = 0;  // of a line-start token: columns beyond its level's indent
                       // (and see kKeptBlanks)
  uint32_t End() const { return Start + Length; }
};

}  // namespace zol

#endif  // ZOL_LAYOUT_TOKEN_H_

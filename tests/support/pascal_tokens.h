// The token oracle: the tokens of Free Pascal and Delphi source, read by a
// tokenizer of its own, so that the Object Pascal layout's promise (it changes
// only the whitespace between tokens and the letter case of reserved words)
// is checked against code written apart from the layout's lexer.
//
// Tokenize(text) splits any bytes into tokens and whitespace without losing a
// byte: every byte other than a blank, tab, CR or LF between tokens belongs
// to exactly one token, and every token's text is a piece of `text`.
//   Word       a letter or "_" and the letters, digits and "_" after it; with
//              a "&" right before it, the "&" is part of it ("&begin");
//              a word "asm" opens an asm block (see AsmBody);
//   Number     digits with an optional fraction ".5" and exponent "e-3",
//              "$" hex digits, "%" binary digits, "&" octal digits;
//   String     one string constant, as the compiler reads it: the pieces
//              that touch, each a quoted piece (from its quote to its closing
//              quote, "''" inside it; an unclosed one ends before the line
//              end), a control code ("#13", "#$0A"), a caret character
//              ("^M", "^[", "^(", "^{": a "^" and the byte after it, where
//              the code before it is no name, ")", "]", "^", "nil" or a
//              generic's closing ">" and, before a letter, no type is
//              expected) or a multi-line piece (three quotes that end their
//              line, up to the same quotes that begin a later line after its
//              blanks, or to the end of the text); 'a'#13^J'b' is one token,
//              so no blank may come between its pieces;
//   Comment    "{ }", "(* *)" (the first "*)" after the opener: "(*)" does
//              not close), "//" to the line end (CR and LF not included);
//              "{" and "(*" not closed run to the end of the text;
//   Directive  "{$ }" and "(*$ *)";
//   Symbol     the operators and punctuation, the longest first:
//              := <= >= <> >< << >> ** += -= *= /= .. (. .) and one byte of
//              + - * / = < > ( ) [ ] . , ; : ^ @ # $ % &;
//   AsmBody    the lines of an asm block between the "asm" line and the line
//              of its closing "end", byte for byte from the first byte after
//              the "asm" line's end (the first one outside a token: CR LF,
//              LF or a lone CR) to the first byte of the "end" line; the rest of those
//              two lines is tokenized as code, and all of it when both are one line. The
//              closing end is the first word "end" (any letter case) after "asm" outside
//              comments and quotes ' and ", with no
//              "@" "." "&" "$" "%" or digit right before it; an asm block that never
//              closes makes the text unclean and its body runs to the end;
//   Stray      any other byte; a run of bytes from 0x80 up is one token, so
//              that a UTF-8 character is never split.
//
// FirstTokenDifference compares the tokens of an input and of its output:
// the same kinds and texts in the same order, where a line end inside a
// token (a CR LF pair, a LF or a lone CR) equals any other (the line ends
// of the output may differ from the input's), and a ">=" that closes a
// generic's brackets before a declaration's "=" may come out as ">" and "="
// ("TBox<T>=class" as "TBox<T> = class"), and a comment of several lines
// may come out moved as a whole: its later lines that hold more than blanks
// with one number of blanks added at their start or taken off (the same
// number for every such line), its first line and its lines of blanks as
// written. Words are compared as the keyword
// case says. With Keep every token is compared byte for byte. With Lower or
// Upper a reserved word ("begin", "string", not "&begin") must come out
// lower-cased or upper-cased, or as written right after a "." or "@"
// ("Font^.generic", "@End") and on an asm block's first and last lines
// ("asm mov eax, @End" is assembler); a directive or section word
// ("override", "private", "read") must come out so or as written, since the
// oracle does not parse and cannot tell where it is an identifier
// (Read(F, X)); every other word comes out as written. In a region the
// layout leaves as written every word comes out as written: from a comment
// alone on its line that says "zolfmt off" (in lower case, "//", "{ }" or
// "(* *)", blanks around and between the words) to one that says "zolfmt
// on", or to the end.
//
// Plain functions with no test framework: the fuzz target uses them too.
#ifndef ZOL_TESTS_SUPPORT_PASCAL_TOKENS_H_
#define ZOL_TESTS_SUPPORT_PASCAL_TOKENS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zol/zol.h"

namespace zol_test {

enum class TokenKind { Word, Number, String, Comment, Directive, Symbol, AsmBody, Stray };

struct PascalToken {
  TokenKind Kind = TokenKind::Stray;
  std::string_view Text;     // a piece of the tokenized text
  size_t Line = 1;           // counted in LFs from 1
  size_t Column = 0;         // bytes after the line's last LF
  bool FirstOnLine = false;  // only blanks, tabs and CRs before it on its line
  bool InAsm = false;        // on an asm block's first or last line, before its end
  bool AsWritten = false;    // in a region the layout leaves as written (below)
};

struct PascalTokens {
  std::vector<PascalToken> List;
  // Nothing runs unclosed to the end of the text or of its line: no string,
  // comment, directive or asm block.
  bool Clean = true;
};

PascalTokens Tokenize(std::string_view text);

// Whether `word` is one of the reserved words or directive and section words
// whose letter case the Object Pascal layout sets, in any letter case.
bool IsLayoutKeyword(std::string_view word);

// The first difference between the tokens of `input` and of `output`, as a
// line that names the tokens and their lines; empty when there is none. With
// `matches`, (*matches)[k] is the output token that input token k came out
// as, for the tokens before the difference.
std::string FirstTokenDifference(const PascalTokens& input, const PascalTokens& output,
                                 zol::KeywordCase keywords,
                                 std::vector<size_t>* matches = nullptr);

// The same for two texts.
std::string FirstTokenDifference(std::string_view input, std::string_view output,
                                 zol::KeywordCase keywords);

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_PASCAL_TOKENS_H_

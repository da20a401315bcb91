#include "formatter/free_pascal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/formatting.h"
#include "support/random_text.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::Formatted;
using zol_test::Lines;
using zol_test::RandomText;
using zol_test::TurboPascalPieces;

// Takes the options by value and changes the dialect alone, so a caller can compare both dialects
// under otherwise equal options.
Options FreePascal(Options options = {}) {
  options.Dialect = PascalDialect::FreePascal;
  return options;
}

struct DialectCase {
  const char* Name;
  std::string Input;
  std::string Output;
};

// Formats `input` after a brace comment line long enough that the seam of
// two input blocks falls on each byte of `input` in turn; the comment line
// comes out unchanged, so the rest must come out as on its own.
void ExpectAtEverySeam(const std::string& input, const std::string& output,
                       const Options& options) {
  // The pad is 1 + (kBlockSize - 4 - at) + 3 = kBlockSize - at bytes long, so input[at] is the
  // first byte of the second block. At 0 the whole input lies behind the seam; at input.size() it
  // ends exactly on it. An input longer than kBlockSize - 4 would make the unsigned count wrap.
  for (size_t at = 0; at <= input.size(); ++at) {
    std::string pad(1, '{');
    pad.append(kBlockSize - 4 - at, 'c');
    pad += "}\r\n";
    const std::string got = Formatted(pad + input, options);
    // Must come before the next check: if the output is shorter than the pad, this assertion
    // leaves the function before substr could throw.
    ASSERT_EQ(got.substr(0, pad.size()), pad);
    ASSERT_EQ(got.substr(pad.size()), output) << "seam at byte " << at;
  }
}

// A failed assertion at a seam leaves only ExpectAtEverySeam, so the remaining cases still run.
void ExpectCases(const std::vector<DialectCase>& cases, const Options& options) {
  for (const DialectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Formatted(c.Input, options), c.Output);
    ExpectAtEverySeam(c.Input, c.Output, options);
  }
}

TEST(FreePascal, LineCommentsAreCommentsToTheEndOfTheLine) {
  ExpectCases(
      {
          {"words inside are not seen",
           Lines({"begin // if then begin end", "x;", "end."}),
           Lines({"BEGIN // if then begin end", "  x;", "END."})},
          {"stays after the blanks of a statement", Lines({"x := 1;  // one", "y;"}),
           Lines({"x := 1;  // one", "y;"})},
          {"after a word, like a brace comment", "x// c\r\ny;\r\n", "x// c\r\ny;\r\n"},
          {"a lone LF ends it", "a;// c\nb;\n", "a;// c\r\n\nb;\r\n\n"},
          {"a slash alone", "a:=b/c;\r\nd:=e /f;\r\n", "a := b / c;\r\nd := e / f;\r\n"},
          {"at the end of the input", "x //", "x //"},
          {"a slash at the end", "x /", "x /"},
      },
      FreePascal());
  // With both comment kinds dropped, braces and (* *) inside a line comment are still its text and
  // stay, while the line that held only {z} comes out empty.
  Options drop = FreePascal();
  drop.EmitBraceComments = false;
  drop.EmitParenComments = false;
  EXPECT_EQ(Formatted("x; // kept {x} (*y*)\r\n{z}\r\n", drop),
            "x; // kept {x} (*y*)\r\n\r\n");
  // Turbo Pascal has no such comment.
  EXPECT_EQ(Formatted("x; // if\r\n"), "x;\r\n / / IF\r\n");
}

TEST(FreePascal, OperatorsStayWhole) {
  ExpectCases(
      {
          {"assignments", "x+=1;y-=2;z*=3;w/=4;\r\n",
           "x += 1;\r\ny -= 2;\r\nz *= 3;\r\nw /= 4;\r\n"},
          {"power and sets", "a:=b**2><c;\r\n", "a := b ** 2 >< c;\r\n"},
          {"shifts", "a:=b<<2>>c;\r\n", "a := b << 2 >> c;\r\n"},
          {"others unchanged", "if a<=b then x:=-1;\r\n",
           "IF a <= b THEN\r\n   x := - 1;\r\n"},
      },
      FreePascal());
  // Turbo Pascal has no such operator, so the two characters are spaced apart.
  EXPECT_EQ(Formatted("x+=1;\r\n"), "x + = 1;\r\n");
}

// In the glued words, the character before each END (a dot, $, %, 0 or x) makes it part of a
// longer token; only ENd after a blank closes the block, and it is written as a keyword again. In
// the routine body, the blanks before the closing END are dropped, since the main loop indents it.
TEST(FreePascal, AsmBlocksPassUnchanged) {
  ExpectCases(
      {
          {"routine body",
           Lines({"procedure p; assembler;", "asm", "  movl %eax,%ebx   // end",
                  "  jmp @End", "@End:", "    {end} (*end*) 'end' \"end\"", "   end;"}),
           Lines({"PROCEDURE p;", "  assembler;", "asm", "  movl %eax,%ebx   // end",
                  "  jmp @End", "@End:", "    {end} (*end*) 'end' \"end\"", "END;"})},
          {"governed by THEN",
           Lines({"begin", "if a then asm nop end", "else b;", "end."}),
           Lines({"BEGIN", "  IF a THEN", "     asm nop END", "  ELSE", "     b;",
                  "END."})},
          {"END in any case, words glued to it", "asm x.end $end%end0end xend ENd;\r\n",
           "asm x.end $end%end0end xend END;\r\n"},
      },
      FreePascal());
  // Turbo Pascal formats it as code.
  EXPECT_EQ(Formatted("asm movl end;\r\n"), "asm movl END;\r\n");
}

// After & a word gets number 0, so begin, of and end open and close nothing. The word foo has no
// number to begin with and follows the usual spelling rule: Foo takes the spelling seen first.
TEST(FreePascal, WordAfterAmpersandIsAPlainIdentifier) {
  ExpectCases(
      {
          {"no nesting", Lines({"begin", "x := &begin + &of;", "&end;", "end."}),
           Lines({"BEGIN", "  x := &begin + &of;", "  &end;", "END."})},
          {"others as usual", "&foo := Foo;\r\n", "&foo := foo;\r\n"},
      },
      FreePascal());
}

// XCreateWindow is first written as xcreatewindow, the spelling from the VAR line, and EXTERNAL
// then restores it in the buffer. The word cdecl does not decide the heading, so sin is still
// restored after it. In the last case BEGIN decides the heading without a directive, and the name
// stays Foo.
TEST(FreePascal, LinkNamesKeepTheirSpelling) {
  ExpectCases(
      {
          {"external routine",
           Lines({"var xcreatewindow: integer;",
                  "function XCreateWindow: integer; external;",
                  "function sin(x: double): double; cdecl; external;"}),
           Lines({"VAR xcreatewindow : INTEGER;", "FUNCTION XCreateWindow : INTEGER;",
                  "EXTERNAL;", "FUNCTION sin (x : DOUBLE) : DOUBLE;", "cdecl;",
                  "EXTERNAL;"})},
          {"public and export",
           Lines({"Foo;", "procedure foo(var a); public;", "procedure FOO; export;"}),
           Lines({"Foo;", "PROCEDURE foo (VAR a);", "  public;", "PROCEDURE FOO;",
                  "  export;"})},
          {"exports clause", Lines({"exp; Foo;", "exports exp, foo name 'x';", "exp;"}),
           Lines({"EXP;", "Foo;", "exports exp, foo name 'x';", "EXP;"})},
          {"other headings", Lines({"Foo;", "procedure foo; begin end;"}),
           Lines({"Foo;", "PROCEDURE Foo;", "BEGIN", "END;"})},
      },
      FreePascal());
}

// The sign of an exponent stays with a lone E right after a digit, in both
// dialects; any other "-" after a word is spaced as a subtraction.
TEST(Dialects, SignedExponentStaysWhole) {
  // In x1e-3 the e belongs to an identifier, so the minus is a subtraction although a digit
  // precedes the e.
  const std::vector<DialectCase> cases = {
      {"real numbers", "x:=1.5E-3+2e+10;\r\n", "x := 1.5E-3 + 2E+10;\r\n"},
      {"identifiers", "x:=size-3+x1e-3;\r\n", "x := size - 3 + x1e - 3;\r\n"},
      {"hexadecimal", "x:=$1e-5;\r\n", "x := $1e-5;\r\n"},
      {"no digit after the sign", "x:=1e-a;\r\n", "x := 1e - a;\r\n"},
      {"no digit before", "x:=(e-1);\r\n", "x := (e - 1);\r\n"},
  };
  ExpectCases(cases, {});
  ExpectCases(cases, FreePascal());
}

// Pieces of Turbo Pascal text that form none of the Free Pascal constructs:
// a blank follows each piece that ends in a character that begins one of
// the operators.
std::vector<std::string> PiecesWithoutFreePascal() {
  std::vector<std::string> pieces;
  for (const std::string& piece : TurboPascalPieces()) {
    // Without the blank, a piece ending in + followed by one starting with = would give +=, one
    // operator in Free Pascal and two in Turbo Pascal; two slashes would start a comment. The
    // pieces must not be empty, as back() needs a character.
    const char last = piece.back();
    const bool opens = last == '+' || last == '-' || last == '*' || last == '/' ||
                       last == '<' || last == '>';
    pieces.push_back(opens ? piece + " " : piece);
  }
  // These are added after the loop, so the comparison operators carry their own blank. The lone e
  // can land right after a digit and so reach the exponent rule.
  for (const char* more : {"<> ", "<= ", ">= ", "1e-5", "2E+3", "e"}) {
    pieces.push_back(more);
  }
  return pieces;
}

Options Replacing(const std::string& from, const std::string& to) {
  Options options;
  options.SubstituteFrom = from;
  options.SubstituteToAsWritten = to;
  return options;
}

// Where none of the Free Pascal constructs occurs, both dialects give the
// same bytes, under every option.
TEST(Dialects, IdenticalWithoutFreePascalConstructs) {
  std::mt19937 rng(1515);
  const std::vector<std::string> pieces = PiecesWithoutFreePascal();
  Options drop;
  drop.EmitBraceComments = false;
  drop.EmitParenComments = false;
  Options mixed;
  mixed.UpperCaseKeywords = false;
  mixed.SubstituteFrom = "x";
  mixed.SubstituteToAsWritten = "Count";
  Options lf;
  lf.LineEnds = LineEndStyle::Lf;
  // Replacements that begin with no letter, spaced by each dialect's rule:
  // a blank follows every piece that could end a Free Pascal operator with
  // their first character.
  const Options option_sets[] = {
      {}, drop, mixed, lf, Replacing("x", "=x"), Replacing("Count", "-(c")};
  for (int round = 0; round < 48; ++round) {
    const size_t size = round < 36 ? 1 + rng() % 2000 : 70000 + rng() % 100000;
    const std::string input = RandomText(rng, size, pieces);
    const Options& options = option_sets[round % 6];
    ASSERT_TRUE(Formatted(input, FreePascal(options)) == Formatted(input, options))
        << "round " << round;
  }
}

}  // namespace
}  // namespace zol

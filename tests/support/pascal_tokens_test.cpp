/*
 * Checks the Pascal token oracle against expectations written out by hand. The cutting half feeds
 * short sources to Tokenize and compares the flattened result of Pieces, or reads Clean and the
 * position fields directly. The comparing half hands FirstTokenDifference an input and an output
 * as a layout might leave it; an empty result means the pair counts as the same, and other text
 * names the first mismatch. The tests share no state and need no order, and the tables print their
 * source on failure, so a broken case can be found without a debugger.
 */
#include "support/pascal_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "zol/zol.h"

namespace zol_test {
namespace {

// The tokens of `text` as "kind:text" pieces.
std::vector<std::string> Pieces(std::string_view text) {
  // Indexed by the numeric value of TokenKind, so the order here must follow the enum: Word gives
  // "w", Comment "/", Directive "$", Stray "?". A kind added in the middle of the enum would shift
  // the later labels, and one added at the end without a label would read past the array.
  static const char* const kNames[] = {"w", "n", "s", "/", "$", "o", "asm", "?"};
  std::vector<std::string> pieces;
  // The loop binds to a member of the temporary that Tokenize returns, which keeps the whole
  // temporary alive until the loop ends. A getter returning a reference in place of List would not
  // give that guarantee before C++23.
  for (const PascalToken& token : Tokenize(text).List) {
    // Text is only a view into the source, so it is copied here and the pieces do not depend on
    // the source's lifetime.
    pieces.push_back(std::string(kNames[static_cast<int>(token.Kind)]) + ":" +
                     std::string(token.Text));
  }
  return pieces;
}

using Cut = std::vector<std::string>;

TEST(PascalTokens, CutsEachKindOfToken) {
  // Several cases sit on the edge of a rule. In "1..10" the first dot has no digit after it, so
  // the number stops at 1 and ".." is a symbol; "2e" has no exponent digits, so "e" becomes a
  // word. "{ $no}" is a plain comment because a blank parts the brace from the "$", and "#" and
  // "$" with no code after them are symbols.
  struct Case {
    std::string_view text;
    Cut tokens;
  } cases[] = {
      {"x:=&begin+_a1", {"w:x", "o::=", "w:&begin", "o:+", "w:_a1"}},
      {"1..10 1.5e-3 $FF %101 &17 2e",
       {"n:1", "o:..", "n:10", "n:1.5e-3", "n:$FF", "n:%101", "n:&17", "n:2", "w:e"}},
      {"'it''s'#13#$0A'b' #10", {"s:'it''s'#13#$0A'b'", "s:#10"}},
      {"{a}(*b*)(*)c*)//d\r\ne", {"/:{a}", "/:(*b*)", "/:(*)c*)", "/://d", "w:e"}},
      {"{$H+}(*$I x*){ $no}", {"$:{$H+}", "$:(*$I x*)", "/:{ $no}"}},
      {"a<>b><c<<d**e+=f(.g.)",
       {"w:a", "o:<>", "w:b", "o:><", "w:c", "o:<<", "w:d", "o:**", "w:e", "o:+=", "w:f",
        "o:(.", "w:g", "o:.)"}},
      {"P^.N@x#$!\xc3\xa9\xc3\xa9`",
       {"w:P", "o:^", "o:.", "w:N", "o:@", "w:x", "o:#", "o:$", "?:!",
        "?:\xc3\xa9\xc3\xa9", "?:`"}},
  };
  // Whole lists are compared, so a lost or extra token fails a case as surely as a wrong one.
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text), c.tokens) << c.text;
}

// A string constant is one token, its pieces touching: quoted pieces,
// control codes, caret characters and multi-line pieces. A "^" is the
// pointer operator after a name, ")", "]", "^", "nil" or a generic's ">",
// and before a letter where a type is expected.
TEST(PascalTokens, AStringConstantIsOneToken) {
  // The same "^T" is cut in two ways by what precedes it: after "type P=" it is a pointer operator
  // and a word, after "const C=" one string. "of" likewise leads to a string in a case statement
  // and to a pointer after "array". In the last case the three quotes do not end their line, so
  // they read as an opening quote and a doubled one, and the string stops before the line end.
  struct Case {
    std::string_view text;
    Cut tokens;
  } cases[] = {
      {"'Error'^m'Range' ^M", {"s:'Error'^m'Range'", "s:^M"}},
      {"E=^[;P:=^(;B:=^{;Z:=^@",
       {"w:E", "o:=", "s:^[", "o:;", "w:P", "o::=", "s:^(", "o:;", "w:B", "o::=", "s:^{",
        "o:;", "w:Z", "o::=", "s:^@"}},
      {"P^[1] F(x)^ A[1]^ P^^ nil^",
       {"w:P", "o:^", "o:[", "n:1", "o:]", "w:F", "o:(", "w:x", "o:)",   "o:^",
        "w:A", "o:[", "n:1", "o:]", "o:^", "w:P", "o:^", "o:^", "w:nil", "o:^"}},
      {"type P=^T;Q=^TNode;R:^S",
       {"w:type", "w:P", "o:=", "o:^", "w:T", "o:;", "w:Q", "o:=", "o:^", "w:TNode",
        "o:;", "w:R", "o::", "o:^", "w:S"}},
      {"const C=^T;", {"w:const", "w:C", "o:=", "s:^T", "o:;"}},
      {"case c of ^M:x;end;a:array of ^T",
       {"w:case", "w:c", "w:of", "s:^M", "o::", "w:x", "o:;", "w:end", "o:;", "w:a",
        "o::", "w:array", "w:of", "o:^", "w:T"}},
      {"TList<^T>.Create>^M",
       {"w:TList", "o:<", "o:^", "w:T", "o:>", "o:.", "w:Create", "o:>", "s:^M"}},
      {"S:='''\n  a '' ''' b\n  ''';x",
       {"w:S", "o::=", "s:'''\n  a '' ''' b\n  '''", "o:;", "w:x"}},
      {"S:='''x\ny'", {"w:S", "o::=", "s:'''x", "w:y", "s:'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text), c.tokens) << c.text;
  // A blank between touching pieces cuts one constant into two tokens, so a layout that spaces
  // them must be reported.
  EXPECT_NE(FirstTokenDifference("x:='a'^M'b'", "x := 'a'^M 'b'", zol::KeywordCase::Keep),
            "");
  EXPECT_NE(
      FirstTokenDifference("x:='a'#13'b'", "x := 'a' #13'b'", zol::KeywordCase::Keep),
      "");
  // Here only the closing quotes lose their indent. A multi-line string gets no allowance for
  // moving its lines, unlike a comment.
  EXPECT_NE(FirstTokenDifference("S:='''\n  a\n  ''';", "S := '''\n  a\n''';",
                                 zol::KeywordCase::Keep),
            "");
}

// The lines between the asm line and the line of its end are one token, byte
// for byte; the code before and after them on those two lines is tokens.
TEST(PascalTokens, AnAsmBlockKeepsItsLinesAsOneToken) {
  // Four decoys come before the real end: one in a comment, one in quotes, one after "@" and one
  // after ".". The body keeps the trailing blanks of the mov line and stops at the start of the
  // last line, whose indent is ordinary whitespace.
  EXPECT_EQ(Pieces("asm // x\n  mov eax, 1  \n  {end} 'end' @end: x.end\n  end;"),
            (Cut{"w:asm", "/:// x", "asm:  mov eax, 1  \n  {end} 'end' @end: x.end\n",
                 "w:end", "o:;"}));
  // With both words on one line there is no body token, and "nop" is cut as code.
  EXPECT_EQ(Pieces("asm nop End;"), (Cut{"w:asm", "w:nop", "w:End", "o:;"}));
  EXPECT_EQ(Pieces("asm\r\n nop\r\n nop end"),
            (Cut{"w:asm", "asm: nop\r\n", "w:nop", "w:end"}));
  EXPECT_EQ(Pieces("asm\r nop\rend"), (Cut{"w:asm", "asm: nop\r", "w:end"}));
  EXPECT_EQ(Pieces("&asm x end"), (Cut{"w:&asm", "w:x", "w:end"}));
}

TEST(PascalTokens, WhatRunsUnclosedMakesTheTextUnclean) {
  // The last text has only two quotes on its second line, which do not close a multi-line string
  // opened by three.
  for (std::string_view text : {"{a", "(*a*", "(*$a", "'a\nb'", "asm\nnop", "'''\n''x"}) {
    EXPECT_FALSE(Tokenize(text).Clean) << text;
  }
  // The unclosed string ends before the line end, so the quote on the next line opens a second
  // string instead of closing the first.
  EXPECT_EQ(Pieces("'a\n'b"), (Cut{"s:'a", "s:'b"}));
  EXPECT_EQ(Pieces("{ a\n b"), (Cut{"/:{ a\n b"}));
  EXPECT_EQ(Pieces("x:='''\n a;\n ''b"), (Cut{"w:x", "o::=", "s:'''\n a;\n ''b"}));
  EXPECT_EQ(Pieces("asm\n a\n b;"), (Cut{"w:asm", "asm: a\n b;"}));
  EXPECT_TRUE(Tokenize("{a}'b'(*c*)asm\nx\nend").Clean);
}

TEST(PascalTokens, TokensKnowTheirLinesAndColumns) {
  const PascalTokens tokens = Tokenize("a {x\ny} b\r\n  c");
  // An ASSERT, since the lines below index up to List[3] and must not run on a shorter list.
  ASSERT_EQ(tokens.List.size(), 4u);
  EXPECT_EQ(tokens.List[1].Line, 1u);
  EXPECT_EQ(tokens.List[2].Line, 2u);
  // The second line is "y} b", so "b" has three bytes before it. It is not first on its line,
  // although the comment there began on the line above.
  EXPECT_EQ(tokens.List[2].Column, 3u);
  EXPECT_FALSE(tokens.List[2].FirstOnLine);
  EXPECT_EQ(tokens.List[3].Line, 3u);
  EXPECT_EQ(tokens.List[3].Column, 2u);
  EXPECT_TRUE(tokens.List[3].FirstOnLine);
  EXPECT_TRUE(tokens.List[0].FirstOnLine);
}

TEST(PascalTokens, WhitespaceAndLineEndsBetweenTokensMayChange) {
  EXPECT_EQ(FirstTokenDifference("a:=b ;\r\n{x\r\ny\rz\n}",
                                 "a := b;\n\n  {x\ny\r\nz\r\n}", zol::KeywordCase::Keep),
            "");
}

// A generic's closing bracket before a declaration's "=" is one ">=" token
// as written and two as spaced; a comparison ">=" may not be split.
TEST(PascalTokens, AGenericsClosingBracketMayLeaveTheEquals) {
  using zol::KeywordCase;
  EXPECT_EQ(FirstTokenDifference("TBox<T>=class", "TBox<T> = class", KeywordCase::Keep),
            "");
  // By the header's symbol list, ">>=" is cut as ">>" and "=", which is also what the spaced form
  // gives, so this pair matches without any split.
  EXPECT_EQ(FirstTokenDifference("TMap<K,TList<V>>=class", "TMap<K, TList<V>> = class",
                                 KeywordCase::Keep),
            "");
  EXPECT_EQ(FirstTokenDifference("TA<B.C>=record", "TA<B.C> = record", KeywordCase::Keep),
            "");
  EXPECT_EQ(FirstTokenDifference("TA<T:class;U>=class", "TA<T: class; U> = class",
                                 KeywordCase::Keep),
            "");
  std::vector<size_t> matches;
  EXPECT_EQ(FirstTokenDifference(Tokenize("T<A>=B;"), Tokenize("T<A> = B;"),
                                 KeywordCase::Keep, &matches),
            "");
  // The input's ">=" is token 3 and comes out as tokens 3 and 4. It is matched to the ">" at 3,
  // and the "=" at 4 appears nowhere in the list, so "B" goes from 4 to 5 and ";" from 5 to 6.
  EXPECT_EQ(matches, (std::vector<size_t>{0, 1, 2, 3, 5, 6}));
  // The "<" belongs to an earlier statement and must not be taken for the bracket that this ">="
  // closes.
  EXPECT_NE(FirstTokenDifference("if a<b then x; if c>=d then",
                                 "if a<b then x; if c> =d then", KeywordCase::Keep),
            "");
  EXPECT_NE(FirstTokenDifference("if a>=b then", "if a > = b then", KeywordCase::Keep),
            "");
  EXPECT_NE(FirstTokenDifference("x:=f(a)>=b", "x:=f(a)> =b", KeywordCase::Keep), "");
}

// A comment's later lines may move by one number of columns, blanks only;
// a line of blanks alone, the first line and the text stay as written.
TEST(PascalTokens, ACommentOfSeveralLinesMayMoveAsAWhole) {
  // The shift is measured on each later line that holds text: going from 4 blanks to 2 on every
  // such line passes, while 4 to 2 on one and 2 to 1 on another does not. In the tab case the two
  // blanks go in front of the tab, which stays.
  struct Case {
    std::string_view input, output;
    bool same;
  } cases[] = {
      {"{ a\n    b\n    c }", "{ a\n      b\n      c }", true},
      {"{ a\n    b\n\n  c }", "{ a\n  b\n\n c }",
       false},  // 2 off one line, 1 off another
      {"{ a\n    b\n  \n  c }", "{ a\n  b\n  \n c }", false},
      {"(* a\r\n    b *)", "(* a\n  b *)", true},
      {"{ a\n    b\n   \n    c }", "{ a\n  b\n   \n  c }", true},
      {"{ a\n    b\n   \n    c }", "{ a\n  b\n\n  c }",
       false},                                     // a line of blanks changed
      {"{ a\n  b }", "{  a\n  b }", false},        // the first line
      {"{ a\n  b c }", "{ a\n    b  c }", false},  // blanks inside a line
      {"{ a\n\tb }", "{ a\n  \tb }", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstTokenDifference(c.input, c.output, zol::KeywordCase::Keep).empty(),
              c.same)
        << c.input << " -> " << c.output;
  }
}

// Every change of a token's text, a joined or split token, a lost or added
// one is found, and named with its line.
TEST(PascalTokens, FindsEveryOtherChange) {
  // Messages are matched in full, so rewording one breaks these cases. Tokens are numbered from 1,
  // unlike the indexes in matches.
  struct Case {
    std::string_view input, output, difference;
  } cases[] = {
      {"a<>b", "a< >b",
       "token 2: the input's symbol '<>' on line 1 came out as symbol '<' on line 1"},
      {"a < > b", "a <> b",
       "token 2: the input's symbol '<' on line 1 came out as symbol '<>' on line 1"},
      {"x\n'a b'", "x\n'a  b'",
       "token 2: the input's string ''a b'' on line 2 came out as string ''a  b'' on "
       "line 2"},
      {"{a  b}", "{a b}",
       "token 1: the input's comment '{a  b}' on line 1 came out as comment '{a b}' on "
       "line 1"},
      {"Foo", "foo",
       "token 1: the input's word 'Foo' on line 1 came out as word 'foo' on line 1"},
      {"a;", "a", "token 2: the input's symbol ';' on line 1 is missing from the output"},
      {"a", "a;", "token 2: the output adds symbol ';' on line 1"},
      {"asm\n mov\nend", "asm\nmov\nend",
       "token 2: the input's asm body ' mov\n' on line 2 came out as asm body 'mov\n' on "
       "line 2"},
  };
  // Lower is in force, yet "Foo" must still keep its capital, because it is no layout keyword.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstTokenDifference(c.input, c.output, zol::KeywordCase::Lower),
              c.difference)
        << c.input;
  }
}

// Reserved words take the keyword case; directive and section words take it
// or stay as written; &words and other words stay as written; Keep keeps all.
TEST(PascalTokens, ComparesWordsAsTheKeywordCaseSays) {
  using zol::KeywordCase;
  // A comment between the "." and the word, as in "F.{x}Type", does not end the freedom to stay as
  // written. In the asm case "@End" and "@Begin" keep their case while the block's own "asm" and
  // "end" are upper-cased.
  struct Case {
    std::string_view input, output;
    KeywordCase keywords;
    bool same;
  } cases[] = {
      {"BEGIN String", "begin string", KeywordCase::Lower, true},
      {"Begin", "Begin", KeywordCase::Lower, false},
      {"begin", "BEGIN", KeywordCase::Upper, true},
      {"begin", "Begin", KeywordCase::Upper, false},
      {"Override Read", "override Read", KeywordCase::Lower, true},
      {"read", "READ", KeywordCase::Upper, true},
      {"read", "Read", KeywordCase::Upper, false},
      {"&Begin Self WriteLn", "&begin self WRITELN", KeywordCase::Lower, false},
      {"WriteLn", "writeln", KeywordCase::Lower, false},
      {"F^.generic.Type", "F^.generic.TYPE", KeywordCase::Upper, true},
      {"F^.Type", "F^.Tipe", KeywordCase::Upper, false},
      {"p := @@Procedure", "p := @@Procedure", KeywordCase::Lower, true},
      {"F.{x}Type", "F.{x}Type", KeywordCase::Upper, true},
      {"asm jmp @End\n nop\n @Begin: end", "ASM jmp @End\n nop\n @Begin: END",
       KeywordCase::Upper, true},
      {"Begin Override", "Begin Override", KeywordCase::Keep, true},
      {"Begin", "begin", KeywordCase::Keep, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstTokenDifference(c.input, c.output, c.keywords).empty(), c.same)
        << c.input << " -> " << c.output;
  }
  // In a region left as written words keep their spelling, and must.
  EXPECT_TRUE(FirstTokenDifference("BEGIN\n// zolfmt off\nBEGIN\n// zolfmt on\nBEGIN",
                                   "begin\n// zolfmt off\nBEGIN\n// zolfmt on\nbegin",
                                   KeywordCase::Lower)
                  .empty());
  // No "zolfmt on" follows, so the region runs to the end and a lower-cased BEGIN is a difference.
  EXPECT_FALSE(FirstTokenDifference("// zolfmt off\nBEGIN", "// zolfmt off\nbegin",
                                    KeywordCase::Lower)
                   .empty());
  // Code stands before the comment on its line, so no region opens and the keyword case applies as
  // usual.
  EXPECT_TRUE(FirstTokenDifference("x // zolfmt off\nBEGIN", "x // zolfmt off\nbegin",
                                   KeywordCase::Lower)
                  .empty());
  EXPECT_TRUE(IsLayoutKeyword("Implementation"));
  EXPECT_TRUE(IsLayoutKeyword("WRITEONLY"));
  EXPECT_FALSE(IsLayoutKeyword("WriteLn"));
}

}  // namespace
}  // namespace zol_test

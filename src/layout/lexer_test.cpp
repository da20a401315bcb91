/*
 * Runs the lexer on short sources, many of them malformed, and checks the tokens in three ways.
 * One test rebuilds each input from its tokens and the gaps between them, so no byte may be lost,
 * doubled or moved. Another compares exact token texts and kinds, and two more look at flags and
 * word numbers. The last test skips the lexer and calls the word lookup directly. Tokens carry
 * only a start and a length, so each check also needs the input they were cut from.
 */
#include "layout/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "layout/words.h"

namespace zol {
namespace {

std::vector<Token> Lexed(std::string_view input) {
  std::vector<Token> tokens;
  Lex(input, &tokens);
  return tokens;
}

// The texts of the tokens, each with its kind's first letter before it
// (W N S C D Y A O L: word, number, string, comment, directive, symbol, asm,
// other, long string).
std::vector<std::string> Pieces(std::string_view input) {
  std::vector<std::string> pieces;
  for (const Token& t : Lexed(input)) {
    const char kinds[] = "WNSCDYAOL";
    // The kind's numeric value is the index into kinds, so the letters must stay in the order of
    // the TokenKind enumerators. A new or moved kind needs the same change here.
    std::string piece(1, kinds[static_cast<int>(t.Kind)]);
    piece.append(input.substr(t.Start, t.Length));
    pieces.push_back(piece);
  }
  return pieces;
}

TEST(LayoutLexer, GapsAndTokensGiveBackTheInput) {
  // The entry with embedded NULs passes its length, 4; built from the bare literal it would stop
  // at the first NUL and hold just "a".
  const std::string inputs[] = {
      "",
      "begin end.",
      "{ unterminated comment",
      "(* unterminated",
      "x := 'unterminated string\r\ny := 1;",
      "(* nested { braces } inside *) a",
      "{ (* parens inside braces *) } b",
      "a // comment at the end without a line break",
      std::string("a\0b\0", 4),
      "a\rb\r\rc",
      "\xe4\xf6\xfc := '\xff';\x80\x81",
      "x:=#13#10'a'#$0D''''#",
      "asm\n  mov eax, 1 { end } // end\n  @end: 'end'\nend;",
      "asm mov eax, ebx end",
      "asm",
      "a>=b>>c><d>\t\n",
      "$ % & ? \" ` ~ \\ | !",
      "1.5e-3 1..10 $FF %101 &17 &begin 2e 1.",
      "  \t\r\n  ",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    std::string joined;
    uint32_t end = 0;
    for (const Token& t : Lexed(input)) {
      // Fatal on purpose: if a token began before the previous one ended, the unsigned t.Start -
      // end below would wrap to a huge count.
      ASSERT_GE(t.Start, end);
      for (uint32_t at = end; at < t.Start; ++at) EXPECT_TRUE(IsGapByte(input[at]));
      joined.append(input, end, t.Start - end);
      joined.append(input, t.Start, t.Length);
      // An empty token would leave the rebuilt text unchanged, so the final comparison could not
      // notice it.
      EXPECT_GT(t.Length, 0u);
      end = t.End();
    }
    joined.append(input, end, std::string::npos);
    EXPECT_EQ(joined, input);
  }
}

TEST(LayoutLexer, CutsTrickyTokens) {
  struct Case {
    std::string_view Input;
    std::vector<std::string> Pieces;
  };
  // Several rows show that context decides the cut. In "type P=^T" the ^ is a symbol before the
  // word T, while in "const C=^T" the two form one string token. "1..10" gives 1, .. and 10, as
  // the number stops before the two dots.
  const Case cases[] = {
      {"(* a { b } c *)d", {"C(* a { b } c *)", "Wd"}},
      {"{$IFDEF X}(*$H+*)", {"D{$IFDEF X}", "D(*$H+*)"}},
      {"a//x\nb", {"Wa", "C//x", "Wb"}},
      {"'it''s'#13#10'x' 'y'", {"S'it''s'#13#10'x'", "S'y'"}},
      {"'open\nx", {"S'open", "Wx"}},
      {"1..10 1.5e-3 2e+ $1F %10 &17",
       {"N1", "Y..", "N10", "N1.5e-3", "N2", "We", "Y+", "N$1F", "N%10", "N&17"}},
      {"&begin &x1", {"W&begin", "W&x1"}},
      {"a:=b+=c-=d*=e/=f**g<<h<>i<=j",
       {"Wa", "Y:=", "Wb", "Y+=", "Wc", "Y-=", "Wd", "Y*=", "We", "Y/=", "Wf", "Y**",
        "Wg", "Y<<", "Wh", "Y<>", "Wi", "Y<=", "Wj"}},
      {"a>=b>>c><d", {"Wa", "Y>", "Y=", "Wb", "Y>", "Y>", "Wc", "Y>", "Y<", "Wd"}},
      {"@a @@b ^c", {"Y@", "Wa", "Y@@", "Wb", "Y^", "Wc"}},
      {std::string_view("a\0\x1a", 3), {"Wa", std::string("O\0", 2), "O\x1a"}},
      {"asm\n mov ax, 1 ; nop\nend;", {"Wasm", "A\n mov ax, 1 ; nop", "Wend", "Y;"}},
      {"asm { end } nop\nEND", {"Wasm", "A { end } nop", "WEND"}},
      {"asm nop end;", {"Wasm", "A nop ", "Wend", "Y;"}},
      {"asm\n  lea eax, [@end]\n  end", {"Wasm", "A\n  lea eax, [@end]", "Wend"}},
      {"E=^[;B:=^{x};", {"WE", "Y=", "S^[", "Y;", "WB", "Y:=", "S^{", "Wx", "O}", "Y;"}},
      {"'a'^M'b'#10 P^[1] F(x)^(",
       {"S'a'^M'b'#10", "WP", "Y^", "Y[", "N1", "Y]", "WF", "Y(", "Wx", "Y)", "Y^",
        "Y("}},
      {"type P=^T;Q=^TNode;const C=^T;",
       {"Wtype", "WP", "Y=", "Y^", "WT", "Y;", "WQ", "Y=", "Y^", "WTNode", "Y;", "Wconst",
        "WC", "Y=", "S^T", "Y;"}},
      {"case c of ^M:x:array of ^T",
       {"Wcase", "Wc", "Wof", "S^M", "Y:", "Wx", "Y:", "Warray", "Wof", "Y^", "WT"}},
      {"S:='''\n  x\n  ''';'''a", {"WS", "Y:=", "L'''\n  x\n  '''", "Y;", "S'''a"}},
      {"#^TNode #'a'", {"S#", "Y^", "WTNode", "S#", "S'a'"}},
      {"S:='''\nx;\n  ''x", {"WS", "Y:=", "L'''\nx;\n  ''x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Input);
    EXPECT_EQ(Pieces(c.Input), c.Pieces);
  }
}

TEST(LayoutLexer, MarksTheHalvesOfGreaterOperatorsAndReservedWords) {
  const std::string_view input = "x >= Begin";
  const std::vector<Token> tokens = Lexed(input);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_FALSE(tokens[1].Flags & kJoined);
  // The > and = of ">=" are tokens 1 and 2, and the second half alone carries kJoined.
  EXPECT_TRUE(tokens[2].Flags & kJoined);
  EXPECT_EQ(tokens[3].Symbol, kBegin);
  EXPECT_TRUE(tokens[3].Flags & kKeyword);
  EXPECT_FALSE(tokens[0].Flags & kKeyword);
}

TEST(LayoutLexer, MarksLineStartsAndTheMargin) {
  const std::vector<Token> tokens = Lexed("a\n  b c\r\nd\re");
  ASSERT_EQ(tokens.size(), 5u);
  // One entry per token, a to e. The lone CR before e ends a line just as LF and CRLF do; b starts
  // its line but is indented, so it lacks kAtMargin.
  const uint8_t expected[] = {kLineStart | kAtMargin, kLineStart, 0,
                              kLineStart | kAtMargin, kLineStart | kAtMargin};
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].Flags & (kLineStart | kAtMargin), expected[i]) << i;
  }
}

TEST(LayoutWords, EveryWordIsFoundInAnyCaseAndNoOtherIs) {
  // The uint8_t counter wraps after 255, so with a kWordCount above that this loop would not end.
  for (uint8_t w = 1; w < kWordCount; ++w) {
    const std::string text(InfoOf(static_cast<Word>(w)).Text);
    EXPECT_EQ(LookupWord(text.data(), text.size()), w) << text;
    EXPECT_TRUE(MayBeWord(text.data(), text.size())) << text;
    std::string upper = text;
    // Subtracts 32 from a to z only: 'b' (98) becomes 'B' (66), and other characters stay as they
    // are.
    for (char& c : upper) c = static_cast<char>(c - 32 * (c >= 'a' && c <= 'z'));
    EXPECT_EQ(LookupWord(upper.data(), upper.size()), w) << upper;
    EXPECT_TRUE(MayBeWord(upper.data(), upper.size())) << upper;
  }
  // Near misses matter here: "beginx" runs one letter past a word and "en" stops one short, so a
  // match on a prefix would fail.
  for (const std::string_view other :
       {"Self", "WriteLn", "x", "beginx", "en", "implementations"})
    EXPECT_EQ(LookupWord(other.data(), other.size()), kNotAWord) << other;
}

}  // namespace
}  // namespace zol

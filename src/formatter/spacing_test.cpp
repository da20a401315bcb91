#include "formatter/spacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formatter/char_classes.h"
#include "formatter/keyword_rules.h"
#include "io/input_window.h"
#include "io/output_buffer.h"
#include "support/formatting.h"
#include "support/text_case.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::Formatted;
using zol_test::TextCase;

// An output buffer collecting into a string, with LastEmitted and Column
// set as a test needs them.
class Emitter {
 public:
  explicit Emitter(uint8_t last, uint16_t column = 0) {
    out.WriteTo(&text_, storage_.data());
    out.LastEmitted = last;
    out.SetColumn(column);
  }
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  std::string Text() {
    out.Flush();
    return text_;
  }

  OutputBuffer out;

 private:
  std::vector<uint8_t> storage_ = std::vector<uint8_t>(kBlockSize);
  std::string text_;
};

// Passes `text` to the output the way the formatter's callers do inside a
// line: each run of word characters that starts with a letter or "_"
// through EmitWord, every other character through EmitSpaced.
void EmitPiecewise(OutputBuffer& out, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (IsWordStart(c)) {
      size_t end = i + 1;
      while (end < text.size() && IsWordChar(static_cast<uint8_t>(text[end]))) ++end;
      EmitWord(out, std::string_view(text).substr(i, end - i));
      i = end;
    } else {
      EmitSpaced(out, c);
      ++i;
    }
  }
}

// The spacing of a line's tokens, emitted after a letter, and the same text
// as a whole run (which starts the output with a letter or digit too).
TEST(Spacing, OperatorsBracketsAndPunctuationWithinALine) {
  const std::vector<TextCase> cases = {
      {"a+b", "a + b"},
      {"x:=1", "x := 1"},
      {"a<>b", "a <> b"},
      {"a<=b", "a <= b"},
      {"a>=b", "a >= b"},
      {"a=>b", "a = > b"},
      {"x:t", "x : t"},
      {"f(g(x))", "f (g (x) )"},
      {"a[i].b", "a [i] .b"},
      {"a[i]^", "a [i]^"},
      {"a[i];", "a [i];"},
      {"p^.q", "p^.q"},
      {"a,b", "a, b"},
      {"x:=-1", "x := - 1"},
      {"1..10", "1..10"},
      {"a +b", "a + b"},
      {"a  +  b", "a  +  b"},
      {"a, b", "a, b"},
      {"a[b[i]]", "a [b [i] ]"},
      {"a[i]=b", "a [i] = b"},
      {"f(a)=b", "f (a) = b"},
      {"f((x))", "f ( (x) )"},
      {"f(x).y", "f (x) .y"},
      {"f(x),g", "f (x), g"},
      {"f(x)^", "f (x) ^"},
      {"f(x)]", "f (x) ]"},
      {"a[i])", "a [i])"},
      {"f(a+)", "f (a +)"},
      {"a,(b)", "a, (b)"},
      {"a==b", "a = = b"},
      {"a>>b", "a > > b"},
      {"a<<b", "a < < b"},
      {"a=<b", "a = < b"},
      {"a:>b", "a : > b"},
      {"a*-b", "a * - b"},
      {"x^:=y", "x^ := y"},
      {"c=#13", "c = #13"},
      {"x:=$ff", "x := $ff"},
      {"p:=@q", "p := @q"},
      {"s:='a'+'b'", "s := 'a' + 'b'"},
      {"i:=i+1;", "i := i + 1;"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Emitter e('z');
    EmitPiecewise(e.out, c.Input);
    EXPECT_EQ(e.Text(), c.Output);
    EXPECT_EQ(e.out.Column(), c.Output.size());
    EXPECT_EQ(e.out.LastEmitted, static_cast<uint8_t>(c.Output.back()));
    EXPECT_EQ(Formatted(c.Input), c.Output);
  }
}

using Bytes = std::vector<uint8_t>;

struct PairCase {
  uint8_t last;
  uint8_t c;
  bool due;
};

// Single decisions of the two tables, for the characters and predecessors
// that each row singles out.
TEST(Spacing, SpaceDueForSingledOutPairs) {
  std::vector<PairCase> cases;
  // "(" "[" "<" "+" "-" "*" "/" ":": only a space before them suppresses it.
  for (uint8_t c : Bytes{'(', '[', '<', '+', '-', '*', '/', ':'}) {
    cases.push_back({' ', c, false});
    for (uint8_t last : Bytes{9, 13, 10, 0, 'a', ')', '(', ':', 200, 127}) {
      cases.push_back({last, c, true});
    }
  }
  // "=": after anything above the space but ":" "<" ">".
  for (uint8_t last : Bytes{':', '<', '>', ' ', 9, 10, 13, 0})
    cases.push_back({last, '=', false});
  for (uint8_t last : Bytes{'a', '=', ')', ']', '+', ',', 200})
    cases.push_back({last, '=', true});
  // ">": after anything above the space but "<".
  for (uint8_t last : Bytes{'<', ' ', 9, 10, 13, 0}) cases.push_back({last, '>', false});
  for (uint8_t last : Bytes{'>', '=', ':', 'a', ')', 200})
    cases.push_back({last, '>', true});
  // ")": only after ")".
  cases.push_back({')', ')', true});
  for (uint8_t last : Bytes{'a', ']', ' ', ':', '+', ',', '(', 0, 200}) {
    cases.push_back({last, ')', false});
  }
  // The remaining characters follow the character emitted before them.
  const std::vector<uint8_t> others = {'a', 'Z', '_', '1', '\'', '.', ',', ';', ']', '^',
                                       '{', '}', '@', '#', '$',  '"', '~', 127, 128, 255};
  for (uint8_t c : others) {
    for (uint8_t last : Bytes{':', '<', '>', '=', '+', '-', '*', '/', ','}) {
      cases.push_back({last, c, true});
    }
    cases.push_back({')', c, c != ';' && c != ','});
    cases.push_back({']', c, c != ';' && c != ',' && c != '^'});
    for (uint8_t last : Bytes{'a',  '1', '_', ' ', 9,   10,  13,  0,   '(', '[',
                              '\'', '.', ';', '^', '{', '}', '$', 127, 128, 255}) {
      cases.push_back({last, c, false});
    }
  }
  // A blank never gets a space.
  for (uint8_t c : Bytes{0, 1, 9, 10, 13, 31, 32}) {
    for (uint8_t last : Bytes{':', ')', ']', '=', 'a', '(', 0, 200}) {
      cases.push_back({last, c, false});
    }
  }
  for (const PairCase& p : cases) {
    EXPECT_EQ(SpaceDue(p.last, p.c), p.due)
        << "last " << int{p.last} << ", char " << int{p.c};
  }
}

// The pair tables behind SpaceDue answer as the rules do for every pair of
// characters, in both dialects, and so does the class kSpacedBeforeWord
// before every character that starts a word.
TEST(Spacing, PairTablesAgreeWithTheRulesForEveryPair) {
  for (int last = 0; last < 256; ++last) {
    for (int c = 0; c < 256; ++c) {
      const uint8_t l = static_cast<uint8_t>(last);
      const uint8_t n = static_cast<uint8_t>(c);
      ASSERT_EQ(SpaceDue(l, n), SpaceRule(l, n)) << "after " << last << " before " << c;
      ASSERT_EQ(SpaceDue(kFreePascalSpaceTable, l, n), FreePascalSpaceRule(l, n))
          << "Free Pascal, after " << last << " before " << c;
      // The word path's column: the same answer before any word start.
      if (kCharClass[n] & kWordStart) {
        const bool spaced = kCharClass[l] & kSpacedBeforeWord;
        ASSERT_EQ(spaced, SpaceRule(l, n)) << "after " << last << " before " << c;
        ASSERT_EQ(spaced, FreePascalSpaceRule(l, n))
            << "Free Pascal, after " << last << " before " << c;
      }
    }
  }
}

// Codes 128 to 255 are spaced like a letter on either side.
TEST(Spacing, HighCodesBehaveLikeLetters) {
  for (int high = 128; high <= 255; ++high) {
    for (int other = 0; other <= 255; ++other) {
      const uint8_t h = static_cast<uint8_t>(high);
      const uint8_t o = static_cast<uint8_t>(other);
      EXPECT_EQ(SpaceDue(h, o), SpaceDue('q', o)) << high << " before " << other;
      EXPECT_EQ(SpaceDue(o, h), SpaceDue(o, 'q')) << high << " after " << other;
    }
  }
}

TEST(Spacing, EmitSpacedKeepsColumnAndLastEmitted) {
  Emitter spaced(':', 7);
  EmitSpaced(spaced.out, 'x');
  EXPECT_EQ(spaced.Text(), " x");
  EXPECT_EQ(spaced.out.Column(), 9);
  EXPECT_EQ(spaced.out.LastEmitted, 'x');

  Emitter unspaced('(', 7);
  EmitSpaced(unspaced.out, 'x');
  EXPECT_EQ(unspaced.Text(), "x");
  EXPECT_EQ(unspaced.out.Column(), 8);
  EXPECT_EQ(unspaced.out.LastEmitted, 'x');

  // The added space is not what was emitted last: "(" after it is spaced
  // from ":" and the next "(" is spaced from "(".
  Emitter twice(':', 0);
  EmitSpaced(twice.out, '(');
  EmitSpaced(twice.out, '(');
  EXPECT_EQ(twice.Text(), " ( (");
  EXPECT_EQ(twice.out.Column(), 4);
}

TEST(Spacing, EmitWordSpacesOnlyItsFirstCharacter) {
  Emitter after_assign('=', 3);
  EmitWord(after_assign.out, "Begin");
  EXPECT_EQ(after_assign.Text(), " Begin");
  EXPECT_EQ(after_assign.out.LastEmitted, 'n');
  EXPECT_EQ(after_assign.out.Column(), 9);

  Emitter after_letter('a', 3);
  EmitWord(after_letter.out, "x_1");
  EXPECT_EQ(after_letter.Text(), "x_1");
  EXPECT_EQ(after_letter.out.Column(), 6);
  EXPECT_EQ(after_letter.out.LastEmitted, '1');

  Emitter empty(':', 4);
  EmitWord(empty.out, "");
  EXPECT_EQ(empty.Text(), "");
  EXPECT_EQ(empty.out.LastEmitted, 0);
  EXPECT_EQ(empty.out.Column(), 4);
  // With LastEmitted at code 0 a following "=" gets no space.
  EmitSpaced(empty.out, '=');
  EXPECT_EQ(empty.Text(), "=");
}

// "(" "[" "<" "+" "-" "*" "/" and ":" are spaced after TAB, after the LF
// of an unindented line start and at the very start of the output; "=" and
// ">" are not.
TEST(Spacing, ControlCharactersDoNotSuppressTheSpace) {
  const std::vector<TextCase> cases = {
      {"x\t:=1", "x\t := 1"},
      {"a\t=\tb", "a\t=\tb"},
      {"a\t>b", "a\t> b"},
      {"f\t(x)", "f\t (x)"},
      {"x\r\n(y)", "x\r\n (y)"},
      {"x\n(y)", "x\n (y)"},
      {"x\r\n[y]", "x\r\n [y]"},
      {"x\r\n=y", "x\r\n= y"},
      {"x\r\n>y", "x\r\n> y"},
      {"x\r\n:y", "x\r\n : y"},
      {"(x", " (x"},
      {"(x)", " (x)"},
      {"+1", " + 1"},
      {"-1", " - 1"},
      {"*", " *"},
      {"/", " /"},
      {"<", " <"},
      {":=1", " := 1"},
      {"[a]", " [a]"},
      {"=1", "= 1"},
      {">1", "> 1"},
      {")x", ") x"},
      {"x", "x"},
      {"\x80\xff", "\x80\xff"},
      {"a:=\xe9", "a := \xe9"},
      {"\xe9+\xe9", "\xe9 + \xe9"},
      {"\xe9(\xe9)", "\xe9 (\xe9)"},
      {"\xe9=\xe9", "\xe9 = \xe9"},
      {"a]\xe9", "a] \xe9"},
  };
  zol_test::ExpectFormatted(cases);
}

// BreakStatement on the input right after a ";" or keyword.
struct BreakCase {
  const char* name;
  std::string input;
  std::string output;  // what BreakStatement emits
  size_t rest;         // input position it leaves the input on
};

TEST(Spacing, BreakStatement) {
  const std::string many(300, ' ');
  const std::vector<BreakCase> cases = {
      {"line end", "\r\nx", "", 0},
      {"blanks then brace", "  {c}", "  ", 2},
      {"blanks then parenthesis", " \t(x)", " \t", 2},
      {"parenthesis right away", "(*c*)", "", 0},
      {"blanks then word", "  x", "\r\n", 2},
      {"word right away", "x", "\r\n", 0},
      {"blanks then line end", "  \r\nx", "", 2},
      {"line feed", "\nx", "\r\n", 0},
      {"blanks then line feed", " \nx", "\r\n", 1},
      {"control characters are line blanks", "\x01\t\x1f{", "\x01\t\x1f", 3},
      {"NUL is a line blank", std::string("\0\0x", 3), "\r\n", 2},
      {"high code", " \xe9", "\r\n", 1},
      {"300 blanks then brace", many + "{", std::string(255, ' '), 300},
      {"300 blanks then word", many + "x", "\r\n", 300},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputWindow in;
    in.ReadFrom(c.input);
    in.Refill();
    Emitter e(';', 10);
    BreakStatement(in, e.out);
    EXPECT_EQ(e.Text(), c.output);
    EXPECT_EQ(in.Pos, c.rest);
    if (c.output.empty() || c.output[0] != '\r') {
      // No break: the blanks are counted, and the last one put back is the
      // last character emitted (";" stays when none was).
      EXPECT_EQ(e.out.Column(), 10 + c.output.size());
      EXPECT_EQ(e.out.LastEmitted, c.output.empty() ? ';' : c.output.back());
    } else {
      EXPECT_EQ(e.out.Column(), 0);
      EXPECT_EQ(e.out.LastEmitted, 10);
    }
  }
}

// BreakStatement reads the blanks where they lie in the input block; the
// same blanks come out, up to the same character, when an input block ends
// anywhere among them or right after the "/" of a possible "//".
TEST(Spacing, BreakStatementAcrossBlocks) {
  struct SeamCase {
    std::string input;
    std::string output;
    bool line_comments;
  };
  const std::vector<SeamCase> cases = {
      {"   \tx", "\r\n", false},
      {"  \t {c}", "  \t ", false},
      {"    \r\n", "", false},
      {std::string(300, ' ') + "(", std::string(255, ' '), false},
      {"   //c", "   ", true},
      {"   /x", "\r\n", true},
  };
  for (const SeamCase& c : cases) {
    const size_t rest = c.input.find_first_not_of(" \t");
    for (size_t seam = 1; seam <= rest + 1; ++seam) {
      SCOPED_TRACE(c.input.substr(rest) + ", block ending after byte " +
                   std::to_string(seam));
      // The window stands on the first blank, `seam` bytes before the
      // block's end.
      const std::string input = std::string(kBlockSize - seam, 'x') + c.input;
      InputWindow in;
      in.ReadFrom(input);
      in.Refill();
      in.Pos = kBlockSize - static_cast<uint32_t>(seam);
      Emitter e(';', 10);
      BreakStatement(in, e.out, c.line_comments);
      EXPECT_EQ(e.Text(), c.output);
      ASSERT_LT(in.Pos, in.Count);
      EXPECT_EQ(reinterpret_cast<const char*>(in.Block + in.Pos),
                input.data() + kBlockSize - seam + rest);
    }
  }
}

// Blanks that BreakStatement is still collecting when the input ends are
// never written.
TEST(Spacing, BreakStatementAtEndOfInput) {
  const std::string input = "   \t";
  InputWindow in;
  in.ReadFrom(input);
  in.Refill();
  Emitter e(';', 1);
  EXPECT_THROW(BreakStatement(in, e.out), EndOfInput);
  EXPECT_EQ(e.Text(), "");
}

}  // namespace
}  // namespace zol

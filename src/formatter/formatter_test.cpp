/*
 * Runs Pascal texts through the whole formatter and compares the resulting text with what the
 * layout rules should give. Hand-written cases cover worked programs, then the main loop's
 * branches: line starts, comments, literals, line ends and the end of the input. The block
 * boundary test slides fragments across the edge of an input block, using the output of the same
 * fragment in a short input as its reference. Last, seeded random token soup goes through a looser
 * check, that non-blank content survives, because no exact layout is known for it.
 */
#include "formatter/formatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/input_window.h"
#include "support/content_oracle.h"
#include "support/formatting.h"
#include "support/text_case.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::ExpectFormatted;
using zol_test::Formatted;
using zol_test::Lines;
using zol_test::TextCase;

// clang-format off
TEST(WorkedExamples, RoutineWithTwoIfStatements) {
  // The two IF statements differ in where ELSE stands in the input: in the first it follows "x :=
  // 1" on the same line, in the second it begins a line of its own. Joining or splitting these
  // input lines changes the expected text, because the layout depends on them.
  const std::string input = Lines({
      "procedure p;", "begin", "if a then x := 1 else x := 2;", "if a then", "begin",
      "x := 1;", "y := 2", "end", "else", "y := 3;", "end;"});
  // An ELSE in mid-line stays there, and one that begins a line goes back to its IF's column, here
  // 2. The bodies stand three columns further in, at 5. The ";" after "x := 2" closes the ELSE
  // level, which is why the second IF returns to column 2; without that it would start at 5.
  EXPECT_EQ(Formatted(input), Lines({
      "PROCEDURE p;",
      "BEGIN",
      "  IF a THEN",
      "     x := 1 ELSE",
      "     x := 2;",
      "  IF a THEN",
      "     BEGIN",
      "     x := 1;",
      "     y := 2",
      "     END",
      "  ELSE",
      "     y := 3;",
      "END;"}));
}

TEST(WorkedExamples, MainProgramWithWhileAroundCase) {
  // The WHILE, BEGIN and CASE levels are all open at once here, and a compound statement sits
  // behind label 2. The END of that statement is in mid-line while the other three begin a line,
  // so both placements of END are covered.
  const std::string input = Lines({
      "begin", "while i < n do", "begin", "case k of", "1: a := 0;",
      "2: begin b := 0; c := 0 end;", "else d := 0;", "end;", "i := i + 1", "end",
      "end."});
  // WHILE is at column 2 and its BEGIN at 8; CASE is at 8 and its labels at 13. The statements of
  // the BEGIN behind "2 :" also go to 13, the label's column, not further in. The CASE's ELSE
  // returns to CASE's own column 8, and what follows it to 13.
  EXPECT_EQ(Formatted(input), Lines({
      "BEGIN",
      "  WHILE i < n DO",
      "        BEGIN",
      "        CASE k OF",
      "             1 : a := 0;",
      "             2 : BEGIN",
      "             b := 0;",
      "             c := 0 END;",
      "        ELSE",
      "             d := 0;",
      "        END;",
      "        i := i + 1",
      "        END",
      "END."}));
}

TEST(WorkedExamples, RecordWithVariantPart) {
  // A variant part has no END of its own, so the single END here has to close both the CASE and
  // the RECORD.
  const std::string input = Lines({
      "type", "shape = record", "name: string;", "case kind: byte of", "0: (r: real);",
      "1: (w, h: real);", "end;"});
  // RECORD's entry hangs on the column where the word lands, not on the line's indentation: "
  // shape = " puts it at 10, so fields go to 12 and END back to 10. The CASE at 12 puts its labels
  // at 17.
  EXPECT_EQ(Formatted(input), Lines({
      "TYPE",
      "  shape = RECORD",
      "            name : STRING;",
      "            CASE kind : BYTE OF",
      "                 0 : (r : REAL);",
      "                 1 : (w, h : REAL);",
      "          END;"}));
}
// clang-format on

Options WithoutBraceComments() {
  // The -b setting, with everything else at its default. Only the comment's text is dropped: the
  // line break due after a comment is still written, so "{$R+}x" becomes an empty line and then
  // "x".
  Options options;
  options.EmitBraceComments = false;
  return options;
}

// The -p setting, the counterpart for parenthesis-star comments; brace comments stay.
Options WithoutParenComments() {
  Options options;
  options.EmitParenComments = false;
  return options;
}

// A line start is recognised by the last emitted character being LF. The blanks found there are
// skipped and the current indentation is written in their place, even before a CR, which is why an
// empty line inside BEGIN comes out as two spaces.
TEST(MainLoop, LineStarts) {
  // In the TAB case "t" is at column 2, "=" at 4 and the TAB at 5, so RECORD is at 6, its field at
  // 8 and END at 6. Counting the TAB as more than one column would move the last two lines.
  ExpectFormatted({
      {"empty and blank lines carry the indentation", "begin\r\n\r\n  \t \r\nx;\r\nend.",
       "BEGIN\r\n  \r\n  \r\n  x;\r\nEND."},
      {"leading blanks are replaced", "begin\r\n      x;\r\n\t y;\r\nend.",
       "BEGIN\r\n  x;\r\n  y;\r\nEND."},
      {"a TAB inside a line is one column", "type\r\nt =\trecord\r\nx: integer;\r\nend;",
       "TYPE\r\n  t =\tRECORD\r\n        x : INTEGER;\r\n      END;"},
      {"blanks after a statement end are dropped", "x := 1;  \r\ny := 2;",
       "x := 1;\r\ny := 2;"},
      {"blanks at the start of the input are dropped", " \t\r\n\r\n  x;", "x;"},
      {"a statement end followed by \"(\" stays on its line", "x;(y)", "x; (y)"},
  });
}

// After a ";" or a breaking keyword, the blanks before a "(" or "{" on the
// same line go out as they stood, and the last of them spaces what follows
// as any blank would: a "(" after a space gets no second one, a "(" after a
// TAB still gets its space. Each output comes out the same when formatted
// again.
TEST(MainLoop, BlanksBeforeAParenthesisAfterABreak) {
  // The spacing rule sees only the last character emitted. In "x;\t(y)" that is a TAB, so a space
  // is added; in "x;\t (y)" it is already a space, so nothing is. A comment's opening is written
  // without the rule, hence no added space in the last case.
  const std::vector<TextCase> cases = {
      {"two spaces after \";\"", "x;  (y);", "x;  (y);"},
      {"no blank after \";\"", "x;(y)", "x; (y)"},
      {"a TAB after \";\"", "x;\t(y)", "x;\t (y)"},
      {"a TAB then a space after \";\"", "x;\t (y)", "x;\t (y)"},
      {"a space after OF", "type s = set of (a, b);", "TYPE s = SET OF (a, b);"},
      {"two spaces after OF", "type s = set of  ( a);", "TYPE s = SET OF  ( a);"},
      {"spaces after BEGIN", "begin  (x) end", "BEGIN  (x) END"},
      {"spaces before a brace comment", "x;  {c}", "x;  {c}"},
      {"spaces before a parenthesis comment", "x;  (*c*)", "x;  (*c*)"},
      {"a TAB before a parenthesis comment", "x;\t(*c*)", "x;\t(*c*)"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Formatted(c.Input), c.Output);
    // Formats the expected text, not the actual output, so this check stands by itself even when
    // the one above fails.
    EXPECT_EQ(Formatted(c.Output), c.Output);
  }
}

// After a comment the blanks are skipped and a CR LF is written unless a CR comes next. A lone LF
// does not count as the line's end, so "{c}\nx" gets a CR LF and then its own LF. The break is due
// for dropped comments too: with -p, "x{a}(*b*)y" has one break from each comment and so an empty
// line between them.
TEST(MainLoop, Comments) {
  // How the stars are read: the character after "(*" is copied before the search for the end
  // starts. In "(*)x*)" that is the ")", so it cannot close, and the comment runs on to the second
  // "*)". In "(**)" it is the second star, which may close. In "(***)" the star after it is taken
  // as a new candidate, and the ")" then ends the comment.
  ExpectFormatted({
      {"comment after a statement stays on its line", "x := 1;  { note }\r\ny;",
       "x := 1;  { note }\r\ny;"},
      {"comment before a statement", "begin\r\n{c} x := 1;\r\nend.",
       "BEGIN\r\n  {c}\r\n  x := 1;\r\nEND."},
      {"brace comment between words", "x{c}y", "x{c}\r\ny"},
      {"parenthesis comment between words", "x(*c*)y", "x(*c*)\r\ny"},
      {"blanks after a comment at a line end", "{c}  \r\nx", "{c}\r\nx"},
      {"comment before an LF-only line end", "{c}\nx", "{c}\r\n\nx"},
      {"comment inside an expression, unindented", "x := 1 (* c *) + 2",
       "x := 1 (* c *)\r\n + 2"},
      {"comment inside an expression, indented", "begin\r\nx := 1 (* c *) + 2\r\nend.",
       "BEGIN\r\n  x := 1 (* c *)\r\n  + 2\r\nEND."},
      {"later lines of a comment keep their blanks",
       "begin\r\n{ a\r\n   b }\r\nx;\r\nend.",
       "BEGIN\r\n  { a\r\n   b }\r\n  x;\r\nEND."},
      {"the opening star does not close", "(*)x*)y", "(*)x*)\r\ny"},
      {"two stars are a whole comment", "(**)x", "(**)\r\nx"},
      {"a run of stars closes", "(***)x", "(***)\r\nx"},
      {"a star or parenthesis alone does not close", "(* a*b (c) *)x",
       "(* a*b (c) *)\r\nx"},
      {"no nesting of brace comments", "{a{b}c}", "{a{b}\r\nc}"},
      {"a quote inside a comment", "{'}x", "{'}\r\nx"},
      {"-b: comment alone on its line", "begin\r\n{c}\r\nx;\r\n{c} y;\r\nend.",
       "BEGIN\r\n  \r\n  x;\r\n  \r\n  y;\r\nEND.", WithoutBraceComments()},
      {"-p: comment alone on its line", "begin\r\n(*c*)\r\nx;\r\n(*c*) y;\r\nend.",
       "BEGIN\r\n  \r\n  x;\r\n  \r\n  y;\r\nEND.", WithoutParenComments()},
      {"-b keeps parenthesis comments", "x{a}(*b*)y", "x\r\n(*b*)\r\ny",
       WithoutBraceComments()},
      {"-p keeps brace comments", "x{a}(*b*)y", "x{a}\r\n\r\ny", WithoutParenComments()},
      {"-p with the opening star", "x(*)y*)z", "x\r\nz", WithoutParenComments()},
      {"-b drops a compiler directive", "{$R+}x", "\r\nx", WithoutBraceComments()},
  });
}

TEST(MainLoop, StringLiterals) {
  // "'it''s'" is read as two literals, 'it' and 's', side by side, so it survives only because no
  // space is put between two quotes. In the literal with a line break, the last character emitted
  // is the closing quote, not LF, so the blanks of its second line are not mistaken for
  // indentation.
  ExpectFormatted({
      {"doubled quote", "s:='it''s';", "s := 'it''s';"},
      {"empty literal", "x:=''", "x := ''"},
      {"literals as arguments", "f('a','b');", "f ('a', 'b');"},
      {"a line break inside a literal", "begin\r\ns := 'a\r\n     b';\r\nend.",
       "BEGIN\r\n  s := 'a\r\n     b';\r\nEND."},
      {"comment characters inside a literal", "s := '{x}(*y*)';", "s := '{x}(*y*)';",
       WithoutBraceComments()},
      {"keywords inside a literal", "s := 'begin';\r\nx;", "s := 'begin';\r\nx;"},
  });
}

TEST(MainLoop, LineEnds) {
  // A ";" finds its line ended only by a CR. Before a lone LF it therefore writes CR LF, and the
  // LF follows as a character of its own: "a := b;\n" gives "a := b;\r\n\n". When indented, the LF
  // begins a line and so gets the indentation in front of it. After a lone CR the last character
  // is not LF, so the blanks that follow are kept.
  ExpectFormatted({
      {"LF-only lines, unindented", "a := b;\nc := d;\n", "a := b;\r\n\nc := d;\r\n\n"},
      {"LF-only lines, indented", "begin\nx := 1;\ny := 2;\nend.\n",
       "BEGIN\r\n  \n  x := 1;\r\n  \n  y := 2;\r\n  \nEND.\n"},
      {"after an LF the column starts again: RECORD's fields follow its own column",
       "type t = packed\nrecord a: integer;\nb: char end;\n",
       "TYPE t = PACKED\n  RECORD\r\n    a : INTEGER;\r\n    \n    b : CHAR END;\r\n  "
       "\n"},
      {"a lone CR starts no line", "begin\r\nx\r   y;\r\nend.",
       "BEGIN\r\n  x\r   y;\r\nEND."},
      {"a lone CR after a statement end", "x := 1;\ry := 2;", "x := 1;\ry := 2;"},
  });
}

// The end of the input may come at any character. What was read is still
// written, through the same rules, and no line break is added at the end.
TEST(MainLoop, EndOfInput) {
  // The word that the end of the input interrupts must still be substituted, with the
  // replacement's letters exactly as given here.
  Options substitute;
  substitute.SubstituteFrom = "old";
  substitute.SubstituteToAsWritten = "newName";
  Options mixed;
  mixed.UpperCaseKeywords = false;
  // Pending blanks and line breaks are written only once the next character is known. So "begin
  // \t" ends as "BEGIN" without a break, and "begin\r\n   \t" ends after the CR LF without
  // indentation. A "(" as the last character cannot be told from a comment's start by looking
  // ahead; it is emitted with its space when the attempt to advance throws EndOfInput.
  ExpectFormatted({
      {"empty input", "", ""},
      {"blanks only", " \r\n\t\r\n", ""},
      {"in a word", "x := abc", "x := abc"},
      {"in BEGIN", "begin", "BEGIN"},
      {"in THEN", "if a then", "IF a THEN"},
      {"in DO", "while a do", "WHILE a DO"},
      {"in ELSE", "x := 1 else", "x := 1 ELSE"},
      {"in REPEAT", "repeat", "REPEAT"},
      {"in OF", "case k of", "CASE k OF"},
      {"in RECORD", "type t = record", "TYPE t = RECORD"},
      {"in END at a line start", "begin\r\nend", "BEGIN\r\nEND"},
      {"in a word at a line start", "begin\r\nx", "BEGIN\r\n  x"},
      {"in a substituted word", "x := old", "x := newName", substitute},
      {"in a word seen before", "Abc := abc", "Abc := Abc"},
      {"in a standard identifier, mixed case", "x := writeln", "x := WriteLn", mixed},
      {"after \"(\"", "f(", "f ("},
      {"after \"(\" alone", "(", " ("},
      {"after \"(\" at a line start", "begin\r\n(", "BEGIN\r\n  ("},
      {"in a string literal", "s := 'abc", "s := 'abc"},
      {"after an opening quote", "s := '", "s := '"},
      {"in a string literal over lines", "s := 'a\r\nb", "s := 'a\r\nb"},
      {"in a brace comment", "x {abc", "x {abc"},
      {"after \"{\"", "x {", "x {"},
      {"in a dropped brace comment", "x {abc", "x ", WithoutBraceComments()},
      {"in a parenthesis comment", "x (*abc", "x (*abc"},
      {"after \"(*\"", "x (*", "x (*"},
      {"after the opening star and \")\"", "x (*)", "x (*)"},
      {"after a closing star", "x (*abc*", "x (*abc*"},
      {"in a dropped parenthesis comment", "x (*abc*", "x ", WithoutParenComments()},
      {"in blanks after a statement end", "x;   \t", "x;"},
      {"in blanks after BEGIN", "begin  \t", "BEGIN"},
      {"in blanks after a comment", "{c}   ", "{c}"},
      {"in the blanks at a line start", "begin\r\n   \t", "BEGIN\r\n"},
      {"after a CR", "x; \r", "x;\r"},
  });
}

// The input is read and the output written in blocks of kBlockSize bytes. A
// token comes out the same wherever a block boundary falls inside it: each
// fragment is formatted after "x" and a run of spaces long enough to put
// the boundary at each of its characters in turn, and compared with the
// same fragment formatted after "x ", with and without more input after it.
// A short literal or comment is read in place in pieces of sixteen bytes:
// the fifteen letters make its closing quote or brace, or the blanks after
// it, end a piece right at the boundary; a longer comment is taken on
// through the buffers after its first 128 characters.
TEST(MainLoop, BlockBoundaries) {
  // The 130-character comment is 132 bytes long, beyond the reach of the short copy. With the
  // boundary before byte 130, the block holds more than 129 bytes of it, and the brace and 128
  // characters are copied at once; with the boundary before byte 129, only the brace is, and the
  // rest goes through the buffers. The sweep meets both.
  const std::vector<std::string> fragments = {"abc_12",
                                              "'str ing'",
                                              "''",
                                              "'it''s'",
                                              "{brace comment}",
                                              "'fifteen letters'",
                                              "{fifteen letters}   ",
                                              "{" + std::string(130, 'c') + "}",
                                              "{$R+}",
                                              "(*paren*comment*)",
                                              "(**)",
                                              "(*)x*)",
                                              "(***)",
                                              "f(x)",
                                              "begin",
                                              "a:=b;  ",
                                              "x;(y)",
                                              "Ab1c ab1c",
                                              "a.b,c:d e"};
  // A replacement that begins with no letter: "a:=b;" becomes "a:=)b;" and
  // "c:d" becomes "c :=d".
  Options replaced_b;
  // The spacing before these two replacements must follow their first character, ")" or "=", not
  // the rule for a letter, which the class table holds ready for ordinary words.
  replaced_b.SubstituteFrom = "b";
  replaced_b.SubstituteToAsWritten = ")b";
  Options replaced_d;
  replaced_d.SubstituteFrom = "d";
  replaced_d.SubstituteToAsWritten = "=d";
  // Under -b and -p a comment is stepped over and not copied, so a boundary inside it has to be
  // crossed without output.
  const std::vector<Options> settings = {Options{}, WithoutBraceComments(),
                                         WithoutParenComments(), replaced_b, replaced_d};
  for (const Options& options : settings) {
    for (const std::string& fragment : fragments) {
      // With nothing after the fragment, the last split makes the input end exactly at the block's
      // end, so the end is noticed only when another block is asked for.
      for (const std::string& after : {std::string(" y;"), std::string()}) {
        const std::string short_output = Formatted("x " + fragment + after, options);
        // The comparison below cuts off these two characters and puts "x" and the padding in their
        // place, which is valid only if they came through unchanged.
        ASSERT_EQ(short_output.substr(0, 2), "x ");
        // The bound is inclusive: the last split puts the whole fragment in the first block and
        // the boundary right behind it.
        for (size_t split = 0; split <= fragment.size(); ++split) {
          SCOPED_TRACE(fragment + after + ", block boundary before character " +
                       std::to_string(split));
          // "x" and the padding make kBlockSize - split bytes, so the fragment's character number
          // `split` is the first of the second block. For "f(x)" and split 1, "f" is the last byte
          // of one block and "(" the first of the next.
          const std::string pad(kBlockSize - 1 - split, ' ');
          // Blanks inside a line are copied, so the padding appears in the output at full length.
          // That also brings the output close to the end of its own block while the fragment is
          // being written.
          EXPECT_EQ(Formatted("x" + pad + fragment + after, options),
                    "x" + pad + short_output.substr(2));
        }
      }
    }
  }

  // Many statements: both blocks end at various points inside a line.
  std::string input = "begin\r\n";
  std::string expected = "BEGIN\r\n";
  for (int i = 0; i < 12000; ++i) {
    // A line takes 46 bytes of input and 79 of output, so the two buffers reach their block ends
    // at different points of the statement. The final ";" has to close the ELSE level each time;
    // one left open would push later lines further in.
    input += "if a then x:=f(i) else begin y:=1; z:=2 end;\r\n";
    expected +=
        "  IF a THEN\r\n     x := f (i) ELSE\r\n     BEGIN\r\n     y := 1;\r\n     z := "
        "2 "
        "END;\r\n";
  }
  input += "end.";
  expected += "END.";
  EXPECT_EQ(Formatted(input), expected);
}

// A small deterministic generator of Pascal-like token soup.
class TokenSoup {
 public:
  // The generator below can never leave state zero; adding one keeps seed 0 from starting there.
  // The multiplier is odd, so different seeds start from different states.
  explicit TokenSoup(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}

  std::string Next() {
    // A lone "'", "{" or "(*" can leave a literal or comment open up to the end of the input. CR
    // LF is listed twice and so drawn twice as often. The NUL is built by count, because the
    // literal "\0" would convert to an empty string.
    static const std::vector<std::string> kTokens = {"begin",
                                                     "END",
                                                     "If",
                                                     "then",
                                                     "else",
                                                     "case",
                                                     "of",
                                                     "while",
                                                     "do",
                                                     "for",
                                                     "with",
                                                     "repeat",
                                                     "until",
                                                     "record",
                                                     "var",
                                                     "const",
                                                     "type",
                                                     "label",
                                                     "procedure",
                                                     "function",
                                                     "program",
                                                     "forward",
                                                     "writeln",
                                                     "x",
                                                     "Foo",
                                                     "a_1",
                                                     "_t",
                                                     "i",
                                                     "1",
                                                     "10",
                                                     "1.5e-3",
                                                     "$ff",
                                                     "2x",
                                                     ":=",
                                                     "+",
                                                     "-",
                                                     "*",
                                                     "/",
                                                     "=",
                                                     "<",
                                                     ">",
                                                     "<>",
                                                     "<=",
                                                     ">=",
                                                     "=>",
                                                     "(",
                                                     ")",
                                                     "[",
                                                     "]",
                                                     "^",
                                                     ".",
                                                     "..",
                                                     ",",
                                                     ";",
                                                     ":",
                                                     "'s'",
                                                     "''",
                                                     "'it''s'",
                                                     "'",
                                                     "{c}",
                                                     "{ multi\r\n line }",
                                                     "{$R+}",
                                                     "{",
                                                     "}",
                                                     "(*c*)",
                                                     "(*)x*)",
                                                     "(**)",
                                                     "(*",
                                                     "*)",
                                                     " ",
                                                     "  ",
                                                     "\t",
                                                     "\r\n",
                                                     "\r\n",
                                                     "\n",
                                                     "\r",
                                                     std::string(1, '\0'),
                                                     "\x01",
                                                     "\x7f",
                                                     "\x80",
                                                     "\xe9",
                                                     "\xff",
                                                     "#13",
                                                     "@"};
    // The four picks beyond the table yield one arbitrary byte from 0 to 255, which brings in
    // characters the table does not list.
    const uint64_t pick = Random() % (kTokens.size() + 4);
    if (pick < kTokens.size()) return kTokens[pick];
    return std::string(1, static_cast<char>(Random() % 256));
  }

  // Joins 0 to 79 tokens with nothing between them, so the text may be empty and neighbours may
  // merge: "begin" and "x" become the single word "beginx".
  std::string Text() {
    std::string text;
    const uint64_t tokens = Random() % 80;
    for (uint64_t i = 0; i < tokens; ++i) text += Next();
    return text;
  }

 private:
  // A xorshift step: it can be undone, so a state other than zero never becomes zero. It uses no
  // library distribution, so a seed gives the same text on every platform. Changing the shifts,
  // the token table or the order of the draws changes which input a reported seed stands for.
  uint64_t Random() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

  uint64_t state_;
};

// Only blanks are added or removed: every other byte of the input comes out
// once, in order, letters possibly in another case; with -b or -p the
// dropped comments are missing and nothing else.
TEST(MainLoop, KeepsEveryNonBlankCharacter) {
  struct Setting {
    bool brace;
    bool paren;
    bool upper;
  };
  // The fields are brace, paren, upper. The seed's remainder by four picks the entry, so seed 1
  // runs with -b and seed 4 with the first one; each entry gets 750 of the 3000 seeds.
  const std::vector<Setting> settings = {{true, true, true},
                                         {false, true, true},
                                         {true, false, false},
                                         {false, false, true}};
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    const std::string input = TokenSoup(seed).Text();
    const Setting& s = settings[seed % settings.size()];
    Options options;
    options.EmitBraceComments = s.brace;
    options.EmitParenComments = s.paren;
    options.UpperCaseKeywords = s.upper;
    std::string output;
    const Outcome outcome = Format(input, options, &output);
    ASSERT_EQ(outcome.Status, 0) << "seed " << seed;
    // Both sides pass through the same reduction, and the input first through KeptText with the
    // same options, so that dropped comments are expected to be missing. The first failing seed
    // ends the test, and PrintToString escapes control bytes, so that CR, LF and NUL show in the
    // message.
    ASSERT_EQ(zol_test::Content(output),
              zol_test::Content(zol_test::KeptText(input, options)))
        << "seed " << seed << ", input:\n"
        << testing::PrintToString(input) << "\noutput:\n"
        << testing::PrintToString(output);
  }
}

}  // namespace
}  // namespace zol

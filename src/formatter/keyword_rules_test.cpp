/*
 * Checks how Pascal keywords drive line breaks and indentation, mostly by formatting short samples
 * and comparing the whole output, so spacing and letter case are pinned along with nesting. Table
 * rows go through a helper that joins their lines, formats them and compares the result. The
 * fixture at the end works below the text level: it fills the dictionaries, builds a Formatter
 * from them, then reads its keyword tables and runs the closing rule on hand-made nesting stacks.
 */
#include "formatter/keyword_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/run_memory.h"
#include "dictionary/dictionaries.h"
#include "dictionary/keyword_ids.h"
#include "io/input_window.h"
#include "io/output_buffer.h"
#include "support/formatting.h"
#include "support/text_case.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::Formatted;
using zol_test::Lines;
using zol_test::TextCase;

// One table row. Its strings carry no line ends: Lines supplies them, including one after the last
// string.
struct LinesCase {
  const char* name;
  std::vector<std::string> input;
  std::vector<std::string> output;
};

// Uses EXPECT rather than ASSERT, so a failing row does not keep the later rows from running.
void ExpectFormatted(const std::vector<LinesCase>& cases) {
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Formatted(Lines(c.input)), Lines(c.output));
  }
}

// Indentation is written only where a word starts a line, but a keyword inside a line still closes
// its level. In the second row the levels stand at 2 for BEGIN, 5 for THEN and 5 again for the
// inner BEGIN; "x END" closes the upper two, so "y;" starts at 2.
TEST(KeywordRules, AWordInsideALineGetsNoIndentation) {
  ExpectFormatted({
      {"END after a statement",
       {"begin", "x := 1 end", "y := 2"},
       {
           "BEGIN",
           "  x := 1 END",
           "y := 2",
       }},
      {"END of an inner block",
       {"begin", "if a then begin x end", "y;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     BEGIN",
           "     x END",
           "  y;",
           "END.",
       }},
  });
}

// A section or routine heading opens a level that the next section, routine or BEGIN closes before
// it is written, which puts those words back at column 0. The two headings differ in their
// continuation lines: PROCEDURE indents them by 2, FUNCTION by 0.
TEST(KeywordRules, BlocksSectionsAndRoutines) {
  // The last BEGIN can close a section only while the program context is still on the stack. In
  // the row where nested routines have used it up, VAR stays open: BEGIN is written at 2, adds
  // nothing because it is no longer at depth 0, and its body and END stay at 2 as well.
  ExpectFormatted({
      {"a comment after BEGIN stays on its line",
       {"begin { main }", "x;", "end."},
       {
           "BEGIN { main }",
           "  x;",
           "END.",
       }},
      {"BEGIN at depth 0 opens 2, deeper 0",
       {"begin", "a;", "begin", "b;", "end;", "c;", "end."},
       {
           "BEGIN",
           "  a;",
           "  BEGIN",
           "  b;",
           "  END;",
           "  c;",
           "END.",
       }},
      {"sections close each other, the main BEGIN the last",
       {"const", "n = 1;", "type", "t = integer;", "var", "v: t;", "label", "9;", "begin",
        "end."},
       {
           "CONST",
           "  n = 1;",
           "TYPE",
           "  t = INTEGER;",
           "VAR",
           "  v : t;",
           "LABEL",
           "  9;",
           "BEGIN",
           "END.",
       }},
      {"program heading",
       {"program demo;", "var", "i: integer;", "begin", "i := 0", "end."},
       {
           "PROGRAM demo;",
           "VAR",
           "  i : INTEGER;",
           "BEGIN",
           "  i := 0",
           "END.",
       }},
      {"routine with a section",
       {"procedure p;", "var", "i: integer;", "begin", "i := 1", "end;"},
       {
           "PROCEDURE p;",
           "VAR",
           "  i : INTEGER;",
           "BEGIN",
           "  i := 1",
           "END;",
       }},
      {"procedure heading over two lines",
       {"procedure p(a: integer;", "b: integer);", "begin", "end;"},
       {
           "PROCEDURE p (a : INTEGER;",
           "  b : INTEGER);",
           "BEGIN",
           "END;",
       }},
      {"function heading over two lines",
       {"function f(a: integer;", "b: integer): integer;", "begin", "end;"},
       {
           "FUNCTION f (a : INTEGER;",
           "b : INTEGER) : INTEGER;",
           "BEGIN",
           "END;",
       }},
      {"function after a section",
       {"var", "a: integer;", "function f: integer;", "begin", "f := a", "end;"},
       {
           "VAR",
           "  a : INTEGER;",
           "FUNCTION f : INTEGER;",
           "BEGIN",
           "  f := a",
           "END;",
       }},
      {"nested routines stand at 0",
       {"procedure outer;", "var", "a: integer;", "procedure inner;", "var",
        "b: integer;", "begin", "a := b", "end;", "begin", "inner", "end;", "begin",
        "outer", "end."},
       {
           "PROCEDURE outer;",
           "VAR",
           "  a : INTEGER;",
           "PROCEDURE inner;",
           "VAR",
           "  b : INTEGER;",
           "BEGIN",
           "  a := b",
           "END;",
           "BEGIN",
           "  inner",
           "END;",
           "BEGIN",
           "  outer",
           "END.",
       }},
      {"forward heading",
       {"procedure p; forward;", "procedure q;", "begin", "end;"},
       {
           "PROCEDURE p;",
           "  FORWARD;",
           "PROCEDURE q;",
           "BEGIN",
           "END;",
       }},
      {"after nested routines the program context is gone",
       {"procedure outer;", "procedure inner;", "begin", "end;", "begin", "end;", "var",
        "g: integer;", "begin", "outer", "end."},
       {
           "PROCEDURE outer;",
           "PROCEDURE inner;",
           "BEGIN",
           "END;",
           "BEGIN",
           "END;",
           "VAR",
           "  g : INTEGER;",
           "  BEGIN",
           "  outer",
           "  END.",
       }},
      {"END with nothing open",
       {"end", "x;", "end;", "y;"},
       {
           "END",
           "x;",
           "END;",
           "y;",
       }},
  });
}

// THEN and ELSE each break the line and add 3, the width of "IF ". For a simple statement the
// level closes after its first word: "x" is written at 2 + 3 = 5, while the continuation "b);" is
// already back at 2.
TEST(KeywordRules, IfThenElse) {
  // A statement that opens a level of its own keeps the THEN level below it. With FOR after THEN
  // the levels are 2, 5 and 5 + 4 = 9; the ";" after "x" closes both upper ones, so "y;" returns
  // to 2.
  ExpectFormatted({
      {"THEN level closes after the first word of a simple statement",
       {"begin", "if a > b then x := f(a,", "b);", "end."},
       {
           "BEGIN",
           "  IF a > b THEN",
           "     x := f (a,",
           "  b);",
           "END.",
       }},
      {"nested IF with two ELSEs",
       {"begin", "if a then", "if b then x := 1 else x := 2", "else x := 3;", "y;",
        "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     IF b THEN",
           "        x := 1 ELSE",
           "        x := 2",
           "  ELSE",
           "     x := 3;",
           "  y;",
           "END.",
       }},
      {"ELSE with a compound statement",
       {"begin", "if a then x", "else begin", "y", "end", "z;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     x",
           "  ELSE",
           "     BEGIN",
           "     y",
           "     END",
           "  z;",
           "END.",
       }},
      {"the word after THEN is found across a comment",
       {"if a then (* c *) x := 1;", "y"},
       {
           "IF a THEN (* c *)",
           "   x := 1;",
           "y",
       }},
      {"END closes one THEN level: ELSE goes with the inner IF",
       {"begin", "if a then", "if b then", "begin", "x", "end", "else y;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     IF b THEN",
           "        BEGIN",
           "        x",
           "        END",
           "     ELSE",
           "        y;",
           "END.",
       }},
      {"a loop after THEN keeps the THEN level open",
       {"begin", "if a then for i := 1 to n do", "x;", "y;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     FOR i := 1 TO n DO",
           "         x;",
           "  y;",
           "END.",
       }},
  });
}

// DO indents by the width of the loop's opening keyword plus a blank: 4 for FOR, 5 for WITH, 6 for
// WHILE. FOR at 2 thus puts WITH at 6 and its statement at 11, and one ";" closes both levels. An
// empty statement leaves the ";" alone on the indented line, where it still closes the level.
TEST(KeywordRules, Loops) {
  ExpectFormatted({
      {"REPEAT with a continuation line of UNTIL",
       {"begin", "repeat", "a := 1", "until (a = 2)", "or (b = 3);", "c := 4;", "end."},
       {
           "BEGIN",
           "  REPEAT",
           "    a := 1",
           "  UNTIL (a = 2)",
           "        OR (b = 3);",
           "  c := 4;",
           "END.",
       }},
      {"FOR ... DO WITH ... DO",
       {"begin", "for i := 1 to n do with a do b := i;", "c;", "end."},
       {
           "BEGIN",
           "  FOR i := 1 TO n DO",
           "      WITH a DO",
           "           b := i;",
           "  c;",
           "END.",
       }},
      {"WHILE ... DO with an empty statement",
       {"begin", "while not keypressed do;", "x := 1;", "y := 2;", "end."},
       {
           "BEGIN",
           "  WHILE NOT KEYPRESSED DO",
           "        ;",
           "  x := 1;",
           "  y := 2;",
           "END.",
       }},
      {"REPEAT breaks the line, UNTIL does not",
       {"begin", "repeat x := 1 until a;", "y;", "end."},
       {
           "BEGIN",
           "  REPEAT",
           "    x := 1 UNTIL a;",
           "  y;",
           "END.",
       }},
  });
}

// The ";" closes an UNTIL level, then the DO levels, then the THEN and ELSE
// levels; a DO level under a THEN level stays open.
TEST(KeywordRules, StatementEndClosingOrder) {
  // In the first row the levels are 2, 5, 11 and 14. The word "x" closes the inner THEN, then ";"
  // closes the DO and after it the outer THEN, so "y;" is at 2. In the second row they are 2, 8,
  // 11 and 14: after "x" a THEN lies on top of the DO, so ";" finds no DO to close first, removes
  // the THEN and leaves 8 for "y;". The next ";" closes the DO.
  ExpectFormatted({
      {"THEN below DO: both close",
       {"begin", "if a then", "while b do", "if c then", "x;", "y;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     WHILE b DO",
           "           IF c THEN",
           "              x;",
           "  y;",
           "END.",
       }},
      {"DO below THEN: the DO stays open",
       {"begin", "while a do", "if b then", "if c then", "x;", "y;", "z;", "end."},
       {
           "BEGIN",
           "  WHILE a DO",
           "        IF b THEN",
           "           IF c THEN",
           "              x;",
           "        y;",
           "  z;",
           "END.",
       }},
      {"UNTIL, then the THEN below it",
       {"begin", "if a then", "repeat", "x", "until b;", "y;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     REPEAT",
           "       x",
           "     UNTIL b;",
           "  y;",
           "END.",
       }},
      {"THEN and ELSE levels alike",
       {"begin", "if a then", "if b then", "x", "else", "if c then", "y;", "z;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     IF b THEN",
           "        x",
           "     ELSE",
           "        IF c THEN",
           "           y;",
           "  z;",
           "END.",
       }},
  });
}

// CASE adds 5, so labels under a CASE at 2 stand at 7; its ELSE steps back to 2 and the statements
// after it return to 7. The END of a CASE closes just the CASE level, unlike the END of a BEGIN,
// which also takes a THEN below it. Hence the ELSE in the last row is at 5, inside the THEN level,
// and not at 2.
TEST(KeywordRules, CaseStatements) {
  ExpectFormatted({
      {"CASE with an ELSE part",
       {"begin", "case k of", "1: x := 1;", "2: y := 2;", "else", "z := 3;", "w := 4",
        "end;", "v := 5;", "end."},
       {
           "BEGIN",
           "  CASE k OF",
           "       1 : x := 1;",
           "       2 : y := 2;",
           "  ELSE",
           "       z := 3;",
           "       w := 4",
           "  END;",
           "  v := 5;",
           "END.",
       }},
      {"the DO level open before CASE is open after its END",
       {"begin", "while a do", "case k of", "1: x;", "end;", "y;", "end."},
       {
           "BEGIN",
           "  WHILE a DO",
           "        CASE k OF",
           "             1 : x;",
           "        END;",
           "  y;",
           "END.",
       }},
      {"the END of a CASE leaves the BEGIN around it open",
       {"begin", "while a do", "begin", "case k of", "1: x;", "end;", "y", "end;", "z;",
        "end."},
       {
           "BEGIN",
           "  WHILE a DO",
           "        BEGIN",
           "        CASE k OF",
           "             1 : x;",
           "        END;",
           "        y",
           "        END;",
           "  z;",
           "END.",
       }},
      {"the THEN level open before CASE is open after its END",
       {"begin", "if a then", "case k of", "1: x;", "end", "else y;", "end."},
       {
           "BEGIN",
           "  IF a THEN",
           "     CASE k OF",
           "          1 : x;",
           "     END",
           "     ELSE",
           "        y;",
           "END.",
       }},
  });
}

// RECORD opens two levels: its own column, where END will stand, and 2 more for the fields. In "
// r : RECORD" the word starts at column 6, so fields go to 8, and after END the declarations are
// back at 2. An END that closes a variant part closes the CASE level and the record together.
TEST(KeywordRules, Declarations) {
  ExpectFormatted({
      {"ARRAY ... OF breaks the line",
       {"var", "a: array[1..10] of integer;", "b: char;"},
       {
           "VAR",
           "  a : ARRAY [1..10] OF",
           "  INTEGER;",
           "  b : CHAR;",
       }},
      {"record on one line",
       {"var", "r: record x, y: real end;", "z: integer;"},
       {
           "VAR",
           "  r : RECORD",
           "        x, y : REAL END;",
           "  z : INTEGER;",
       }},
      {"record over several lines",
       {"type", "t = record", "a: integer;", "end;", "u = integer;"},
       {
           "TYPE",
           "  t = RECORD",
           "        a : INTEGER;",
           "      END;",
           "  u = INTEGER;",
       }},
      {"record inside a record",
       {"type", "t = record", "a: record", "b: integer", "end;", "c: char", "end;"},
       {
           "TYPE",
           "  t = RECORD",
           "        a : RECORD",
           "              b : INTEGER",
           "            END;",
           "        c : CHAR",
           "      END;",
       }},
      {"variant part closed by an END inside a line",
       {"var", "v: record case b: boolean of", "true: (x: integer);",
        "false: (y: char) end;", "w: integer;"},
       {
           "VAR",
           "  v : RECORD",
           "        CASE b : BOOLEAN OF",
           "             TRUE : (x : INTEGER);",
           "             FALSE : (y : CHAR) END;",
           "  w : INTEGER;",
       }},
  });
}

// RECORD's first entry is its own column even when the line is longer than
// the 16-bit count of columns, so that the amount pushed is "negative".
TEST(KeywordRules, RecordColumnIsTakenModulo65536) {
  // The length makes the column wrap. The 7 characters up to the opening quote, 65528 letters, the
  // closing quote and a blank put RECORD at column 65537, which is 1 modulo 65536. END is
  // therefore at 1 and the field at 3. The amount pushed on top of 2 is 65535, that is -1.
  const std::string long_literal(65528, 'a');
  const std::string input = Lines(
      {"type", "t = '" + long_literal + "' record", "x: integer;", "end;", "u = 1;"});
  EXPECT_EQ(Formatted(input), Lines({"TYPE", "  t = '" + long_literal + "' RECORD",
                                     "   x : INTEGER;", " END;", "  u = 1;"}));
}

// Where a word starts and ends shows through its spelling: a later occurrence takes the spelling
// of the first. In "x:=2X;" the X after the digit becomes "x", so it counts as a word of its own.
TEST(KeywordRules, WordBoundaries) {
  const std::string long_word(300, 'Q');
  const std::string long_lower(300, 'q');
  const std::vector<TextCase> cases = {
      {"digits and underscores", "X_1:=_tmp2+x_1+_TMP2;", "X_1 := _tmp2 + X_1 + _tmp2;"},
      {"a digit before a word", "x:=2X;", "x := 2x;"},
      {"hexadecimal numbers", "a:=$ff+$FF;f:=$1F;", "a := $ff + $ff;\r\nf := $1f;"},
      {"real number", "y:=1E10+e10;", "y := 1E10 + E10;"},
      {"a high code ends a word",
       "ab\xe9"
       "AB",
       "ab\xe9"
       "ab"},
      {"a high code after a keyword",
       "begin\xe9"
       "end",
       "BEGIN\r\n  \xe9"
       "END"},
      {"a word longer than 255 characters", long_word + " " + long_lower,
       long_word + " " + long_word},
  };
  zol_test::ExpectFormatted(cases);
}

// The word that the substitution puts in place is the one the nesting
// rules see.
// With -b a comment after BEGIN leaves the blank before it.
TEST(KeywordRules, DroppedCommentAfterBegin) {
  Options options;
  options.EmitBraceComments = false;
  // The blank is written once "{" is seen to follow it, whether or not the comment itself is
  // emitted. The line end then comes from the input.
  EXPECT_EQ(Formatted(Lines({"begin { main }", "x;", "end."}), options),
            Lines({"BEGIN ", "  x;", "END."}));
}

TEST(KeywordRules, SubstitutionComesBeforeTheKeywordRules) {
  Options no_block;
  no_block.SubstituteFrom = "begin";
  no_block.SubstituteToAsWritten = "start";
  // "start" neither breaks the line nor opens a level; the break before END comes from the ";".
  EXPECT_EQ(Formatted("begin x; end.", no_block), Lines({"start x;"}) + "END.");

  Options block;
  // Differs in case from the "start" in the input, so the match has to ignore case.
  block.SubstituteFrom = "Start";
  block.SubstituteToAsWritten = "begin";
  EXPECT_EQ(Formatted("start x; end.", block), Lines({"BEGIN", "  x;"}) + "END.");
}

// The rules switch on a word's RuleWord and skip the words whose Roles lack
// the bit of a rule: what the formatted output cannot show is a word the
// numbering or a bit leaves out where the rule itself would act.
class KeywordTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The dictionaries must be filled before the keyword numbers are looked up in them.
    BuildDictionaries(*dict_, memory_);
    formatter_ = std::make_unique<Formatter>(options_, ResolveKeywordIds(*dict_), *dict_,
                                             in_, out_);
  }

  RunMemory memory_;
  std::unique_ptr<Dictionaries> dict_ = std::make_unique<Dictionaries>();
  Options options_;
  InputWindow in_;
  OutputBuffer out_;
  // Held by pointer because it can be built only after SetUp has filled the dictionaries. Declared
  // last, it is destroyed before the objects it was built from.
  std::unique_ptr<Formatter> formatter_;
};

TEST_F(KeywordTablesTest, RuleWordsNumberTheTwentyOneKeywordsOnce) {
  const Formatter& f = *formatter_;
  const KeywordIds& k = f.Ids;
  const uint16_t named[] = {k.Begin,     k.Case,    k.Const,  k.Do,     k.End,   k.For,
                            k.Function,  k.If,      k.Then,   k.Else,   k.Label, k.Of,
                            k.Procedure, k.Program, k.Record, k.Repeat, k.Type,  k.Until,
                            k.Var,       k.While,   k.With};
  std::set<uint8_t> numbers;
  for (uint16_t w : named) {
    ASSERT_NE(w, 0);
    numbers.insert(f.RuleWords[w]);
  }
  // 21 distinct integers with minimum 1 and maximum 21 must be exactly 1 to 21, with no gap and no
  // number shared.
  EXPECT_EQ(numbers.size(), 21u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 21);
  int others = 0;
  for (uint8_t word : f.RuleWords) others += word == kNoRuleWord;
  // The table has one entry more than there are standard identifiers, for number 0. Apart from the
  // 21 named words, no entry may carry a rule number.
  EXPECT_EQ(others, kStandardIdentifierCount + 1 - 21);
  // The checks above would still pass if two words had swapped numbers; these two tie words to
  // their constants.
  EXPECT_EQ(f.RuleWords[k.Then], kRuleThen);
  EXPECT_EQ(f.RuleWords[k.Of], kRuleOf);
}

TEST_F(KeywordTablesTest, AWordWithoutClosesBeforeIsOneNoClosingRuleNames) {
  Formatter& f = *formatter_;
  const KeywordIds& k = f.Ids;
  // Every context a closing rule before a word looks at, on top of an open
  // BEGIN level.
  for (uint16_t top : {k.Case, k.Record, k.Program, k.Procedure, k.Function, k.Repeat}) {
    for (uint16_t w = 0; w <= kStandardIdentifierCount; ++w) {
      // Words with the bit are expected to close levels, so they prove nothing here.
      if (f.Roles[w] & kClosesBefore) continue;
      // Starts each pair from fresh stacks, so levels closed for one word cannot affect the next.
      f.Stacks = NestingStacks{};
      f.Stacks.PushIndent(2);
      f.Stacks.PushContext(k.Begin);
      f.Stacks.PushIndent(2);
      f.Stacks.PushContext(top);
      f.Word.CurrentKeyword = w;
      CloseBeforeEmit(f);
      // A word whose bit is wrongly absent from Roles shows up as a depth below 2.
      ASSERT_EQ(f.Stacks.IndentDepth, 2) << w << " under " << top;
      ASSERT_EQ(f.Stacks.ContextDepth, 2) << w << " under " << top;
    }
  }
}

}  // namespace
}  // namespace zol

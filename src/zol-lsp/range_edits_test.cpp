#include "zol-lsp/range_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "layout/lexer.h"
#include "zol-lsp/document_store.h"
#include "zol-lsp/line_ends.h"

namespace zol::lsp {
namespace {

Options ObjectPascal() {
  Options options;
  options.Style = LayoutStyle::ObjectPascal;
  options.Dialect = PascalDialect::FreePascal;
  return options;
}

Options Classic(bool braces = true, bool parens = true, std::string from = "",
                std::string to = "") {
  Options options;
  options.Dialect = PascalDialect::FreePascal;
  options.EmitBraceComments = braces;
  options.EmitParenComments = parens;
  options.SubstituteFrom = std::move(from);
  options.SubstituteToAsWritten = std::move(to);
  return options;
}

std::string Formatted(const std::string& text, const Options& options) {
  std::string formatted;
  EXPECT_EQ(FormatKeepingLineEnds(text, options, &formatted).Status, 0);
  return formatted;
}

std::vector<TextEdit> EditsFor(const std::string& text, const Options& options,
                               LineSpan lines,
                               PositionEncoding encoding = PositionEncoding::Utf16) {
  const std::string formatted = Formatted(text, options);
  return RangeFormattingEdits(text, formatted, PairTokens(text, formatted, options),
                              lines, encoding);
}

// `text` with `edits` applied, the last first, as a client applies them.
std::string Applied(std::string text, const std::vector<TextEdit>& edits,
                    PositionEncoding encoding = PositionEncoding::Utf16) {
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
    ApplyChange(ContentChange{edit->Range, edit->NewText}, encoding, &text);
  return text;
}

std::string RangeFormatted(const std::string& text, const Options& options,
                           LineSpan lines) {
  return Applied(text, EditsFor(text, options, lines));
}

// The faults of a line diff filtered by the range: it paired a formatted line
// with an old line that only looked the same, and kept one hunk of a pair
// that is right only when both are applied.
TEST(RangeEdits, KeepEveryTokenWhereALineDiffPairedLookAlikes) {
  // Lines 0 to 5 of nested ifs, whose else lines stand as their formatted
  // lines stand elsewhere: the layout wrote "else y" twice, the classic one
  // lost it (and the outer else then belonged to the inner if).
  const std::string nested =
      "begin\n"
      "  if a then\n"
      "    if b then\n"
      "      x\n"
      "  else\n"
      "    y\n"
      "  else\n"
      "    z;\n"
      "end.\n";
  // Lines 0 and 1 of a look-alike: "DosError := 6; end else" came out
  // three times.
  const std::string look_alike =
      "begin\n"
      "if a then begin\n"
      "      DosError := 6; end else\n"
      "      if b then begin\n"
      "DosError := 6; end else\n"
      "  DosError := 0;\n"
      "end;\n";
  struct Case {
    const char* Name;
    std::string Text;
    Options Settings;
    LineSpan Lines;
    std::string Result;
  };
  const Case cases[] = {
      {"nested ifs",
       nested,
       ObjectPascal(),
       {0, 5},
       "begin\n  if a then\n    if b then\n      x\n    else\n      y\n"
       "  else\n    z;\nend.\n"},
      {"nested ifs, classic",
       nested,
       Classic(),
       {0, 5},
       "BEGIN\n  IF a THEN\n     IF b THEN\n        x\n     ELSE\n        y\n"
       "  else\n    z;\nend.\n"},
      {"look-alike line",
       look_alike,
       ObjectPascal(),
       {0, 1},
       "begin\n  if a then begin\n      DosError := 6; end else\n"
       "      if b then begin\nDosError := 6; end else\n  DosError := 0;\nend;\n"},
      {"look-alike line, classic",
       look_alike,
       Classic(),
       {0, 1},
       "BEGIN\n  IF a THEN\n     BEGIN\n      DosError := 6; end else\n"
       "      if b then begin\nDosError := 6; end else\n  DosError := 0;\nend;\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeFormatted(c.Text, c.Settings, c.Lines), c.Result) << c.Name;
  }
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Does `result` hold the tokens of `text` in order, each either as it was or
// as the layout may write it: in another letter case, substituted by -s, a
// comment that -b or -p drops gone? Line ends in comments are not compared.
bool SameTokens(const std::string& text, const std::string& result,
                const Options& options) {
  std::vector<Token> old_tokens, new_tokens;
  Lex(text, &old_tokens);
  Lex(result, &new_tokens);
  const auto shown = [](const std::string& in, const Token& t) {
    std::string shown;
    for (const char c : in.substr(t.Start, t.Length))
      if (c != '\r' && c != '\n') shown += c;
    return t.Kind == TokenKind::String ? shown : Lower(shown);
  };
  const bool classic = options.Style == LayoutStyle::Classic;
  size_t j = 0;
  for (const Token& t : old_tokens) {
    const std::string old_text = shown(text, t);
    const std::string new_text =
        j < new_tokens.size() ? shown(result, new_tokens[j]) : "";
    if (j < new_tokens.size() &&
        (old_text == new_text || (classic && !options.SubstituteFrom.empty() &&
                                  old_text == Lower(options.SubstituteFrom) &&
                                  new_text == Lower(options.SubstituteToAsWritten)))) {
      ++j;
      continue;
    }
    const bool dropped = (old_text.starts_with("{") && !options.EmitBraceComments) ||
                         (old_text.starts_with("(*") && !options.EmitParenComments);
    if (!classic || !dropped) return false;
  }
  return j == new_tokens.size();
}

// Texts as people leave them: indented by hand and by nothing, keywords in
// every case, comments of each kind, blank lines and trailing blanks. No
// else ends a line before an if: whether the two chain is read from their
// columns in the input, so formatting only one of the two lines may change
// how the whole text formats.
const char* const kSamples[] = {
    "unit Shapes;\n"
    "\n"
    "interface\n"
    "type\n"
    "TShape=class(TObject)   \n"
    "  private\n"
    "FCount:Integer; { how many }\n"
    "    public\n"
    " function Area(const Scale:Double):Double;virtual;abstract;\n"
    "end;\n"
    "\n"
    "implementation\n"
    "\n"
    "(* the helpers *)\n"
    "function Twice(X:Integer):Integer;\n"
    "BEGIN\n"
    "  Result:=X*2 // doubled\n"
    "END;\n"
    "\n"
    "end.\n",

    "program Walk;\n"
    "var I,Count:integer;S:string;\n"
    "begin\n"
    "Count:=0;\n"
    "for I:=1 to 10 do begin\n"
    "if odd(I) then\n"
    "     if I>5 then Count:=Count+1\n"
    "  else\n"
    "Count:=Count-1\n"
    "else begin\n"
    "S:='a  b'; writeln(S,' ',Count); end;\n"
    "  end;\n"
    "  case Count of\n"
    "  1:writeln('one');\n"
    "2,3: begin writeln('few') end;\n"
    "else writeln('many')\n"
    "  end;\n"
    "repeat Dec(Count) until Count<=0;\n"
    "{$IFDEF DEBUG} writeln('done'); {$ENDIF}\n"
    "end.\n",

    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "var\n"
    "\tList : TStringList;\n"
    "begin\n"
    "\tList := TStringList.Create;\n"
    "\ttry\n"
    "\tList.Add('caf\xC3\xA9 \xF0\x9D\x84\x9E');  { \xC3\xA9t\xC3\xA9 }\n"
    "      if List.Count > 0 then begin\n"
    "      DosError := 6; end else if List.Count < 0 then begin\n"
    "DosError := 6; end else\n"
    "  DosError := 0;\n"
    "\texcept\n"
    "\ton E: Exception do ShowMessage(E.Message);\n"
    "\tend;\n"
    "  while Count>0 do\n"
    "    Count := Count div 2;\n"
    "end;\n",
};

// With max-line-length, a range breaks its own long lines and no others,
// also when it begins on a statement's later line (which keeps its own
// offset, continuation "keep"; the new line stands two levels in); asked
// again, nothing.
TEST(RangeEdits, BreakOnlyTheLongLinesOfTheRange) {
  const std::string text =
      "begin\n"
      "  Total := Compute(FirstQuantity, UnitPrice, SecondQuantity, OtherPrice,\n"
      "    AnotherPrice, YetAnotherQuantity, AndTheLastPriceOfAll, WithAnotherName);\n"
      "  Foo(FirstArgument, SecondArgument, ThirdArgument, FourthArgument, Fifth);\n"
      "end.\n";
  Options options = ObjectPascal();
  options.MaxLineLength = 60;
  const std::string first =
      "  Total := Compute(FirstQuantity,\n      UnitPrice, SecondQuantity, "
      "OtherPrice,\n";
  const std::string second =
      "    AnotherPrice, YetAnotherQuantity,\n      AndTheLastPriceOfAll, "
      "WithAnotherName);\n";
  const std::string third =
      "  Foo(FirstArgument,\n      SecondArgument, ThirdArgument, FourthArgument, "
      "Fifth);\n";
  const LineIndex index(text);
  const auto line = [&](size_t n) {
    return text.substr(index.LineStart(n), index.LineStart(n + 1) - index.LineStart(n));
  };
  struct Case {
    const char* Name;
    LineSpan Lines;
    std::string Result;
  };
  const Case cases[] = {
      {"the statement's first line",
       {1, 1},
       "begin\n" + first + line(2) + line(3) + "end.\n"},
      {"its later line", {2, 2}, "begin\n" + line(1) + second + line(3) + "end.\n"},
      {"its later line and the next statement",
       {2, 3},
       "begin\n" + line(1) + second + third + "end.\n"},
      {"a line that fits", {4, 4}, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string result = RangeFormatted(text, options, c.Lines);
    EXPECT_EQ(result, c.Result);
    const auto count_lines = [](const std::string& s) {
      return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
    };
    const LineSpan again{c.Lines.First,
                         c.Lines.Last + count_lines(result) - count_lines(text)};
    EXPECT_TRUE(EditsFor(result, options, again).empty());
  }
}

struct Layout {
  const char* Name;
  Options Settings;
};

std::vector<Layout> Layouts() {
  Options upper = ObjectPascal();
  upper.Keywords = KeywordCase::Upper;
  upper.IndentWidth = 4;
  Options wrapped = ObjectPascal();
  wrapped.MaxLineLength = 40;
  Options turbo = Classic();
  turbo.Dialect = PascalDialect::TurboPascal;
  return {{"object pascal", ObjectPascal()},
          {"object pascal, upper case, indent 4", upper},
          {"object pascal, max-line-length 40", wrapped},
          {"classic", Classic()},
          {"classic -b -p -s count total", Classic(false, false, "count", "Total")},
          {"classic, turbo pascal", turbo}};
}

std::string CrLf(const std::string& text) {
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// Random ranges of real-looking texts in every layout: every byte outside
// the range's lines stays, and the lines after it stay whole lines; the
// document formats as it did, so nothing was lost or written twice (and in
// the Object Pascal layout its tokens are the old ones, up to letter case);
// formatting the same lines again changes nothing.
TEST(RangeEdits, ChangeOnlyTheRangeAndAreDoneAtOnce) {
  std::mt19937 rng(20260428);
  for (const Layout& layout : Layouts()) {
    for (const char* sample : kSamples) {
      for (const std::string& text : {std::string(sample), CrLf(sample)}) {
        const size_t lines =
            static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        const std::string whole = Formatted(text, layout.Settings);
        // Formatting the range again can change nothing only where formatting
        // the formatted text changes nothing: the classic layout leaves the
        // blanks before a comment that -b drops, and its next run takes them.
        const bool stable = Formatted(whole, layout.Settings) == whole;
        for (int round = 0; round < 24; ++round) {
          const PositionEncoding encoding =
              round % 2 ? PositionEncoding::Utf8 : PositionEncoding::Utf16;
          LineSpan span;
          span.First = std::uniform_int_distribution<size_t>(0, lines - 1)(rng);
          span.Last = std::min(
              lines - 1, span.First + std::uniform_int_distribution<size_t>(0, 6)(rng));
          const std::string where = std::string(layout.Name) + ", lines " +
                                    std::to_string(span.First) + "-" +
                                    std::to_string(span.Last) + " of\n" + text;
          const LineIndex index(text);
          const size_t from = index.LineStart(span.First);
          const size_t to = index.LineStart(span.Last + 1);
          const std::vector<TextEdit> edits =
              EditsFor(text, layout.Settings, span, encoding);
          const std::string result = Applied(text, edits, encoding);
          ASSERT_GE(result.size(), from + (text.size() - to)) << where;
          EXPECT_EQ(result.substr(0, from), text.substr(0, from)) << where;
          EXPECT_EQ(result.substr(result.size() - (text.size() - to)), text.substr(to))
              << where;
          if (to < text.size()) {
            const char before = result[result.size() - (text.size() - to) - 1];
            EXPECT_TRUE(before == '\n' || before == '\r') << where << result;
          }
          EXPECT_TRUE(SameTokens(text, result, layout.Settings)) << where << result;
          // The same lines, as many more or fewer as the edits made them.
          const auto count_lines = [](const std::string& s) {
            return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
          };
          LineSpan again = span;
          again.Last = span.Last + count_lines(result) - count_lines(text);
          if (stable) {
            EXPECT_EQ(Formatted(result, layout.Settings), whole) << where << result;
            EXPECT_TRUE(EditsFor(result, layout.Settings, again, encoding).empty())
                << where << result;
          }
        }
      }
    }
  }
}

// A comment of several lines moves as a whole inside the range; one that
// reaches outside it stays where it is, its first line too.
TEST(RangeEdits, ACommentOfSeveralLinesMovesWholeOrStays) {
  const std::string text = "begin\n      { one\n        two }\nX:=1;\nend.\n";
  const struct {
    LineSpan Lines;
    const char* After;
  } cases[] = {
      {{0, 4}, "begin\n  { one\n    two }\n  X := 1;\nend.\n"},
      {{1, 2}, "begin\n  { one\n    two }\nX:=1;\nend.\n"},
      {{1, 1}, "begin\n      { one\n        two }\nX:=1;\nend.\n"},
      {{2, 3}, "begin\n      { one\n        two }\n  X := 1;\nend.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RangeFormatted(text, ObjectPascal(), c.Lines), c.After)
        << "lines " << c.Lines.First << " to " << c.Lines.Last;
  }
}

}  // namespace
}  // namespace zol::lsp

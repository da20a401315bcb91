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
      {"nested ifs", nested, ObjectPascal(), {0, 5},
       "begin\n  if a then\n    if b then\n      x\n    else\n      y\n"
       "  else\n    z;\nend.\n"},
      {"nested ifs, classic", nested, Classic(), {0, 5},
       "BEGIN\n  IF a THEN\n     IF b THEN\n        x\n     ELSE\n        y\n"
       "  else\n    z;\nend.\n"},
      {"look-alike line", look_alike, ObjectPascal(), {0, 1},
       "begin\n  if a then begin\n      DosError := 6; end else\n"
       "      if b then begin\nDosError := 6; end else\n  DosError := 0;\nend;\n"},
      {"look-alike line, classic", look_alike, Classic(), {0, 1},
       "BEGIN\n  IF a THEN\n     BEGIN\n      DosError := 6; end else\n"
       "      if b then begin\nDosError := 6; end else\n  DosError := 0;\nend;\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeFormatted(c.Text, c.Settings, c.Lines), c.Result) << c.Name;
  }
}

}  // namespace
}  // namespace zol::lsp

#include "zol-lsp/formatting_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zol-lsp/document_store.h"

namespace zol::lsp {
namespace {

// The edits in short: "L:C-L:C=newText" each, in order.
std::string Shown(const std::vector<TextEdit>& edits) {
  std::string shown;
  for (const TextEdit& edit : edits) {
    if (!shown.empty()) shown += " | ";
    shown += std::to_string(edit.Range.Start.Line) + ":" +
             std::to_string(edit.Range.Start.Character) + "-" +
             std::to_string(edit.Range.End.Line) + ":" +
             std::to_string(edit.Range.End.Character) + "=" + edit.NewText;
  }
  return shown;
}

// `text` with `edits` applied, the last first, as a client applies them.
std::string Applied(std::string text, const std::vector<TextEdit>& edits,
                    PositionEncoding encoding) {
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
    ApplyChange(ContentChange{edit->Range, edit->NewText}, encoding, &text);
  return text;
}

TEST(FormattingEdits, ReplacesOnlyTheChangedLines) {
  struct Case {
    std::string Old, New, Edits;
  };
  const Case cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n", ""},
      {"a\nb\nc\n", "a\nB\nc\n", "1:0-2:0=B\n"},
      {"a\nb\nc\n", "A\nb\nC\n", "0:0-1:0=A\n | 2:0-3:0=C\n"},
      {"a\nb;c\nd\n", "a\nb;\nc\nd\n", "1:0-2:0=b;\nc\n"},  // a line broken in two
      {"a\nb\n\nc\n", "a\nb\nc\n", "2:0-3:0="},             // a line dropped
      {"a\nb", "a\nb\n", "1:0-1:1=b\n"},                    // the last line gets its end
      {"a\r\nb\r\n", "a\r\nB\r\n", "1:0-2:0=B\r\n"},
      {"a\rb\rc", "a\rB\rc", "1:0-2:0=B\r"},  // lone CRs end lines too
      {"x\n", "", "0:0-1:0="},
  };
  for (const Case& c : cases) {
    const std::vector<TextEdit> edits =
        FormattingEdits(c.Old, c.New, PositionEncoding::Utf16);
    EXPECT_EQ(Shown(edits), c.Edits) << c.Old;
    EXPECT_EQ(Applied(c.Old, edits, PositionEncoding::Utf16), c.New) << c.Old;
  }
}

TEST(FormattingEdits, RangesOfTextWithoutAFinalLineEndCountTheAgreedUnits) {
  // The last old line has no line end, so the edit ends inside it: after
  // "é" and "𝄞", three UTF-16 units or six bytes.
  const std::string old_text = "x\n\xC3\xA9\xF0\x9D\x84\x9E";
  const std::string new_text = "x\n\xC3\xA9\xF0\x9D\x84\x9E\n";
  for (const auto& [encoding, end] :
       {std::pair{PositionEncoding::Utf16, 3}, std::pair{PositionEncoding::Utf8, 6}}) {
    const std::vector<TextEdit> edits = FormattingEdits(old_text, new_text, encoding);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].Range, (lsp::Range{{1, 0}, {1, end}}));
    EXPECT_EQ(Applied(old_text, edits, encoding), new_text);
  }
}

TEST(FormattingEdits, WithinASpanKeepsOnlyTheChangesInsideIt) {
  const std::string old_text = "a\nb\nc\nd\ne\n";
  struct Case {
    std::string New;
    LineSpan Within;
    std::string Edits;
  };
  const Case cases[] = {
      // Line for line: the lines inside are taken one by one.
      {"A\nB\nC\nD\nE\n", {1, 2}, "1:0-2:0=B\n | 2:0-3:0=C\n"},
      {"A\nB\nC\nD\nE\n", {4, 4}, "4:0-5:0=E\n"},
      // A hunk that reaches past the span is left out, a hunk inside kept.
      {"a\nb\nc d\ne\n", {2, 2}, ""},
      {"a\nb\nc d\ne\n", {2, 3}, "2:0-4:0=c d\n"},
      {"ab\nc\nd\ne\n", {1, 4}, ""},
      {"a\nb\nc\nx\ny\nd\ne\n", {3, 3}, "3:0-3:0=x\ny\n"},
      // Lines put in before a line of the span are inside it.
      {"a\nb\nnew\nc\nd\ne\n", {2, 2}, "2:0-2:0=new\n"},
      {"a\nb\nnew\nc\nd\ne\n", {3, 4}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(FormattingEdits(old_text, c.New, PositionEncoding::Utf16, c.Within)),
              c.Edits)
        << c.New << " within " << c.Within.First << "-" << c.Within.Last;
  }
}

}  // namespace
}  // namespace zol::lsp

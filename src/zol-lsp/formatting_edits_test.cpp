#include "zol-lsp/formatting_edits.h"

#include <gtest/gtest.h>

#include <random>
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
      {"a\nb\nc\n", "A\nb\nC\n", "0:0-3:0=A\nb\nC\n"},      // joined, b comes along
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

// Lines "0\n" to "9\n", each marked line (its number in `changed`) made
// upper case as "C0\n"..., and `tail` after them.
std::string Numbered(const std::string& changed, const std::string& tail = "") {
  std::string text;
  for (char c = '0'; c <= '9'; ++c) {
    if (changed.find(c) != std::string::npos) text += 'C';
    text += std::string(1, c) + "\n";
  }
  return text + tail;
}

TEST(FormattingEdits, HunksAtMostThreeUnchangedLinesApartMakeOneEdit) {
  struct Case {
    std::string Old, New, Edits;
  };
  const Case cases[] = {
      // A change in one place keeps its one small edit.
      {Numbered(""), Numbered("5"), "5:0-6:0=C5\n"},
      // No unchanged line between: one hunk.
      {Numbered(""), Numbered("45"), "4:0-6:0=C4\nC5\n"},
      // One, three and four unchanged lines between.
      {Numbered(""), Numbered("46"), "4:0-7:0=C4\n5\nC6\n"},
      {Numbered(""), Numbered("26"), "2:0-7:0=C2\n3\n4\n5\nC6\n"},
      {Numbered(""), Numbered("27"), "2:0-3:0=C2\n | 7:0-8:0=C7\n"},
      // Runs: three apart joins, four apart does not, however long the run.
      {Numbered(""), Numbered("0369"), "0:0-10:0=" + Numbered("0369")},
      {Numbered(""), Numbered("059"), "0:0-1:0=C0\n | 5:0-10:0=C5\n6\n7\n8\nC9\n"},
      {Numbered(""), Numbered("049"), "0:0-5:0=C0\n1\n2\n3\nC4\n | 9:0-10:0=C9\n"},
      // At the start and at the end, lines put in and taken out.
      {Numbered(""), "new\n" + Numbered("4"), "0:0-0:0=new\n | 4:0-5:0=C4\n"},
      {Numbered(""), "new\n" + Numbered("3"), "0:0-4:0=new\n0\n1\n2\nC3\n"},
      {Numbered(""), Numbered("5", "new\n"), "5:0-6:0=C5\n | 10:0-10:0=new\n"},
      {Numbered(""), Numbered("6", "new\n"), "6:0-10:0=C6\n7\n8\n9\nnew\n"},
      {Numbered("", "x"), Numbered("7", "x\n"), "7:0-10:1=C7\n8\n9\nx\n"},
      {"gone\n" + Numbered(""), Numbered("4"), "0:0-1:0= | 5:0-6:0=C4\n"},
      {"gone\n" + Numbered(""), Numbered("3"), "0:0-5:0=0\n1\n2\nC3\n"},
      {Numbered("", "gone\n"), Numbered("5"), "5:0-6:0=C5\n | 10:0-11:0="},
      {Numbered("", "gone\n"), Numbered("6"), "6:0-11:0=C6\n7\n8\n9\n"},
  };
  for (const Case& c : cases) {
    const std::vector<TextEdit> edits =
        FormattingEdits(c.Old, c.New, PositionEncoding::Utf16);
    EXPECT_EQ(Shown(edits), c.Edits) << c.New;
    EXPECT_EQ(Applied(c.Old, edits, PositionEncoding::Utf16), c.New) << c.New;
  }
}

// Random texts of short lines with every line end and characters of one to
// four bytes, against random changes of them: from none to nearly all lines.
TEST(FormattingEdits, AppliedEditsAlwaysGiveTheNewTextAndLieApart) {
  const std::vector<std::string> words = {
      "a", "b", "", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E x", "begin", "end;"};
  const std::vector<std::string> ends = {"\n", "\r\n", "\r"};
  std::mt19937 rng(20270101);
  const auto pick = [&rng](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> lines;
    const size_t count = std::uniform_int_distribution<size_t>(0, 40)(rng);
    for (size_t i = 0; i < count; ++i)
      lines.push_back(pick(words) + pick(words) + pick(ends));
    std::string old_text, new_text;
    for (const std::string& line : lines) old_text += line;
    // Each line kept, changed, dropped or followed by a new one, with a
    // chance of change that differs from round to round.
    const int percent = std::uniform_int_distribution<int>(0, 100)(rng);
    for (const std::string& line : lines) {
      if (std::uniform_int_distribution<int>(0, 99)(rng) >= percent) {
        new_text += line;
        continue;
      }
      switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0:
          new_text += pick(words) + "!" + pick(ends);
          break;
        case 1:
          break;
        case 2:
          new_text += line + pick(words) + pick(ends);
          break;
        default:
          new_text += line.substr(0, line.find_first_of("\r\n")) + pick(ends);
      }
    }
    if (round % 3 == 0 && !old_text.empty()) old_text.pop_back();  // no last line end
    for (const PositionEncoding encoding :
         {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
      const std::vector<TextEdit> edits = FormattingEdits(old_text, new_text, encoding);
      ASSERT_EQ(Applied(old_text, edits, encoding), new_text) << round;
      if (old_text == new_text) {
        EXPECT_TRUE(edits.empty()) << round;
      }
      // Whole lines, in order, more than three unchanged lines apart.
      for (size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(edits[i].Range.Start.Character, 0) << round;
        if (i > 0) {
          EXPECT_GT(edits[i].Range.Start.Line, edits[i - 1].Range.End.Line + 3) << round;
        }
      }
    }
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

}  // namespace
}  // namespace zol::lsp

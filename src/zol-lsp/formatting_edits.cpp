#include "zol-lsp/formatting_edits.h"

#include <cassert>

#include "frontend/line_diff.h"

namespace zol::lsp {

namespace {

// The lines of `text` as the protocol counts them, each with its line end;
// the empty line after a last line end is not one of them.
std::vector<std::string_view> ProtocolLines(std::string_view text,
                                            const LineIndex& index) {
  std::vector<std::string_view> lines;
  for (size_t line = 0; line < index.LineCount(); ++line) {
    const size_t start = index.LineStart(line);
    const size_t end = index.LineStart(line + 1);
    if (end > start) lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

struct Context {
  const LineIndex& OldIndex;
  const std::vector<std::string_view>& NewLines;
  PositionEncoding Encoding;
};

// The edit that replaces old lines [old_start, old_start + old_count) by new
// lines [new_start, new_start + new_count).
TextEdit LinesEdit(const Context& context, size_t old_start, size_t old_count,
                   size_t new_start, size_t new_count) {
  TextEdit edit;
  edit.Range.Start = context.OldIndex.PositionOf(context.OldIndex.LineStart(old_start),
                                                 context.Encoding);
  edit.Range.End = context.OldIndex.PositionOf(
      context.OldIndex.LineStart(old_start + old_count), context.Encoding);
  for (size_t i = new_start; i < new_start + new_count; ++i)
    edit.NewText.append(context.NewLines[i]);
  return edit;
}

// Hunks with at most this many unchanged lines between them become one edit.
// A client applies each edit on its own, and some look each one's lines up
// from the start of the document, so a first format that touches most lines
// of a long file costs far less as a few hundred edits than as thousands;
// carrying three unchanged lines along costs little, and a change in one
// place still gets its own small edit.
constexpr size_t kJoinGap = 3;

// `hunks` with every run of hunks that lie at most kJoinGap unchanged lines
// apart taken as one hunk, which brings the unchanged lines between them as
// they are.
std::vector<frontend::DiffHunk> Joined(const std::vector<frontend::DiffHunk>& hunks) {
  std::vector<frontend::DiffHunk> joined;
  for (const frontend::DiffHunk& hunk : hunks) {
    if (!joined.empty()) {
      frontend::DiffHunk& last = joined.back();
      const size_t old_end = last.OldStart + last.OldCount;
      // Invariant: the lines between two hunks are unchanged, as many in
      // the old text as in the new.
      assert(hunk.OldStart - old_end == hunk.NewStart - (last.NewStart + last.NewCount));
      if (hunk.OldStart - old_end <= kJoinGap) {
        last.OldCount = hunk.OldStart + hunk.OldCount - last.OldStart;
        last.NewCount = hunk.NewStart + hunk.NewCount - last.NewStart;
        continue;
      }
    }
    joined.push_back(hunk);
  }
  return joined;
}

}  // namespace

std::vector<TextEdit> FormattingEdits(std::string_view old_text,
                                      std::string_view new_text,
                                      PositionEncoding encoding) {
  const LineIndex old_index(old_text);
  const LineIndex new_index(new_text);
  const std::vector<std::string_view> old_lines = ProtocolLines(old_text, old_index);
  const std::vector<std::string_view> new_lines = ProtocolLines(new_text, new_index);
  const Context context{old_index, new_lines, encoding};
  const std::vector<frontend::DiffHunk> hunks =
      frontend::DiffLineLists(old_lines, new_lines);
  std::vector<TextEdit> edits;
  for (const frontend::DiffHunk& hunk : Joined(hunks))
    edits.push_back(
        LinesEdit(context, hunk.OldStart, hunk.OldCount, hunk.NewStart, hunk.NewCount));
  return edits;
}

}  // namespace zol::lsp

#include "zol-lsp/formatting_edits.h"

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

bool Inside(size_t line, const LineSpan& span) {
  return line >= span.First && line <= span.Last;
}

}  // namespace

std::vector<TextEdit> FormattingEdits(std::string_view old_text,
                                      std::string_view new_text,
                                      PositionEncoding encoding,
                                      std::optional<LineSpan> within) {
  const LineIndex old_index(old_text);
  const LineIndex new_index(new_text);
  const std::vector<std::string_view> old_lines = ProtocolLines(old_text, old_index);
  const std::vector<std::string_view> new_lines = ProtocolLines(new_text, new_index);
  const Context context{old_index, new_lines, encoding};
  std::vector<TextEdit> edits;
  for (const frontend::DiffHunk& hunk : frontend::DiffLineLists(old_lines, new_lines)) {
    if (!within) {
      edits.push_back(
          LinesEdit(context, hunk.OldStart, hunk.OldCount, hunk.NewStart, hunk.NewCount));
      continue;
    }
    if (hunk.OldCount == hunk.NewCount) {
      // Line for line: each old line has its formatted line.
      for (size_t i = 0; i < hunk.OldCount; ++i) {
        if (Inside(hunk.OldStart + i, *within))
          edits.push_back(LinesEdit(context, hunk.OldStart + i, 1, hunk.NewStart + i, 1));
      }
      continue;
    }
    const size_t last =
        hunk.OldCount == 0 ? hunk.OldStart : hunk.OldStart + hunk.OldCount - 1;
    if (Inside(hunk.OldStart, *within) && Inside(last, *within))
      edits.push_back(
          LinesEdit(context, hunk.OldStart, hunk.OldCount, hunk.NewStart, hunk.NewCount));
  }
  return edits;
}

}  // namespace zol::lsp

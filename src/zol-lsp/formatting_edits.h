// The edits that turn a document's text into its formatted text: the hunks
// of a line diff, each one edit replacing whole lines, so that the lines
// formatting leaves alone (and the cursor, marks and undo history on them)
// stay untouched. Over the whole document, hunks at most three unchanged
// lines apart make one edit that brings those lines along unchanged: a text
// that changes almost everywhere gets a few hundred edits, not thousands.
//
// Calling rules: lines are cut as LineIndex cuts them, each with its own line
// end, so a changed line end is a changed line. Edits come in text order and
// do not overlap; their ranges are in the given position encoding.
#ifndef ZOL_LSP_FORMATTING_EDITS_H_
#define ZOL_LSP_FORMATTING_EDITS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zol-lsp/positions.h"

namespace zol::lsp {

struct TextEdit {
  lsp::Range Range;
  std::string NewText;
};

// Lines First to Last of the old text, both included.
struct LineSpan {
  size_t First = 0;
  size_t Last = 0;
};

// Every hunk, close ones joined, or with `within` only the changes that lie
// inside those lines, none joined:
// a hunk that replaces as many lines as it brings is taken line by line, and
// any other hunk is left out unless all of it lies inside. Text inserted
// before a line of the span counts as inside.
std::vector<TextEdit> FormattingEdits(std::string_view old_text,
                                      std::string_view new_text,
                                      PositionEncoding encoding,
                                      std::optional<LineSpan> within = std::nullopt);

}  // namespace zol::lsp

#endif  // ZOL_LSP_FORMATTING_EDITS_H_

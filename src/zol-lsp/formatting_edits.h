// The edits that turn a document's text into its formatted text: the hunks
// of a line diff, each one edit replacing whole lines, so that the lines
// formatting leaves alone (and the cursor, marks and undo history on them)
// stay untouched. Over the whole document, hunks at most three unchanged
// lines apart make one edit that brings those lines along unchanged: a text
// that changes almost everywhere gets a few hundred edits, not thousands.
// These are the edits of a whole-document formatting request.
//
// Calling rules: lines are cut as LineIndex cuts them, each with its own line
// end, so a changed line end is a changed line. Edits come in text order and
// do not overlap; their ranges are in the given position encoding.
#ifndef ZOL_LSP_FORMATTING_EDITS_H_
#define ZOL_LSP_FORMATTING_EDITS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zol-lsp/positions.h"

namespace zol::lsp {

struct TextEdit {
  lsp::Range Range;
  std::string NewText;
};

// Every hunk, close ones joined. Range formatting does not come here: a
// line diff may pair a formatted line with another old line that looks the
// same, which only the whole set of hunks makes right (range_edits.h).
std::vector<TextEdit> FormattingEdits(std::string_view old_text,
                                      std::string_view new_text,
                                      PositionEncoding encoding);

}  // namespace zol::lsp

#endif  // ZOL_LSP_FORMATTING_EDITS_H_

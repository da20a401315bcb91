// The edits of a range formatting request: what formatting the whole
// document changes inside the lines of the range, and nothing else.
//
// The text is cut at synchronised points, where the old text and the whole
// formatted text are known to correspond: the starts of both texts, the
// start and end of every paired token (engine/token_pairs.h), their ends
// when the pairing is complete, and, in a gap whose old and new whitespace
// hold as many line breaks, the start and end of each line break. Each
// piece between two neighbouring points that formatting changes becomes an
// edit when its old text lies inside the range's lines; an insertion at the
// start of the line after the range (that line's indentation) is not inside.
// Applying the edits therefore gives the old text with some pieces replaced
// by exactly what formatting the whole document writes there.
//
// Calling rules: `pairing` pairs `old_text` with `new_text`. Edits come in
// text order, touching ones joined, in the given position encoding.
#ifndef ZOL_LSP_RANGE_EDITS_H_
#define ZOL_LSP_RANGE_EDITS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/token_pairs.h"
#include "zol-lsp/formatting_edits.h"
#include "zol-lsp/positions.h"

namespace zol::lsp {

// Lines First to Last of the old text, both included.
struct LineSpan {
  size_t First = 0;
  size_t Last = 0;
};

std::vector<TextEdit> RangeFormattingEdits(std::string_view old_text,
                                           std::string_view new_text,
                                           const TokenPairing& pairing, LineSpan lines,
                                           PositionEncoding encoding);

// The text the same edits make of `old_text`. Rules of the Object Pascal
// layout that read the input's columns (kept alignment, continuation lines,
// else/if chains) can place a line differently once its neighbours in the
// range have moved, so a caller that wants a range asked again to give no
// edit formats this text and takes the range again, until nothing changes.
std::string RangeFormatted(std::string_view old_text, std::string_view new_text,
                           const TokenPairing& pairing, LineSpan lines);

}  // namespace zol::lsp

#endif  // ZOL_LSP_RANGE_EDITS_H_

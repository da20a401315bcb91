// The line diff of two texts: the smallest set of line changes that turns
// one into the other (Myers' O(ND) algorithm in linear space), for a unified
// diff as well as for the edits an editor applies.
//
// A line is everything up to and including its LF; the text after the last
// LF, when there is any, is a last line without one. Lines compare as bytes,
// their line ends included, so a line that differs only in CR LF against LF
// is a changed line. On very different texts the search stops refining once
// its cost passes a bound that grows with the square root of the sizes; the
// hunks then still turn one text into the other, but may change a few more
// lines than the fewest possible.
#ifndef ZOL_FRONTEND_LINE_DIFF_H_
#define ZOL_FRONTEND_LINE_DIFF_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace zol::frontend {

// Lines [OldStart, OldStart + OldCount) of the old text are replaced by
// lines [NewStart, NewStart + NewCount) of the new text; numbers count from
// 0. Hunks come in order and never touch: between two hunks lies at least
// one unchanged line. A pure insertion has OldCount 0, and OldStart is the
// old line it goes before (the old line count for an insertion at the end).
struct DiffHunk {
  size_t OldStart = 0;
  size_t OldCount = 0;
  size_t NewStart = 0;
  size_t NewCount = 0;
};

// The lines of `text`, each with its LF; views into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The hunks that turn `old_text` into `new_text`; none when they are equal.
std::vector<DiffHunk> DiffLines(std::string_view old_text, std::string_view new_text);

// The same over lines already split.
std::vector<DiffHunk> DiffLineLists(const std::vector<std::string_view>& old_lines,
                                    const std::vector<std::string_view>& new_lines);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_LINE_DIFF_H_

#include "layout/comment_block.h"

#include "layout/output_columns.h"
#include "layout/printer.h"

namespace zol {

namespace {

constexpr int32_t kMostColumns = 32767;  // a column Token::Offset can hold

// The fewest blanks that start a later line of `text` holding more than
// blanks, and whether such a line starts with a tab before its text; -1
// when there is no such line.
int32_t FewestLeadingBlanks(std::string_view text, bool* tab) {
  int32_t fewest = -1;
  *tab = false;
  size_t at = 0;
  for (;;) {
    at = NextLineBreak(text, at);
    if (at == text.size()) return fewest;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
    size_t k = at;
    while (k < text.size() && text[k] == ' ') ++k;
    size_t end = k;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    if (end == text.size() || text[end] == '\n' || text[end] == '\r') continue;  // blank
    if (end != k) *tab = true;
    const int32_t blanks = static_cast<int32_t>(k - at);
    if (fewest < 0 || blanks < fewest) fewest = blanks;
  }
}

// The output column of token i, which does not start its line; -1 where a
// token before it on its line holds a line break.
int64_t ColumnAfterCode(std::string_view input, const std::vector<Token>& tokens,
                        size_t i, int width) {
  size_t first = i;
  while (first > 0 && !StartsLine(tokens[first])) --first;
  int64_t column = static_cast<int64_t>(IndentOf(tokens[first], width));
  for (size_t k = first; k < i; ++k) {
    if (HoldsLineBreak(input, tokens[k])) return -1;
    column += tokens[k].Length + static_cast<int64_t>(GapOf(input, tokens, k + 1));
  }
  return column;
}

}  // namespace

void MoveCommentBlocks(std::string_view input, std::vector<Token>* tokens,
                       int indent_width, const std::vector<uint32_t>& comments,
                       std::vector<CommentShift>* shifts, uint32_t keep_from,
                       uint32_t keep_to) {
  std::vector<Token>& t = *tokens;
  for (const uint32_t i : comments) {
    Token& c = t[i];
    if (c.Role == kAsWrittenRole || !HoldsLineBreak(input, c)) continue;
    const bool starts = StartsLine(c);
    const int64_t in_column = InputColumn(input, c.Start);
    const int64_t out_column = starts ? static_cast<int64_t>(IndentOf(c, indent_width))
                                      : ColumnAfterCode(input, t, i, indent_width);
    if (out_column < 0 || out_column == in_column) continue;
    const int64_t moved = out_column - in_column;
    bool tab = false;
    const int32_t fewest = FewestLeadingBlanks(input.substr(c.Start, c.Length), &tab);
    const bool outside = c.Start < keep_from || c.End() > keep_to;
    if (!outside && !tab && moved <= static_cast<int64_t>(kMaxIndent) &&
        (fewest < 0 || moved > 0 || fewest >= -moved)) {
      if (fewest >= 0) shifts->push_back({i, static_cast<int32_t>(moved)});
      continue;
    }
    // It stays: its first line where it was written.
    const int64_t blanks =
        starts ? in_column : static_cast<int64_t>(GapOf(input, t, i)) - moved;
    if (blanks >= (starts ? 0 : 1) && blanks <= kMostColumns) {
      c.Flags |= kKeptBlanks;
      c.Offset = static_cast<int16_t>(blanks);
    } else if (fewest >= 0 && moved > 0 && moved <= static_cast<int64_t>(kMaxIndent)) {
      // Code pushed past its column: it moves all the same, blanks put
      // before the tabs.
      shifts->push_back({i, static_cast<int32_t>(moved)});
    }
  }
}

}  // namespace zol

// Positions in a document: the protocol's (line, character) pairs and the
// byte offsets of the text the server keeps.
//
// A line ends at LF, CR LF or a lone CR, as the protocol counts lines. A
// character is counted in the encoding agreed at initialisation: UTF-16 code
// units (the protocol's default) or UTF-8 bytes. The text is taken as UTF-8;
// a byte that does not begin a valid sequence counts as one character of its
// own in both encodings, so any bytes are accepted.
//
// Calling rules: a LineIndex belongs to one text; build a new one after the
// text changes. Positions past the end of a line are taken as its end, lines
// past the last as the end of the text (the protocol's rule for lengths it
// did not expect); a character inside a sequence (the second half of a
// surrogate pair) is taken as the start of that sequence.
#ifndef ZOL_LSP_POSITIONS_H_
#define ZOL_LSP_POSITIONS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zol::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
  int64_t Line = 0;
  int64_t Character = 0;
  bool operator==(const Position&) const = default;
};

struct Range {
  Position Start;
  Position End;
  bool operator==(const Range&) const = default;
};

// The byte length of the UTF-8 sequence that starts at text[at] when it is
// valid and complete, else 1; `*units` gets its length in UTF-16 code units.
size_t SequenceLength(std::string_view text, size_t at, int* units);

class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  // The number of lines: one more than the line ends in the text.
  size_t LineCount() const { return starts_.size(); }
  // The offset of the first byte of `line` (of the text's end past the last).
  size_t LineStart(size_t line) const;
  // The offset just after the last character of `line`, before its line end.
  size_t LineContentEnd(size_t line) const;

  size_t OffsetOf(Position position, PositionEncoding encoding) const;
  Position PositionOf(size_t offset, PositionEncoding encoding) const;

 private:
  std::string_view text_;
  std::vector<size_t> starts_;  // Invariant: starts_[0] == 0, ascending
};

}  // namespace zol::lsp

#endif  // ZOL_LSP_POSITIONS_H_

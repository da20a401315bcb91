/*
 * Converts between byte offsets and line and character positions. The constructor records where
 * each line starts; OffsetOf and PositionOf find the line from that table, then walk it one UTF-8
 * sequence at a time with SequenceLength, adding up bytes or UTF-16 units. The index holds a view,
 * so the text must outlive it.
 */
#include "zol-lsp/positions.h"

#include <algorithm>
#include <cassert>

namespace zol::lsp {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

// Needs at < text.size(), since the lead byte is read unchecked. Early returns rely on `*units`
// being 1 already.
size_t SequenceLength(std::string_view text, size_t at, int* units) {
  *units = 1;
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 1 || at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 1;
  }
  const auto second = static_cast<unsigned char>(text[at + 1]);
  // Overlong forms, surrogates and code points past U+10FFFF are not valid.
  if (lead == 0xE0 && second < 0xA0) return 1;
  if (lead == 0xED && second > 0x9F) return 1;
  if (lead == 0xF0 && second < 0x90) return 1;
  if (lead == 0xF4 && second > 0x8F) return 1;
  if (length == 4) *units = 2;
  return length;
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps onto the LF of a CR LF so the pair ends one line: in "a\r\nb" the next start is 3.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') starts_.push_back(i + 1);
  }
  assert(starts_.front() == 0);
}

size_t LineIndex::LineStart(size_t line) const {
  return line < starts_.size() ? starts_[line] : text_.size();
}

size_t LineIndex::LineContentEnd(size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  size_t end = starts_[line + 1] - 1;  // the LF or the lone CR
  if (end > starts_[line] && text_[end] == '\n' && text_[end - 1] == '\r') --end;
  return end;
}

size_t LineIndex::OffsetOf(Position position, PositionEncoding encoding) const {
  if (position.Line < 0) return 0;
  const auto line = static_cast<size_t>(position.Line);
  if (line >= starts_.size()) return text_.size();
  const size_t end = LineContentEnd(line);
  size_t offset = starts_[line];
  int64_t left = std::max<int64_t>(position.Character, 0);
  while (offset < end && left > 0) {
    int units = 1;
    const size_t length = SequenceLength(text_, offset, &units);
    const int64_t cost = encoding == PositionEncoding::Utf8 ? length : units;
    // A character that does not fit whole is not entered: character 1 before a surrogate pair
    // costs 2, so the offset stays at its start.
    if (cost > left) break;
    left -= cost;
    offset += length;
  }
  return offset;
}

Position LineIndex::PositionOf(size_t offset, PositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  const size_t line =
      std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1;
  const size_t end = std::min(offset, LineContentEnd(line));
  Position position{static_cast<int64_t>(line), 0};
  for (size_t at = starts_[line]; at < end;) {
    int units = 1;
    const size_t length = SequenceLength(text_, at, &units);
    position.Character += encoding == PositionEncoding::Utf8 ? length : units;
    at += length;
  }
  return position;
}

}  // namespace zol::lsp

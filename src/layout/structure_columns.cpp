// Lines laid out by columns rather than levels: the names of a list one per
// line, and the elements of a list that opens its line.
#include <cstring>

#include "layout/printer.h"
#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// A name on the line after a comma, in a list of names before one ":"
// (variables, fields, one group of parameters), stands at the first name's
// column; any other line at `level`. Each list is read once.
int Pass::NameListLevel(uint32_t i, int level) {
  const Frame& f = FrameOf(st_.Top);
  const bool paren = f.Kind == kParenFrame && (f.Flags & kDeclParen);
  if (!paren && f.Kind != kSectionFrame && f.Kind != kTypeBodyFrame &&
      f.Kind != kVariantFrame)
    return level;
  if (!paren && (f.ItemFlags & kSeenType)) return level;
  if (!ReadNameList(i)) return level;
  line_offset_ = names_offset_;
  if (wrap_points_) NoteLineAnchor(WrapAnchor::Name, names_first_);
  return names_level_;
}

// Reads the list of names that `i` is in, unless it was read already: true
// when its lines line up with its first name (names_first_, standing at
// names_level_ and names_offset_), that is when the names before `i` are
// joined by commas (NameListFirst) and those after it end at a ":".
bool Pass::ReadNameList(uint32_t i) {
  if (i >= names_end_) {  // a list not read yet
    names_first_ = UINT32_MAX;
    uint32_t k = i;
    for (uint32_t seen = 0; k < count_ && seen < 128; k = NextCode(k), ++seen) {
      const bool name = t_[k].Kind == TokenKind::Word && !IsReserved(t_[k].Symbol);
      if (!name && SymAt(k) != kComma) break;
    }
    names_end_ = k + 1;
    if (SymAt(k) == kColon && !NameListFirst(i, &names_first_)) names_first_ = UINT32_MAX;
    if (names_first_ != UINT32_MAX) {
      names_offset_ = ColumnInLine(names_first_, &names_level_);
      if (names_offset_ < 0) names_first_ = UINT32_MAX;
    }
  }
  return names_first_ != UINT32_MAX;
}

// The list's first name, when the names before `i` are joined by commas
// and the first starts a line or follows a "(", a ";" or a reserved word.
bool Pass::NameListFirst(uint32_t i, uint32_t* first) const {
  uint32_t j = i;
  for (int seen = 0; SymAt(PrevCode(j)) == kComma; ++seen) {
    j = PrevCode(PrevCode(j));
    if (j == UINT32_MAX || !PlainName(j) || seen > 64) return false;
  }
  const uint32_t before = PrevCode(j);
  if (before == UINT32_MAX || j == i ||
      !((t_[j].Flags & kLineStart) || SymAt(before) == kLParen ||
        SymAt(before) == kSemicolon ||
        (t_[before].Kind == TokenKind::Word && (t_[before].Flags & kKeyword))))
    return false;
  *first = j;
  return true;
}

bool Pass::PlainName(uint32_t i) const {
  return i < count_ && t_[i].Kind == TokenKind::Word && !(t_[i].Flags & kKeyword);
}

// The code token before `i`, or UINT32_MAX.
uint32_t Pass::PrevCode(uint32_t i) const {
  while (i != UINT32_MAX && i-- > 0)
    if (t_[i].Kind != TokenKind::Comment && t_[i].Kind != TokenKind::Directive) return i;
  return UINT32_MAX;
}

// The output column of token `i` counted from its line's indent, whose level
// goes to *level; -1 where a token before it on its line holds a line break.
int Pass::ColumnInLine(uint32_t i, int* level) const {
  uint32_t start = i;
  for (int seen = 0; !(t_[start].Flags & (kLineStart | kBreakBefore)); ++seen) {
    if (start == 0 || seen > 512) return -1;
    --start;
  }
  int column = t_[start].Offset;
  for (uint32_t k = start; k < i; ++k) {
    const Token& a = t_[k];
    if (a.Kind == TokenKind::LongString) return -1;
    if ((a.Kind == TokenKind::Comment || a.Kind == TokenKind::Directive ||
         a.Kind == TokenKind::String) &&
        (std::memchr(in_.data() + a.Start, '\n', a.Length) ||
         std::memchr(in_.data() + a.Start, '\r', a.Length)))
      return -1;
    const Token& b = t_[k + 1];
    const bool blank = SpacingOnLine(in_.data(), a, b, a.End() == b.Start) == kOne;
    column += static_cast<int>(a.Length) + (blank ? 1 : 0);
  }
  *level = t_[start].Level < 0 ? 0 : t_[start].Level;
  return column > 4000 ? -1 : column;
}

// A ( or [ that opens its line with its first element after it: the list's
// later lines stand one column after it (not an attribute, not a case label;
// the statements of a case's else part are no labels).
void Pass::MarkColumnList(Token& t, Frame& paren) {
  const Frame& f = FrameOf(st_.Top);
  if (!(t.Flags & (kLineStart | kBreakBefore)) || f.Item == kBracketItem ||
      (f.Kind == kCaseFrame && !(f.Flags & kElsePart)))
    return;
  const uint32_t next = NextCode(current_);
  if (next >= count_ || (t_[next].Flags & kLineStart)) return;
  paren.Flags |= kColumnList;
  paren.Column = static_cast<int16_t>(t.Offset + 1);
}

}  // namespace structure
}  // namespace zol

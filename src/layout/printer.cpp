#include "layout/printer.h"

#include <cassert>

#include "layout/lexer.h"
#include "layout/spacing_table.h"

namespace zol {

namespace {

bool IsNameByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_';
}

// Copies `text`, writing each line break as `line_end`.
void CopyWithLineEnds(std::string_view text, std::string_view line_end,
                      std::string* out) {
  size_t from = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '\r' && c != '\n') continue;
    out->append(text, from, at - from);
    out->append(line_end);
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    from = at + 1;
  }
  out->append(text, from, text.size() - from);
}

size_t CountLineBreaks(std::string_view gap) {
  size_t breaks = 0;
  for (size_t at = 0; at < gap.size(); ++at) {
    if (gap[at] == '\n') {
      ++breaks;
    } else if (gap[at] == '\r') {
      ++breaks;
      if (at + 1 < gap.size() && gap[at + 1] == '\n') ++at;
    }
  }
  return breaks;
}

}  // namespace

bool WouldJoin(std::string_view left, std::string_view right) {
  if (left.empty() || right.empty()) return false;
  const uint8_t a = static_cast<uint8_t>(left.back());
  const uint8_t b = static_cast<uint8_t>(right.front());
  if (IsNameByte(a) && IsNameByte(b)) return true;
  switch (a) {
    case '(':
      return b == '*' || b == '.';
    case '/':
      return b == '/' || b == '=';
    case ':':
    case '+':
    case '-':
      return b == '=';
    case '<':
      return b == '=' || b == '>' || b == '<';
    case '>':
      return b == '=' || b == '>' || b == '<';
    case '*':
      return b == '*' || b == '=' || b == ')';
    case '.':
      return b == '.' || b == ')' || (b >= '0' && b <= '9');
    case '@':
      return b == '@';
    case '$':
    case '%':
    case '&':
    case '#':
      return IsNameByte(b) || b == '$';
    case '\'':
      return b == '\'' || b == '#';
    default:
      break;
  }
  if (IsNameByte(a) && (b == '\'' || b == '#')) return false;
  if ((a >= '0' && a <= '9') && b == '.') return true;
  return false;
}

void PrintTokens(std::string_view input, const std::vector<Token>& tokens,
                 const PrintSettings& settings, std::string* out) {
  const size_t width = static_cast<size_t>(settings.IndentWidth);
  uint32_t end = 0;  // where the gap before the next token starts
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const std::string_view gap = input.substr(end, t.Start - end);
    const std::string_view text = input.substr(t.Start, t.Length);
    if (t.Flags & (kLineStart | kBreakBefore)) {
      size_t breaks = CountLineBreaks(gap);
      if (breaks == 0 && (t.Flags & kBreakBefore)) breaks = 1;
      for (size_t b = 0; b < breaks; ++b) out->append(settings.LineEnd);
      if (t.Level > 0) out->append(static_cast<size_t>(t.Level) * width, ' ');
    } else if (i > 0) {
      const Token& left = tokens[i - 1];
      const bool ends_line =
          t.Role == kCommentRole &&
          (i + 1 == tokens.size() || (tokens[i + 1].Flags & (kLineStart | kBreakBefore)));
      if (ends_line && t.Kind == TokenKind::Comment) {
        out->append(gap);  // trailing comments stay aligned
      } else {
        Spacing s =
            SpacingBetween(static_cast<Role>(left.Role), static_cast<Role>(t.Role));
        if (s == kKeep) s = gap.empty() ? kNone : kOne;
        if (s == kNone && !gap.empty() &&
            WouldJoin(input.substr(left.Start, left.Length), text))
          s = kOne;
        if (s == kOne) out->push_back(' ');
      }
    }
    if ((t.Flags & kKeyword) && settings.Keywords != KeywordCase::Keep) {
      const bool upper = settings.Keywords == KeywordCase::Upper;
      for (const char c : text) {
        const bool is_upper = c >= 'A' && c <= 'Z';
        const bool is_lower = c >= 'a' && c <= 'z';
        out->push_back(upper && is_lower    ? static_cast<char>(c - 32)
                       : !upper && is_upper ? static_cast<char>(c + 32)
                                            : c);
      }
    } else if (t.Kind == TokenKind::Comment || t.Kind == TokenKind::AsmBody ||
               t.Kind == TokenKind::Directive) {
      CopyWithLineEnds(text, settings.LineEnd, out);
    } else {
      out->append(text);
    }
    end = t.End();
  }
  // After the last token: its line breaks, no blanks.
  const size_t breaks = CountLineBreaks(input.substr(end));
  for (size_t b = 0; b < breaks; ++b) out->append(settings.LineEnd);
}

}  // namespace zol

#include "layout/printer.h"

#include <cassert>
#include <cstring>

#include "layout/lexer.h"
#include "layout/spacing_table.h"

namespace zol {

namespace {

bool IsNameByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_';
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

namespace {

// The output, written through a pointer; grown ahead of each token.
class Sink {
 public:
  explicit Sink(std::string* out) : out_(out), used_(out->size()) {}
  ~Sink() { out_->resize(used_); }

  char* Room(size_t bytes) {
    if (used_ + bytes > out_->size()) {
      size_t size = out_->size() * 2;
      if (size < used_ + bytes) size = used_ + bytes;
      out_->resize(size);
    }
    return out_->data() + used_;
  }
  void Advance(char* to) { used_ = static_cast<size_t>(to - out_->data()); }

 private:
  std::string* out_;
  size_t used_;
};

char* Put(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// `text`, each line break written as `line_end`.
char* PutWithLineEnds(char* to, std::string_view text, std::string_view line_end) {
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '\r' && c != '\n') {
      *to++ = c;
      continue;
    }
    to = Put(to, line_end);
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
  }
  return to;
}

}  // namespace

void PrintTokens(std::string_view input, const std::vector<Token>& tokens,
                 const PrintSettings& settings, std::string* out) {
  const size_t width = static_cast<size_t>(settings.IndentWidth);
  const std::string_view line_end = settings.LineEnd;
  const bool upper = settings.Keywords == KeywordCase::Upper;
  const bool respell = settings.Keywords != KeywordCase::Keep;
  Sink sink(out);
  sink.Room(input.size() + input.size() / 4 + 64);  // most outputs need no more
  uint32_t end = 0;  // where the gap before the next token starts
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const std::string_view gap = input.substr(end, t.Start - end);
    const std::string_view text = input.substr(t.Start, t.Length);
    size_t breaks = 0;
    const bool starts_line = (t.Flags & (kLineStart | kBreakBefore)) != 0;
    if (starts_line) {
      breaks = CountLineBreaks(gap);
      if (breaks == 0 && (t.Flags & kBreakBefore)) breaks = 1;
    }
    const size_t level = t.Level > 0 && starts_line ? static_cast<size_t>(t.Level) : 0;
    char* to = sink.Room(breaks * line_end.size() + level * width + gap.size() + 1 +
                         2 * text.size());
    if (starts_line) {
      for (size_t b = 0; b < breaks; ++b) to = Put(to, line_end);
      std::memset(to, ' ', level * width);
      to += level * width;
    } else if (i > 0) {
      const Token& left = tokens[i - 1];
      const bool ends_line =
          t.Kind == TokenKind::Comment &&
          (i + 1 == tokens.size() || (tokens[i + 1].Flags & (kLineStart | kBreakBefore)));
      if (ends_line) {
        to = Put(to, gap);  // trailing comments stay aligned
      } else {
        Spacing s =
            SpacingBetween(static_cast<Role>(left.Role), static_cast<Role>(t.Role));
        if (s == kKeep) s = gap.empty() ? kNone : kOne;
        if (s == kNone && !gap.empty() &&
            WouldJoin(input.substr(left.Start, left.Length), text))
          s = kOne;
        if (s == kOne) *to++ = ' ';
      }
    }
    if ((t.Flags & kKeyword) && respell) {
      for (const char c : text) {
        const bool is_upper = c >= 'A' && c <= 'Z';
        const bool is_lower = c >= 'a' && c <= 'z';
        *to++ = upper && is_lower    ? static_cast<char>(c - 32)
                : !upper && is_upper ? static_cast<char>(c + 32)
                                     : c;
      }
    } else if (t.Kind == TokenKind::Comment || t.Kind == TokenKind::AsmBody ||
               t.Kind == TokenKind::Directive) {
      to = PutWithLineEnds(to, text, line_end);
    } else {
      to = Put(to, text);
    }
    sink.Advance(to);
    end = t.End();
  }
  // After the last token: its line breaks, no blanks.
  const size_t breaks = CountLineBreaks(input.substr(end));
  char* to = sink.Room(breaks * line_end.size());
  for (size_t b = 0; b < breaks; ++b) to = Put(to, line_end);
  sink.Advance(to);
}

}  // namespace zol

#include "layout/printer.h"

#include <algorithm>
#include <cstring>

#include "layout/output_columns.h"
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
    case '.':  // a range's .. may touch a number: 0..3
      return b == '.' || b == ')' || (left.size() == 1 && b >= '0' && b <= '9');
    case '@':
      return b == '@';
    case '^':  // ^) ^[ ^T may read as a control character; ^TNode never does
      return left.size() == 1 && b > ' ' && b < 0x7f &&
             !(IsNameByte(b) && right.size() > 1 &&
               IsNameByte(static_cast<uint8_t>(right[1])));
    case '$':
    case '%':
    case '&':
    case '#':
      return IsNameByte(b) || b == '$';
    case '\'':
      return b == '\'' || b == '#' || b == '^';
    default:
      break;
  }
  if (IsNameByte(a) && (b == '\'' || b == '#')) return false;
  // 1 . 5 would become a number; 1 .. 5 stays a range.
  if ((a >= '0' && a <= '9') && b == '.') return right.size() < 2 || right[1] != '.';
  return false;
}

namespace {

// The output, written through a pointer; grown ahead of each write.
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

// A comment's `text`, each line break written as `line_end` and each later
// line holding more than blanks moved by `columns` (blanks added or taken off).
char* PutShifted(char* to, std::string_view text, std::string_view line_end,
                 int32_t columns) {
  for (size_t at = 0; at < text.size(); ++at) {
    const size_t line_break = NextLineBreak(text, at);
    std::memcpy(to, text.data() + at, line_break - at);
    to += line_break - at;
    at = line_break;
    if (at == text.size()) break;
    const char c = text[at];
    to = Put(to, line_end);
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    size_t end = at + 1;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    if (end == text.size() || text[end] == '\n' || text[end] == '\r')
      continue;  // blanks alone
    if (columns > 0) {
      std::memset(to, ' ', static_cast<size_t>(columns));
      to += columns;
    } else {
      at += static_cast<size_t>(-columns);
    }
  }
  return to;
}

// Does `text` hold a line break other than `line_end` ("\n" or "\r\n")?
bool HasOtherLineEnds(std::string_view text, bool crlf) {
  const char* p = text.data();
  const size_t n = text.size();
  const void* cr = std::memchr(p, '\r', n);
  if (!crlf) return cr != nullptr;
  for (const char* at = static_cast<const char*>(cr); at;) {
    const size_t next = static_cast<size_t>(at - p) + 1;
    if (next >= n || p[next] != '\n') return true;  // a lone CR
    at = static_cast<const char*>(std::memchr(p + next, '\r', n - next));
  }
  for (const char* at = static_cast<const char*>(std::memchr(p, '\n', n)); at;) {
    const size_t here = static_cast<size_t>(at - p);
    if (here == 0 || p[here - 1] != '\r') return true;  // a lone LF
    at = static_cast<const char*>(std::memchr(at + 1, '\n', n - here - 1));
  }
  return false;
}

// Counts the line breaks of the gap before a line's first token, and says
// whether it already is those line breaks in the output's style (CR LF or
// LF) and then `indent` spaces.
bool ReadLineStartGap(std::string_view gap, bool crlf, size_t indent, size_t* breaks) {
  size_t k = gap.size();
  for (uint64_t eight; k >= 8; k -= 8) {  // an indent: eight spaces at a time
    std::memcpy(&eight, gap.data() + k - 8, 8);
    if (eight != 0x2020202020202020u) break;
  }
  while (k > 0 && gap[k - 1] == ' ') --k;
  bool same = gap.size() - k == indent;
  if (k == 0) {
    *breaks = 0;
    return same;
  }
  if (gap[k - 1] == '\n' && (k == 1 || (k == 2 && gap[0] == '\r'))) {  // one line break
    *breaks = 1;
    return same && k == (crlf ? 2u : 1u);
  }
  const std::string_view ends = gap.substr(0, k);
  *breaks = CountLineBreaks(ends);
  if (!same) return false;
  if (!crlf) return ends.find_first_not_of('\n') == std::string_view::npos;
  if (k % 2 != 0) return false;
  for (size_t j = 0; j < k; j += 2)
    if (ends[j] != '\r' || ends[j + 1] != '\n') return false;
  return true;
}

// Does a reserved word's text differ from its respelling?
bool NeedsRespelling(std::string_view text, bool upper) {
  const char from = upper ? 'a' : 'A';
  for (const char c : text)
    if (static_cast<unsigned char>(c - from) < 26) return true;
  return false;
}

// The kinds of token whose text may hold line breaks.
constexpr unsigned kMayHoldLineBreaks =
    1u << static_cast<unsigned>(TokenKind::Comment) |
    1u << static_cast<unsigned>(TokenKind::Directive) |
    1u << static_cast<unsigned>(TokenKind::AsmBody) |
    1u << static_cast<unsigned>(TokenKind::LongString);

// A region of tokens of the role kAsWrittenRole, from a line's first token: its
// last token, the line breaks before it, and the bytes it is written as,
// from its first line's start to the end of its last line (to the text's
// end for a region that runs to it).
struct AsWritten {
  size_t Last;
  size_t Breaks;
  uint32_t From, To;
};

AsWritten FindAsWritten(std::string_view input, const std::vector<Token>& tokens,
                        size_t first, uint32_t gap) {
  const char* const in = input.data();
  AsWritten r{first, 0, tokens[first].Start, tokens[first].End()};
  while (r.Last + 1 < tokens.size() && tokens[r.Last + 1].Role == kAsWrittenRole)
    ++r.Last;
  while (r.From > gap && in[r.From - 1] != '\n' && in[r.From - 1] != '\r') --r.From;
  r.Breaks = CountLineBreaks(std::string_view(in + gap, r.From - gap));
  r.To = tokens[r.Last].End();
  if (r.Last + 1 == tokens.size()) {
    r.To = static_cast<uint32_t>(input.size());
  } else {
    while (r.To < input.size() && (in[r.To] == ' ' || in[r.To] == '\t')) ++r.To;
  }
  return r;
}

}  // namespace

// The output is mostly the input: runs of input bytes that come out
// unchanged are copied whole; only gaps and texts that change are written
// one by one.
void PrintTokens(std::string_view input, const std::vector<Token>& tokens,
                 const PrintSettings& settings, const std::vector<CommentShift>& shifts,
                 std::string* out) {
  size_t next_shift = 0;
  const std::string_view line_end = settings.LineEnd;
  const bool crlf = line_end.size() == 2;
  const bool upper = settings.Keywords == KeywordCase::Upper;
  const bool respell = settings.Keywords != KeywordCase::Keep;
  const char* const in = input.data();
  Sink sink(out);
  sink.Room(input.size() + input.size() / 4 + 64);  // most outputs need no more
  uint32_t run = 0;  // the input from here on is not yet written
  // Writes the unchanged input up to `upto`, then room for `bytes` more.
  auto flush = [&](uint32_t upto, size_t bytes) {
    const size_t n = upto - run;
    char* to = sink.Room(n + bytes);
    std::memcpy(to, in + run, n);
    return to + n;
  };
  uint32_t end = 0;  // where the gap before the next token starts
  const Token* const toks = tokens.data();
  const size_t count = tokens.size();
  for (size_t i = 0; i < count; ++i) {
    const Token& t = toks[i];
    const std::string_view gap(in + end, t.Start - end);
    const std::string_view text(in + t.Start, t.Length);
    if (t.Flags & (kLineStart | kBreakBefore | kKeptBlanks)) {
      if (t.Flags & (kLineStart | kBreakBefore)) {
        if (t.Role == kAsWrittenRole) [[unlikely]] {  // a region left as written
          const AsWritten r = FindAsWritten(input, tokens, i, end);
          const std::string_view written(in + r.From, r.To - r.From);
          char* to = flush(end, r.Breaks * line_end.size() + 2 * written.size());
          for (size_t b = 0; b < r.Breaks; ++b) to = Put(to, line_end);
          sink.Advance(PutWithLineEnds(to, written, line_end));
          end = run = r.To;
          i = r.Last;
          continue;
        }
        const size_t indent = IndentOf(t, settings.IndentWidth);
        size_t breaks = 0;
        bool same = ReadLineStartGap(gap, crlf, indent, &breaks);
        if (breaks == 0 && (t.Flags & kBreakBefore)) {
          breaks = 1;
          same = false;
        }
        if (!same) {
          char* to = flush(end, breaks * line_end.size() + indent + 8);
          for (size_t b = 0; b < breaks; ++b) {
            if (crlf) *to++ = '\r';
            *to++ = '\n';
          }
          for (size_t k = 0; k < indent; k += 8) std::memcpy(to + k, "        ", 8);
          sink.Advance(to + indent);
          run = t.Start;
        }
      } else {  // a run that lines the token up, or a set width
        const size_t blanks = static_cast<size_t>(t.Offset > 0 ? t.Offset : 0);
        if (gap.size() != blanks ||
            gap.find_first_not_of(' ') != std::string_view::npos) {
          char* to = flush(end, blanks + 8);
          for (size_t k = 0; k < blanks; k += 8) std::memcpy(to + k, "        ", 8);
          sink.Advance(to + blanks);
          run = t.Start;
        }
      }
    } else if (i > 0) {
      const Token& left = toks[i - 1];
      const bool ends_line =
          t.Kind == TokenKind::Comment &&
          (i + 1 == count || (toks[i + 1].Flags & (kLineStart | kBreakBefore)));
      if (!ends_line) {  // the blanks before a comment that ends its line are kept
        // SpacingOnLine (printer.h), spelt out here: written as a call the
        // loop costs a tenth more instructions.
        Spacing s =
            SpacingBetween(static_cast<Role>(left.Role), static_cast<Role>(t.Role));
        if (s == kKeep) s = gap.empty() ? kNone : kOne;
        if (s == kOne && gap.empty() && left.Role == kGlued && IsAngleRun(t)) s = kNone;
        if (s == kNone && !gap.empty() &&
            WouldJoin(std::string_view(in + left.Start, left.Length), text))
          s = kOne;
        const bool same = s == kNone ? gap.empty() : gap.size() == 1 && gap[0] == ' ';
        if (!same) {
          char* to = flush(end, 1);
          if (s == kOne) *to++ = ' ';
          sink.Advance(to);
          run = t.Start;
        }
      }
    }
    if (t.Flags & kKeyword) {
      if (respell && NeedsRespelling(text, upper)) {
        char* to = flush(t.Start, text.size());
        for (const char c : text) {
          const bool is_upper = c >= 'A' && c <= 'Z';
          const bool is_lower = c >= 'a' && c <= 'z';
          *to++ = upper && is_lower    ? static_cast<char>(c - 32)
                  : !upper && is_upper ? static_cast<char>(c + 32)
                                       : c;
        }
        sink.Advance(to);
        run = t.End();
      }
    } else if ((kMayHoldLineBreaks >> static_cast<unsigned>(t.Kind)) & 1) {
      if (next_shift < shifts.size() && shifts[next_shift].Token == i) {
        const int32_t columns = shifts[next_shift++].Columns;
        size_t lines = 1;
        for (size_t at = NextLineBreak(text, 0); at < text.size();
             at = NextLineBreak(text, at + 1))
          ++lines;
        char* to = flush(
            t.Start, 2 * text.size() + lines * static_cast<size_t>(std::max(columns, 0)));
        sink.Advance(PutShifted(to, text, line_end, columns));
        run = t.End();
      } else if (HasOtherLineEnds(text, crlf)) {
        char* to = flush(t.Start, 2 * text.size());
        sink.Advance(PutWithLineEnds(to, text, line_end));
        run = t.End();
      }
    }
    end = t.End();
  }
  // After the last token: its line breaks, no blanks.
  const std::string_view rest = input.substr(end);
  size_t breaks = 0;
  if (ReadLineStartGap(rest, crlf, 0, &breaks)) {
    sink.Advance(flush(static_cast<uint32_t>(input.size()), 0));
  } else {
    char* to = flush(end, breaks * line_end.size());
    for (size_t b = 0; b < breaks; ++b) to = Put(to, line_end);
    sink.Advance(to);
  }
}

}  // namespace zol

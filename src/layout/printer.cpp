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

// The output, written through a pointer; grown ahead of each write. It
// grows a step at a time and takes long runs of input by appending them:
// the string zeroes what it grows by, and a large zeroing costs a step per
// byte where small ones cost a step per 32.
class Sink {
 public:
  explicit Sink(std::string* out) : out_(out), used_(out->size()) {}
  ~Sink() { out_->resize(used_); }

  void Reserve(size_t bytes) { out_->reserve(used_ + bytes); }

  char* Room(size_t bytes) {
    if (used_ + bytes > out_->size()) Grow(bytes);
    return out_->data() + used_;
  }
  // Writes `n` bytes from `from`, then makes room for `bytes` more.
  [[gnu::always_inline]] char* Copy(const char* from, size_t n, size_t bytes) {
    if (used_ + n + bytes > out_->size()) [[unlikely]]
      return CopyGrowing(from, n, bytes);
    char* to = out_->data() + used_;
    std::memcpy(to, from, n);
    return to + n;
  }
  void Advance(char* to) { used_ = static_cast<size_t>(to - out_->data()); }

 private:
  static constexpr size_t kStep = 1920;
  void Grow(size_t bytes) { out_->resize(used_ + (bytes > kStep ? bytes : kStep)); }
  char* CopyGrowing(const char* from, size_t n, size_t bytes) {
    if (n > kStep) {
      out_->resize(used_);
      out_->append(from, n);
      used_ += n;
      return Room(bytes);
    }
    char* to = Room(n + bytes);
    std::memcpy(to, from, n);
    return to + n;
  }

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

constexpr uint64_t kEightSpaces = 0x2020202020202020u;

// Are the `n` bytes at `p` all spaces? Read in pieces of 8, 4 or 2 bytes,
// the last piece overlapping the one before.
bool AllSpaces(const char* p, size_t n) {
  if (n >= 8) {
    uint64_t eight;
    for (size_t k = 0; k + 8 < n; k += 8) {
      std::memcpy(&eight, p + k, 8);
      if (eight != kEightSpaces) return false;
    }
    std::memcpy(&eight, p + n - 8, 8);
    return eight == kEightSpaces;
  }
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return (first & last) == 0x20202020u && (first | last) == 0x20202020u;
  }
  if (n >= 2) {
    uint16_t first, last;
    std::memcpy(&first, p, 2);
    std::memcpy(&last, p + n - 2, 2);
    return (first & last) == 0x2020u && (first | last) == 0x2020u;
  }
  return n == 0 || p[0] == ' ';
}

// Counts the line breaks of the gap before a line's first token, and says
// whether it already is those line breaks in the output's style (CR LF or
// LF) and then `indent` spaces.
[[gnu::always_inline]] inline bool ReadLineStartGap(std::string_view gap, bool crlf,
                                                    size_t indent, size_t* breaks) {
  if (!gap.empty()) {  // the usual gap: one line break, then spaces
    const char first = gap[0];
    const size_t lead = first == '\r' && gap.size() > 1 && gap[1] == '\n' ? 2
                        : first == '\n' || first == '\r'                  ? 1
                                                                          : 0;
    if (lead != 0 && AllSpaces(gap.data() + lead, gap.size() - lead)) {
      *breaks = 1;
      return gap.size() - lead == indent && gap[lead - 1] == '\n' &&
             lead == (crlf ? 2u : 1u);
    }
  }
  size_t k = gap.size();
  for (uint64_t eight; k >= 8; k -= 8) {  // an indent: eight spaces at a time
    std::memcpy(&eight, gap.data() + k - 8, 8);
    if (eight != kEightSpaces) break;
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

// One run of the printer. The output is mostly the input: runs of input
// bytes that come out unchanged are copied whole (from `run_` on, nothing is
// written yet); only gaps and texts that change are written one by one.
class Printer {
 public:
  Printer(std::string_view input, const std::vector<Token>& tokens,
          const PrintSettings& settings, const std::vector<CommentShift>& shifts,
          std::string* out)
      : input_(input),
        in_(input.data()),
        tokens_(tokens),
        settings_(settings),
        shifts_(shifts),
        line_end_(settings.LineEnd),
        crlf_(settings.LineEnd.size() == 2),
        plain_texts_(!crlf_ && !settings.InputHoldsCr),
        upper_(settings.Keywords == KeywordCase::Upper),
        respell_(settings.Keywords != KeywordCase::Keep),
        sink_(out) {
    sink_.Reserve(input.size() + input.size() / 4 + 64);  // most outputs need no more
  }

  void Run() {
    const Token* const toks = tokens_.data();
    const size_t count = tokens_.size();
    for (size_t i = 0; i < count; ++i) {
      const Token& t = toks[i];
      const std::string_view gap(in_ + end_, t.Start - end_);
      if (t.Flags & (kLineStart | kBreakBefore)) {
        if (t.Role == kAsWrittenRole) [[unlikely]] {
          i = AsWrittenRegion(i);
          continue;
        }
        LineStart(t, gap);
      } else if (t.Flags & kKeptBlanks) {
        KeptBlanks(t, gap);
      } else if (i > 0) {
        Between(i, t, gap);
      }
      if (t.Flags & kKeyword) {
        if (respell_) Respell(t);
      } else if ((kMayHoldLineBreaks >> static_cast<unsigned>(t.Kind)) & 1) {
        LinesOfText(i, t);
      }
      end_ = t.End();
    }
    Finish();
  }

 private:
  // Writes the unchanged input up to `upto`, then makes room for `bytes` more.
  [[gnu::always_inline]] char* Flush(uint32_t upto, size_t bytes) {
    return sink_.Copy(in_ + run_, upto - run_, bytes);
  }
  // Writes `blanks` spaces at `to` (room for eight more made) and goes on from `from`.
  [[gnu::always_inline]] void PutBlanks(char* to, size_t blanks, uint32_t from) {
    for (size_t k = 0; k < blanks; k += 8) std::memcpy(to + k, "        ", 8);
    sink_.Advance(to + blanks);
    run_ = from;
  }

  // A region left as written, from its first token `i`: copied with its
  // own line breaks. Returns its last token.
  size_t AsWrittenRegion(size_t i) {
    const AsWritten r = FindAsWritten(input_, tokens_, i, end_);
    const std::string_view written(in_ + r.From, r.To - r.From);
    char* to = Flush(end_, r.Breaks * line_end_.size() + 2 * written.size());
    for (size_t b = 0; b < r.Breaks; ++b) to = Put(to, line_end_);
    sink_.Advance(PutWithLineEnds(to, written, line_end_));
    end_ = run_ = r.To;
    return r.Last;
  }

  // The line breaks and indentation before a token that starts a line.
  [[gnu::always_inline]] void LineStart(const Token& t, std::string_view gap) {
    const size_t indent = IndentOf(t, settings_.IndentWidth);
    size_t breaks = 0;
    bool same = ReadLineStartGap(gap, crlf_, indent, &breaks);
    if (breaks == 0 && (t.Flags & kBreakBefore)) {
      breaks = 1;
      same = false;
    }
    if (same) return;
    char* to = Flush(end_, breaks * line_end_.size() + indent + 8);
    for (size_t b = 0; b < breaks; ++b) {
      if (crlf_) *to++ = '\r';
      *to++ = '\n';
    }
    PutBlanks(to, indent, t.Start);
  }

  // A run of blanks that lines the token up, or a set width.
  void KeptBlanks(const Token& t, std::string_view gap) {
    const size_t blanks = static_cast<size_t>(t.Offset > 0 ? t.Offset : 0);
    if (gap.size() == blanks && gap.find_first_not_of(' ') == std::string_view::npos)
      return;
    PutBlanks(Flush(end_, blanks + 8), blanks, t.Start);
  }

  // The blank or none between two tokens of a line. The blanks before a
  // comment that ends its line are kept.
  [[gnu::always_inline]] void Between(size_t i, const Token& t, std::string_view gap) {
    const Token* const toks = tokens_.data();
    if (t.Kind == TokenKind::Comment &&
        (i + 1 == tokens_.size() || (toks[i + 1].Flags & (kLineStart | kBreakBefore))))
      return;
    const Token& left = toks[i - 1];
    // SpacingOnLine (printer.h), spelt out here: written as a call the loop
    // costs a tenth more instructions.
    Spacing s = SpacingBetween(static_cast<Role>(left.Role), static_cast<Role>(t.Role));
    if (s == kKeep) s = gap.empty() ? kNone : kOne;
    if (s == kOne && gap.empty() && left.Role == kGlued && IsAngleRun(t)) s = kNone;
    if (s == kNone && !gap.empty() &&
        WouldJoin(std::string_view(in_ + left.Start, left.Length),
                  std::string_view(in_ + t.Start, t.Length)))
      s = kOne;
    const bool same = s == kNone ? gap.empty() : gap.size() == 1 && gap[0] == ' ';
    if (same) return;
    char* to = Flush(end_, 1);
    if (s == kOne) *to++ = ' ';
    sink_.Advance(to);
    run_ = t.Start;
  }

  // A reserved word in the letter case of the settings.
  void Respell(const Token& t) {
    const std::string_view text(in_ + t.Start, t.Length);
    if (!NeedsRespelling(text, upper_)) return;
    char* to = Flush(t.Start, text.size());
    for (const char c : text) {
      const bool is_upper = c >= 'A' && c <= 'Z';
      const bool is_lower = c >= 'a' && c <= 'z';
      *to++ = upper_ && is_lower    ? static_cast<char>(c - 32)
              : !upper_ && is_upper ? static_cast<char>(c + 32)
                                    : c;
    }
    sink_.Advance(to);
    run_ = t.End();
  }

  // A token that may hold line breaks: its later lines moved with the
  // comment's first, or its line ends made the output's.
  void LinesOfText(size_t i, const Token& t) {
    const std::string_view text(in_ + t.Start, t.Length);
    if (next_shift_ < shifts_.size() && shifts_[next_shift_].Token == i) {
      const int32_t columns = shifts_[next_shift_++].Columns;
      size_t lines = 1;
      for (size_t at = NextLineBreak(text, 0); at < text.size();
           at = NextLineBreak(text, at + 1))
        ++lines;
      char* to = Flush(
          t.Start, 2 * text.size() + lines * static_cast<size_t>(std::max(columns, 0)));
      sink_.Advance(PutShifted(to, text, line_end_, columns));
      run_ = t.End();
    } else if (!plain_texts_ && HasOtherLineEnds(text, crlf_)) {
      char* to = Flush(t.Start, 2 * text.size());
      sink_.Advance(PutWithLineEnds(to, text, line_end_));
      run_ = t.End();
    }
  }

  // After the last token: its line breaks, no blanks.
  void Finish() {
    const std::string_view rest = input_.substr(end_);
    size_t breaks = 0;
    if (ReadLineStartGap(rest, crlf_, 0, &breaks)) {
      sink_.Advance(Flush(static_cast<uint32_t>(input_.size()), 0));
      return;
    }
    char* to = Flush(end_, breaks * line_end_.size());
    for (size_t b = 0; b < breaks; ++b) to = Put(to, line_end_);
    sink_.Advance(to);
  }

  const std::string_view input_;
  const char* const in_;
  const std::vector<Token>& tokens_;
  const PrintSettings& settings_;
  const std::vector<CommentShift>& shifts_;
  const std::string_view line_end_;
  const bool crlf_;
  const bool plain_texts_;  // no text holds a line end to rewrite
  const bool upper_;
  const bool respell_;
  Sink sink_;
  uint32_t run_ = 0;  // the input from here on is not yet written
  uint32_t end_ = 0;  // where the gap before the next token starts
  size_t next_shift_ = 0;
};

}  // namespace

void PrintTokens(std::string_view input, const std::vector<Token>& tokens,
                 const PrintSettings& settings, const std::vector<CommentShift>& shifts,
                 std::string* out) {
  Printer(input, tokens, settings, shifts, out).Run();
}

}  // namespace zol

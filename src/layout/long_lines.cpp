#include "layout/long_lines.h"

#include <algorithm>
#include <cstring>

#include "layout/alignment.h"
#include "layout/line_wrap.h"
#include "layout/output_columns.h"
#include "layout/printer.h"
#include "layout/spacing_table.h"
#include "layout/text_width.h"
#include "layout/words.h"

namespace zol {

namespace {

bool IsCode(const Token& t) {
  return t.Kind != TokenKind::Comment && t.Kind != TokenKind::Directive;
}

// Words that open or close a construct, or begin a routine: a line holding
// one after its start is left whole.
bool KeepsLineWhole(const Token& t, int code_seen) {
  if (t.Kind == TokenKind::AsmBody) return true;
  if (t.Kind != TokenKind::Word || !(t.Flags & kKeyword)) return false;
  switch (t.Symbol) {
    case kBegin:
    case kEnd:
    case kTry:
    case kExcept:
    case kFinally:
    case kCase:
    case kRepeat:
    case kUntil:
    case kAsm:
    case kRecord:
    case kObject:
      return true;
    case kProcedure:
    case kFunction:
    case kConstructor:
    case kDestructor:
    case kOperator:
      return code_seen > 1;  // after "class" at most
    default:
      return false;
  }
}

// Is the directive `text` a macro's definition ({$define X := ...})? A
// macro may stand for anything, a comment to the line's end included, so a
// text that defines one has no line broken.
bool DefinesMacro(std::string_view text) {
  const size_t skip = text.size() > 1 && text[0] == '{' ? 2 : 3;
  if (text.size() < skip + 6) return false;
  static constexpr char kDefine[] = "define";
  for (size_t k = 0; k < 6; ++k) {
    if ((text[skip + k] | 0x20) != kDefine[k]) return false;
  }
  return text.find(":=", skip + 6) != std::string_view::npos;
}

// The run's state: the line being read and the search's memory.
class Wrapper {
 public:
  Wrapper(std::string_view input, const std::vector<WrapPoint>& points,
          const WrapSettings& settings, std::vector<Token>* tokens)
      : in_(input), points_(points), settings_(settings), t_(*tokens) {
    line_.Limit = settings.Limit;
    line_.IndentWidth = settings.IndentWidth;
    line_.MaxIndent = static_cast<int>(kMaxIndent);
  }

  void Run() {
    const size_t count = t_.size();
    for (const Token& t : t_) {
      if (t.Kind == TokenKind::Directive && DefinesMacro(in_.substr(t.Start, t.Length)))
        return;
    }
    // The anchors that lines after their own place by: a break before one
    // would move it, and those lines with it, on a second run.
    for (const WrapPoint& p : points_) {
      if (p.LineStart) pinned_.push_back(p.Anchor);
    }
    std::sort(pinned_.begin(), pinned_.end());
    NoteKeptRuns();
    size_t first = 0, line = 0;
    for (size_t i = 1; i <= count; ++i) {
      if (i < count && !StartsLine(t_[i])) continue;
      Line(first, i, line++);
      first = i;
    }
  }

 private:
  int Indent(const Token& t) const {
    return static_cast<int>(IndentOf(t, settings_.IndentWidth));
  }

  // Where the printer puts the tokens of the line [first, last): fn(index,
  // start, end), in bytes from the line's start.
  template <typename Fn>
  void EachColumn(size_t first, size_t last, Fn fn) const {
    size_t column = IndentOf(t_[first], settings_.IndentWidth);
    for (size_t k = first; k < last; ++k) {
      if (k > first) column += GapOf(in_, t_, k);
      fn(k, column, column + t_[k].Length);
      column += t_[k].Length;
    }
  }

  // The output columns of each token after a run of blanks kept for
  // alignment (kKeptBlanks inside a line: nothing else sets it before
  // wrapping), by line.
  void NoteKeptRuns() {
    const size_t count = t_.size();
    size_t first = 0, line = 0;
    bool kept = false;
    for (size_t i = 1; i <= count; ++i) {
      if (i < count && !StartsLine(t_[i])) {
        kept = kept || (t_[i].Flags & kKeptBlanks);
        continue;
      }
      if (kept) {
        EachColumn(first, i, [&](size_t k, size_t start, size_t end) {
          if (k > first && (t_[k].Flags & kKeptBlanks))
            kept_.push_back({static_cast<uint32_t>(line), static_cast<uint32_t>(start),
                             static_cast<uint32_t>(end)});
        });
      }
      kept = false;
      first = i;
      ++line;
    }
  }

  // A line kept lined up with another keeps its breaks as they are, so that
  // what lines up stays so, the other line's too. KeepAlignment marks a kept
  // run's line and the partner it found; a second run may find another one,
  // the other neighbour once it has come into line (its spacing made the
  // layout's), so a neighbour of a kept run's line with a token that starts
  // or ends where the run's token does stays whole too.
  bool LinedUp(size_t first, size_t last, size_t line) const {
    if (LinedUpWithNeighbour(t_[first])) return true;
    auto k = std::lower_bound(kept_.begin(), kept_.end(), line > 0 ? line - 1 : 0,
                              [](const KeptColumn& c, size_t n) { return c.Line < n; });
    bool lined_up = false;
    for (; k != kept_.end() && k->Line <= line + 1 && !lined_up; ++k) {
      if (k->Line == line) continue;
      EachColumn(first, last, [&](size_t, size_t start, size_t end) {
        lined_up = lined_up || start == k->Start || end == k->End;
      });
    }
    return lined_up;
  }

  // The line of tokens [first, last), the line-th.
  void Line(size_t first, size_t last, size_t line) {
    while (next_point_ < points_.size() && points_[next_point_].Token <= first)
      ++next_point_;
    const Token& head = t_[first];
    // At most one blank is added between two tokens, so a line at most this
    // wide in the input fits.
    const size_t span = t_[last - 1].End() - head.Start;
    if (static_cast<size_t>(Indent(head)) + span + (last - first) <=
        static_cast<size_t>(settings_.Limit))
      return;
    if (!IsCode(head) || head.Level < 0 || !Measure(first, last)) return;
    if (line_.End.back() + Indent(head) <= settings_.Limit) return;
    if (LinedUp(first, last, line)) return;
    Candidates(first, last);
    search_.Choose(line_, &breaks_);
    for (const WrapBreak& b : breaks_) {
      Token& t = t_[first + b.At];
      t.Flags |= kBreakBefore;
      t.Level = static_cast<int16_t>(b.Level);
      t.Offset = static_cast<int16_t>(b.Offset);
    }
  }

  // The columns of the line's tokens written whole; false where the line
  // takes no break.
  bool Measure(size_t first, size_t last) {
    line_.Level = t_[first].Level;
    line_.Offset = t_[first].Offset;
    line_.Start.clear();
    line_.End.clear();
    line_.ByteColumn.clear();
    int column = 0, bytes = 0, code_seen = 0;
    for (size_t k = first; k < last; ++k) {
      const Token& t = t_[k];
      const std::string_view text = in_.substr(t.Start, t.Length);
      if (t.Role == kAsWrittenRole || KeepsLineWhole(t, code_seen) ||
          std::memchr(text.data(), '\n', text.size()) ||
          std::memchr(text.data(), '\r', text.size()))
        return false;
      if (IsCode(t)) ++code_seen;
      if (k > first) {
        const Token& left = t_[k - 1];
        const bool blank =
            SpacingOnLine(in_.data(), left, t, left.End() == t.Start) == kOne;
        const bool ends_line = t.Kind == TokenKind::Comment && k + 1 == last;
        const int gap = ends_line ? static_cast<int>(TextWidth(
                                        in_.substr(left.End(), t.Start - left.End())))
                        : blank   ? 1
                                  : 0;
        column += gap;
        bytes += blank ? 1 : 0;
      }
      const bool plain = t.Kind == TokenKind::Word || t.Kind == TokenKind::Number ||
                         t.Kind == TokenKind::Symbol;
      const int width =
          plain ? static_cast<int>(t.Length) : static_cast<int>(TextWidth(text));
      line_.Start.push_back(column);
      line_.ByteColumn.push_back(bytes);
      column += width;
      bytes += static_cast<int>(t.Length);
      line_.End.push_back(column);
    }
    return true;
  }

  // The places of the line where it may break, with their bracket depths. A
  // ( or [ that the line does not close takes no break before it: a list
  // that opens its line places its later lines by its column.
  void Candidates(size_t first, size_t last) {
    line_.Candidates.clear();
    open_.clear();
    unclosed_.assign(last - first, false);
    uint32_t opener = 0;  // the last then, do, else or of: a statement may begin after it
    uint32_t last_semicolon = 0;  // outside brackets
    uint32_t last_code = 0;
    for (size_t k = first; k < last; ++k) {
      const Token& t = t_[k];
      if (t.Kind == TokenKind::Symbol && t.Symbol == kSemicolon && open_.empty())
        last_semicolon = static_cast<uint32_t>(k - first);
      if (IsCode(t)) last_code = static_cast<uint32_t>(k - first);
      if (t.Kind == TokenKind::Word && (t.Flags & kKeyword) &&
          (t.Symbol == kThen || t.Symbol == kDo || t.Symbol == kElse ||
           t.Symbol == kOf) &&
          k + 1 < last && IsCode(t_[k + 1]))
        opener = static_cast<uint32_t>(k - first);
      if (t_[k].Role == kOpen) open_.push_back(static_cast<uint32_t>(k - first));
      if (t_[k].Role == kClose && !open_.empty()) open_.pop_back();
    }
    for (const uint32_t k : open_) unclosed_[k] = true;
    // The line after this one stands by the innermost bracket this line
    // leaves open, or by the statement it continues: a break before either
    // would move that line on a second run, so breaks come after them.
    uint32_t after = open_.empty() ? 0 : open_.back();
    const auto pinned = std::lower_bound(pinned_.begin(), pinned_.end(), last);
    if (pinned != pinned_.begin() && pinned[-1] >= first)
      after = std::max(after, static_cast<uint32_t>(pinned[-1] - first));
    // An if on the next line chains with an else that ends this one by the
    // column of this line's start: the line stays whole.
    const Token& last_word = t_[first + last_code];
    if (last_word.Kind == TokenKind::Word && (last_word.Flags & kKeyword) &&
        last_word.Symbol == kElse)
      after = last_code;
    if (last_semicolon != last_code) {
      // A declaration or statement begun after the line's last ; sets the
      // level of the lines after it by this line's.
      after = std::max({after, opener, last_semicolon});
      for (size_t q = next_point_; q < points_.size() && points_[q].Token < last; ++q) {
        const WrapPoint& p = points_[q];
        if (!p.LineStart && p.Kind == WrapAnchor::Item && p.Anchor > first &&
            p.Anchor < last)
          after = std::max(after, static_cast<uint32_t>(p.Anchor - first));
      }
    }
    open_.clear();
    int depth = 0;
    size_t k = first;
    for (; next_point_ < points_.size() && points_[next_point_].Token < last;
         ++next_point_) {
      const WrapPoint& p = points_[next_point_];
      if (p.LineStart) continue;
      for (; k < p.Token; ++k) {
        if (t_[k].Role == kOpen) {
          ++depth;
          open_.push_back(static_cast<uint32_t>(k - first));
        } else if (t_[k].Role == kClose) {
          --depth;
          if (!open_.empty()) open_.pop_back();
        }
      }
      WrapCandidate c{static_cast<uint32_t>(p.Token - first),
                      kNoAnchor,
                      p.Level,
                      p.Offset,
                      depth,
                      p.Kind,
                      p.Class};
      if (unclosed_[c.At] || c.At <= after) continue;
      if (p.Kind == WrapAnchor::Paren && !open_.empty()) c.Anchor = open_.back();
      if ((p.Kind == WrapAnchor::Item || p.Kind == WrapAnchor::Name) && p.Anchor >= first)
        c.Anchor = static_cast<uint32_t>(p.Anchor - first);
      line_.Candidates.push_back(c);
    }
  }

  std::string_view in_;
  const std::vector<WrapPoint>& points_;
  const WrapSettings settings_;
  std::vector<Token>& t_;
  size_t next_point_ = 0;
  WrapLine line_;
  LineWrapSearch search_;
  std::vector<WrapBreak> breaks_;
  std::vector<uint32_t> open_;    // the brackets open on the line, by index in it
  std::vector<uint32_t> pinned_;  // sorted token indices
  std::vector<bool> unclosed_;    // by index in the line: a bracket the line leaves open
  struct KeptColumn {
    uint32_t Line, Start, End;
  };
  std::vector<KeptColumn> kept_;  // NoteKeptRuns', in line order
};

}  // namespace

void WrapLongLines(std::string_view input, const std::vector<WrapPoint>& points,
                   const WrapSettings& settings, std::vector<Token>* tokens) {
  if (settings.Limit <= 0 || tokens->empty()) return;
  Wrapper wrapper(input, points, settings, tokens);
  wrapper.Run();
}

}  // namespace zol

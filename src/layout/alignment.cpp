#include "layout/alignment.h"

#include <algorithm>
#include <cstring>

#include "layout/output_columns.h"
#include "layout/printer.h"

namespace zol {

namespace {

constexpr uint32_t kMostBlanks = 32767;  // a run kept must fit in Token::Offset

// One input line holding a run, or next to one: its tokens [First, End).
struct Line {
  uint32_t First = 0;
  uint32_t End = 0;
  uint32_t Base = 0;   // where its tokens' columns start in Aligner::cols_
  uint32_t From = 0;   // the offset of its first byte in the input
  bool Whole = false;  // takes part: one line in the input and in the output, no tab
  bool Above = false;  // the line before it in Aligner::lines_ is the input line above
};

struct Columns {
  uint32_t In = 0;
  uint32_t Out = 0;
  uint32_t Spaced = 0;  // the blanks before the token where no run is kept (GapOf)
};

struct Run {
  uint32_t Token;
  uint32_t Line;  // in Aligner::lines_
};

class Aligner {
 public:
  Aligner(std::string_view input, std::vector<Token>& tokens, int width)
      : in_(input), toks_(tokens), t_(tokens.data()), width_(width) {}

  void Run(const std::vector<uint32_t>& noted) {
    FindLines(noted);
    if (lines_.empty()) return;
    ReadLines();
    MarkColons();
    DropUnmatched();
    if (Revive()) DropUnmatched(true);
    MarkLines();
  }

 private:
  bool EndsLineAsComment(uint32_t i) const {
    return t_[i].Kind == TokenKind::Comment &&
           (i + 1 == toks_.size() || StartsLine(t_[i + 1]));
  }
  uint32_t GapIn(uint32_t i) const { return t_[i].Start - t_[i - 1].End(); }
  bool IsRun(uint32_t i) const {
    const uint32_t gap = GapIn(i);
    return gap >= 2 && gap <= kMostBlanks && !EndsLineAsComment(i);
  }

  // An input line as FindLines reads it: its tokens [First, End), the
  // offset of its first byte, whether it comes out whole (one line in the
  // input and in the output, no tab, nothing left as written) and whether
  // it is marked (holds a run inside it, or a colon after one blank: a
  // column of colons may go on past a run's neighbours).
  struct Span {
    uint32_t First = 0, End = 0, From = 0;
    bool Whole = false, Marked = false;
  };

  // The line of token i, read in one pass over its tokens.
  Span Read(uint32_t i) const {
    const uint32_t n = static_cast<uint32_t>(toks_.size());
    Span l;
    l.First = i;
    while (l.First > 0 && !(t_[l.First].Flags & kLineStart)) --l.First;
    l.End = i + 1;
    while (l.End < n && !(t_[l.End].Flags & kLineStart)) ++l.End;
    l.From = t_[l.First].Start;
    while (l.From > 0 && in_[l.From - 1] != '\n' && in_[l.From - 1] != '\r') --l.From;
    l.Whole = true;
    for (uint32_t k = l.First; k < l.End; ++k) {
      const Token& t = t_[k];
      if (l.Whole &&
          (t.Role == kAsWrittenRole ||                   // comes out as written
           (k > l.First && (t.Flags & kBreakBefore)) ||  // the layout splits it
           HoldsLineBreak(in_, t)))
        l.Whole = false;
      if (k > l.First && !l.Marked) {
        const uint32_t gap = GapIn(k);
        l.Marked = gap >= 2 ? IsRun(k) : gap == 1 && IsColon(k);
      }
      if (!l.Whole && l.Marked) break;
    }
    if (l.Whole)
      l.Whole = !std::memchr(in_.data() + l.From, '\t', t_[l.End - 1].End() - l.From);
    return l;
  }

  // Does one line break stand between line `below` and the token before it?
  bool OneBreakBefore(const Span& below) const {
    uint32_t breaks = 0;  // blanks ending the line above, its break: a few bytes
    for (uint32_t at = t_[below.First - 1].End(); at < below.From; ++at)
      breaks += in_[at] == '\n' || (in_[at] == '\r' && in_[at + 1] != '\n');
    return breaks == 1;
  }

  void AddLine(const Span& s) {
    Line l;
    l.First = s.First;
    l.End = s.End;
    l.From = s.From;
    l.Whole = true;
    lines_.push_back(l);
  }

  // The lines that take part, in order: each line holding a run the lexer
  // noted, and going up and down from it, each next line that is marked or
  // next to a marked line, as long as the lines follow each other with one
  // line break and come out whole. Only the lines around the noted runs are
  // read, each once or twice.
  void FindLines(const std::vector<uint32_t>& noted) {
    const uint32_t n = static_cast<uint32_t>(toks_.size());
    uint32_t last = UINT32_MAX;
    for (const uint32_t r : noted) {
      if (r == last || r >= n) continue;
      last = r;
      if ((t_[r].Flags & kLineStart) || !IsRun(r)) continue;
      if (!lines_.empty() && lines_.back().End > r) continue;  // read already
      const Span line = Read(r);
      if (!line.Whole) continue;
      above_.clear();
      Span top = line, next;
      bool have_next = false;  // `next`: the line above `top`, read already
      while (top.First > 0 && (lines_.empty() || lines_.back().End < top.First)) {
        const Span above = have_next ? next : Read(top.First - 1);
        have_next = false;
        if (!above.Whole || !OneBreakBefore(top)) break;
        if (!above.Marked && !top.Marked) {
          if (above.First == 0) break;
          next = Read(above.First - 1);
          have_next = true;
          if (!next.Marked) break;
        }
        above_.push_back(above);
        top = above;
      }
      for (size_t k = above_.size(); k-- > 0;) AddLine(above_[k]);
      AddLine(line);
      Span bottom = line;
      have_next = false;
      while (bottom.End < n) {
        const Span below = have_next ? next : Read(bottom.End);
        have_next = false;
        if (!below.Whole || !OneBreakBefore(below)) break;
        if (!below.Marked && !bottom.Marked) {
          if (below.End >= n) break;
          next = Read(below.End);
          have_next = true;
          if (!next.Marked) break;
        }
        AddLine(below);
        bottom = below;
      }
    }
  }

  // Whether each line takes part, and its tokens' input columns.
  void ReadLines() {
    cols_.clear();
    size_t tokens = 0;
    for (const Line& l : lines_) tokens += l.End - l.First;
    cols_.reserve(tokens);
    for (size_t k = 0; k < lines_.size(); ++k) {
      Line& l = lines_[k];
      l.Base = static_cast<uint32_t>(cols_.size());
      if (k > 0) {
        const Line& p = lines_[k - 1];
        Span s;
        s.First = l.First;
        s.From = l.From;
        l.Above = p.Whole && p.End == l.First && OneBreakBefore(s);
      }
      const uint32_t column = t_[l.First].Start - l.From;
      for (uint32_t i = l.First; i < l.End; ++i) {
        Columns c;
        c.In = column + (t_[i].Start - t_[l.First].Start);
        if (i > l.First)  // GapOf's answer while no run is kept; read once for all rounds
          c.Spaced = EndsLineAsComment(i) ? GapIn(i)
                     : SpacingOnLine(in_.data(), t_[i - 1], t_[i], GapIn(i) == 0) == kOne
                         ? 1
                         : 0;
        cols_.push_back(c);
        if (i > l.First && IsRun(i)) {
          runs_.push_back({i, static_cast<uint32_t>(k)});
          t_[i].Flags |= kKeptBlanks;
          t_[i].Offset = static_cast<int16_t>(GapIn(i));
        }
      }
    }
  }

  const Columns& Col(const Line& l, uint32_t i) const {
    return cols_[l.Base + i - l.First];
  }
  int Moved(const Line& l, uint32_t i) const {
    return static_cast<int>(Col(l, i).Out) - static_cast<int>(Col(l, i).In);
  }

  void PlaceLine(const Line& l) {
    uint32_t column = static_cast<uint32_t>(IndentOf(t_[l.First], width_));
    cols_[l.Base].Out = column;
    for (uint32_t i = l.First + 1; i < l.End; ++i) {
      Columns& c = cols_[l.Base + i - l.First];
      const Token& t = t_[i];
      const uint32_t gap = !(t.Flags & kKeptBlanks) ? c.Spaced
                           : t.Offset > 0           ? static_cast<uint32_t>(t.Offset)
                                                    : 0;
      column += t_[i - 1].Length + gap;
      c.Out = column;
    }
  }

  void PlaceLines() {
    for (const Line& l : lines_)
      if (l.Whole) PlaceLine(l);
  }

  // The neighbours of line k that take part: above, then below.
  const Line* Neighbour(uint32_t k, int side) const {
    if (side < 0) return lines_[k].Above ? &lines_[k - 1] : nullptr;
    return k + 1 < lines_.size() && lines_[k + 1].Above ? &lines_[k + 1] : nullptr;
  }

  bool LinedUp(const Line& l, uint32_t i, const Line& o, uint32_t j) const {
    const Columns& a = Col(l, i);
    const Columns& b = Col(o, j);
    return a.In == b.In || a.In + t_[i].Length == b.In + t_[j].Length;
  }

  bool IsColon(uint32_t i) const {
    return t_[i].Kind == TokenKind::Symbol && t_[i].Symbol == kColon;
  }

  // The colons of line k's neighbours lined up with colon i there, calling
  // take(j, line) on each.
  template <typename Take>
  void ColonsBeside(uint32_t k, uint32_t i, Take take) const {
    for (const int side : {-1, 1}) {
      const Line* o = Neighbour(k, side);
      if (!o) continue;
      for (uint32_t j = o->First + 1; j < o->End; ++j)
        if (IsColon(j) && LinedUp(lines_[k], i, *o, j))
          take(j, static_cast<uint32_t>(o - lines_.data()));
    }
  }

  // A colon lined up with a colon whose run is kept, or with one kept so in
  // turn, keeps its blank too: the whole column.
  void MarkColons() {
    for (const struct Run& r : runs_)
      if (IsColon(r.Token)) colons_.push_back(r);
    for (size_t next = 0; next < colons_.size(); ++next) {
      const struct Run c = colons_[next];
      ColonsBeside(c.Line, c.Token, [&](uint32_t j, uint32_t line) {
        if ((t_[j].Flags & kKeptBlanks) || GapIn(j) > 1) return;
        t_[j].Flags |= kKeptBlanks;
        t_[j].Offset = static_cast<int16_t>(GapIn(j));
        colons_.push_back({j, line});
        column_.push_back({j, line});
      });
    }
    colons_.clear();
  }

  // Gives up the colons kept for a column that no longer reach a kept run
  // through colons lined up and moved alike. Returns whether it gave up one.
  bool DropLoneColons() {
    reached_.clear();
    for (const struct Run& r : runs_)
      if (IsColon(r.Token) && (t_[r.Token].Flags & kKeptBlanks)) reached_.push_back(r);
    for (const struct Run& c : column_)
      t_[c.Token].Flags &= ~kAlignedLine;  // not yet reached
    for (size_t next = 0; next < reached_.size(); ++next) {
      const struct Run c = reached_[next];
      const int moved = Moved(lines_[c.Line], c.Token);
      ColonsBeside(c.Line, c.Token, [&](uint32_t j, uint32_t line) {
        if (!(t_[j].Flags & kKeptBlanks) || (t_[j].Flags & kAlignedLine) ||
            GapIn(j) > 1 || Moved(lines_[line], j) != moved)
          return;
        t_[j].Flags |= kAlignedLine;  // reached
        reached_.push_back({j, line});
      });
    }
    bool dropped = false;
    for (const struct Run& c : column_) {
      Token& t = t_[c.Token];
      if ((t.Flags & kKeptBlanks) && !(t.Flags & kAlignedLine)) {
        t.Flags &= ~kKeptBlanks;
        t.Offset = 0;
        dropped = true;
      }
      t.Flags &= ~kAlignedLine;
    }
    return dropped;
  }

  // A token of a neighbour lined up with run r's token and moved alike, or UINT32_MAX.
  uint32_t Partner(const struct Run& r, const Line** line) const {
    const Line& l = lines_[r.Line];
    const int moved = Moved(l, r.Token);
    for (const int side : {-1, 1}) {
      const Line* o = Neighbour(r.Line, side);
      if (!o) continue;
      // The line's tokens stand left to right, their starts and ends in
      // order: the one starting where the run's token starts, and the one
      // ending where it ends, found by halves; the first moved alike.
      const uint32_t start = Col(l, r.Token).In;
      const uint32_t end = start + t_[r.Token].Length;
      const uint32_t by_start = FirstFrom(*o, start, false);
      const uint32_t by_end = FirstFrom(*o, end, true);
      for (const uint32_t j : {std::min(by_start, by_end), std::max(by_start, by_end)}) {
        if (j < o->End && LinedUp(l, r.Token, *o, j) && Moved(*o, j) == moved) {
          *line = o;
          return j;
        }
      }
    }
    return UINT32_MAX;
  }

  // The first token of line o whose input start (or, with `ends`, end) is
  // at or right of `column`; o.End where none is.
  uint32_t FirstFrom(const Line& o, uint32_t column, bool ends) const {
    uint32_t low = o.First, high = o.End;
    while (low < high) {
      const uint32_t mid = low + (high - low) / 2;
      const uint32_t at = Col(o, mid).In + (ends ? t_[mid].Length : 0);
      if (at < column)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  }

  // Places the lines by what is kept and gives up the runs whose token has
  // no partner moved alike, one at a time: the line of a run given up is
  // placed again and the runs kept on it and the lines next to it are
  // looked at again, so that only what may have changed is read twice.
  // Then the colons kept for a column that no longer reach a kept run go,
  // and all is looked at again if one did.
  // With `seeded`, only the runs queue_ holds are looked at first: the
  // lines are placed already.
  void DropUnmatched(bool seeded = false) {
    if (line_runs_.empty()) {  // where each line's runs start in runs_
      line_runs_.assign(lines_.size() + 1, 0);
      for (const struct Run& r : runs_) ++line_runs_[r.Line + 1];
      for (size_t k = 1; k < line_runs_.size(); ++k) line_runs_[k] += line_runs_[k - 1];
    }
    do {
      if (!seeded) {
        PlaceLines();
        queue_.clear();
        queued_.assign(runs_.size(), 1);
        for (uint32_t n = 0; n < runs_.size(); ++n) queue_.push_back(n);
      }
      seeded = false;
      for (size_t next = 0; next < queue_.size(); ++next) {
        const uint32_t n = queue_[next];
        queued_[n] = 0;
        const struct Run& r = runs_[n];
        if (!(t_[r.Token].Flags & kKeptBlanks)) continue;
        const Line* o = nullptr;
        if (Partner(r, &o) != UINT32_MAX) continue;
        t_[r.Token].Flags &= ~kKeptBlanks;
        t_[r.Token].Offset = 0;
        PlaceLine(lines_[r.Line]);
        QueueAround(r.Line);
      }
    } while (DropLoneColons());
  }

  // Queues the kept runs of line k and the lines next to it.
  void QueueAround(uint32_t k) {
    const uint32_t from = line_runs_[k > 0 ? k - 1 : 0];
    const uint32_t to = line_runs_[std::min<size_t>(k + 2, lines_.size())];
    for (uint32_t m = from; m < to; ++m) {
      if (queued_[m] || !(t_[runs_[m].Token].Flags & kKeptBlanks)) continue;
      queued_[m] = 1;
      queue_.push_back(m);
    }
  }

  // Does every run kept on lines_[k - 1 .. k + 1] have a partner moved alike?
  bool KeptMatchedAround(size_t at) const {
    const uint32_t k = runs_[at].Line;
    size_t from = at;
    while (from > 0 && runs_[from - 1].Line + 1 >= k) --from;
    for (size_t n = from; n < runs_.size() && runs_[n].Line <= k + 1; ++n) {
      if (!(t_[runs_[n].Token].Flags & kKeptBlanks)) continue;
      const Line* o = nullptr;
      if (Partner(runs_[n], &o) == UINT32_MAX) return false;
    }
    return true;
  }

  // After the rounds: a run given up that has a partner moved alike with
  // it kept, while every kept run around it keeps its own, is kept after
  // all (the rounds give runs up from a start where all are kept, and may
  // give up one whose partner only later came into line). Returns whether
  // it kept one.
  bool Revive() {
    bool revived = false;
    queue_.clear();
    std::fill(queued_.begin(), queued_.end(), 0);
    for (size_t at = 0; at < runs_.size(); ++at) {
      const struct Run& r = runs_[at];
      Token& t = t_[r.Token];
      if (t.Flags & kKeptBlanks) continue;
      t.Flags |= kKeptBlanks;
      t.Offset = static_cast<int16_t>(GapIn(r.Token));
      PlaceLine(lines_[r.Line]);
      const Line* o = nullptr;
      if (Partner(r, &o) != UINT32_MAX && KeptMatchedAround(at)) {
        revived = true;
        QueueAround(r.Line);  // for DropUnmatched to look at again
        continue;
      }
      t.Flags &= ~kKeptBlanks;
      t.Offset = 0;
      PlaceLine(lines_[r.Line]);
    }
    return revived;
  }

  void MarkLines() {
    for (const struct Run& r : runs_) {
      if (!(t_[r.Token].Flags & kKeptBlanks)) continue;
      const Line* o = nullptr;
      Partner(r, &o);
      t_[lines_[r.Line].First].Flags |= kAlignedLine;
      if (o) t_[o->First].Flags |= kAlignedLine;
    }
    for (const struct Run& c : column_)
      if (t_[c.Token].Flags & kKeptBlanks) t_[lines_[c.Line].First].Flags |= kAlignedLine;
  }

  std::string_view in_;
  std::vector<Token>& toks_;
  Token* t_;
  int width_;
  std::vector<Line> lines_;
  std::vector<Columns> cols_;
  std::vector<struct Run> runs_;
  std::vector<struct Run> colons_;   // MarkColons' work list
  std::vector<struct Run> column_;   // the colons kept for a column, not for a run
  std::vector<struct Run> reached_;  // DropLoneColons' work list
  std::vector<uint32_t> line_runs_;  // the first run of each line in runs_, and the end
  std::vector<uint32_t> queue_;      // DropUnmatched's work list: runs to look at
  std::vector<uint8_t> queued_;      // whether each run is in it
  std::vector<Span> above_;          // FindLines' lines above a run
};

}  // namespace

void KeepAlignment(std::string_view input, std::vector<Token>* tokens, int indent_width,
                   const std::vector<uint32_t>& runs) {
  if (tokens->size() < 2 || runs.empty()) return;
  Aligner aligner(input, *tokens, indent_width);
  aligner.Run(runs);
}

}  // namespace zol

#include "zol-lsp/range_edits.h"

namespace zol::lsp {

namespace {

// A piece of the old text and the new text that stands for it.
struct Piece {
  size_t OldStart, OldEnd, NewStart, NewEnd;
};

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

bool AllGap(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// The line breaks of whitespace `gap`, each as [start, end) from `base`.
std::vector<std::pair<size_t, size_t>> LineBreaks(std::string_view gap, size_t base) {
  std::vector<std::pair<size_t, size_t>> breaks;
  for (size_t at = 0; at < gap.size(); ++at) {
    if (!IsLineEnd(gap[at])) continue;
    const size_t start = at;
    if (gap[at] == '\r' && at + 1 < gap.size() && gap[at + 1] == '\n') ++at;
    breaks.emplace_back(base + start, base + at + 1);
  }
  return breaks;
}

// Does the pair's token hold line breaks and come out in another column?
bool MovedComment(std::string_view old_text, std::string_view new_text,
                  const TokenPair& p) {
  const std::string_view old_token = old_text.substr(p.OldStart, p.OldEnd - p.OldStart);
  if (old_token.find_first_of("\r\n") == std::string_view::npos) return false;
  if (!old_token.starts_with("{") && !old_token.starts_with("(*")) return false;
  size_t old_line = p.OldStart, new_line = p.NewStart;
  while (old_line > 0 && !IsLineEnd(old_text[old_line - 1])) --old_line;
  while (new_line > 0 && !IsLineEnd(new_text[new_line - 1])) --new_line;
  return p.OldStart - old_line != p.NewStart - new_line;
}

class Cutter {
 public:
  Cutter(std::string_view old_text, std::string_view new_text, size_t from, size_t to)
      : old_(old_text), new_(new_text), from_(from), to_(to) {}

  // Takes the piece when formatting changes it and it lies inside.
  void Take(const Piece& p) {
    if (old_.substr(p.OldStart, p.OldEnd - p.OldStart) ==
        new_.substr(p.NewStart, p.NewEnd - p.NewStart))
      return;
    if (p.OldStart < from_ || p.OldEnd > to_) return;
    // The line after the range stays whole: its indentation is not ours.
    if (p.OldEnd == to_ && to_ < old_.size() &&
        (p.NewEnd == p.NewStart || !IsLineEnd(new_[p.NewEnd - 1])))
      return;
    if (!taken_.empty() && taken_.back().OldEnd == p.OldStart) {
      taken_.back().OldEnd = p.OldEnd;
      taken_.back().NewEnd = p.NewEnd;
      return;
    }
    taken_.push_back(p);
  }

  // A gap between two synchronised points: cut at its line breaks when the
  // old and the new whitespace hold as many.
  void TakeGap(const Piece& p) {
    const std::string_view old_gap = old_.substr(p.OldStart, p.OldEnd - p.OldStart);
    const std::string_view new_gap = new_.substr(p.NewStart, p.NewEnd - p.NewStart);
    if (old_gap == new_gap) return;
    if (p.OldStart >= from_ && p.OldEnd < to_) {
      Take(p);  // wholly inside: cutting would only make more edits
      return;
    }
    if (!AllGap(old_gap) || !AllGap(new_gap)) {
      Take(p);
      return;
    }
    const auto old_breaks = LineBreaks(old_gap, p.OldStart);
    const auto new_breaks = LineBreaks(new_gap, p.NewStart);
    if (old_breaks.size() != new_breaks.size()) {
      Take(p);
      return;
    }
    size_t old_at = p.OldStart, new_at = p.NewStart;
    for (size_t k = 0; k < old_breaks.size(); ++k) {
      Take(Piece{old_at, old_breaks[k].first, new_at, new_breaks[k].first});
      Take(Piece{old_breaks[k].first, old_breaks[k].second, new_breaks[k].first,
                 new_breaks[k].second});
      old_at = old_breaks[k].second;
      new_at = new_breaks[k].second;
    }
    Take(Piece{old_at, p.OldEnd, new_at, p.NewEnd});
  }

  const std::vector<Piece>& Taken() const { return taken_; }

 private:
  std::string_view old_;
  std::string_view new_;
  size_t from_, to_;  // the old bytes of the range's lines
  std::vector<Piece> taken_;
};

}  // namespace

namespace {

// The pieces of the range's lines that formatting changes, in text order.
std::vector<Piece> RangePieces(std::string_view old_text, std::string_view new_text,
                               const TokenPairing& pairing, const LineIndex& index,
                               LineSpan lines) {
  const size_t from = index.LineStart(lines.First);
  const size_t to = index.LineStart(lines.Last + 1);
  Cutter cutter(old_text, new_text, from, to);
  size_t old_at = 0, new_at = 0;  // the last synchronised point
  for (const TokenPair& pair : pairing.Pairs) {
    // A comment of several lines that reaches outside the range stays where
    // it is, its first line too: the blanks before it are not ours to move.
    if (!(pair.OldStart < from || pair.OldEnd > to) ||
        !MovedComment(old_text, new_text, pair))
      cutter.TakeGap(Piece{old_at, pair.OldStart, new_at, pair.NewStart});
    cutter.Take(Piece{pair.OldStart, pair.OldEnd, pair.NewStart, pair.NewEnd});
    old_at = pair.OldEnd;
    new_at = pair.NewEnd;
  }
  if (pairing.Complete)
    cutter.TakeGap(Piece{old_at, old_text.size(), new_at, new_text.size()});
  return cutter.Taken();
}

}  // namespace

std::vector<TextEdit> RangeFormattingEdits(std::string_view old_text,
                                           std::string_view new_text,
                                           const TokenPairing& pairing, LineSpan lines,
                                           PositionEncoding encoding) {
  const LineIndex index(old_text);
  std::vector<TextEdit> edits;
  for (const Piece& p : RangePieces(old_text, new_text, pairing, index, lines)) {
    edits.push_back(
        TextEdit{lsp::Range{index.PositionOf(p.OldStart, encoding),
                            index.PositionOf(p.OldEnd, encoding)},
                 std::string(new_text.substr(p.NewStart, p.NewEnd - p.NewStart))});
  }
  return edits;
}

std::string RangeFormatted(std::string_view old_text, std::string_view new_text,
                           const TokenPairing& pairing, LineSpan lines) {
  const LineIndex index(old_text);
  std::string text;
  text.reserve(old_text.size());
  size_t at = 0;
  for (const Piece& p : RangePieces(old_text, new_text, pairing, index, lines)) {
    text.append(old_text.substr(at, p.OldStart - at));
    text.append(new_text.substr(p.NewStart, p.NewEnd - p.NewStart));
    at = p.OldEnd;
  }
  text.append(old_text.substr(at));
  return text;
}

}  // namespace zol::lsp

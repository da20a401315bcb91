// The words that close a body: end, until, except, finally, else, otherwise.
#include <algorithm>

#include "layout/structure_pass.h"

namespace zol {
namespace structure {

// Each closer finds its frame with Find, places the line, and only then pops, since the comments
// waiting before the word need `inner`, the level of the body still open. The result is false only
// for an otherwise that finds neither a case nor an except part.
bool Pass::CloseWith(uint8_t w, Token& t, bool line_start) {
  const int inner = BodyLevel(Top());
  if (w == kEnd) return CloseEnd(t, line_start, inner);
  if (w == kUntil || w == kExcept || w == kFinally)
    return CloseRepeatOrTry(w, t, line_start, inner);
  return CloseElse(w, t, line_start, inner);
}

// A line that starts with a closing word stands at `level`; the comments
// before it at the level of the body it closes.
void Pass::CloserLevel(Token& t, bool line_start, int level, int inner) {
  if (line_start) SetLevel(t, level, inner);
}

bool Pass::CloseEnd(Token& t, bool line_start, int inner) {
  // "end." ends the file: everything is closed.
  const uint8_t s = SymAt(NextCode(static_cast<uint32_t>(&t - t_)));
  if (s == kDot) {
    PopToTop();
    CloserLevel(t, line_start, 0, inner);
    ended_ = true;
    return true;
  }
  // The search also stops at routine, uses, file and non-type section frames, so an unmatched end
  // pops nothing beyond them.
  const uint32_t k = Find(kEndSearch);
  const Frame closed = FrameOf(k);
  if (closed.Kind == kBlockFrame || closed.Kind == kCaseFrame ||
      closed.Kind == kTypeBodyFrame) {
    CloserLevel(t, line_start, closed.Level, inner);
    PopTo(Under(k));
    if (closed.Flags & kRoutineBody) {
      if (Top().Kind == kRoutineFrame) Pop();
    }
    // What follows the end, up to its ";", must not count as the start of a new statement.
    if (Top().Item == kNoItem) StartItem(Top(), kPlainItem);
    return true;
  }
  CloserLevel(t, line_start, inner - 1, inner);
  return true;
}

bool Pass::CloseRepeatOrTry(uint8_t w, Token& t, bool line_start, int inner) {
  const uint32_t k = Find(w == kUntil ? kRepeatSearch : kTrySearch);
  const Frame found = FrameOf(k);
  if (found.Kind == kBlockFrame &&
      (found.Flags & (w == kUntil ? kRepeatBlock : kTryBlock))) {
    CloserLevel(t, line_start, found.Level, inner);
    if (w == kUntil) {
      PopTo(Under(k));
      if (Top().Item == kNoItem) StartItem(Top(), kPlainItem);
      // Later lines of the condition count from the until: with it at level 1, they get level 3.
      Top().ItemLevel = static_cast<int16_t>(st_.LineLevel);
    } else {
      // The try's own frame stays open, for its end to close.
      PopTo(k);
      Top().Item = kNoItem;
      if (w == kExcept) Top().Flags |= kExceptPart;
    }
    return true;
  }
  CloserLevel(t, line_start, inner - 1, inner);
  return true;
}

// else and otherwise: of an if, a case or an except part.
bool Pass::CloseElse(uint8_t w, Token& t, bool line_start, int inner) {
  const uint32_t k = Find(w == kElse ? kElseSearch : kOtherwiseSearch);
  const Frame f = FrameOf(k);
  if (f.Kind == kHangFrame && (f.Flags & kIfThen) && w == kElse) {
    const int level = f.Level - 1;
    CloserLevel(t, line_start, level, inner);
    PopTo(Under(k));
    Frame h{kHangFrame};
    h.Level = static_cast<int16_t>(st_.LineLevel + 1);
    // An else inside a line cannot use LineLevel: with the if at 2 and "Foo else" on a line at 3,
    // its statement belongs at 3, not 4.
    if (!line_start) h.Level = static_cast<int16_t>(level + 1);
    const uint32_t next = NextCode(static_cast<uint32_t>(&t - t_));
    if (next < count_ && (t_[next].Flags & kLineStart)) {  // the else ends its line
      h.Flags = kAfterElse;
      h.Column = static_cast<int16_t>(std::min<uint32_t>(InputIndent(t.Start), 0x7fff));
      h.ElseLineLevel = static_cast<int16_t>(st_.LineLevel);
    }
    Push(h);
    return true;
  }
  if (f.Kind == kCaseFrame || (f.Kind == kBlockFrame && (f.Flags & kExceptPart))) {
    CloserLevel(t, line_start, f.Level, inner);
    // The frame stays open until its end; only what hangs above it is popped.
    PopTo(k);
    Top().Item = kNoItem;
    if (f.Kind == kCaseFrame) Top().Flags |= kElsePart;
    return true;
  }
  if (w == kOtherwise) return false;
  // An else without an opener pops nothing and stands as a body line, its statement one level in.
  CloserLevel(t, line_start, inner, inner);
  Frame h{kHangFrame};
  h.Level = static_cast<int16_t>(st_.LineLevel + 1);
  Push(h);
  return true;
}

}  // namespace structure
}  // namespace zol

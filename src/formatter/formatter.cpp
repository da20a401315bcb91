#include "formatter/formatter.h"

#include <cassert>
#include <cstring>

#include "formatter/keyword_rules.h"
#include "formatter/spacing.h"

namespace zol {

namespace {

// Emits unchanged, when `keep` is set, the input from the current character
// up to the next `stop`, which becomes the current character; without `keep`
// the characters are only stepped over. A block at a time: the same bytes
// and line state as emitting and advancing one character after another.
void EmitUntil(InputWindow& in, OutputBuffer& out, uint8_t stop, bool keep) {
  for (;;) {
    const uint8_t* from = in.Block + in.Pos;
    const size_t left = in.Count - in.Pos;
    const auto* hit = static_cast<const uint8_t*>(std::memchr(from, stop, left));
    const size_t n = hit != nullptr ? static_cast<size_t>(hit - from) : left;
    if (keep) out.EmitBytes(from, n);
    if (hit != nullptr) {
      in.Pos = static_cast<uint32_t>(hit - in.Block);
      return;
    }
    in.NextBlock();
  }
}

// ";": no space before it; closes an open UNTIL before the line break and
// the DO levels, then the THEN and ELSE levels, after it.
void StatementEnd(Formatter& f) {
  NestingStacks& s = f.Stacks;
  const KeywordIds& k = f.Ids;
  f.Out.EmitRaw(';');
  f.In.Advance();
  if (s.ContextTop() == k.Until) s.CloseLevel();
  BreakStatement(f.In, f.Out);
  while (s.ContextTop() == k.Do) s.CloseLevel();
  while (s.ContextTop() == k.Then || s.ContextTop() == k.Else) s.CloseLevel();
}

// A quote-delimited literal, copied unchanged up to the next quote.
void StringLiteral(Formatter& f) {
  InputWindow& in = f.In;
  EmitSpaced(f.Out, '\'');
  in.Advance();
  EmitUntil(in, f.Out, '\'', true);
  f.Out.EmitRaw('\'');
  in.Advance();
}

// After a comment: the output line ends there unless the input line does.
void CommentTail(Formatter& f) {
  SkipLineBlanks(f.In);
  if (f.In.Current() != kCr) f.Out.EmitNewline();
}

void BraceComment(Formatter& f) {
  InputWindow& in = f.In;
  const bool keep = f.Settings.EmitBraceComments;
  if (keep) f.Out.EmitRaw('{');
  in.Advance();
  EmitUntil(in, f.Out, '}', keep);
  if (keep) f.Out.EmitRaw('}');
  in.Advance();
  CommentTail(f);
}

// "(" alone, or the start of a parenthesis-star comment, which ends at the
// first ")" that directly follows a "*" other than the opening one.
void Parenthesis(Formatter& f) {
  InputWindow& in = f.In;
  OutputBuffer& out = f.Out;
  try {
    in.Advance();
  } catch (const EndOfInput&) {
    EmitSpaced(out, '(');  // the last input character
    throw;
  }
  if (in.Current() != '*') {
    EmitSpaced(out, '(');
    return;
  }
  const bool keep = f.Settings.EmitParenComments;
  if (keep) {
    out.EmitRaw('(');
    out.EmitRaw('*');
  }
  in.Advance();
  if (keep) out.EmitRaw(in.Current());
  for (;;) {
    if (in.Current() != '*') {
      // Every character up to and including the next "*".
      in.Advance();
      EmitUntil(in, out, '*', keep);
      if (keep) out.EmitRaw('*');
    }
    in.Advance();
    if (keep) out.EmitRaw(in.Current());
    if (in.Current() == ')') break;
  }
  in.Advance();
  CommentTail(f);
}

// The single-character case over a run of characters: each is emitted
// through the spacing rule and stepped over. The run ends before a
// character of another case, and after an LF, since the next one starts a
// line. Within a block the line state stays in registers; at the block's
// end, or when the output block is nearly full, it goes the byte-at-a-time
// way, so flushes and refills happen exactly where they would.
void EmitPlainRun(InputWindow& in, OutputBuffer& out) {
  // Stored in place, after the buffer's invariant: Fill < kBlockSize.
  assert(out.Fill < kBlockSize && in.Pos < in.Count);
  const uint8_t* p = in.Block + in.Pos;
  const uint8_t* const end = in.Block + in.Count;
  uint8_t* const start = out.Data + out.Fill;
  // Room for a character and the space before it, without a flush.
  uint8_t* const limit = out.Data + kBlockSize - 2;
  uint8_t* to = start;
  uint8_t last = out.LastEmitted;
  while (p < end && to < limit) {
    const uint8_t c = *p;
    if (!(kCharClass[c] & kPlain)) break;
    if (SpaceDue(last, c)) *to++ = ' ';
    *to++ = c;
    last = c;
    ++p;
    if (c == kLf) break;
  }
  if (to == start) {  // no room: one character the plain way
    EmitSpaced(out, in.Current());
    in.Advance();
    return;
  }
  out.EmitStored(static_cast<size_t>(to - start));
  in.StepTo(p);
}

}  // namespace

Formatter::Formatter(const Options& settings, const KeywordIds& ids, Dictionaries& dict,
                     InputWindow& in, OutputBuffer& out)
    : Settings(settings),
      Ids(ids),
      Dict(dict),
      In(in),
      Out(out),
      Substitute(SubstitutionOf(settings)) {
  StartKeywordRules(*this);
}

void StartFormatter(Formatter& f) {
  while (IsBlank(f.In.Current())) f.In.Advance();
  f.Stacks.PushContext(f.Ids.Program);
}

void RunMainLoop(Formatter& f) {
  InputWindow& in = f.In;
  OutputBuffer& out = f.Out;
  for (;;) {
    uint8_t c = in.Current();
    if (out.LastEmitted == kLf) {
      out.StartLine();
      SkipLineBlanks(in);
      c = in.Current();
      if (!IsWordStart(c)) EmitIndentation(f.Stacks, out);
    }
    // Words and single characters first: they are most of the input.
    const uint8_t kind = kCharClass[c];
    if (kind & kWordStart) {
      FormatWord(f);
    } else if (kind & kPlain) {
      EmitPlainRun(in, out);
    } else if (c == ';') {
      StatementEnd(f);
    } else if (c == '\'') {
      StringLiteral(f);
    } else if (c == '{') {
      BraceComment(f);
    } else {
      Parenthesis(f);
    }
  }
}

}  // namespace zol

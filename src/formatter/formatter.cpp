#include "formatter/formatter.h"

#include <cassert>
#include <cstring>

#include "formatter/buffer_cursor.h"
#include "formatter/free_pascal.h"
#include "formatter/keyword_rules.h"
#include "formatter/plain_run.h"
#include "formatter/spacing.h"
#include "formatter/word_path.h"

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

[[gnu::noinline, gnu::cold]] void EmitSemicolonThroughBuffer(Formatter& f) {
  f.Out.EmitRaw(';');
  f.In.Advance();
}

// ";": no space before it; closes an open UNTIL before the line break and
// the DO levels, then the THEN and ELSE levels, after it. Mostly a ";" ends
// its input line, and then no line break is due.
[[gnu::always_inline]] inline void StatementEnd(Formatter& f, BufferCursor& c,
                                                bool free_pascal) {
  NestingStacks& s = f.Stacks;
  const KeywordIds& k = f.Ids;
  if (c.InEnd - c.In > 1) {
    *c.Out++ = ';';
    c.Last = ';';
    ++c.In;
  } else {
    StoreCursor(c, f.In, f.Out);
    EmitSemicolonThroughBuffer(f);
    c = LoadCursor(f.In, f.Out);
  }
  if (free_pascal) f.Word.InExports = false;  // an EXPORTS clause ends here
  if (s.ContextTop() == k.Until) s.CloseLevel();
  if (*c.In != kCr) {
    StoreCursor(c, f.In, f.Out);
    BreakStatement(f.In, f.Out, free_pascal);
    c = LoadCursor(f.In, f.Out);
  }
  while (s.ContextTop() == k.Do) s.CloseLevel();
  while (s.ContextTop() == k.Then || s.ContextTop() == k.Else) s.CloseLevel();
}

// A "(" that the block shows to be no comment's start, written at the
// cursor; false, with nothing done, for any other.
[[gnu::always_inline]] inline bool LoneParenthesis(BufferCursor& c) {
  if (c.InEnd - c.In < 2 || c.In[1] == '*') return false;
  if (SpaceDue(c.Last, '(')) *c.Out++ = ' ';
  *c.Out++ = '(';
  c.Last = '(';
  ++c.In;
  return true;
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

// A Free Pascal "//" comment: both slashes and the rest of the input line,
// up to the CR or LF that ends it, copied unchanged; then the comment tail,
// as after a brace comment.
void LineComment(Formatter& f) {
  InputWindow& in = f.In;
  OutputBuffer& out = f.Out;
  for (;;) {
    const uint8_t* from = in.Block + in.Pos;
    const uint8_t* const end = in.Block + in.Count;
    const uint8_t* p = from;
    while (p < end && *p != kCr && *p != kLf) ++p;
    out.EmitBytes(from, static_cast<size_t>(p - from));
    if (p < end) {
      in.StepTo(p);
      break;
    }
    in.NextBlock();
  }
  CommentTail(f);
}

// "/" in the Free Pascal dialect: a "//" comment, or a single character.
void Slash(Formatter& f) {
  InputWindow& in = f.In;
  if (in.HasNext() && in.Block[in.Pos + 1] == '/') {
    LineComment(f);
    return;
  }
  EmitSpaced(f.Out, '/', kFreePascalSpaceTable);
  in.Advance();
}

// The main loop, in one dialect: inlined twice, once for each, so that the
// Turbo Pascal loop tests nothing of the other. It holds the buffers in a
// cursor: line starts, words and runs of single characters, which are most
// of the input, work on it in place; every other case gets the buffers
// themselves, with the cursor stored before and loaded after.
[[gnu::always_inline]] [[noreturn]] inline void MainLoop(Formatter& f, bool free_pascal) {
  InputWindow& in = f.In;
  OutputBuffer& out = f.Out;
  const uint8_t plain = free_pascal ? kPlainFreePascal : kPlain;
  BufferCursor c = LoadCursor(in, out);
  for (;;) {
    // Each turn is one step at the cursor (buffer_cursor.h).
    if (c.Out >= c.OutEnd) c = WriteFullBlocksAt(in, out, c);
    if (c.Last == kLf) {
      StartLineAt(out, c);
      for (;;) {
        c.In = SkipBlanksIn(c.In, c.InEnd);
        if (c.In < c.InEnd) break;
        StoreCursor(c, in, out);
        in.NextBlock();
        c = LoadCursor(in, out);
      }
      if (!IsWordStart(*c.In)) IndentAt(f, c);
    }
    // Words and single characters first: they are most of the input.
    const uint8_t ch = *c.In;
    const uint8_t kind = kCharClass[ch];
    if (kind & kWordStart) {
      FormatWordAt(f, c, free_pascal);
    } else if (kind & plain) {
      EmitPlainRunAt(in, out, c, free_pascal);
    } else if (ch == ';') {
      StatementEnd(f, c, free_pascal);
    } else if (ch != '(' || !LoneParenthesis(c)) {
      StoreCursor(c, in, out);
      if (ch == '\'') {
        StringLiteral(f);
      } else if (ch == '{') {
        BraceComment(f);
      } else if (!free_pascal || ch == '(') {
        Parenthesis(f);
      } else {
        Slash(f);
      }
      c = LoadCursor(in, out);
    }
  }
}

}  // namespace

Formatter::Formatter(const Options& settings, const KeywordIds& ids, Dictionaries& dict,
                     InputWindow& in, OutputBuffer& out)
    : Settings(settings),
      Ids(ids),
      Dict(dict),
      In(in),
      Out(out),
      Substitute(SubstitutionOf(settings)),
      FreePascal(settings.Dialect == PascalDialect::FreePascal) {
  StartKeywordRules(*this);
  if (FreePascal) StartFreePascal(*this);
}

void StartFormatter(Formatter& f) {
  while (IsBlank(f.In.Current())) f.In.Advance();
  f.Stacks.PushContext(f.Ids.Program);
}

void RunMainLoop(Formatter& f) {
  if (f.FreePascal) MainLoop(f, true);
  MainLoop(f, false);
}

}  // namespace zol

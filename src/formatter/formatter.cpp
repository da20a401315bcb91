#include "formatter/formatter.h"

#include <algorithm>
#include <bit>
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
  // Mostly the context is none of the four that a ";" closes: one test of
  // its role says so.
  assert(s.ContextTop() <= kStandardIdentifierCount);
  const bool closes = f.Roles[s.ContextTop()] & kEndsAtSemicolon;
  if (closes && s.ContextTop() == k.Until) s.CloseLevel();
  if (*c.In != kCr) {
    StoreCursor(c, f.In, f.Out);
    BreakStatement(f.In, f.Out, free_pascal);
    c = LoadCursor(f.In, f.Out);
  }
  if (!closes) return;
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

// The short way for the body of a comment or literal, which most are:
// from `from` on, looks for `stop` among at most kShortBody bytes of the
// input block (up to `end`), sixteen (or eight) at a time, and copies each
// piece to `to` as it goes, the piece that holds `stop` whole. Returns where
// `stop` lies, or null when it lies beyond that reach or nearer the block's
// end than a piece. The copy may go up to a piece beyond the body: it lands
// in the output's room beyond its fill and counts only as far as the caller
// takes it, which is not at all for a comment that is dropped.
inline constexpr size_t kShortBody = 128;
static_assert(2 + kShortBody + 2 <= kCursorStep);

[[gnu::always_inline]] inline const uint8_t* CopyShortBody(const uint8_t* from,
                                                           const uint8_t* end,
                                                           uint8_t* to, uint8_t stop) {
  const uint8_t* const reach =
      from + std::min(kShortBody, static_cast<size_t>(end - from));
#if ZOL_SSE2
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(stop));
  for (const uint8_t* p = from; reach - p >= 16; p += 16, to += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    const unsigned hit =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)));
    if (hit != 0) return p + std::countr_zero(hit);
  }
#else
  // The lowest byte of `piece ^ wanted` that is zero is the first `stop`:
  // subtracting one from each byte borrows out of a zero byte only, and
  // what a borrow spoils lies above it.
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t wanted = kOnes * stop;
  for (const uint8_t* p = from; reach - p >= 8; p += 8, to += 8) {
    const uint64_t piece = LoadEight(p);
    StoreEight(to, piece);
    const uint64_t x = piece ^ wanted;
    const uint64_t hit = (x - kOnes) & ~x & (kOnes * 0x80);
    if (hit != 0) return p + std::countr_zero(hit) / 8;
  }
#endif
  return nullptr;
}

// A quote-delimited literal, copied unchanged up to the next quote.
[[gnu::noinline, gnu::cold]] void StringLiteralThroughBuffer(Formatter& f) {
  InputWindow& in = f.In;
  EmitSpaced(f.Out, '\'');
  in.Advance();
  EmitUntil(in, f.Out, '\'', true);
  f.Out.EmitRaw('\'');
  in.Advance();
}

// The same at the cursor when the literal is short and the block holds it.
[[gnu::noinline]] void StringLiteral(Formatter& f) {
  BufferCursor c = LoadCursor(f.In, f.Out);
  uint8_t* to = c.Out;
  if (SpaceDue(c.Last, '\'')) *to++ = ' ';
  *to++ = '\'';
  const uint8_t* const close = CopyShortBody(c.In + 1, c.InEnd, to, '\'');
  if (close == nullptr) {
    StringLiteralThroughBuffer(f);
    return;
  }
  to += close - (c.In + 1);
  *to++ = '\'';
  c.Out = to;
  c.Last = '\'';
  c.In = close + 1;
  StoreCursor(c, f.In, f.Out);
  if (c.In == c.InEnd) f.In.NextBlock();
}

// After a comment: the output line ends there unless the input line does.
void CommentTail(Formatter& f) {
  SkipLineBlanks(f.In);
  if (f.In.Current() != kCr) f.Out.EmitNewline();
}

// A brace comment that BraceComment has found no end of: the "{", and the
// kShortBody characters after it when the block holds more, are copied at
// the cursor already; the rest goes through the buffers.
[[gnu::noinline, gnu::cold]] void LongBraceComment(Formatter& f) {
  BufferCursor c = LoadCursor(f.In, f.Out);
  const bool keep = f.Settings.EmitBraceComments;
  const size_t copied =
      c.InEnd - c.In > static_cast<ptrdiff_t>(1 + kShortBody) ? 1 + kShortBody : 1;
  if (keep) {
    *c.Out = '{';
    c.Out += copied;
    c.Last = c.Out[-1];
  }
  c.In += copied;
  StoreCursor(c, f.In, f.Out);
  if (f.In.Pos == f.In.Count) f.In.NextBlock();
  EmitUntil(f.In, f.Out, '}', keep);
  if (keep) f.Out.EmitRaw('}');
  f.In.Advance();
  CommentTail(f);
}

// A brace comment, at the cursor when it is short and the block holds it and
// the blanks after it.
[[gnu::noinline]] void BraceComment(Formatter& f) {
  BufferCursor c = LoadCursor(f.In, f.Out);
  const uint8_t* const close = CopyShortBody(c.In + 1, c.InEnd, c.Out + 1, '}');
  if (close == nullptr) {
    LongBraceComment(f);
    return;
  }
  if (f.Settings.EmitBraceComments) {
    *c.Out = '{';
    c.Out += close - c.In;
    *c.Out++ = '}';
    c.Last = '}';
  }
  c.In = SkipBlanksIn(close + 1, c.InEnd);
  if (c.In == c.InEnd) {
    // The blanks go on in the next block.
    StoreCursor(c, f.In, f.Out);
    f.In.NextBlock();
    CommentTail(f);
    return;
  }
  if (*c.In != kCr) {
    *c.Out++ = kCr;
    *c.Out++ = kLf;
    c.Last = kLf;
    StartLineAt(f.Out, c);
  }
  StoreCursor(c, f.In, f.Out);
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
    ZOL_ASSUME(c.In < c.InEnd);
    const uint8_t ch = *c.In;
    const uint8_t kind = kCharClass[ch];
    if (kind & kWordStart) {
      FormatWordAt(f, c, free_pascal);
      // A word is mostly followed by single characters (a blank, an
      // operator, a line end): their run is taken in the same step, without
      // the tests of a new step, which only a word that broke the line needs.
      if (c.Last != kLf && (kCharClass[*c.In] & plain))
        EmitPlainRunAt(in, out, c, free_pascal);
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

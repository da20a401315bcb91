#include "formatter/free_pascal.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "dictionary/dictionaries.h"
#include "formatter/keyword_rules.h"
#include "formatter/spacing.h"

namespace zol {

namespace {

bool IsDialectWord(const LookedUpWord& word, uint32_t hash, std::string_view upper) {
  return word.Hash == hash && word.Upper == upper;
}

// A word that directly follows one of these is part of a longer assembler
// token (a label such as @end or .Lend, an operand such as $end or %end),
// not the END of the block.
bool GluesToNextWord(uint8_t c) {
  return IsWordChar(c) || c == '@' || c == '.' || c == '$' || c == '%' || c == '&';
}

// Whether the input is on the word END, written in any letter case.
bool AtWordEnd(InputWindow& in) {
  if (!in.HasAhead(2)) return false;
  const uint8_t* p = in.Block + in.Pos;
  if (UpperCase(p[0]) != 'E' || UpperCase(p[1]) != 'N' || UpperCase(p[2]) != 'D')
    return false;
  return !in.HasAhead(3) || !IsWordChar(in.Block[in.Pos + 3]);
}

// Copies the current character unchanged and steps over it; an LF starts a
// new output line.
void Copy(InputWindow& in, OutputBuffer& out) {
  const uint8_t c = in.Current();
  out.EmitRaw(c);
  if (c == kLf) out.StartLine();
  in.Advance();
}

// Copies up to and including the next `closer`.
void CopyThrough(InputWindow& in, OutputBuffer& out, uint8_t closer) {
  Copy(in, out);
  while (in.Current() != closer) Copy(in, out);
  Copy(in, out);
}

// After an LF inside an ASM block: the line's leading blanks, and whether
// the line starts with the block's END. Then the blanks are dropped (the
// main loop indents END); otherwise they are copied. At most 255 blanks are
// held back, as the statement break does; a longer run is copied as it
// comes, and END after it stays where it stands.
bool LineStartsWithEnd(InputWindow& in, OutputBuffer& out) {
  uint8_t blanks[255];
  uint32_t held = 0;
  bool copied = false;
  while (IsLineBlank(in.Current())) {
    if (held == sizeof blanks) {
      out.EmitBytes(blanks, held);
      held = 0;
      copied = true;
    }
    blanks[held++] = in.Current();
    in.Advance();
  }
  if (!copied && IsWordStart(in.Current()) && AtWordEnd(in)) return true;
  out.EmitBytes(blanks, held);
  return false;
}

// The text of an ASM block, from after ASM up to its END, copied unchanged:
// the lines keep their own leading blanks. The block ends at the first word
// END outside comments and string literals; the input is left on it.
void CopyAsmBlock(InputWindow& in, OutputBuffer& out) {
  uint8_t before = out.LastEmitted;  // the last letter of ASM
  for (;;) {
    const uint8_t c = in.Current();
    if (IsWordStart(c) && !GluesToNextWord(before) && AtWordEnd(in)) return;
    if (c == '{') {
      CopyThrough(in, out, '}');
    } else if (c == '\'' || c == '"') {
      CopyThrough(in, out, c);
    } else if (c == '(' && in.HasNext() && in.Block[in.Pos + 1] == '*') {
      Copy(in, out);
      Copy(in, out);
      for (;;) {
        const uint8_t d = in.Current();
        Copy(in, out);
        if (d == '*' && in.Current() == ')') break;
      }
      Copy(in, out);
    } else if (c == '/' && in.HasNext() && in.Block[in.Pos + 1] == '/') {
      while (in.Current() != kCr && in.Current() != kLf) Copy(in, out);
      before = '/';
      continue;
    } else {
      Copy(in, out);
      if (c == kLf && LineStartsWithEnd(in, out)) return;
    }
    before = out.LastEmitted;
  }
}

}  // namespace

void StartFreePascal(Formatter& f) {
  DialectWords& d = f.Dialect;
  d.Asm = WordHash("ASM");
  d.Exports = WordHash("EXPORTS");
  d.Public = WordHash("PUBLIC");
  d.Export = WordHash("EXPORT");
  const WordEntry* external = f.Dict.Words.Find("EXTERNAL", WordHash("EXTERNAL"));
  d.External = external != nullptr ? external->Number : 0;
}

FreePascalWord ReadFreePascalWord(Formatter& f, const LookedUpWord& word,
                                  uint8_t before) {
  FreePascalWord read{word.Number, f.Word.InExports, false, false};
  // A routine's name: the output keeps everything from here on, so that the
  // name can be rewritten wherever the blocks of the output fall.
  const uint16_t previous = f.Word.CurrentKeyword;
  if (previous == f.Ids.Procedure || previous == f.Ids.Function) {
    read.RoutineName = true;
    f.Out.Mark = f.Out.Fill;
  }
  if (before == '&') {
    read.Number = 0;
    read.KeepWritten = read.KeepWritten || word.Number != 0;
  } else if (word.Number == 0 && IsDialectWord(word, f.Dialect.Asm, "ASM")) {
    read.Number = f.Ids.Begin;
    read.Asm = true;
  }
  return read;
}

bool FinishFreePascalWord(Formatter& f, const LookedUpWord& word, FreePascalWord read,
                          size_t length) {
  const KeywordIds& k = f.Ids;
  const DialectWords& d = f.Dialect;
  WordState& state = f.Word;
  OutputBuffer& out = f.Out;
  const uint16_t w = read.Number;
  if (state.NamePending) {
    const bool directive = (w == d.External && w != 0) ||
                           IsDialectWord(word, d.Public, "PUBLIC") ||
                           IsDialectWord(word, d.Export, "EXPORT");
    if (directive && out.Mark != OutputBuffer::kNoMark) {
      std::memcpy(out.Data + out.Mark, state.PendingName.data(),
                  state.PendingName.size());
    }
    // The heading is decided once a directive, or what follows a heading,
    // comes.
    if (directive || w == k.Procedure || w == k.Function || w == k.Begin || w == k.End ||
        w == k.Type || w == k.Label) {
      state.NamePending = false;
      out.Mark = OutputBuffer::kNoMark;
    }
  }
  if (IsDialectWord(word, d.Exports, "EXPORTS")) state.InExports = true;
  if (read.Asm) {
    NestingStacks& s = f.Stacks;
    s.PushIndent(s.IndentDepth == 0 ? 2 : 0);
    s.PushContext(k.Begin);
    CopyAsmBlock(f.In, out);
    return true;
  }
  if (read.RoutineName && out.Mark != OutputBuffer::kNoMark) {
    // Invariant: the mark was set before the name was written, so the
    // buffer still holds all of it.
    assert(out.Fill >= out.Mark + length);
    state.NamePending = true;
    state.PendingName.assign(word.Written.data(), word.Written.size());
    out.Mark = static_cast<uint32_t>(out.Fill - length);
  }
  return false;
}

}  // namespace zol

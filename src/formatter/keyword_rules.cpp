#include "formatter/keyword_rules.h"

#include <cassert>
#include <cstring>

#include "dictionary/standard_identifiers.h"
#include "formatter/free_pascal.h"
#include "formatter/plain_run.h"
#include "formatter/spacing.h"
#include "formatter/spelling_choice.h"
#include "formatter/word_scan.h"

namespace zol {

namespace {

bool IsRoutineContext(const KeywordIds& k, uint16_t top) {
  return top == k.Program || top == k.Procedure || top == k.Function;
}

// BEGIN, CASE, FOR, IF, REPEAT, WHILE and WITH have a closing event of
// their own, so a statement they begin keeps the governing levels open.
bool IsStructuredStarter(const KeywordIds& k, uint16_t w) {
  return w == k.Begin || w == k.Case || w == k.For || w == k.If || w == k.Repeat ||
         w == k.While || w == k.With;
}

// Closes the DO levels on top, then the ELSE levels, then one THEN level.
void CloseGoverningLevels(NestingStacks& s, const KeywordIds& k, bool close_do) {
  if (close_do) {
    while (s.ContextTop() == k.Do) s.CloseLevel();
  }
  while (s.ContextTop() == k.Else) s.CloseLevel();
  if (s.ContextTop() == k.Then) s.CloseLevel();
}

// Collects the word at the input position into the word state's Spill (as
// written) and Upper, across input blocks if need be; returns false when
// the end of the input came right after the word's last character. Only
// the words the short scan declines come here.
bool CollectWord(InputWindow& in, WordState& word) {
  word.Spill.clear();
  bool more = true;
  const uint8_t* from = in.Block + in.Pos;
  const uint8_t* to = from + 1;  // the first character is a word character
  for (;;) {
    const uint8_t* end = in.Block + in.Count;
    while (to < end && IsWordChar(*to)) ++to;
    word.Spill.append(reinterpret_cast<const char*>(from),
                      static_cast<size_t>(to - from));
    if (to < end) {
      in.Pos = static_cast<uint32_t>(to - in.Block);
      break;
    }
    try {
      in.NextBlock();
    } catch (const EndOfInput&) {
      more = false;
      break;
    }
    if (!IsWordChar(in.Current())) break;
    from = to = in.Block + in.Pos;
  }
  word.Upper = word.Spill;
  UpperCaseInPlace(word.Upper);
  return more;
}

// The closing rules before a word is written act on their keywords only.
void CloseBefore(Formatter& f, uint8_t role) {
  if (role & kRuleKeyword) {
    CloseBeforeEmit(f);
  } else {
    f.Word.ClosedCaseStatement = false;
  }
}

// The closing rules after it act on END and on the word after DO, ELSE or
// THEN that starts no structured statement.
void CloseAfter(Formatter& f, uint8_t role) {
  const WordState& word = f.Word;
  if (word.CurrentKeyword == f.Ids.End ||
      ((f.Roles[word.PreviousKeyword] & kGoverning) && !(role & kStructured))) {
    CloseAfterEmit(f);
  }
}

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

// After a lone E (or e) right after a digit, the exponent of a real number:
// a sign and a digit right after the E stay attached to it, rather than
// being spaced like a subtraction. The digits after the first need no help.
void AttachExponentSign(InputWindow& in, OutputBuffer& out) {
  const uint8_t sign = in.Current();
  if ((sign != '+' && sign != '-') || !in.HasNext() || !IsDigit(in.Block[in.Pos + 1]))
    return;
  out.EmitRaw(sign);
  in.Advance();
  out.EmitRaw(in.Current());
  in.Advance();
}

// The opening rules: what each keyword opens after it is written, in this
// order: a line break, the ELSE of a CASE (only +5, no context), the
// column at which RECORD begins, an indentation entry of `Indent` more
// columns, its own context, a line break.
struct OpeningRule {
  uint16_t KeywordIds::*Keyword;
  uint8_t Indent;
  uint8_t Steps;
};
constexpr uint8_t kCaseElseIndent = 5;
constexpr OpeningRule kOpeningRules[] = {
    {&KeywordIds::Begin, 2, kBreakFirst | kIndent | kOnlyAtDepth0 | kContext},
    {&KeywordIds::If, 3, kIndent},
    {&KeywordIds::Then, 0, kBreakFirst | kContext},
    {&KeywordIds::Else, 3, kBreakFirst | kCaseElse | kIndent | kContext},
    {&KeywordIds::While, 6, kIndent},
    {&KeywordIds::For, 4, kIndent},
    {&KeywordIds::Do, 0, kBreakFirst | kContext},
    {&KeywordIds::Repeat, 2, kBreakFirst | kIndent | kContext},
    {&KeywordIds::Until, 6, kIndent | kContext},
    {&KeywordIds::Const, 2, kIndent},
    {&KeywordIds::Type, 2, kIndent},
    {&KeywordIds::Var, 2, kIndent},
    {&KeywordIds::Label, 2, kIndent},
    {&KeywordIds::Record, 2, kRecordColumn | kIndent | kContext | kBreakAfter},
    {&KeywordIds::Procedure, 2, kIndent | kContext},
    {&KeywordIds::Function, 0, kContext},
    {&KeywordIds::Case, 5, kIndent | kContext},
    {&KeywordIds::Of, 0, kBreakAfter},
    {&KeywordIds::With, 5, kIndent},
};

}  // namespace

void CloseBeforeEmit(Formatter& f) {
  const KeywordIds& k = f.Ids;
  NestingStacks& s = f.Stacks;
  const uint16_t w = f.Word.CurrentKeyword;
  f.Word.ClosedCaseStatement = false;
  if (w == k.End) {  // B1
    s.PopIndent();
    if (s.ContextTop() == k.Case) {
      s.PopContext();
      if (s.ContextTop() == k.Record) {
        s.PopIndent();
      } else {
        f.Word.ClosedCaseStatement = true;
      }
    }
  } else if (w == k.Until) {  // B2
    s.CloseLevel();
  } else if (w == k.Else && s.ContextTop() == k.Case) {  // B3
    s.PopIndent();
  } else if (IsRoutineContext(k, s.ContextTop())) {
    if (w == k.Var || w == k.Const || w == k.Type || w == k.Procedure ||
        w == k.Function || w == k.Label) {  // B4
      s.PopIndent();
    } else if (w == k.Begin) {  // B5
      s.CloseLevel();
    }
  }
}

void CloseAfterEmit(Formatter& f) {
  const KeywordIds& k = f.Ids;
  NestingStacks& s = f.Stacks;
  const uint16_t w = f.Word.CurrentKeyword;
  const uint16_t previous = f.Word.PreviousKeyword;
  if (w == k.End) {
    if (f.Word.ClosedCaseStatement) return;  // A1
    if (s.ContextTop() == k.Begin) {         // A2
      s.PopContext();
      CloseGoverningLevels(s, k, true);
      if (s.ContextTop() == k.Procedure || s.ContextTop() == k.Function) s.PopContext();
    } else if (s.ContextTop() == k.Record) {  // A3
      s.CloseLevel();
    }
    return;  // A4
  }
  if (IsStructuredStarter(k, w)) return;
  if (previous == k.Do) {  // A5
    CloseGoverningLevels(s, k, true);
  } else if (previous == k.Else) {  // A6
    CloseGoverningLevels(s, k, false);
  } else if (previous == k.Then) {  // A7
    if (s.ContextTop() == k.Then) s.CloseLevel();
  }
}

void StartKeywordRules(Formatter& f) {
  const KeywordIds& k = f.Ids;
  for (uint16_t w : {k.Begin,  k.Case,   k.Const, k.Do,    k.End, k.For,       k.Function,
                     k.If,     k.Then,   k.Else,  k.Label, k.Of,  k.Procedure, k.Program,
                     k.Record, k.Repeat, k.Type,  k.Until, k.Var, k.While,     k.With}) {
    f.Roles[w] |= kRuleKeyword;
  }
  for (uint16_t w : {k.Do, k.Else, k.Then}) f.Roles[w] |= kGoverning;
  for (uint16_t w : {k.Begin, k.Case, k.For, k.If, k.Repeat, k.While, k.With}) {
    f.Roles[w] |= kStructured;
  }
  for (const OpeningRule& rule : kOpeningRules) {
    f.Openings[k.*rule.Keyword] = Opening{rule.Indent, rule.Steps};
  }
}

void OpenAfterEmit(Formatter& f) {
  NestingStacks& s = f.Stacks;
  const uint16_t w = f.Word.CurrentKeyword;
  const Opening open = f.Openings[w];
  if (open.Steps & kBreakFirst) BreakStatement(f.In, f.Out, f.FreePascal);
  if ((open.Steps & kCaseElse) && s.ContextTop() == f.Ids.Case) {
    s.PushIndent(kCaseElseIndent);
    return;
  }
  if (open.Steps & kRecordColumn) {
    // The entry is the column at which RECORD begins: Column counts the six
    // letters just written.
    s.PushIndent(static_cast<uint16_t>(f.Out.Column - 6 - s.Indentation()));
  }
  if (open.Steps & kIndent) {
    s.PushIndent((open.Steps & kOnlyAtDepth0) && s.IndentDepth != 0 ? 0 : open.Indent);
  }
  if (open.Steps & kContext) s.PushContext(w);
  if (open.Steps & kBreakAfter) BreakStatement(f.In, f.Out, f.FreePascal);
}

namespace {

// The one step for every word, whichever scan found it: sets the keyword
// numbers, applies the closing rules before the word, indents it when it
// starts an output line, writes its chosen spelling, applies the closing
// rules after it and, unless the end of the input cut the word off, the
// opening rules. The rules only act on their keywords and on the word after
// DO, ELSE or THEN; every other word goes straight to the output. Inlined
// into each scan, so that the short one keeps the word in registers.
[[gnu::always_inline]] inline void ApplyAndEmit(Formatter& f,
                                                const LookedUpWord& looked_up,
                                                bool cut_off, bool free_pascal) {
  WordState& word = f.Word;
  FreePascalWord dialect{.Number = looked_up.Number,
                         .KeepWritten = false,
                         .Asm = false,
                         .RoutineName = false};
  if (free_pascal) dialect = ReadFreePascalWord(f, looked_up, f.Out.LastEmitted);
  const uint16_t number = free_pascal ? dialect.Number : looked_up.Number;
  word.PreviousKeyword = word.CurrentKeyword;
  word.CurrentKeyword = number;
  assert(number <= kStandardIdentifierCount);
  const uint8_t role = f.Roles[number];
  CloseBefore(f, role);
  if (f.Out.LastEmitted == kLf) EmitIndentation(f.Stacks, f.Out);
  WordSpelling spelling =
      ChooseSpelling(f.Settings.UpperCaseKeywords, f.Dict.Words, looked_up);
  if (free_pascal && dialect.KeepWritten) {
    spelling = {looked_up.Written, looked_up.WideWritten};
  }
  if (spelling.Wide) {
    EmitShortWord(f.Out, spelling.Text);
  } else {
    EmitWord(f.Out, spelling.Text);
  }
  CloseAfter(f, role);
  // A word that the end of the input cut off is written, but nothing is
  // opened after it and no line break follows it.
  if (cut_off) ThrowEndOfInput();
  if (free_pascal && FinishFreePascalWord(f, looked_up, dialect, spelling.Text.size()))
    return;
  if (role & kRuleKeyword) OpenAfterEmit(f);
}

// Whether a word of the text `upper` is a lone E (or e) right after a
// digit: the exponent mark of a real number.
bool IsExponentMark(std::string_view upper, const OutputBuffer& out) {
  return upper.size() == 1 && upper[0] == 'E' && IsDigit(out.LastEmitted);
}

// The full scan: a word that runs across input blocks, one longer than the
// short scan takes, or the word that -s replaces.
void FormatWordInFull(Formatter& f) {
  WordState& word = f.Word;
  const bool more_input = CollectWord(f.In, word);
  LookedUpWord looked_up{.Upper = word.Upper,
                         .Written = word.Spill,
                         .Hash = WordHash(word.Upper),
                         .Number = 0,
                         .Entry = nullptr,
                         .WideEntry = false,
                         .WideWritten = false};
  if (!f.Substitute.From.empty()) SubstituteWord(f.Substitute, looked_up);
  // One lookup answers both: the standard identifier's number, or the
  // spelling remembered for the word.
  looked_up.Entry = f.Dict.Words.Find(looked_up.Upper, looked_up.Hash);
  looked_up.Number = looked_up.Entry != nullptr ? looked_up.Entry->Number : 0;
  const bool exponent = IsExponentMark(looked_up.Upper, f.Out);
  ApplyAndEmit(f, looked_up, !more_input, f.FreePascal);
  if (exponent) AttachExponentSign(f.In, f.Out);
}

// The short scan, where the word lies in the input block; false when it
// declined the word and the full scan took it.
[[gnu::always_inline]] inline bool FormatShortWord(Formatter& f, bool free_pascal) {
  InputWindow& in = f.In;
  const uint8_t* from = in.Block + in.Pos;
  const uint8_t* end = in.Block + in.Count;
  alignas(16) char upper[kShortWord + kShortText];
  std::memset(upper, 0, kShortText);
  uint32_t hash = 0;
  const size_t n = ScanShortWord(from, end, upper, &hash);
  // A word the short scan takes ends within the block: the current byte
  // after it is the one that ended it.
  assert(n <= kShortWord && (n == 0 || from + n < end));
  const std::string_view key(upper, n);
  // The word the -s option replaces goes the full way, as does a word the
  // short scan cannot take; the input has not moved yet.
  if (n == 0 || (hash == f.Substitute.FromHash && key == f.Substitute.From)) {
    FormatWordInFull(f);
    return false;
  }
  // The slot answers the word's number without waiting for the entry.
  const WordSlot* slot = n <= kShortText ? f.Dict.Words.FindShort(upper, n, hash)
                                         : f.Dict.Words.FindSlot(key, hash);
  in.Skip(static_cast<uint32_t>(n));
  // An entry's text is zero-padded, so it may be read sixteen bytes at a
  // time; the word as written only when the block holds sixteen from it.
  const LookedUpWord looked_up{
      .Upper = key,
      .Written = std::string_view(reinterpret_cast<const char*>(from), n),
      .Hash = hash,
      .Number = slot != nullptr ? slot->Number : uint16_t{0},
      .Entry = slot != nullptr ? slot->Entry : nullptr,
      .WideEntry = true,
      .WideWritten = end - from >= static_cast<ptrdiff_t>(kShortText)};
  const bool exponent = n == 1 && IsExponentMark(key, f.Out);
  ApplyAndEmit(f, looked_up, false, free_pascal);
  if (exponent) [[unlikely]]
    AttachExponentSign(f.In, f.Out);
  return true;
}

// FormatWord in one dialect: inlined twice, once for each, so that the
// Turbo Pascal words test nothing of the other.
// After a word, a run of single characters (a blank, ".", ",", " := ")
// that ends on the same output line before another word is written here
// as the main loop writes it, and the word after it taken at once: the
// commonest gaps between two words, which then cost no return to the main
// loop. A line start, and every other case, goes back to the main loop.
[[gnu::always_inline]] inline void FormatWords(Formatter& f, bool free_pascal) {
  const uint8_t plain = free_pascal ? kPlainFreePascal : kPlain;
  for (;;) {
    if (!FormatShortWord(f, free_pascal)) return;
    if (!(kCharClass[f.In.Current()] & plain) || f.Out.LastEmitted == kLf) return;
    EmitPlainRun(f.In, f.Out, free_pascal);
    if (f.Out.LastEmitted == kLf || !IsWordStart(f.In.Current())) return;
  }
}

}  // namespace

void FormatWord(Formatter& f) {
  FormatWords(f, false);
}

void FormatFreePascalWord(Formatter& f) {
  FormatWords(f, true);
}

}  // namespace zol

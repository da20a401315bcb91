#include "formatter/keyword_rules.h"

#include <cassert>
#include <cstring>

#include "dictionary/standard_identifiers.h"
#include "formatter/spacing.h"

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
    s.PushIndent(static_cast<uint16_t>(f.Out.Column() - 6 - s.Indentation()));
  }
  if (open.Steps & kIndent) {
    s.PushIndent((open.Steps & kOnlyAtDepth0) && s.IndentDepth != 0 ? 0 : open.Indent);
  }
  if (open.Steps & kContext) s.PushContext(w);
  if (open.Steps & kBreakAfter) BreakStatement(f.In, f.Out, f.FreePascal);
}

}  // namespace zol

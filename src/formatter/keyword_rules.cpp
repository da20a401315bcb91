#include "formatter/keyword_rules.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "dictionary/standard_identifiers.h"
#include "formatter/spacing.h"

namespace zol {

namespace {

// PROGRAM, PROCEDURE or FUNCTION: one range of rule words.
bool IsRoutineContext(const Formatter& f, uint16_t top) {
  return static_cast<uint8_t>(f.RuleWords[top] - kRuleProgram) <=
         kRuleFunction - kRuleProgram;
}

// Closes the DO levels on top, then the ELSE levels, then one THEN level:
// found by walking down the context stack, then closed at once.
void CloseGoverningLevels(NestingStacks& s, const KeywordIds& k, bool close_do) {
  uint16_t depth = s.ContextDepth;
  // The base entry 0 matches no keyword: the walk stops there at the latest.
  if (close_do) {
    while (s.ContextStack[depth] == k.Do) --depth;
  }
  while (s.ContextStack[depth] == k.Else) --depth;
  if (s.ContextStack[depth] == k.Then) --depth;
  s.CloseLevels(static_cast<uint16_t>(s.ContextDepth - depth));
}

// BreakStatement does nothing when the input line ends right after the
// keyword, as it mostly does: that is told here without the call.
void BreakUnlessLineEnds(Formatter& f) {
  if (f.In.Current() != kCr) BreakStatement(f.In, f.Out, f.FreePascal);
}

// The opening rules: what each keyword opens after it is written, in this
// order: a line break, the ELSE of a CASE (only +5, no context), the
// column at which RECORD begins, an indentation entry of `Indent` more
// columns, its own context, a line break. (OpenAfterEmit makes either line
// break last: see AtMostOneBreak.)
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

// The line break touches only the input and the output, the entries only the
// stacks: OpenAfterEmit makes the break last, whether it comes first or after
// in the rule, so that it is one tail call. That takes a keyword with one
// break at most.
constexpr bool AtMostOneBreak() {
  for (const OpeningRule& rule : kOpeningRules) {
    if ((rule.Steps & kBreakFirst) && (rule.Steps & kBreakAfter)) return false;
  }
  return true;
}
static_assert(AtMostOneBreak());

}  // namespace

void CloseBeforeEmit(Formatter& f) {
  const KeywordIds& k = f.Ids;
  NestingStacks& s = f.Stacks;
  switch (f.RuleWords[f.Word.CurrentKeyword]) {
    case kRuleEnd:  // B1
      s.PopIndent();
      f.Word.ClosedCaseStatement = false;
      if (s.ContextTop() == k.Case) {
        s.PopContext();
        if (s.ContextTop() == k.Record) {
          s.PopIndent();
        } else {
          f.Word.ClosedCaseStatement = true;
        }
      }
      return;
    case kRuleUntil:  // B2
      s.CloseLevel();
      return;
    case kRuleElse:  // B3
      if (s.ContextTop() == k.Case) s.PopIndent();
      return;
    case kRuleVar:
    case kRuleConst:
    case kRuleType:
    case kRuleProcedure:
    case kRuleFunction:
    case kRuleLabel:  // B4
      if (IsRoutineContext(f, s.ContextTop())) s.PopIndent();
      return;
    case kRuleBegin:  // B5
      if (IsRoutineContext(f, s.ContextTop())) s.CloseLevel();
      return;
    default:
      return;
  }
}

void CloseAfterEmit(Formatter& f) {
  const KeywordIds& k = f.Ids;
  NestingStacks& s = f.Stacks;
  const uint16_t w = f.Word.CurrentKeyword;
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
  // BEGIN, CASE, FOR, IF, REPEAT, WHILE and WITH have a closing event of
  // their own, so a statement they begin keeps the governing levels open.
  if (f.Roles[w] & kStructured) return;
  switch (f.RuleWords[f.Word.PreviousKeyword]) {
    case kRuleDo:  // A5
      CloseGoverningLevels(s, k, true);
      return;
    case kRuleElse:  // A6
      CloseGoverningLevels(s, k, false);
      return;
    case kRuleThen:  // A7
      if (s.ContextTop() == k.Then) s.CloseLevel();
      return;
    default:
      return;
  }
}

void NumberRuleWords(const KeywordIds& k, uint8_t* words) {
  std::memset(words, kNoRuleWord, kStandardIdentifierCount + 1);
  const std::pair<uint16_t, RuleWord> named[] = {
      {k.Then, kRuleThen},
      {k.Else, kRuleElse},
      {k.Do, kRuleDo},
      {k.Begin, kRuleBegin},
      {k.Case, kRuleCase},
      {k.For, kRuleFor},
      {k.If, kRuleIf},
      {k.Repeat, kRuleRepeat},
      {k.While, kRuleWhile},
      {k.With, kRuleWith},
      {k.Program, kRuleProgram},
      {k.Procedure, kRuleProcedure},
      {k.Function, kRuleFunction},
      {k.Var, kRuleVar},
      {k.Const, kRuleConst},
      {k.Type, kRuleType},
      {k.Label, kRuleLabel},
      {k.End, kRuleEnd},
      {k.Until, kRuleUntil},
      {k.Record, kRuleRecord},
      {k.Of, kRuleOf},
  };
  for (const auto& [number, word] : named) words[number] = word;
}

void StartKeywordRules(Formatter& f) {
  const KeywordIds& k = f.Ids;
  for (uint16_t w : {k.End, k.Until, k.Else, k.Var, k.Const, k.Type, k.Procedure,
                     k.Function, k.Label, k.Begin}) {
    f.Roles[w] |= kClosesBefore;
  }
  f.Roles[k.End] |= kClosesAfter;
  for (uint16_t w : {k.Until, k.Do, k.Then, k.Else}) f.Roles[w] |= kEndsAtSemicolon;
  for (uint16_t w : {k.Do, k.Else, k.Then}) f.Roles[w] |= kGoverning;
  for (uint16_t w : {k.Begin, k.Case, k.For, k.If, k.Repeat, k.While, k.With}) {
    f.Roles[w] |= kStructured;
  }
  for (const OpeningRule& rule : kOpeningRules) {
    f.Openings[k.*rule.Keyword] = Opening{rule.Indent, rule.Steps};
    f.Roles[k.*rule.Keyword] |= kOpens;
  }
  NumberRuleWords(k, f.RuleWords.data());
}

void OpenAfterEmit(Formatter& f) {
  const uint16_t w = f.Word.CurrentKeyword;
  const Opening open = f.Openings[w];
  assert(open.Steps != 0);  // only the words of the opening rules come here
  NestingStacks& s = f.Stacks;
  // IF, FOR, WHILE, WITH and the sections open one entry alone: the most
  // common opening is told with one test.
  if (open.Steps == kIndent) {
    s.PushIndent(open.Indent);
    return;
  }
  if ((open.Steps & kCaseElse) && s.ContextTop() == f.Ids.Case) {
    s.PushIndent(kCaseElseIndent);
  } else {
    if (open.Steps & kRecordColumn) {
      // The entry is the column at which RECORD begins: Column counts the six
      // letters just written.
      s.PushIndent(static_cast<uint16_t>(f.Out.Column() - 6 - s.Indentation()));
    }
    if (open.Steps & kIndent) {
      s.PushIndent((open.Steps & kOnlyAtDepth0) && s.IndentDepth != 0 ? 0 : open.Indent);
    }
    if (open.Steps & kContext) s.PushContext(w);
  }
  // The break of kBreakFirst or kBreakAfter, last (see AtMostOneBreak).
  if (open.Steps & (kBreakFirst | kBreakAfter)) BreakUnlessLineEnds(f);
}

}  // namespace zol

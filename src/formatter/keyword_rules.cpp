#include "formatter/keyword_rules.h"

#include <cstring>

#include "dictionary/standard_identifiers.h"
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

// Collects the word at the input position into the word state, across
// input blocks if need be; returns false when the end of the input came
// right after the word's last character. Only the words the short path of
// FormatWord declines come here.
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
    in.Pos = in.Count - 1;
    try {
      in.Advance();
    } catch (const EndOfInput&) {
      more = false;
      break;
    }
    if (!IsWordChar(in.Current())) break;
    from = to = in.Block + in.Pos;
  }
  word.CurrentWordAsWritten = word.Spill;
  word.CurrentWord = word.Spill;
  for (char& c : word.CurrentWord)
    c = static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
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

void OpenAfterEmit(Formatter& f) {
  const KeywordIds& k = f.Ids;
  NestingStacks& s = f.Stacks;
  const uint16_t w = f.Word.CurrentKeyword;
  if (w == 0) return;
  if (w == k.Begin || w == k.Then || w == k.Else || w == k.Do || w == k.Repeat) {
    BreakStatement(f.In, f.Out);
  }
  if (w == k.Begin) {
    s.PushIndent(s.IndentDepth == 0 ? 2 : 0);
    s.PushContext(k.Begin);
  } else if (w == k.If) {
    s.PushIndent(3);
  } else if (w == k.Then) {
    s.PushContext(k.Then);
  } else if (w == k.Else) {
    if (s.ContextTop() == k.Case) {
      s.PushIndent(5);
    } else {
      s.PushIndent(3);
      s.PushContext(k.Else);
    }
  } else if (w == k.While) {
    s.PushIndent(6);
  } else if (w == k.For) {
    s.PushIndent(4);
  } else if (w == k.Do) {
    s.PushContext(k.Do);
  } else if (w == k.Repeat) {
    s.PushIndent(2);
    s.PushContext(k.Repeat);
  } else if (w == k.Until) {
    s.PushIndent(6);
    s.PushContext(k.Until);
  } else if (w == k.Const || w == k.Type || w == k.Var || w == k.Label) {
    s.PushIndent(2);
  } else if (w == k.Record) {
    // The first entry is the column at which RECORD begins: Column counts
    // the six letters just written.
    s.PushIndent(static_cast<uint16_t>(f.Out.Column - 6 - s.Indentation()));
    s.PushIndent(2);
    s.PushContext(k.Record);
    BreakStatement(f.In, f.Out);
  } else if (w == k.Procedure) {
    s.PushIndent(2);
    s.PushContext(k.Procedure);
  } else if (w == k.Function) {
    s.PushContext(k.Function);
  } else if (w == k.Case) {
    s.PushIndent(5);
    s.PushContext(k.Case);
  } else if (w == k.Of) {
    BreakStatement(f.In, f.Out);
  } else if (w == k.With) {
    s.PushIndent(5);
  }
}

namespace {

// FormatWord for any word: one that runs across input blocks, one longer
// than a short word, or the word that -s replaces.
void FormatWordInFull(Formatter& f) {
  WordState& word = f.Word;
  const bool more_input = CollectWord(f.In, word);
  word.Hash = WordHash(word.CurrentWord);
  if (!f.Settings.SubstituteFrom.empty())
    SubstituteWord(f.Settings, f.SubstituteHash, word);
  // One lookup answers both: the standard identifier's number, or the
  // spelling remembered for the word.
  word.Entry = f.Dict.Words.Find(word.CurrentWord, word.Hash);
  word.PreviousKeyword = word.CurrentKeyword;
  word.CurrentKeyword = word.Entry != nullptr ? word.Entry->Number : 0;
  // The rules only act on their keywords and on the word after DO, ELSE or
  // THEN; every other word goes straight to the output.
  const uint8_t role = f.Roles[word.CurrentKeyword];
  CloseBefore(f, role);
  if (f.Out.LastEmitted == 10) EmitIndentation(f.Stacks, f.Out);
  EmitWord(f.Out, ChooseSpelling(f.Settings, f.Dict, word));
  CloseAfter(f, role);
  // A word that the end of the input cut off is written, but nothing is
  // opened after it and no line break follows it.
  if (!more_input) ThrowEndOfInput();
  if (role & kRuleKeyword) OpenAfterEmit(f);
  word.CurrentWord.clear();
  word.CurrentWordAsWritten = {};
}

// FormatWord for one word; false when it went the full way. The steps are
// those of FormatWordInFull; the word's text is taken where it lies, and
// ChooseSpelling's choice is made from the word table entry.
bool FormatShortWord(Formatter& f) {
  InputWindow& in = f.In;
  const uint8_t* from = in.Block + in.Pos;
  const uint8_t* end = in.Block + in.Count;
  alignas(16) char upper[kShortWord + 16];
  std::memset(upper, 0, 16);
  uint32_t hash = 0;
  const size_t n = ScanShortWord(from, end, upper, &hash);
  const std::string_view key(upper, n);
  // The word the -s option replaces goes the full way, as does a word the
  // short scan cannot take; the input has not moved yet.
  if (n == 0 || (hash == f.SubstituteFromHash && key == f.Settings.SubstituteFrom)) {
    FormatWordInFull(f);
    return false;
  }
  // The slot answers the word's number; the entry is needed only for its
  // text.
  const WordSlot* slot =
      n <= 16 ? f.Dict.Words.FindShort(upper, n, hash) : f.Dict.Words.FindSlot(key, hash);
  const WordEntry* entry = slot != nullptr ? slot->Entry : nullptr;
  in.Pos += static_cast<uint32_t>(n);

  WordState& word = f.Word;
  word.PreviousKeyword = word.CurrentKeyword;
  const uint16_t w = slot != nullptr ? slot->Number : 0;
  word.CurrentKeyword = w;
  const uint8_t role = f.Roles[w];
  CloseBefore(f, role);
  if (f.Out.LastEmitted == 10) EmitIndentation(f.Stacks, f.Out);
  // The text to write, and whether sixteen bytes can be read from it: the
  // input block and the run memory allow that, the table of mixed-case
  // spellings does not. Every spelling of the word has its length `n`,
  // which the output position then depends on, rather than on a load.
  const char* spelling;
  bool wide = true;
  if (entry == nullptr) {
    spelling = reinterpret_cast<const char*>(from);
    wide = end - from >= 16;
    f.Dict.Words.Remember(std::string_view(spelling, n), hash);
  } else if (!f.Settings.UpperCaseKeywords && w != 0) {
    spelling = StandardIdentifiers[w].data();
    wide = false;
  } else {
    spelling = entry->Text();  // a standard identifier's entry holds its upper case
  }
  const std::string_view text(spelling, n);
  if (wide) {
    EmitShortWord(f.Out, text);
  } else {
    EmitWord(f.Out, text);
  }
  CloseAfter(f, role);
  if (role & kRuleKeyword) OpenAfterEmit(f);
  return true;
}

// Whether a single character of the main loop's single-character case and
// then a word follow the word just formatted, on the same output line and
// within the input block: the commonest gaps between two words (a blank,
// ".", ","), which FormatWord writes itself before it takes the next word,
// as the main loop would. An LF is not one of them: a line start follows it.
bool CharacterThenWord(const InputWindow& in, const OutputBuffer& out) {
  const uint8_t* p = in.Block + in.Pos;
  return in.Count - in.Pos >= 2 && (kCharClass[p[0]] & kPlain) && p[0] != 10 &&
         IsWordStart(p[1]) && out.LastEmitted != 10 && out.Fill + 2 < kBlockSize;
}

}  // namespace

void FormatWord(Formatter& f) {
  for (;;) {
    if (!FormatShortWord(f) || !CharacterThenWord(f.In, f.Out)) return;
    EmitSpaced(f.Out, f.In.Current());
    ++f.In.Pos;
  }
}

}  // namespace zol

// The word path: one word, from the scan to the output, on a cursor.
//
// FormatWordAt is entered with the cursor on a letter or "_" and leaves it
// on the first character after the word. Two scans find a word: the short
// one takes it where it lies in the input block, the full one collects it
// across blocks (and takes a long word, and the word -s replaces). Both hand
// one LookedUpWord (texts, number, entry) to one step, ApplyAndEmit, which
// sets the word state, applies the closing rules before the word, indents
// the word when it starts an output line, writes it in its chosen spelling,
// then applies the closing rules after it and the opening rules
// (keyword_rules.h).
//
// Calling rules: the cursor holds the buffers (buffer_cursor.h); the word
// path stores it before anything that reads or changes the buffers and
// loads it again after, so the caller finds it loaded. Everything here but
// the full scan is inlined into the main loop, so that the commonest words
// cost no call.
#ifndef ZOL_FORMATTER_WORD_PATH_H_
#define ZOL_FORMATTER_WORD_PATH_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/port.h"
#include "formatter/buffer_cursor.h"
#include "formatter/formatter.h"
#include "formatter/free_pascal.h"
#include "formatter/keyword_rules.h"
#include "formatter/nesting_stacks.h"
#include "formatter/spacing.h"
#include "formatter/spelling_choice.h"
#include "formatter/word_scan.h"
#include "formatter/word_state.h"

namespace zol {

// A word at the cursor, with its space and its indentation, and the run of
// single characters after it are one step.
static_assert(OutputBuffer::kShortRun + 1 + kShortWord + kShortText +
                  2 * kPlainRunChars <=
              kCursorStep);

inline bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

// Whether a word of the text `upper` is a lone E (or e) right after a
// digit: the exponent mark of a real number.
inline bool IsExponentMark(std::string_view upper, uint8_t last) {
  return upper.size() == 1 && upper[0] == 'E' && IsDigit(last);
}

// The full scan: a word that runs across input blocks, one longer than the
// short scan takes, the word that -s replaces, or the exponent mark of a
// real number, whose sign it keeps attached. Works on the buffers
// themselves: the caller stores its cursor first.
void FormatWordInFull(Formatter& f);

// The ways through the buffers themselves, for what is too long for one step
// at the cursor: kept out of the main loop, which they would only crowd.
[[gnu::noinline, gnu::cold]] inline void IndentThroughBuffer(Formatter& f) {
  EmitIndentation(f.Stacks, f.Out);
}
[[gnu::noinline, gnu::cold]] inline void EmitWordThroughBuffer(Formatter& f,
                                                               std::string_view text) {
  EmitWord(f.Out, text, f.FreePascal ? kFreePascalSpaceTable : kSpaceTable);
}

// Emits the current indentation at the cursor, as EmitIndentation does.
[[gnu::always_inline]] inline void IndentAt(Formatter& f, BufferCursor& c) {
  const uint16_t n = f.Stacks.Indentation();
  if (n == 0) return;
  if (n > OutputBuffer::kShortRun) {
    StoreCursor(c, f.In, f.Out);
    IndentThroughBuffer(f);
    c = LoadCursor(f.In, f.Out);
    return;
  }
  // As OutputBuffer::PutRun stores a short run: in one fixed-size piece.
  std::memset(c.Out, ' ', OutputBuffer::kShortRun);
  c.Out += n;
  c.Last = ' ';
}

// How the space before a spelling is decided. kAsLetter: from the class of
// the character before it (kSpacedBeforeWord), which serves every word of
// the input, since each begins with a letter or "_" and both dialects space
// those alike. kByRule: by the dialect's table for that character and the
// spelling's first one, which a -s replacement needs, as it may begin with
// any character; the full scan, which takes the word -s replaces, spaces
// every word it takes so.
enum class FirstSpacing { kAsLetter, kByRule };

// Writes a word's spelling at the cursor, its first character spaced as
// `first` says. A spelling that may be read sixteen bytes at a time is
// copied in one piece into the room OutputBuffer keeps beyond its block. An
// empty spelling, and one longer than kShortWord, go through the buffer.
[[gnu::always_inline]] inline void EmitSpelling(Formatter& f, BufferCursor& c,
                                                WordSpelling spelling,
                                                FirstSpacing first) {
  const size_t n = spelling.Text.size();
  const auto* text = reinterpret_cast<const uint8_t*>(spelling.Text.data());
  if (n == 0 || n > kShortWord) {
    StoreCursor(c, f.In, f.Out);
    EmitWordThroughBuffer(f, spelling.Text);
    c = LoadCursor(f.In, f.Out);
    return;
  }
  // As in a plain run, the space is stored and kept only when due.
  *c.Out = ' ';
  if (first == FirstSpacing::kAsLetter) {
    c.Out += (kCharClass[c.Last] & kSpacedBeforeWord) != 0;
  } else {
    c.Out +=
        SpaceDue(f.FreePascal ? kFreePascalSpaceTable : kSpaceTable, c.Last, text[0]);
  }
  if (spelling.Wide && n <= kShortText) {
    std::memcpy(c.Out, text, kShortText);
  } else if (n > kShortText) {
    // Sixteen at a time, the last sixteen overlapping the ones before: no
    // byte beyond the spelling is read.
    for (size_t i = 0; i + kShortText < n; i += kShortText) {
      std::memcpy(c.Out + i, text + i, kShortText);
    }
    std::memcpy(c.Out + n - kShortText, text + n - kShortText, kShortText);
  } else {
    OutputBuffer::CopyShort(c.Out, text, n);
  }
  c.Out += n;
  c.Last = text[n - 1];
}

// The one step for every word, whichever scan found it: sets the keyword
// numbers, applies the closing rules before the word, indents it when it
// starts an output line, writes its chosen spelling, applies the closing
// rules after it and, unless the end of the input cut the word off, the
// opening rules. The rules only act on their keywords and on the word after
// DO, ELSE or THEN; every other word goes straight to the output. The word
// is written at the cursor; the closing rules touch the stacks alone, and
// what reads or changes the buffers gets the cursor stored first. Inlined
// into each scan, so that the short one keeps the word in registers.
[[gnu::always_inline]] inline void ApplyAndEmit(Formatter& f, BufferCursor& c,
                                                const LookedUpWord& looked_up,
                                                bool cut_off, bool free_pascal,
                                                FirstSpacing first) {
  WordState& word = f.Word;
  FreePascalWord dialect{.Number = looked_up.Number,
                         .KeepWritten = false,
                         .Asm = false,
                         .RoutineName = false};
  if (free_pascal) {
    SyncCursor(c, f.In, f.Out);  // a routine name marks the output's Fill
    dialect = ReadFreePascalWord(f, looked_up, c.Last);
  }
  const uint16_t number = free_pascal ? dialect.Number : looked_up.Number;
  word.PreviousKeyword = word.CurrentKeyword;
  word.CurrentKeyword = number;
  assert(number <= kStandardIdentifierCount);
  const uint8_t role = f.Roles[number];
  CloseBefore(f, role);
  if (c.Last == kLf) IndentAt(f, c);
  WordSpelling spelling = ChooseSpelling(f.Dict.Words, looked_up);
  if (free_pascal && dialect.KeepWritten) {
    spelling = {looked_up.Written, looked_up.WideWritten};
  }
  EmitSpelling(f, c, spelling, first);
  CloseAfter(f, role);
  // A word that the end of the input cut off is written, but nothing is
  // opened after it and no line break follows it.
  if (cut_off) {
    StoreCursor(c, f.In, f.Out);
    ThrowEndOfInput();
  }
  if (free_pascal) {
    StoreCursor(c, f.In, f.Out);
    const bool done = FinishFreePascalWord(f, looked_up, dialect, spelling.Text.size());
    c = LoadCursor(f.In, f.Out);
    if (done) return;
  }
  if (role & kOpens) {
    StoreCursor(c, f.In, f.Out);
    OpenAfterEmit(f);
    c = LoadCursor(f.In, f.Out);
  }
}

// The short scan, where the word lies in the input block, and the full one
// for the words it declines.
[[gnu::always_inline]] inline void FormatWordAt(Formatter& f, BufferCursor& c,
                                                bool free_pascal) {
  const uint8_t* from = c.In;
  alignas(16) char upper[kShortWord + kShortText];
  uint32_t hash = 0;
  const size_t n = ScanShortWord(from, c.InEnd, upper, &hash);
  // A word the short scan takes ends within the block: the current byte
  // after it is the one that ended it.
  ZOL_ASSUME(n <= kShortWord && (n == 0 || from + n < c.InEnd));
  const std::string_view key(upper, n);
  // The word the -s option replaces goes the full way, as do a word the
  // short scan cannot take and the exponent mark of a real number, which
  // are rare; the input has not moved yet.
  if (n == 0 || (hash == f.Substitute.FromHash && key == f.Substitute.From) ||
      (n == 1 && IsExponentMark(key, c.Last))) {
    StoreCursor(c, f.In, f.Out);
    FormatWordInFull(f);
    c = LoadCursor(f.In, f.Out);
    return;
  }
  // The slot answers the word's number without waiting for the entry.
  const WordSlot* slot = n <= kShortText ? f.Dict.Words.FindShort(upper, n, hash)
                                         : f.Dict.Words.FindSlot(key, hash);
  c.In += n;
  // An entry's text is zero-padded, so it may be read sixteen bytes at a
  // time; the word as written only when the block holds sixteen from it.
  const LookedUpWord looked_up{
      .Upper = key,
      .Written = std::string_view(reinterpret_cast<const char*>(from), n),
      .Hash = hash,
      .Number = slot != nullptr ? slot->Number : uint16_t{0},
      .Entry = slot != nullptr ? slot->Entry : nullptr,
      .WideEntry = true,
      .WideWritten = c.InEnd - from >= static_cast<ptrdiff_t>(kShortText)};
  ApplyAndEmit(f, c, looked_up, false, free_pascal, FirstSpacing::kAsLetter);
}

}  // namespace zol

#endif  // ZOL_FORMATTER_WORD_PATH_H_

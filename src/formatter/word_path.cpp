#include "formatter/word_path.h"

#include <string>

#include "base/ascii.h"

namespace zol {

namespace {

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

}  // namespace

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
  const bool exponent = IsExponentMark(looked_up.Upper, f.Out.LastEmitted);
  BufferCursor c = LoadCursor(f.In, f.Out);
  ApplyAndEmit(f, c, looked_up, !more_input, f.FreePascal, FirstSpacing::kByRule);
  StoreCursor(c, f.In, f.Out);
  if (exponent) AttachExponentSign(f.In, f.Out);
}

}  // namespace zol

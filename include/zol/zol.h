// zol: a formatter for Turbo Pascal source.
//
// One call formats one source text as one run: the dictionaries, the nesting
// stacks and the spelling memory start empty and are gone when the call
// returns, so calls are independent of each other and may run on different
// threads at once. A run never ends the process: every stop comes back as an
// Outcome, with the message line the command-line tool would print (without
// its CR LF) and the exit status it would end with.
#ifndef ZOL_ZOL_H_
#define ZOL_ZOL_H_

#include <string>
#include <string_view>

namespace zol {

// The language a text is written in. Free Pascal differs from Turbo Pascal
// only where Turbo Pascal's rules would break Free Pascal code: "//"
// comments, the operators += -= *= /= ** >< << >>, asm blocks, "&" before
// a word, and the spelling of names the linker sees.
enum class PascalDialect { TurboPascal, FreePascal };

// The line ends of the output: CR LF, LF, or LF when the input holds no CR
// and CR LF otherwise.
enum class LineEndStyle { CrLf, Lf, Auto };

// The layout a run writes. Classic is the command-line tool's own: it
// re-indents, respells identifiers and breaks lines by the classic rules.
// ObjectPascal changes only the whitespace between tokens and the letter case
// of reserved words, in the conventions of today's Object Pascal code.
enum class LayoutStyle { Classic, ObjectPascal };

// The letter case the Object Pascal layout gives reserved words: lower, upper,
// or as the input spells them.
enum class KeywordCase { Lower, Upper, Keep };

// Where the Object Pascal layout puts a continuation line (a later line of a
// statement or declaration): Keep keeps its offset from the statement's
// first line when the author indented it right of that line, Fixed puts it
// two levels in.
enum class ContinuationStyle { Keep, Fixed };

// The settings of one run, as the command line sets them.
struct Options {
  bool EmitBraceComments = true;  // -b clears it: { } comments are dropped
  bool EmitParenComments = true;  // -p clears it: (* *) comments are dropped
  bool UseStdin = false;          // -i: the command-line tool reads standard input
  bool UseStdout = false;         // -o: the command-line tool writes standard output
  bool UpperCaseKeywords = true;  // -m clears it: standard identifiers in mixed case
  // -s Original Replacement: every word equal to SubstituteFrom in any
  // letter case is written as SubstituteToAsWritten. An empty SubstituteFrom
  // replaces nothing.
  std::string SubstituteFrom;
  std::string SubstituteToAsWritten;
  PascalDialect Dialect = PascalDialect::TurboPascal;
  LineEndStyle LineEnds = LineEndStyle::CrLf;
  // The layout and the settings of the Object Pascal layout; the classic
  // layout reads none of them. The Object Pascal layout reads only
  // these and LineEnds.
  LayoutStyle Style = LayoutStyle::Classic;
  KeywordCase Keywords = KeywordCase::Lower;
  int IndentWidth = 2;  // spaces a level, 1 to 8; one outside is taken as the nearest
  ContinuationStyle Continuation = ContinuationStyle::Keep;
  // The columns a line may take before it is broken; 0 breaks none. Other
  // values below 40 are taken as 40, above 1000 as 1000.
  int MaxLineLength = 0;
};

// How a run ended. Status 0 with an empty Message is the normal end of the
// input; any other stop carries its message line and a non-zero status.
struct Outcome {
  int Status = 0;
  std::string Message;
};

// Formats `input` with `options` and appends the result to `*output`. On a
// stop other than the normal end, `*output` holds what the run had written
// out before it stopped.
Outcome Format(std::string_view input, const Options& options, std::string* output);

}  // namespace zol

#endif  // ZOL_ZOL_H_

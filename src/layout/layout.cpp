/*
 * Runs one text through a fixed chain of passes: lex, assign levels and spacing, exempt regions
 * left as written, keep lined-up columns, break long lines, place comments of several lines,
 * print. The passes share one token vector whose 32-bit offsets point into `input`, so the text
 * must stay alive and unmoved until printing ends. Later passes rely on the marks and positions
 * the earlier ones set, which is why their order matters. The descriptor entry only gathers bytes
 * and hands them to the same function.
 */
#include "layout/layout.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "base/descriptor_wait.h"
#include "base/stop.h"

#include "layout/alignment.h"
#include "layout/lexer.h"
#include "layout/long_lines.h"
#include "layout/off_regions.h"
#include "layout/printer.h"
#include "layout/structure.h"

namespace zol {

void FormatObjectPascal(std::string_view input, const Options& options,
                        std::string* output) {
  // Token offsets are 32-bit.
  if (input.size() >= 0xffffffffu) throw std::bad_alloc();
  std::vector<Token> tokens;
  tokens.reserve(input.size() / 4 + 16);
  LexNotes notes;
  const bool may_mark_regions = Lex(input, &tokens, &notes);
  // Zero or less turns wrapping off; any other width is held within 40 to 1000, so 10 becomes 40
  // and 5000 becomes 1000.
  const int limit = options.MaxLineLength <= 0     ? 0
                    : options.MaxLineLength < 40   ? 40
                    : options.MaxLineLength > 1000 ? 1000
                                                   : options.MaxLineLength;
  PrintSettings settings;
  settings.InputHoldsCr = input.find('\r') != std::string_view::npos;
  LineEndStyle ends = options.LineEnds;
  // One CR anywhere in the input is enough to select CR LF for the whole output.
  if (ends == LineEndStyle::Auto)
    ends = settings.InputHoldsCr ? LineEndStyle::CrLf : LineEndStyle::Lf;
  settings.LineEnd = ends == LineEndStyle::Lf ? "\n" : "\r\n";
  settings.Keywords = options.Keywords;
  settings.IndentWidth = options.IndentWidth < 1   ? 1
                         : options.IndentWidth > 8 ? 8
                                                   : options.IndentWidth;
  std::vector<WrapPoint> points;
  AnalyseStructure(input, &tokens, options.Continuation, settings.IndentWidth,
                   limit > 0 ? &points : nullptr);
  if (may_mark_regions) MarkOffRegions(input, &tokens);
  KeepAlignment(input, &tokens, settings.IndentWidth, notes.Runs);
  // Wrapping leaves the lines kept lined up whole; the comments of several
  // lines are placed last, by the columns of the lines as they will print.
  if (limit > 0) WrapLongLines(input, points, {limit, settings.IndentWidth}, &tokens);
  std::vector<CommentShift> shifts;
  MoveCommentBlocks(input, &tokens, settings.IndentWidth, notes.Comments, &shifts);
  PrintTokens(input, tokens, settings, shifts, output);
}

void FormatObjectPascalDescriptor(int fd, const Options& options, std::string* output) {
  std::string input;
  constexpr size_t kChunk = 1 << 16;
  for (;;) {
    const size_t had = input.size();
    // Grow first and trim after the read: the bytes land straight in the string, and a short read
    // leaves no padding behind.
    input.resize(had + kChunk);
    ssize_t got;
    do {
      got = ::read(fd, input.data() + had, kChunk);
    } while (got < 0 && RetryAfter(errno, fd, false));
    if (got < 0) ThrowFileError(errno, "read", "standard input");
    input.resize(had + static_cast<size_t>(got));
    if (got == 0) break;
  }
  FormatObjectPascal(input, options, output);
}

}  // namespace zol

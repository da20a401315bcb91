/*
 * Overrides the line-end option in its own copy of the options, empties the output string and
 * hands over to the engine.
 */
#include "zol-lsp/line_ends.h"

namespace zol::lsp {

Outcome FormatKeepingLineEnds(std::string_view text, Options options,
                              std::string* formatted, FormatFunction format) {
  options.LineEnds = LineEndStyle::Auto;
  formatted->clear();
  return format(text, options, formatted);
}

}  // namespace zol::lsp

// Formatting a document so that the result keeps the document's own line
// ends: LF when its text holds no CR, CR LF otherwise (the engine's
// automatic line ends).
//
// Calling rules: the options' LineEnds is overridden; everything else is
// passed to the engine as given.
#ifndef ZOL_LSP_LINE_ENDS_H_
#define ZOL_LSP_LINE_ENDS_H_

#include <string>
#include <string_view>

#include "zol/zol.h"

namespace zol::lsp {

// The engine's entry point, zol::Format, or a stand-in for tests.
using FormatFunction = Outcome (*)(std::string_view input, const Options& options,
                                   std::string* output);

// Formats `text` into `*formatted` (replaced, not appended to).
Outcome FormatKeepingLineEnds(std::string_view text, Options options,
                              std::string* formatted, FormatFunction format = Format);

}  // namespace zol::lsp

#endif  // ZOL_LSP_LINE_ENDS_H_

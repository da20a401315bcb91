// Long lines broken to a width: after the structure pass, each line whose
// output would be longer than the limit gets line breaks at some of the
// places the pass noted (wrap_point.h), as the search of line_wrap.h
// chooses them. Only line breaks are added, each new line placed where a
// second run places a line that begins with its first token.
//
// A line takes no break when it holds a token written over several lines
// (a comment, a string, an asm body), a region left as written, a construct
// that opens and closes on it (begin ... end, try, case, repeat, asm, a
// record or object), a routine heading after its start (an anonymous
// routine), or when it begins with a comment or a directive, or when it
// takes part in kept alignment (alignment.h): it holds a kept run, or lines
// up with a neighbour's kept token. After KeepAlignment. Widths count as text_width.h
// says, the whole line with its indent and a trailing comment.
#ifndef ZOL_LAYOUT_LONG_LINES_H_
#define ZOL_LAYOUT_LONG_LINES_H_

#include <string_view>
#include <vector>

#include "layout/token.h"
#include "layout/wrap_point.h"

namespace zol {

struct WrapSettings {
  int Limit = 0;  // the columns a line may take
  int IndentWidth = 2;
};

void WrapLongLines(std::string_view input, const std::vector<WrapPoint>& points,
                   const WrapSettings& settings, std::vector<Token>* tokens);

}  // namespace zol

#endif  // ZOL_LAYOUT_LONG_LINES_H_

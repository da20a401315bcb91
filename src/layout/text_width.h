// The columns a text takes on a line: a UTF-8 character one, an East Asian
// wide or fullwidth character (Unicode 14's table) two, any byte that is no
// part of a well-formed UTF-8 character one. Tabs and control bytes count
// one, as any other byte.
#ifndef ZOL_LAYOUT_TEXT_WIDTH_H_
#define ZOL_LAYOUT_TEXT_WIDTH_H_

#include <cstddef>
#include <string_view>

namespace zol {

size_t TextWidth(std::string_view text);

}  // namespace zol

#endif  // ZOL_LAYOUT_TEXT_WIDTH_H_

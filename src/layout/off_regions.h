// Regions the layout leaves as written: from a comment "// zolfmt off" alone
// on its line to a comment "// zolfmt on" alone on its line, or to the end of
// the text. The printer copies their lines, both marker lines included, as
// they stand (only their line breaks follow the line-end setting); the
// structure pass reads them as any other code, so what follows a region is
// laid out as if the region had been.
//
// A marker is a comment "//", "{ }" or "(* *)" that holds the words
// "zolfmt off" or "zolfmt on", written in lower case, with any blanks or tabs
// around and between them and nothing else. A marker that shares its line
// with other code or comments is an ordinary comment; an "on" outside a
// region and an "off" inside one do nothing.
#ifndef ZOL_LAYOUT_OFF_REGIONS_H_
#define ZOL_LAYOUT_OFF_REGIONS_H_

#include <string_view>
#include <vector>

#include "layout/token.h"

namespace zol {

// Gives every token of every region of `input` the role kAsWrittenRole
// (spacing_table.h), after the structure pass.
void MarkOffRegions(std::string_view input, std::vector<Token>* tokens);

// Whether the comment `text` is a marker, and which.
enum class OffMarker { None, Off, On };
OffMarker ReadOffMarker(std::string_view comment);

}  // namespace zol

#endif  // ZOL_LAYOUT_OFF_REGIONS_H_

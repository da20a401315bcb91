// How deep a message's arrays and objects nest, read from its bytes before
// they are parsed. The JSON library copies, compares and writes values
// recursively, one call per level, so a message nested deeper than the
// server allows is refused before the library builds it.
//
// Calling rules: any bytes are accepted. Strings are followed as JSON
// delimits them (a backslash inside one takes the next byte with it), and
// only brackets outside strings count. Up to the first byte where the text
// stops being JSON, that is the nesting the parser meets; past it the parser
// reads nothing, so a text that is not JSON is never said to nest less than
// the parser would have built. One pass, no allocation.
#ifndef ZOL_LSP_JSON_NESTING_H_
#define ZOL_LSP_JSON_NESTING_H_

#include <cstddef>
#include <string_view>

namespace zol::lsp {

// The deepest nesting the server takes in a message.
inline constexpr size_t kMaxJsonNesting = 512;

// True when some array or object in `text` lies inside more than `limit`
// others, that is when the nesting, counting the outermost level as 1,
// exceeds `limit`.
bool NestsDeeperThan(std::string_view text, size_t limit);

}  // namespace zol::lsp

#endif  // ZOL_LSP_JSON_NESTING_H_

// The shape check a settings file passes before the TOML parser sees it.
//
// The parser recurses once per level of nesting, both while it reads and
// while it frees what it built, so a small file can exhaust the stack: a
// key of thousands of dotted parts (each part one table inside the last),
// or arrays and inline tables opened thousands deep. A settings file has
// no use for either. CheckSettingsShape reads the text once, as TOML does
// for its strings and comments, and refuses:
//   - a key (of a key/value pair or a [table] header) of more than
//     kMaxKeyParts dotted parts;
//   - nesting deeper than kMaxNesting levels, where a level is one part of
//     a table header or key, one array and one inline table, so that the
//     depth of everything the parser builds is bounded.
// Text that is not TOML passes when its shape is within the bounds; the
// parser then says what is wrong with it.
#ifndef ZOL_FRONTEND_SETTINGS_SHAPE_H_
#define ZOL_FRONTEND_SETTINGS_SHAPE_H_

#include <string>
#include <string_view>

namespace zol::frontend {

inline constexpr int kMaxKeyParts = 64;
inline constexpr int kMaxNesting = 64;

struct ShapeTrouble {
  int Line = 0;      // 1-based; 0 when the shape is within the bounds
  std::string What;  // "a key of more than 64 dotted parts", ...
};

ShapeTrouble CheckSettingsShape(std::string_view text);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_SETTINGS_SHAPE_H_

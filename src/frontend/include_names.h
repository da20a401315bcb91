// The files a Pascal text includes: the names of its include directives,
// `{$I name}` and `{$INCLUDE name}`, also written `(*$I name*)`, in any
// letter case. A name in single quotes may hold blanks (`{$I 'my file.inc'}`);
// one without quotes ends at the first blank. Not includes: the I/O-check
// switch (`{$I+}`, `{$I-}`, `{$I-,R+}`), other directives that start with
// an I (`{$IFDEF}`, `{$INLINE ON}`), the compile-time texts (`{$I %DATE%}`),
// and directive-like text inside strings and `//` comments.
//
// The names come as written, in the order of the text; resolving them
// against folders is the caller's business. One pass over the text, no
// state kept.
#ifndef ZOL_FRONTEND_INCLUDE_NAMES_H_
#define ZOL_FRONTEND_INCLUDE_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace zol::frontend {

// Appends the names `text` includes to `*names`.
void AppendIncludeNames(std::string_view text, std::vector<std::string>* names);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_INCLUDE_NAMES_H_

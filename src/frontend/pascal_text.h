// Whether a file's bytes can be Pascal source text at all. Pascal source is
// text in a single-byte encoding or in UTF-8: a file that starts with the
// byte-order mark of UTF-16 or UTF-32, or that holds a NUL byte anywhere,
// is something else, and formatting it would rewrite its code units as if
// they were characters. The programs that rewrite or edit files refuse such
// a file with the words returned here; zol itself formats what it is given.
//
// Nothing here keeps state; the browser build takes it too.
#ifndef ZOL_FRONTEND_PASCAL_TEXT_H_
#define ZOL_FRONTEND_PASCAL_TEXT_H_

#include <string>
#include <string_view>

namespace zol::frontend {

// Empty when `bytes` may be Pascal text, else why they are not:
//   "not Pascal text: UTF-16 LE"   (also UTF-16 BE, UTF-32 LE, UTF-32 BE)
//   "not Pascal text: a NUL byte at offset 12"
// The offset counts bytes from 0. A byte-order mark is named before a NUL
// it holds (UTF-32's), and FF FE 00 00 is UTF-32 LE, not UTF-16 LE.
std::string NotPascalText(std::string_view bytes);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_PASCAL_TEXT_H_

#include "zol-lsp/json_nesting.h"

namespace zol::lsp {

bool NestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at++];
    if (c == '"') {
      // Through the string: an escape takes the byte after the backslash.
      while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
      ++at;  // the closing quote, or past the end of an open string
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace zol::lsp

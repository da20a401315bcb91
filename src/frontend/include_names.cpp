#include "frontend/include_names.h"

#include <cstdint>

#include "base/ascii.h"

namespace zol::frontend {

namespace {

bool IsWordByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_';
}

// A blank as the compiler reads one: a control character or a space.
bool IsBlank(char c) {
  return zol::IsBlank(static_cast<uint8_t>(c));
}

bool SameNoCase(std::string_view word, std::string_view upper) {
  return word.size() == upper.size() && UpperCased(word) == upper;
}

// `body` is a directive's text after its `$`, up to its closing bracket.
void TakeDirective(std::string_view body, std::vector<std::string>* names) {
  size_t at = 0;
  while (at < body.size() && IsWordByte(body[at])) ++at;
  const std::string_view word = body.substr(0, at);
  if (!SameNoCase(word, "I") && !SameNoCase(word, "INCLUDE")) return;
  // Straight after the word, + or - make it the switch.
  if (at < body.size() && (body[at] == '+' || body[at] == '-')) return;
  while (at < body.size() && IsBlank(body[at])) ++at;
  if (at == body.size()) return;
  std::string_view name;
  if (body[at] == '\'') {
    const size_t close = body.find('\'', at + 1);
    if (close == std::string_view::npos) return;
    name = body.substr(at + 1, close - at - 1);
  } else {
    size_t end = at;
    while (end < body.size() && !IsBlank(body[end])) ++end;
    name = body.substr(at, end - at);
  }
  if (name.empty() || name[0] == '%' || name[0] == '+' || name[0] == '-') return;
  names->emplace_back(name);
}

}  // namespace

void AppendIncludeNames(std::string_view text, std::vector<std::string>* names) {
  constexpr auto npos = std::string_view::npos;
  size_t at = 0;
  while ((at = text.find_first_of("'/{(", at)) != npos) {
    const char c = text[at];
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    size_t end = npos;  // where the scan goes on
    if (c == '\'') {
      // A string ends at its next quote ('' within it: two strings) or
      // where its line does.
      end = text.find_first_of("'\r\n", at + 1);
      if (end != npos) ++end;
    } else if (c == '/' && next == '/') {
      end = text.find('\n', at);
    } else if (c == '{') {
      const size_t close = text.find('}', at + 1);
      if (next == '$') {
        const size_t stop = close == npos ? text.size() : close;
        TakeDirective(text.substr(at + 2, stop - at - 2), names);
      }
      end = close == npos ? npos : close + 1;
    } else if (c == '(' && next == '*') {
      const size_t close = text.find("*)", at + 2);
      if (at + 2 < text.size() && text[at + 2] == '$') {
        const size_t stop = close == npos ? text.size() : close;
        TakeDirective(text.substr(at + 3, stop - at - 3), names);
      }
      end = close == npos ? npos : close + 2;
    } else {
      end = at + 1;
    }
    if (end == npos) return;
    at = end;
  }
}

}  // namespace zol::frontend

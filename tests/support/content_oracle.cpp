/*
 * Works out what a formatting run should keep, for comparison with what it wrote. KeptText goes
 * through the input once, finds where each literal, comment or word ends, then copies, drops or
 * replaces that piece whole. Content reduces a text to its upper-cased non-blank bytes, and
 * callers apply it to both sides.
 */
#include "support/content_oracle.h"

#include <cstdint>

namespace zol_test {

namespace {

bool IsWordStart(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsWordChar(uint8_t c) {
  return IsWordStart(c) || (c >= '0' && c <= '9');
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

}  // namespace

std::string Content(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Without the cast, bytes from 128 up would be negative where char is signed and be dropped as
    // blanks.
    if (static_cast<uint8_t>(c) > 32) out.push_back(Upper(c));
  }
  return out;
}

std::string KeptText(std::string_view in, const zol::Options& options) {
  const std::string from = UpperCased(options.SubstituteFrom);
  std::string out;
  size_t i = 0;
  const size_t n = in.size();
  // Adding the closer's length to npos would wrap round to a small position.
  auto end_after = [&](size_t found, size_t closer) {
    return found == std::string_view::npos ? n : found + closer;
  };
  while (i < n) {
    const uint8_t c = static_cast<uint8_t>(in[i]);
    size_t end = i + 1;
    bool keep = true;
    if (c == '\'') {
      end = end_after(in.find('\'', i + 1), 1);
    } else if (c == '{') {
      end = end_after(in.find('}', i + 1), 1);
      keep = options.EmitBraceComments;
    } else if (c == '(' && i + 1 < n && in[i + 1] == '*') {
      // In "(*)b*)" the search from 2 finds 4, so the comment ends at 6.
      end = end_after(in.find("*)", i + 2), 2);
      keep = options.EmitParenComments;
    } else if (IsWordStart(c)) {
      while (end < n && IsWordChar(static_cast<uint8_t>(in[end]))) ++end;
      if (!from.empty() && UpperCased(in.substr(i, end - i)) == from) {
        out += options.SubstituteToAsWritten;
        i = end;
        continue;
      }
    }
    if (keep) out.append(in.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace zol_test

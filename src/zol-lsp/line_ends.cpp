#include "zol-lsp/line_ends.h"

namespace zol::lsp {

namespace {

std::string LfToCrLf(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  return converted;
}

void CrLfToLf(std::string* text) {
  size_t kept = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') continue;
    (*text)[kept++] = (*text)[i];
  }
  text->resize(kept);
}

}  // namespace

Outcome FormatKeepingLineEnds(std::string_view text, Options options,
                              std::string* formatted, FormatFunction format) {
  options.LineEnds = LineEndStyle::Auto;
  formatted->clear();
  if (text.find('\r') != std::string_view::npos) return format(text, options, formatted);
  // LF text goes through the engine as CR LF and comes back as LF: the
  // engine's own LF result, whether or not the engine reads LineEnds yet.
  Outcome outcome = format(LfToCrLf(text), options, formatted);
  CrLfToLf(formatted);
  return outcome;
}

}  // namespace zol::lsp

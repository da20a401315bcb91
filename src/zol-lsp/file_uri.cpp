/*
 * Strips the scheme and an optional localhost, cuts off any query or fragment, then decodes
 * escapes. Cutting comes before decoding, so an escaped %23 stays in the path as "#".
 */
#include "zol-lsp/file_uri.h"

namespace zol::lsp {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> FilePathOf(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  // Also refuses hosts that merely begin with localhost: "localhostx/a" leaves "x/a".
  if (uri.empty() || uri.front() != '/') return std::nullopt;
  // A query or fragment is not part of the path.
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    // An escape cut short by the end, like "%2", is copied as it stands.
    if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 &&
        HexValue(uri[i + 2]) >= 0) {
      path.push_back(static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2])));
      i += 2;
    } else {
      path.push_back(uri[i]);
    }
  }
  return path;
}

}  // namespace zol::lsp

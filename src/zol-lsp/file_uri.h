// The local path a document URI names: "file://" URIs only, with or without
// an authority of "localhost", their %XX escapes decoded.
#ifndef ZOL_LSP_FILE_URI_H_
#define ZOL_LSP_FILE_URI_H_

#include <optional>
#include <string>
#include <string_view>

namespace zol::lsp {

// The path, or nothing for a URI of another scheme or host ("untitled:").
std::optional<std::string> FilePathOf(std::string_view uri);

}  // namespace zol::lsp

#endif  // ZOL_LSP_FILE_URI_H_

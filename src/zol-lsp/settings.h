// The client's settings: a JSON object with the keys of the settings file
// (the names of frontend/setting_table.h), as sent in initializationOptions
// or in the "zol" section of workspace/didChangeConfiguration. They make a
// layer over the settings file's.
//
// Calling rules: the keys are read and checked by the settings file's own
// reader, with its messages. "line-ends" is checked but left out of the
// layer, since a document keeps its own line ends. On an error (an unknown
// key, a value of the wrong type) the layer is left as it was. A value that
// is refused may be written into the message whole, so `settings` must nest
// no deeper than a message the server takes (kMaxJsonNesting); the reader
// itself looks no deeper than the members of a key's list.
#ifndef ZOL_LSP_SETTINGS_H_
#define ZOL_LSP_SETTINGS_H_

#include <nlohmann/json.hpp>

#include <string>

#include "frontend/settings.h"

namespace zol::lsp {

// Reads `settings` into `*layer`, over what it holds. Returns the first
// error (what is wrong with which key), or an empty string. Null settings
// change nothing.
std::string ReadClientSettings(const nlohmann::json& settings,
                               frontend::FormatSettings* layer);

}  // namespace zol::lsp

#endif  // ZOL_LSP_SETTINGS_H_

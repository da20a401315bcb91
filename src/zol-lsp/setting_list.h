// The table of settings as JSON, for the editor extensions that offer the
// server's settings in their own settings screens (zol-lsp --list-settings).
#ifndef ZOL_ZOL_LSP_SETTING_LIST_H_
#define ZOL_ZOL_LSP_SETTING_LIST_H_

#include <nlohmann/json.hpp>

namespace zol::lsp {

// One object a setting, in the order of the table: "name", "kind" ("flag",
// "choice", "number" or "pair"), "layout" ("both", "classic",
// "classic-ignored" or "object-pascal"), "help" (the help screen's line);
// a choice also has "choices" (the default first), a number "low", "high"
// and "default". "client" is false for the one setting a client's value is
// ignored for (line-ends: a document keeps its own).
nlohmann::json SettingListJson();

}  // namespace zol::lsp

#endif  // ZOL_ZOL_LSP_SETTING_LIST_H_

#include "zol-lsp/settings.h"

namespace zol::lsp {

namespace {

using nlohmann::json;

}  // namespace

std::string ReadClientSettings(const json& settings, frontend::FormatSettings* layer) {
  if (settings.is_null()) return "";
  if (!settings.is_object()) return "settings: expected an object";
  // The settings go through the settings file's own reader, as the TOML
  // table they stand for, so that both take the same keys with the same
  // checks and messages. A JSON string, number, boolean or array of them is
  // written the same way in TOML.
  std::string table;
  for (const auto& [key, value] : settings.items()) {
    if (value.is_object() || value.is_null())
      return key + ": expected a value, not " + value.dump();
    table += json(key).dump() + " = " + value.dump() + "\n";
  }
  const frontend::SettingsFile file = frontend::ParseSettings(table, "settings");
  if (!file.Error.empty()) {
    // "settings:LINE: what is wrong": the line means nothing to the client.
    const size_t what = file.Error.find(": ");
    return what == std::string::npos ? file.Error : file.Error.substr(what + 2);
  }
  frontend::MergeSettings(file.Settings, layer);
  (*layer)[frontend::SettingId::LineEnds].reset();  // a document keeps its own line ends
  return "";
}

}  // namespace zol::lsp

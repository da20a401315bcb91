#include "zol-lsp/settings.h"

namespace zol::lsp {

namespace {

using nlohmann::json;

// Reads one key; returns what is wrong with it, or an empty string.
std::string ReadSetting(const std::string& key, const json& value,
                        frontend::FormatSettings* layer) {
  const auto flag = [&](std::optional<bool>* member) -> std::string {
    if (!value.is_boolean()) return key + ": expected true or false";
    *member = value.get<bool>();
    return "";
  };
  if (key == "mixed-case") return flag(&layer->MixedCase);
  if (key == "drop-brace-comments") return flag(&layer->DropBraceComments);
  if (key == "drop-paren-comments") return flag(&layer->DropParenComments);
  if (key == "substitute") {
    if (!value.is_array() || value.size() != 2 || !value[0].is_string() ||
        !value[1].is_string())
      return key + ": expected two words, [\"Original\", \"Replacement\"]";
    layer->SubstituteFrom = value[0].get<std::string>();
    layer->SubstituteTo = value[1].get<std::string>();
    return "";
  }
  if (key == "dialect") {
    if (value == "fpc") {
      layer->Dialect = PascalDialect::FreePascal;
    } else if (value == "tp") {
      layer->Dialect = PascalDialect::TurboPascal;
    } else {
      return key + ": expected \"fpc\" or \"tp\"";
    }
    return "";
  }
  if (key == "line-ends") {
    if (value != "auto" && value != "crlf" && value != "lf")
      return key + ": expected \"auto\", \"crlf\" or \"lf\"";
    return "";
  }
  return key + ": unknown setting";
}

template <typename T>
void Over(const std::optional<T>& upper, std::optional<T>* lower) {
  if (upper) *lower = upper;
}

}  // namespace

std::string ReadClientSettings(const json& settings, frontend::FormatSettings* layer) {
  if (settings.is_null()) return "";
  if (!settings.is_object()) return "settings: expected an object";
  std::string first_error;
  for (const auto& [key, value] : settings.items()) {
    std::string error = ReadSetting(key, value, layer);
    if (first_error.empty()) first_error = std::move(error);
  }
  return first_error;
}

void MergeSettings(const frontend::FormatSettings& upper,
                   frontend::FormatSettings* lower) {
  Over(upper.MixedCase, &lower->MixedCase);
  Over(upper.DropBraceComments, &lower->DropBraceComments);
  Over(upper.DropParenComments, &lower->DropParenComments);
  Over(upper.SubstituteFrom, &lower->SubstituteFrom);
  Over(upper.SubstituteTo, &lower->SubstituteTo);
  Over(upper.Dialect, &lower->Dialect);
  Over(upper.LineEnds, &lower->LineEnds);
}

}  // namespace zol::lsp

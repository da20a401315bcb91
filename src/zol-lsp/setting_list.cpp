/*
 * Turns the shared setting table into JSON in one pass, so a row added to the table is listed
 * without a change here. Each row gives the common keys first, and its kind then decides whether
 * choices or number limits are added. The two name helpers fix the words that readers of the JSON
 * compare against, so changing one changes the output format.
 */
#include "zol-lsp/setting_list.h"

#include "frontend/setting_table.h"

namespace zol::lsp {

namespace {

using frontend::SettingKind;
using frontend::SettingLayout;

const char* KindName(SettingKind kind) {
  switch (kind) {
    case SettingKind::Flag:
      return "flag";
    case SettingKind::Choice:
      return "choice";
    case SettingKind::Number:
      return "number";
    case SettingKind::Pair:
      return "pair";
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return "";
}

const char* LayoutName(SettingLayout layout) {
  switch (layout) {
    case SettingLayout::Both:
      return "both";
    case SettingLayout::Classic:
      return "classic";
    case SettingLayout::ClassicIgnored:
      return "classic-ignored";
    case SettingLayout::ObjectPascal:
      return "object-pascal";
  }
  return "";
}

}  // namespace

nlohmann::json SettingListJson() {
  nlohmann::json list = nlohmann::json::array();
  for (const frontend::Setting& setting : frontend::kSettingTable) {
    nlohmann::json entry = {{"name", setting.Name},
                            {"kind", KindName(setting.Kind)},
                            {"layout", LayoutName(setting.Layout)},
                            {"help", setting.Help},
                            {"client", setting.Id != frontend::SettingId::LineEnds}};
    if (setting.Kind == SettingKind::Choice) {
      entry["choices"] = nlohmann::json::array();
      for (const char* word : setting.Choices) {
        // Null slots in Choices are skipped, so the JSON array holds words alone.
        if (word != nullptr) entry["choices"].push_back(word);
      }
    }
    if (setting.Kind == SettingKind::Number) {
      entry["low"] = setting.Low;
      entry["high"] = setting.High;
      entry["default"] = setting.Default;
      // Written only when true: readers test whether the key is present, not its value.
      if (setting.ZeroIsOff) entry["zeroIsOff"] = true;
    }
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace zol::lsp

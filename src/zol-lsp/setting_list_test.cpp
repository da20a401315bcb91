#include "zol-lsp/setting_list.h"

#include <gtest/gtest.h>

#include "frontend/setting_table.h"
#include "zol-lsp/settings.h"

namespace zol::lsp {
namespace {

using nlohmann::json;

// Each listed setting, given by a client at a value the list allows (a
// choice's default, a number's default, a flag, a pair), is taken by the
// server's reader of client settings: the list an extension builds its
// settings screen from names what the server takes.
TEST(SettingList, EveryListedValueIsTakenFromAClient) {
  const json list = SettingListJson();
  ASSERT_EQ(list.size(), frontend::kSettingCount);
  for (const json& entry : list) {
    const std::string name = entry.at("name");
    const std::string kind = entry.at("kind");
    json value;
    if (kind == "choice") value = entry.at("choices").at(0);
    if (kind == "number") {
      // A setting that 0 turns off has 0, below its range, as its default.
      if (!entry.contains("zeroIsOff")) {
        EXPECT_LE(entry.at("low").get<int>(), entry.at("default").get<int>()) << name;
      }
      EXPECT_LE(entry.at("default").get<int>(), entry.at("high").get<int>()) << name;
      value = entry.at("default");
    }
    if (kind == "flag") value = false;
    if (kind == "pair") value = {"a", "b"};
    ASSERT_FALSE(value.is_null()) << name << " has the unknown kind " << kind;
    frontend::FormatSettings layer;
    EXPECT_EQ(ReadClientSettings({{name, value}}, &layer), "") << name;
    const frontend::Setting* setting = frontend::FindSetting(name);
    ASSERT_NE(setting, nullptr) << name;
    // A client's line-ends is dropped, and the list says so.
    EXPECT_EQ(layer[setting->Id].has_value(), entry.at("client").get<bool>()) << name;
  }
}

}  // namespace
}  // namespace zol::lsp

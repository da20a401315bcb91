// The manual pages and the bash completion against the table of settings:
// every setting is documented where a user looks for it, under its one name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frontend/setting_table.h"

namespace {

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(ZOL_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `a` then `b` (g++ 12 warns, wrongly, of an overlap in "literal" + string).
std::string Joined(std::string a, const std::string& b) {
  a += b;
  return a;
}

// A name as roff writes it: every "-" escaped.
std::string InRoff(const std::string& name) {
  std::string escaped;
  for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

TEST(SettingDocs, EverySettingIsInTheManualPagesAndTheCompletion) {
  const std::string zolfmt = ReadSource("man/zolfmt.1");
  const std::string lsp = ReadSource("man/zol-lsp.1");
  const std::string completion = ReadSource("completion/zol");
  ASSERT_FALSE(zolfmt.empty());
  ASSERT_FALSE(lsp.empty());
  ASSERT_FALSE(completion.empty());
  for (const zol::frontend::Setting& setting : zol::frontend::kSettingTable) {
    const std::string name = setting.Name;
    // The option, and the settings file's key as the example file shows it.
    EXPECT_NE(zolfmt.find(Joined("\\-\\-", InRoff(name))), std::string::npos) << name;
    EXPECT_NE(zolfmt.find(Joined("\n", InRoff(name)) + " = "), std::string::npos) << name;
    EXPECT_NE(lsp.find(Joined("\"", InRoff(name)) + "\""), std::string::npos) << name;
    EXPECT_NE(completion.find(Joined("--", name)), std::string::npos) << name;
    if (setting.Short != 0) {
      std::string flag = " -";
      flag += setting.Short;
      flag += ' ';
      EXPECT_NE(completion.find(flag), std::string::npos) << name;
    }
    // A choice's words are offered after its option, in the table's order;
    // the manual page calls the first one the default.
    std::string words;
    for (const char* word : setting.Choices) {
      if (word == nullptr) break;
      EXPECT_NE(zolfmt.find(InRoff(word)), std::string::npos) << name << " " << word;
      EXPECT_NE(completion.find(Joined("--", name) + "=" + word), std::string::npos)
          << name << " " << word;
      if (!words.empty()) words += ' ';
      words += word;
    }
    if (setting.Kind != zol::frontend::SettingKind::Choice) continue;
    EXPECT_NE(completion.find(Joined("compgen -W '", words) + "'"), std::string::npos)
        << name;
    const size_t first = zolfmt.find(Joined("\n.B ", InRoff(setting.Choices[0])) + "\n(");
    ASSERT_NE(first, std::string::npos) << name;
    const std::string said = zolfmt.substr(first, zolfmt.find(')', first) - first);
    EXPECT_NE(said.find("the default"), std::string::npos) << name << ": " << said;
  }
}

}  // namespace

#include "zol-lsp/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::lsp {
namespace {

using nlohmann::json;

// The options that `settings` give over the programs' defaults, in short.
std::string Shown(const frontend::FormatSettings& layer) {
  Options options = frontend::DefaultFormatOptions();
  frontend::ApplySettings(layer, &options);
  return std::string(options.UpperCaseKeywords ? "upper" : "mixed") +
         (options.EmitBraceComments ? "" : " -b") +
         (options.EmitParenComments ? "" : " -p") +
         (options.SubstituteFrom.empty()
              ? ""
              : " -s " + options.SubstituteFrom + " " + options.SubstituteToAsWritten) +
         (options.Dialect == PascalDialect::FreePascal ? " fpc" : " tp");
}

TEST(ReadClientSettings, TakesTheKeysOfTheSettingsFile) {
  struct Case {
    const char* Settings;
    const char* Options;
    const char* Error;
  };
  const Case cases[] = {
      {"null", "upper fpc", ""},
      {"{}", "upper fpc", ""},
      {R"({"mixed-case": true, "dialect": "tp"})", "mixed tp", ""},
      {R"({"drop-brace-comments": true, "drop-paren-comments": true})", "upper -b -p fpc",
       ""},
      {R"({"substitute": ["cnt", "Count"]})", "upper -s cnt Count fpc", ""},
      {R"({"line-ends": "crlf"})", "upper fpc", ""},  // checked, not applied
      {R"({"mixed-case": "yes", "dialect": "tp"})", "upper tp",
       "mixed-case: expected true or false"},
      {R"({"substitute": ["cnt"]})", "upper fpc",
       "substitute: expected two words, [\"Original\", \"Replacement\"]"},
      {R"({"dialect": "delphi"})", "upper fpc", "dialect: expected \"fpc\" or \"tp\""},
      {R"({"line-ends": "cr"})", "upper fpc",
       "line-ends: expected \"auto\", \"crlf\" or \"lf\""},
      {R"({"mixedcase": true})", "upper fpc", "mixedcase: unknown setting"},
      {"[true]", "upper fpc", "settings: expected an object"},
  };
  for (const Case& c : cases) {
    frontend::FormatSettings layer;
    EXPECT_EQ(ReadClientSettings(json::parse(c.Settings), &layer), c.Error) << c.Settings;
    EXPECT_EQ(Shown(layer), c.Options) << c.Settings;
    EXPECT_FALSE(layer.LineEnds.has_value()) << c.Settings;
  }
}

TEST(MergeSettings, TheUpperLayerWinsWhereItSpeaks) {
  frontend::FormatSettings lower, upper;
  ASSERT_EQ(
      ReadClientSettings(json::parse(R"({"mixed-case": true, "dialect": "tp"})"), &lower),
      "");
  ASSERT_EQ(ReadClientSettings(json::parse(R"({"mixed-case": false})"), &upper), "");
  MergeSettings(upper, &lower);
  EXPECT_EQ(Shown(lower), "upper tp");
}

}  // namespace
}  // namespace zol::lsp

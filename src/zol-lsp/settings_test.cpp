/*
 * Checks how client settings become a layer, and how one layer merges over another. Each JSON text
 * is parsed, read by ReadClientSettings into a layer, and applied to default options, which Shown
 * condenses into one line to compare. Comparing the resulting options rather than the layer's
 * fields also covers ApplySettings.
 */
#include "zol-lsp/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::lsp {
namespace {

using nlohmann::json;

// The options that `settings` give over the programs' defaults with the
// classic layout, in short.
std::string Shown(const frontend::FormatSettings& layer) {
  // Starting from fresh defaults makes the result depend on the layer alone. Classic is set before
  // the layer is applied, so a "style" in the layer still replaces it.
  Options options = frontend::DefaultFormatOptions();
  options.Style = LayoutStyle::Classic;
  frontend::ApplySettings(layer, &options);
  // The case and dialect words are always present, the other parts only when they differ from the
  // plain case, so an empty layer gives "upper fpc". Keyword case and indent width show only under
  // the object-pascal style; a classic case cannot check them through this string.
  return std::string(options.UpperCaseKeywords ? "upper" : "mixed") +
         (options.EmitBraceComments ? "" : " -b") +
         (options.EmitParenComments ? "" : " -p") +
         (options.SubstituteFrom.empty()
              ? ""
              : " -s " + options.SubstituteFrom + " " + options.SubstituteToAsWritten) +
         (options.Dialect == PascalDialect::FreePascal ? " fpc" : " tp") +
         (options.Style == LayoutStyle::ObjectPascal
              ? std::string(" object-pascal") +
                    (options.Keywords == KeywordCase::Upper ? " upper" : "") + " " +
                    std::to_string(options.IndentWidth)
              : "");
}

TEST(ReadClientSettings, TakesTheKeysOfTheSettingsFile) {
  struct Case {
    const char* Settings;
    const char* Options;
    const char* Error;
  };
  // Each row holds the JSON text, the expected Shown line and the expected error. A row with an
  // error expects "upper fpc" even when another key in it is valid: a bad "mixed-case" beside
  // "dialect": "tp" must not leave tp behind, because merging happens only after the whole table
  // has been read without error.
  const Case cases[] = {
      {"null", "upper fpc", ""},
      {"{}", "upper fpc", ""},
      {R"({"mixed-case": true, "dialect": "tp"})", "mixed tp", ""},
      {R"({"drop-brace-comments": true, "drop-paren-comments": true})", "upper -b -p fpc",
       ""},
      {R"({"substitute": ["cnt", "Count"]})", "upper -s cnt Count fpc", ""},
      {R"({"line-ends": "crlf"})", "upper fpc", ""},  // checked, not applied
      {R"({"mixed-case": "yes", "dialect": "tp"})", "upper fpc",
       "mixed-case must be true or false"},
      {R"({"substitute": ["cnt"]})", "upper fpc",
       "substitute must be a list of two strings, [\"FROM\", \"TO\"]"},
      {R"({"dialect": "delphi"})", "upper fpc", "dialect must be one of \"fpc\", \"tp\""},
      {R"({"line-ends": "cr"})", "upper fpc",
       "line-ends must be one of \"auto\", \"crlf\", \"lf\""},
      {R"({"mixedcase": true})", "upper fpc", "unknown key \"mixedcase\""},
      {R"({"mixed-case": {"on": true}})", "upper fpc",
       "mixed-case: expected a value, not {\"on\":true}"},
      {R"({"substitute": ["a\"b", "\u00e9\n"]})", "upper -s a\"b \xC3\xA9\n fpc", ""},
      {"[true]", "upper fpc", "settings: expected an object"},
      // Lists and tables inside a list: refused whatever they hold, however
      // deep, with the key's own message.
      {R"({"substitute": [{"a": 1}, "b"]})", "upper fpc",
       "substitute must be a list of two strings, [\"FROM\", \"TO\"]"},
      {R"({"mixed-case": [[[[]]]]})", "upper fpc", "mixed-case must be true or false"},
      {R"({"substitute": ["a", @]})", "upper fpc",
       "substitute must be a list of two strings, [\"FROM\", \"TO\"]"},
      {R"({"style": "object-pascal", "keyword-case": "upper", "indent": 4})",
       "upper fpc object-pascal upper 4", ""},
      {R"({"indent": 9})", "upper fpc", "indent must be a whole number from 1 to 8"},
      {R"({"style": "classic", "mixed-case": true})", "mixed fpc", ""},
      {R"({"style": "pretty"})", "upper fpc",
       "style must be one of \"object-pascal\", \"classic\""},
  };
  for (const Case& c : cases) {
    // A new layer for each case, so nothing carries over from the row before.
    frontend::FormatSettings layer;
    std::string settings = c.Settings;
    // @: lists 500 deep, deeper than the settings file's reader takes.
    if (const size_t at = settings.find('@'); at != std::string::npos)
      settings.replace(at, 1, std::string(500, '[') + std::string(500, ']'));
    EXPECT_EQ(ReadClientSettings(json::parse(settings), &layer), c.Error) << c.Settings;
    EXPECT_EQ(Shown(layer), c.Options) << c.Settings;
    // Holds for every row: a successful read resets the entry, and a failed one leaves the new
    // layer empty.
    EXPECT_FALSE(layer[frontend::SettingId::LineEnds].has_value()) << c.Settings;
  }
}

// An explicit false counts as a set value and replaces the lower layer's true, giving "upper". The
// dialect is absent from the upper layer, so the lower layer's tp stays.
TEST(MergeSettings, TheUpperLayerWinsWhereItSpeaks) {
  frontend::FormatSettings lower, upper;
  ASSERT_EQ(
      ReadClientSettings(json::parse(R"({"mixed-case": true, "dialect": "tp"})"), &lower),
      "");
  ASSERT_EQ(ReadClientSettings(json::parse(R"({"mixed-case": false})"), &upper), "");
  frontend::MergeSettings(upper, &lower);
  EXPECT_EQ(Shown(lower), "upper tp");
}

}  // namespace
}  // namespace zol::lsp

/*
 * Tests ParseCommandLine by passing argument lists and looking at the returned Command or at the
 * text and status of a finished answer; no process is started. Overrides are mostly judged after
 * frontend::ApplySettings has put them into an Options, so the tests cover the path from an
 * option's spelling to its effect. OtherLayoutOptionError is also called directly, for the case
 * where the command line leaves the layout open.
 */
#include "zolfmt/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zol::zolfmt {
namespace {

TEST(ParseCommandLine, ModesOptionsAndPaths) {
  // The list mixes the accepted spellings: short options, a pair of words after -s, a value joined
  // with "=" and a value as the next argument.
  const ParsedCommand parsed =
      ParseCommandLine({"-l", "-d", "-m", "-b", "-s", "cnt", "Count", "--dialect=tp",
                        "--line-ends", "lf", "-j", "3", "--no-config", "src", "a.pas"});
  ASSERT_FALSE(parsed.Done) << parsed.Stderr;
  const Command& run = parsed.Run;
  EXPECT_TRUE(run.List);
  EXPECT_TRUE(run.Diff);
  EXPECT_FALSE(run.Write);
  EXPECT_TRUE(run.NoConfig);
  EXPECT_EQ(run.Jobs, 3u);
  EXPECT_EQ(run.Paths, (std::vector<std::string>{"src", "a.pas"}));
  // -b was given but its sibling was not, so the sibling must have no value at all, which is
  // different from a value of false.
  EXPECT_FALSE(run.Overrides[frontend::SettingId::DropParenComments].has_value());
  Options options;
  frontend::ApplySettings(run.Overrides, &options);
  EXPECT_FALSE(options.UpperCaseKeywords);
  EXPECT_FALSE(options.EmitBraceComments);
  EXPECT_TRUE(options.EmitParenComments);
  EXPECT_EQ(options.SubstituteFrom, "cnt");
  // The capital letter of "Count" must survive parsing.
  EXPECT_EQ(options.SubstituteToAsWritten, "Count");
  EXPECT_EQ(options.Dialect, PascalDialect::TurboPascal);
  EXPECT_EQ(options.LineEnds, LineEndStyle::Lf);
}

TEST(ParseCommandLine, NothingGivenIsStandardInputWithNoOverrides) {
  const ParsedCommand parsed = ParseCommandLine({});
  ASSERT_FALSE(parsed.Done);
  EXPECT_EQ(parsed.Run.Paths, std::vector<std::string>{"-"});
  // One filled override would be enough to win over a settings file, so the whole table has to be
  // empty here.
  for (const std::optional<frontend::SettingValue>& value : parsed.Run.Overrides.Values)
    EXPECT_FALSE(value.has_value());
  EXPECT_EQ(parsed.Run.Jobs, 0u);
  // The path x keeps --write from being refused for standard input. The override is copied out,
  // since the parsed result is a temporary that ends with this statement.
  const std::optional<frontend::SettingValue> drop =
      ParseCommandLine({"--write", "--mixed-case", "--drop-paren-comments", "x"})
          .Run.Overrides[frontend::SettingId::DropParenComments];
  ASSERT_TRUE(drop.has_value());
  EXPECT_TRUE(drop->Flag);
}

TEST(ParseCommandLine, UsageErrorsAreStatusTwo) {
  // The cases fail at different stages: CLI11 itself refuses --frobnicate or a lone word after -s,
  // the settings' check refuses --indent=9, and the checks after parsing refuse "-" given twice.
  // The last case, -w alone, fails because the missing path becomes "-".
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frobnicate"},
           {"-x"},
           {"--dialect=delphi"},
           {"--line-ends=cr"},
           {"--style=modern"},
           {"--keyword-case=title"},
           {"--indent=0"},
           {"--indent=9"},
           {"--indent=two"},
           {"--style=object-pascal", "-m"},
           {"--style=object-pascal", "-s", "a", "b"},
           {"-s", "only"},
           {"-j", "0"},
           {"-j", "many"},
           {"-", "-"},
           {"-w", "-"},
           {"-w"},
       }) {
    const ParsedCommand parsed = ParseCommandLine(args);
    // The first argument labels a failure, so a case must not be an empty list.
    EXPECT_TRUE(parsed.Done) << args[0];
    EXPECT_EQ(parsed.Status, 2) << args[0];
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(parsed.Stderr.rfind("zolfmt: ", 0), 0u) << parsed.Stderr;
    EXPECT_EQ(parsed.Stdout, "");
  }
}

// The Object Pascal layout's settings, and the classic options refused with
// it only where they would change the output.
TEST(ParseCommandLine, LayoutSettings) {
  // --mixed-case=false is accepted beside the Object Pascal layout, while the table above has -m
  // refused with it.
  const ParsedCommand parsed =
      ParseCommandLine({"--style", "object-pascal", "--keyword-case=keep", "--indent=4",
                        "--mixed-case=false", "-"});
  ASSERT_FALSE(parsed.Done) << parsed.Stderr;
  Options options;
  frontend::ApplySettings(parsed.Run.Overrides, &options);
  EXPECT_EQ(options.Style, LayoutStyle::ObjectPascal);
  EXPECT_EQ(options.Keywords, KeywordCase::Keep);
  EXPECT_EQ(options.IndentWidth, 4);
  EXPECT_EQ(ParseCommandLine({"--style=object-pascal", "-b"}).Stderr,
            "zolfmt: -b (--drop-brace-comments) is an option of the classic layout; add "
            "--style=classic to use it\nTry 'zolfmt --help'.\n");
  // And the other way round, for any value but the default.
  EXPECT_EQ(ParseCommandLine({"--style=classic", "-m", "--indent=3"}).Stderr,
            "zolfmt: --indent is an option of the Object Pascal layout; add "
            "--style=object-pascal to use it\nTry 'zolfmt --help'.\n");
  // The layout is judged after all arguments are read, so an option that stands before --style is
  // refused as well.
  EXPECT_EQ(ParseCommandLine({"--keyword-case=keep", "--style=classic"}).Stderr,
            "zolfmt: --keyword-case is an option of the Object Pascal layout; add "
            "--style=object-pascal to use it\nTry 'zolfmt --help'.\n");
  // An indent of 2 and lower-case keywords are the defaults, so they pass with the classic layout,
  // where --indent=3 was refused. The dialect is accepted with either layout, as the next check
  // shows.
  EXPECT_FALSE(
      ParseCommandLine({"--style=classic", "-m", "--indent=2", "--keyword-case=lower",
                        "--dialect=tp", "--line-ends=lf"})
          .Done);
  EXPECT_FALSE(ParseCommandLine({"--style=object-pascal", "--dialect=tp"}).Done);
  // Without --style the settings files may still choose either layout, so
  // the run judges such options once it has read them.
  const ParsedCommand bare = ParseCommandLine({"-s", "a", "b", "--indent=5", "-"});
  ASSERT_FALSE(bare.Done) << bare.Stderr;
  // The default options already choose the Object Pascal layout, so Style is left as it is.
  Options object_pascal = frontend::DefaultFormatOptions();
  EXPECT_EQ(
      OtherLayoutOptionError(bare.Run.Overrides, object_pascal),
      "-s (--substitute) is an option of the classic layout; add --style=classic to "
      "use it");
  // The same overrides are judged again with only the layout changed, and the blame moves from -s
  // to --indent.
  Options classic = object_pascal;
  classic.Style = LayoutStyle::Classic;
  EXPECT_EQ(OtherLayoutOptionError(bare.Run.Overrides, classic),
            "--indent is an option of the Object Pascal layout; add "
            "--style=object-pascal to use it");
}

// A count of threads out of range is named in a few words.
TEST(ParseCommandLine, JobsOutOfRangeSaysWhatIsAllowed) {
  // One count is just below the range, one is negative and one is too big for a 32-bit unsigned.
  for (const char* jobs : {"0", "-3", "99999999999"}) {
    const ParsedCommand parsed = ParseCommandLine({"-j", jobs});
    EXPECT_EQ(parsed.Status, 2) << jobs;
    // The first line break must be the one before "Try", so the reason itself fits on one line.
    EXPECT_EQ(parsed.Stderr.find('\n'), parsed.Stderr.find("\nTry")) << parsed.Stderr;
    // The prefix, the hint and the line breaks take 30 characters, which leaves at most 69 for the
    // reason.
    EXPECT_LT(parsed.Stderr.size(), 100u) << parsed.Stderr;
  }
}

TEST(ParseCommandLine, HelpAndVersion) {
  const ParsedCommand help = ParseCommandLine({"--help"});
  EXPECT_TRUE(help.Done);
  EXPECT_EQ(help.Status, 0);
  // Formatting options get into the help screen through the settings table and the others through
  // their own registration; names of both kinds are looked for.
  for (const char* option :
       {"--write", "--list", "--diff", "--style", "--keyword-case", "--indent",
        "--mixed-case", "--substitute", "--dialect", "--line-ends", "--assume-filename",
        "--no-config", "--jobs", "--version"}) {
    EXPECT_NE(help.Stdout.find(option), std::string::npos) << option;
  }
  const ParsedCommand version = ParseCommandLine({"--version"});
  EXPECT_TRUE(version.Done);
  EXPECT_EQ(version.Status, 0);
  // MatchesRegex has to match the whole text, so a suffix after the third number or a missing
  // final newline fails.
  EXPECT_THAT(version.Stdout,
              ::testing::MatchesRegex("zolfmt [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

}  // namespace
}  // namespace zol::zolfmt

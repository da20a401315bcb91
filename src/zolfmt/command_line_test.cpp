/*
 * Passes argument lists straight to ParseCommandLine and checks the ParsedCommand that comes back,
 * so no process is started and no file is read. Accepted lines are judged by the fields of Run.
 * Refused lines and the two informational options are judged by Done, Status and the text to
 * print.
 */
#include "zolfmt/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zol::zolfmt {
namespace {

TEST(ParseCommandLine, ModesOptionsAndPaths) {
  // Values come in both spellings here, joined by "=" (--dialect=tp) and as the next argument
  // (--line-ends lf). -s takes two arguments, so "cnt" and "Count" must not end up in Paths.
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
  EXPECT_EQ(run.Overrides.MixedCase, true);
  EXPECT_EQ(run.Overrides.DropBraceComments, true);
  // -b sets the brace option alone; the paren option stays empty, which tells "not given" apart
  // from "given as false".
  EXPECT_FALSE(run.Overrides.DropParenComments.has_value());
  EXPECT_EQ(run.Overrides.SubstituteFrom, "cnt");
  EXPECT_EQ(run.Overrides.SubstituteTo, "Count");
  EXPECT_EQ(run.Overrides.Dialect, PascalDialect::TurboPascal);
  EXPECT_EQ(run.Overrides.LineEnds, LineEndStyle::Lf);
}

TEST(ParseCommandLine, NothingGivenIsStandardInputWithNoOverrides) {
  const ParsedCommand parsed = ParseCommandLine({});
  ASSERT_FALSE(parsed.Done);
  EXPECT_EQ(parsed.Run.Paths, std::vector<std::string>{"-"});
  EXPECT_FALSE(parsed.Run.Overrides.MixedCase.has_value());
  EXPECT_FALSE(parsed.Run.Overrides.Dialect.has_value());
  EXPECT_FALSE(parsed.Run.Overrides.LineEnds.has_value());
  // RunZolfmt reads 0 as "choose the number of threads itself", so 0 can't also be a value the
  // user gives.
  EXPECT_EQ(parsed.Run.Jobs, 0u);
  EXPECT_EQ(ParseCommandLine({"--write", "--mixed-case", "--drop-paren-comments", "x"})
                .Run.Overrides.DropParenComments,
            true);
}

TEST(ParseCommandLine, UsageErrorsAreStatusTwo) {
  // A lone -w is refused like "-w -", because no path means standard input, which can't be
  // rewritten. "-s only" lacks its second value.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frobnicate"},
           {"-x"},
           {"--dialect=delphi"},
           {"--line-ends=cr"},
           {"-s", "only"},
           {"-j", "0"},
           {"-j", "many"},
           {"-", "-"},
           {"-w", "-"},
           {"-w"},
       }) {
    const ParsedCommand parsed = ParseCommandLine(args);
    EXPECT_TRUE(parsed.Done) << args[0];
    EXPECT_EQ(parsed.Status, 2) << args[0];
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(parsed.Stderr.rfind("zolfmt: ", 0), 0u) << parsed.Stderr;
    EXPECT_EQ(parsed.Stdout, "");
  }
}

// A count of threads out of range is named in a few words.
TEST(ParseCommandLine, JobsOutOfRangeSaysWhatIsAllowed) {
  // 99999999999 is above 4294967295, the largest 32-bit unsigned value, so a conversion that
  // wrapped could turn it into an acceptable count.
  for (const char* jobs : {"0", "-3", "99999999999"}) {
    const ParsedCommand parsed = ParseCommandLine({"-j", jobs});
    EXPECT_EQ(parsed.Status, 2) << jobs;
    // Equal positions mean that no line end comes before the one leading into "Try".
    EXPECT_EQ(parsed.Stderr.find('\n'), parsed.Stderr.find("\nTry")) << parsed.Stderr;
    EXPECT_LT(parsed.Stderr.size(), 100u) << parsed.Stderr;
  }
}

TEST(ParseCommandLine, HelpAndVersion) {
  const ParsedCommand help = ParseCommandLine({"--help"});
  EXPECT_TRUE(help.Done);
  EXPECT_EQ(help.Status, 0);
  for (const char* option :
       {"--write", "--list", "--diff", "--mixed-case", "--substitute", "--dialect",
        "--line-ends", "--assume-filename", "--no-config", "--jobs", "--version"}) {
    EXPECT_NE(help.Stdout.find(option), std::string::npos) << option;
  }
  const ParsedCommand version = ParseCommandLine({"--version"});
  EXPECT_TRUE(version.Done);
  EXPECT_EQ(version.Status, 0);
  // MatchesRegex must match the whole string, so nothing may follow the version's line.
  EXPECT_THAT(version.Stdout,
              ::testing::MatchesRegex("zolfmt [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

}  // namespace
}  // namespace zol::zolfmt

#include "zol/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stop.h"
#include "zol/zol.h"

namespace zol {
namespace {

constexpr char kSMessage[] =
    "zol:  Error.  The -s option has been used without enough parameters.";

void ExpectSameOptions(const Options& actual, const Options& expected) {
  EXPECT_EQ(actual.EmitBraceComments, expected.EmitBraceComments);
  EXPECT_EQ(actual.EmitParenComments, expected.EmitParenComments);
  EXPECT_EQ(actual.UseStdin, expected.UseStdin);
  EXPECT_EQ(actual.UseStdout, expected.UseStdout);
  EXPECT_EQ(actual.UpperCaseKeywords, expected.UpperCaseKeywords);
  EXPECT_EQ(actual.SubstituteFrom, expected.SubstituteFrom);
  EXPECT_EQ(actual.SubstituteToAsWritten, expected.SubstituteToAsWritten);
}

// The options of a command line, as the start-up sequence scans them.
Options Scanned(const std::vector<std::string>& line) {
  Arguments args(line.begin(), line.end());
  return ScanOptions(args);
}

std::string Joined(const std::vector<std::string>& line) {
  std::string text;
  for (const std::string& arg : line) text += "[" + arg + "]";
  return text;
}

struct OptionsCase {
  std::vector<std::string> Line;
  // The option letters that took effect: b and p clear their comment flags,
  // i and o set the stream flags, m clears UpperCaseKeywords.
  std::string Letters;
  std::string From, AsWritten;
};

Options Expected(const OptionsCase& c) {
  Options options;
  const auto has = [&](char letter) {
    return c.Letters.find(letter) != std::string::npos;
  };
  options.EmitBraceComments = !has('b');
  options.EmitParenComments = !has('p');
  options.UseStdin = has('i');
  options.UseStdout = has('o');
  options.UpperCaseKeywords = !has('m');
  options.SubstituteFrom = c.From;
  options.SubstituteToAsWritten = c.AsWritten;
  return options;
}

TEST(ScanOptions, SetsTheFlagsAndWordsOfEachCommandLine) {
  const OptionsCase cases[] = {
      {{}, "", "", ""},
      {{"FOO", "BAR"}, "", "", ""},
      {{"-BIM"}, "bim", "", ""},
      {{"-mb"}, "bm", "", ""},
      {{"-b", "-m"}, "bm", "", ""},
      {{"-M", "FOO", "-B"}, "bm", "", ""},
      {{"-bB", "-b"}, "b", "", ""},
      {{"-Io"}, "io", "", ""},
      {{"-P"}, "p", "", ""},
      // h, e and l are no option letters; p is.
      {{"-help"}, "p", "", ""},
      {{"-xyz"}, "", "", ""},
      {{"-"}, "", "", ""},
      {{""}, "", "", ""},
      {{"", "-"}, "", "", ""},
      // An argument that does not start with '-' is no option group.
      {{"b-m"}, "", "", ""},
      // The words are kept as given; the run upper-cases them.
      {{"-s", "Foo", "Bar"}, "", "Foo", "Bar"},
      // The words after -s are taken whatever they hold.
      {{"-s", "-b", "X"}, "", "-b", "X"},
      {{"-s", "X", "FOO"}, "", "X", "FOO"},
      {{"-s", "", ""}, "", "", ""},
      // The scan goes on after the two words.
      {{"-S", "a", "b", "-o"}, "o", "a", "b"},
      {{"-sb", "x", "y"}, "b", "x", "y"},
      // A later -s replaces the words of an earlier one.
      {{"-s", "one", "two", "FOO", "-s", "three", "Four"}, "", "three", "Four"},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(Joined(c.Line));
    ExpectSameOptions(Scanned(c.Line), Expected(c));
  }
}

TEST(ScanOptions, DashSWithoutTwoWordsStopsWithItsMessage) {
  const std::vector<std::string> lines[] = {
      {"-s"},
      {"-s", "X"},
      {"FOO", "-s", "X"},
      {"-b", "BAR", "-S"},
      {"-s", "a", "b", "-s", "c"},
  };
  for (const std::vector<std::string>& line : lines) {
    SCOPED_TRACE(Joined(line));
    Arguments args(line.begin(), line.end());
    try {
      ScanOptions(args);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Status, 1);
      EXPECT_EQ(stop.Message, kSMessage);
    }
  }
}

// Only an argument that is exactly --help or --version asks for them, and
// not as one of the two words after an -s group; the first one wins.
TEST(FindInfoRequest, TakesOnlyTheExactWordsOutsideTheSubstitution) {
  struct Case {
    std::vector<std::string> line;
    InfoRequest expected;
  };
  const Case cases[] = {
      {{"--help"}, InfoRequest::Help},
      {{"--version"}, InfoRequest::Version},
      {{"FOO", "-m", "--help"}, InfoRequest::Help},
      {{"--version", "--help"}, InfoRequest::Version},
      {{"--help", "--version"}, InfoRequest::Help},
      {{"-s", "--help", "x"}, InfoRequest::None},
      {{"-ms", "a", "--version"}, InfoRequest::None},
      {{"-s", "a", "b", "--help"}, InfoRequest::Help},
      {{"--HELP"}, InfoRequest::None},
      {{"--helpme"}, InfoRequest::None},
      {{"-help"}, InfoRequest::None},
      {{"--version=1"}, InfoRequest::None},
      {{"help"}, InfoRequest::None},
      {{}, InfoRequest::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.line));
    const Arguments args(c.line.begin(), c.line.end());
    EXPECT_EQ(FindInfoRequest(args), c.expected);
  }
}

struct NamesCase {
  std::vector<std::string> Line;
  std::string Input;
  std::string Output;
};

TEST(ScanFileNames, PicksTheNamesThatTheOptionsAllow) {
  const NamesCase cases[] = {
      {{}, "", ""},
      {{"FOO"}, "FOO", ""},
      {{"FOO", "BAR"}, "FOO", "BAR"},
      {{"FOO", "BAR", "BAZ"}, "FOO", "BAR"},
      {{"-i"}, "", ""},
      {{"-i", "FOO"}, "", "FOO"},
      {{"FOO", "-i", "BAR"}, "", "FOO"},
      {{"-o", "FOO"}, "FOO", ""},
      {{"FOO", "BAR", "-O"}, "FOO", ""},
      {{"-i", "-o", "FOO", "BAR"}, "", ""},
      {{"-oi", "FOO"}, "", ""},
      // The -s words are no file names, wherever they stand.
      {{"-s", "Old", "New", "FOO"}, "FOO", ""},
      {{"FOO", "-s", "Old", "New", "BAR"}, "FOO", "BAR"},
      {{"-s", "-b", "X"}, "", ""},
      {{"-s", "", "", "FOO"}, "FOO", ""},
      {{"-sI", "a", "b", "OUT"}, "", "OUT"},
      // Option groups are passed over, a lone - and empty arguments too.
      {{"-", "FOO"}, "FOO", ""},
      {{"FOO", "-b", "BAR"}, "FOO", "BAR"},
      {{"", "FOO", "", "BAR"}, "FOO", "BAR"},
      {{"-help"}, "", ""},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(Joined(c.Line));
    Arguments args(c.Line.begin(), c.Line.end());
    const FileNames names = ScanFileNames(args, Scanned(c.Line));
    EXPECT_EQ(names.InputName, c.Input);
    EXPECT_EQ(names.OutputName, c.Output);
    EXPECT_EQ(names.BackupName, "");
  }
}

}  // namespace
}  // namespace zol

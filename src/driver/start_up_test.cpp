#include <gtest/gtest.h>

#include <string>

#include "zol/zol.h"

namespace zol {
namespace {

std::string Formatted(const std::string& input, const Options& options = {}) {
  std::string output;
  const Outcome outcome = Format(input, options, &output);
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_EQ(outcome.Message, "");
  return output;
}

TEST(StartUp, InputWithNothingButBlanksGivesAnEmptyOutput) {
  const std::string inputs[] = {"", " ", "\r\n", "  \t\r\n\r\n \x01\x1f ",
                                std::string(70000, ' ')};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(Formatted(input), "");
  }
}

TEST(StartUp, LeadingBlanksAreDropped) {
  EXPECT_EQ(Formatted(" \t\r\n\r\n  begin\r\nend.\r\n"), "BEGIN\r\nEND.\r\n");
}

// The -s words are given as the user writes them; the run upper-cases the
// word to be replaced and derives the upper-case replacement itself.
TEST(StartUp, SubstitutionWordsAreTakenAsWritten) {
  Options options;
  options.SubstituteFrom = "oLd";
  options.SubstituteToAsWritten = "Fresh";
  EXPECT_EQ(Formatted("old;\r\nOLD;\r\n", options), "Fresh;\r\nFresh;\r\n");
}

// Each run starts with empty dictionaries: a spelling remembered in one run
// does not reach the next.
TEST(StartUp, RunsAreIndependent) {
  EXPECT_EQ(Formatted("MyVar;\r\nmyvar;\r\n"), "MyVar;\r\nMyVar;\r\n");
  EXPECT_EQ(Formatted("myvar;\r\n"), "myvar;\r\n");
  Options first;
  first.SubstituteFrom.assign(1, 'a');
  first.SubstituteToAsWritten.assign(1, 'b');
  EXPECT_EQ(Formatted("a;\r\n", first), "b;\r\n");
  EXPECT_EQ(Formatted("a;\r\n"), "a;\r\n");
}

// The standard-stream flags belong to the command line; an in-memory run
// formats its bytes whatever they say.
TEST(StartUp, InMemoryRunIgnoresTheStreamFlags) {
  Options options;
  options.UseStdin = true;
  options.UseStdout = true;
  EXPECT_EQ(Formatted("begin\r\nend.\r\n", options), "BEGIN\r\nEND.\r\n");
}

TEST(StartUp, OutputIsAppended) {
  std::string output = "kept";
  EXPECT_EQ(Format("begin\r\nend.\r\n", {}, &output).Status, 0);
  EXPECT_EQ(output, "keptBEGIN\r\nEND.\r\n");
}

}  // namespace
}  // namespace zol

#include "engine/engine.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/formatting.h"
#include "support/line_end_oracle.h"
#include "support/random_text.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::CrLfPairsAsLf;
using zol_test::Formatted;
using zol_test::LoneLfsAsCrLf;
using zol_test::RandomText;
using zol_test::TurboPascalPieces;

TEST(Run, InputWithNothingButBlanksGivesAnEmptyOutput) {
  const std::string inputs[] = {"", " ", "\r\n", "  \t\r\n\r\n \x01\x1f ",
                                std::string(70000, ' ')};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(Formatted(input), "");
  }
}

TEST(Run, LeadingBlanksAreDropped) {
  EXPECT_EQ(Formatted(" \t\r\n\r\n  begin\r\nend.\r\n"), "BEGIN\r\nEND.\r\n");
}

// The -s words are given as the user writes them; the run upper-cases the
// word to be replaced and derives the upper-case replacement itself.
TEST(Run, SubstitutionWordsAreTakenAsWritten) {
  Options options;
  options.SubstituteFrom = "oLd";
  options.SubstituteToAsWritten = "Fresh";
  EXPECT_EQ(Formatted("old;\r\nOLD;\r\n", options), "Fresh;\r\nFresh;\r\n");
}

// Each run starts with empty dictionaries: a spelling remembered in one run
// does not reach the next.
TEST(Run, RunsAreIndependent) {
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
TEST(Run, InMemoryRunIgnoresTheStreamFlags) {
  Options options;
  options.UseStdin = true;
  options.UseStdout = true;
  EXPECT_EQ(Formatted("begin\r\nend.\r\n", options), "BEGIN\r\nEND.\r\n");
}

TEST(Run, OutputIsAppended) {
  std::string output = "kept";
  EXPECT_EQ(Format("begin\r\nend.\r\n", {}, &output).Status, 0);
  EXPECT_EQ(output, "keptBEGIN\r\nEND.\r\n");
}

Options WithLineEnds(LineEndStyle ends, Options options = {}) {
  options.LineEnds = ends;
  return options;
}

// LF line ends are defined by the CR LF run: the input's lone LFs made
// CR LF, then every CR LF pair of that run's output made LF. Generated text
// with line ends of every kind, under each option set, in sizes that cross
// the blocks of the input and the output.
TEST(LineEnds, LfOutputIsTheCrLfOutputOfTheInputWithItsLoneLfsAsCrLf) {
  std::mt19937 rng(15);
  Options drop_comments;
  drop_comments.EmitBraceComments = false;
  drop_comments.EmitParenComments = false;
  Options mixed_case;
  mixed_case.UpperCaseKeywords = false;
  Options replaced;  // by a replacement spaced as its first character
  replaced.SubstituteFrom = "x";
  replaced.SubstituteToAsWritten = "(x";
  const Options option_sets[] = {{}, drop_comments, mixed_case, replaced};
  for (int round = 0; round < 32; ++round) {
    const size_t size = round < 20 ? 1 + rng() % 400 : 60000 + rng() % 150000;
    const std::string input = RandomText(rng, size, TurboPascalPieces());
    const Options& options = option_sets[round % 4];
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string expected = CrLfPairsAsLf(Formatted(LoneLfsAsCrLf(input), options));
    ASSERT_EQ(Formatted(input, WithLineEnds(LineEndStyle::Lf, options)), expected);
  }
}

// A CR LF pair of the output that falls on the seam of two output blocks:
// the CR ends the first block and waits for the LF.
TEST(LineEnds, PairAcrossTheOutputSeamIsJoined) {
  for (size_t n = 65530; n < 65540; ++n) {
    SCOPED_TRACE(n);
    const std::string digits(n, '1');
    EXPECT_EQ(Formatted(digits + "\r\n1\r\r", WithLineEnds(LineEndStyle::Lf)),
              digits + "\n1\r\r");
    EXPECT_EQ(Formatted(digits + "\n\n", WithLineEnds(LineEndStyle::Lf)),
              digits + "\n\n");
    EXPECT_EQ(Formatted(digits + "\r1", WithLineEnds(LineEndStyle::Lf)), digits + "\r1");
  }
}

// A lone LF right after a CR that ends an input block is a CR LF pair.
TEST(LineEnds, PairAcrossTheInputSeamStaysOnePair) {
  const std::string digits(65534, '1');
  EXPECT_EQ(Formatted(digits + "\r\n1\n", WithLineEnds(LineEndStyle::Lf)),
            digits + "\n1\n");
  EXPECT_EQ(Formatted(digits + "1\r\n1\n", WithLineEnds(LineEndStyle::Lf)),
            digits + "1\n1\n");
}

TEST(LineEnds, LfRunBreaksLinesWithLfAndKeepsNoExtraLines) {
  EXPECT_EQ(Formatted("a := b;\nc := d;\n", WithLineEnds(LineEndStyle::Lf)),
            "a := b;\nc := d;\n");
  EXPECT_EQ(Formatted("begin x; y\nend.\n", WithLineEnds(LineEndStyle::Lf)),
            "BEGIN\n  x;\n  y\nEND.\n");
  // The CR LF run gives the described extra line after each ";".
  EXPECT_EQ(Formatted("a := b;\nc := d;\n"), "a := b;\r\n\nc := d;\r\n\n");
}

// Auto takes LF when the input holds no CR anywhere, CR LF otherwise: the
// CR may stand far beyond the first block.
TEST(LineEnds, AutoFollowsTheInput) {
  const std::string lf = "a := b;\nc := d;\n";
  EXPECT_EQ(Formatted(lf, WithLineEnds(LineEndStyle::Auto)),
            Formatted(lf, WithLineEnds(LineEndStyle::Lf)));
  const std::string late_cr = std::string(70000, ' ') + lf + "\r";
  EXPECT_EQ(Formatted(late_cr, WithLineEnds(LineEndStyle::Auto)), Formatted(late_cr));
  EXPECT_EQ(Formatted("", WithLineEnds(LineEndStyle::Auto)), "");
}

constexpr char kOutOfMemory[] = "zol:  out of memory";
constexpr char kNoBuffers[] =
    "zol: There is not enough free conventional memory for zol to run.";

// Every allocation of a small run is made to fail in turn, up to the first
// number at which the run goes through: the two buffers, then the copies of
// the input's identifiers and the word table's slots. Each failure ends the
// run with its message and status 1 and writes nothing.
// Reads that each deliver a few bytes (one packet of a socket pair each)
// give the output of the input in one piece, a word or a comment cut
// between two reads included.
TEST(Run, DescriptorWithShortReadsGivesTheSameOutput) {
  const std::vector<std::string> pieces = {"program p; be", "gin {a com", "ment} wri",
                                           "teln('x",       "y') e",      "nd."};
  std::string input;
  for (const std::string& piece : pieces) input += piece;
  Options layout;
  layout.Style = LayoutStyle::ObjectPascal;
  for (const Options& options : {Options{}, layout}) {
    SCOPED_TRACE(options.Style == LayoutStyle::Classic ? "classic" : "object pascal");
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
    for (const std::string& piece : pieces) {
      ASSERT_EQ(::write(pair[1], piece.data(), piece.size()),
                static_cast<ssize_t>(piece.size()));
    }
    ::close(pair[1]);
    std::string output;
    const Outcome outcome = FormatDescriptor(pair[0], options, &output);
    ::close(pair[0]);
    EXPECT_EQ(outcome.Status, 0) << outcome.Message;
    EXPECT_EQ(output, Formatted(input, options));
  }
}

// The Object Pascal layout through the engine: Format writes its text, and a
// read that fails ends the run with the system's message for standard input.
TEST(Run, ObjectPascalLayoutIsDispatchedAndGuarded) {
  Options layout;
  layout.Style = LayoutStyle::ObjectPascal;
  layout.LineEnds = LineEndStyle::Lf;
  EXPECT_EQ(Formatted("begin X:=1 END.\n", layout), "begin X := 1 end.\n");
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  std::string output;
  const Outcome outcome = FormatDescriptor(folder, layout, &output);
  ::close(folder);
  EXPECT_EQ(outcome.Status, EISDIR);
  EXPECT_EQ(outcome.Message.rfind("zol:  cannot read standard input: ", 0), 0u)
      << outcome.Message;
  EXPECT_EQ(output, "");
}

TEST(MemoryPolicy, EveryFailingAllocationEndsTheRunWithItsMessage) {
  const std::string input =
      "program p;\r\nvar abc: integer;\r\nbegin abc := abc + 1 end.\r\n";
  std::string normal;
  ASSERT_EQ(Format(input, {}, &normal).Status, 0);

  std::vector<uint64_t> buffer_failures;
  uint64_t fail_at = 1;
  for (; fail_at < 10000; ++fail_at) {
    std::string output;
    const Outcome outcome = FormatWithFailingAllocation(input, {}, &output, fail_at);
    if (outcome.Status == 0 && outcome.Message.empty()) {
      EXPECT_EQ(output, normal);
      break;
    }
    EXPECT_EQ(outcome.Status, 1) << "allocation " << fail_at;
    if (outcome.Message == kNoBuffers) {
      buffer_failures.push_back(fail_at);
    } else {
      EXPECT_EQ(outcome.Message, kOutOfMemory) << "allocation " << fail_at;
    }
    EXPECT_EQ(output, "") << "allocation " << fail_at;
  }
  // The standard identifiers take no memory (their word table entries and
  // first slots are made by the compiler), so the buffers come first; the
  // identifiers p and abc take at least their copies and the table's own
  // slots after.
  EXPECT_EQ(buffer_failures, (std::vector<uint64_t>{1, 2}));
  EXPECT_GE(fail_at, 6u);
  EXPECT_LT(fail_at, 10000u);
}

// What earlier flushes wrote stays written; what the buffer holds is lost.
TEST(MemoryPolicy, FailureAfterAFlushKeepsOnlyTheFlushedOutput) {
  const std::string input = "{" + std::string(kBlockSize + 5000, 'c') + "}\r\nabc\r\n";
  std::string output;
  const Outcome outcome = FormatWithFailingAllocation(input, {}, &output, 3);
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_EQ(outcome.Message, kOutOfMemory);
  EXPECT_EQ(output, input.substr(0, kBlockSize));
}

}  // namespace
}  // namespace zol

// Reliability: bad input and faults of the file system and the process must
// never crash zol, hang it, or lose a byte of the user's source.
//
// "Content" below is a text with its blanks (codes 0 to 32) removed and its
// letters upper-cased (support/content_oracle.h): formatting changes only
// blanks and letter case, so the content of the output equals that of the
// input, less the comments that -b and -p drop.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "support/content_oracle.h"
#include "support/formatting.h"
#include "support/scratch_dir.h"
#include "support/zol_process.h"
#include "zol/zol.h"

namespace {

using zol_test::Content;
using zol_test::Formatted;
using zol_test::RunZol;
using zol_test::ScratchDir;
using zol_test::SpawnZol;
using zol_test::WaitForZol;
using zol_test::ZolEnding;
using zol_test::ZolResult;
using zol_test::ZolRun;

constexpr char kOutOfMemory[] = "zol:  out of memory";
constexpr char kNoBuffers[] =
    "zol: There is not enough free conventional memory for zol to run.";

zol::Options DropComments() {
  zol::Options options;
  options.EmitBraceComments = false;
  options.EmitParenComments = false;
  return options;
}

zol::Options MixedCase() {
  zol::Options options;
  options.UpperCaseKeywords = false;
  return options;
}

// Formats `input` and checks that no content is lost or added. Content is
// compared by size first, so that a failure does not print megabytes.
std::string ExpectContentKept(std::string_view input, const zol::Options& options) {
  const std::string output = Formatted(input, options);
  const std::string got = Content(output);
  const std::string want = Content(zol_test::KeptText(input, options));
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "content differs";
  return output;
}

size_t LongestLeadingBlanks(std::string_view text) {
  size_t longest = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    size_t blanks = pos;
    while (blanks < eol && text[blanks] == ' ') ++blanks;
    longest = std::max(longest, blanks - pos);
    pos = eol + 1;
  }
  return longest;
}

std::string Repeat(std::string_view unit, size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (size_t i = 0; i < times; ++i) out.append(unit);
  return out;
}

// --- Bad input, in process -------------------------------------------------

// Every byte value, in code, in literals and in comments, passes through
// without loss under each option set; codes 128 to 255 are copied as they
// are.
TEST(BadInput, ControlAndHighBytesAreKept) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string high;
  for (int c = 128; c < 256; ++c) high.push_back(static_cast<char>(c));
  const std::string nul(1, '\0');
  const std::vector<std::string> inputs = {
      "x" + nul + "y := 1;" + nul + nul + "\x01\x02 begin\x1f end;\r\n",
      nul + nul + "begin" + nul + "\r\n" + nul + "end." + nul,
      "s := '" + high + "';\r\n{" + high + "}\r\n(*" + high + "*)\r\n" + high + ";\r\n",
      "\xe4x := \xff\xfe; caf\xe9 := 1;\r\n",
      all,
      "begin " + all + " end;\r\n" + all,
  };
  for (const zol::Options& options : {zol::Options{}, MixedCase(), DropComments()}) {
    for (const std::string& input : inputs) {
      SCOPED_TRACE(::testing::PrintToString(input));
      ExpectContentKept(input, options);
    }
  }
  const std::string output = Formatted("s := '" + high + "';\r\n" + high, {});
  EXPECT_EQ(output, "s := '" + high + "';\r\n" + high);
}

// A 10 MB identifier is written whole, and a later occurrence in another
// letter case takes the spelling of the first.
TEST(BadInput, TenMegabyteIdentifierIsKeptWhole) {
  const std::string word = "Id" + Repeat("aB", 5'000'000);
  EXPECT_TRUE(Formatted(word, {}) == word) << "the identifier was changed";

  std::string upper = word;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const std::string output = Formatted("x:=" + word + ";\r\ny:=" + upper, {});
  EXPECT_TRUE(output == "x := " + word + ";\r\ny := " + word) << "spelling lost";
}

// Words longer than 255 characters that share their first 255 are different
// words, each with its own spelling.
TEST(BadInput, LongIdentifiersSharingAPrefixStayApart) {
  const std::string prefix(300, 'q');
  const std::string input = prefix + "One := " + prefix + "TWO + " + prefix + "one;";
  EXPECT_EQ(Formatted(input, {}),
            prefix + "One := " + prefix + "TWO + " + prefix + "One;");
}

// 100,000 levels of each nesting construct, then as many closers: the
// stacks stop growing at their depth, so the indentation stays bounded, and
// nothing is lost.
TEST(BadInput, HundredThousandNestedLevels) {
  constexpr size_t kLevels = 100'000;
  struct Case {
    const char* Open;
    const char* Close;
  };
  const Case cases[] = {
      {"begin\r\n", "end\r\n"},
      {"if a then\r\n", "end\r\n"},
      {"if a then begin\r\n", "end;\r\n"},
      {"record\r\n", "end\r\n"},
      {"repeat ", "until x; "},
      {"begin ", "end "},
  };
  // No level is wider than 6 columns; a RECORD's two entries together add
  // its column plus 2.
  constexpr size_t kMaxIndentation = 256 * 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Open);
    const std::string input =
        Repeat(c.Open, kLevels) + "x;\r\n" + Repeat(c.Close, kLevels);
    const std::string output = ExpectContentKept(input, {});
    EXPECT_LE(LongestLeadingBlanks(output), kMaxIndentation);
  }
}

// An unclosed string literal or comment runs to the end of the input: kept
// whole, or with its option clear the rest of the input is dropped.
TEST(BadInput, UnterminatedLiteralsAndCommentsRunToTheEnd) {
  struct Case {
    std::string Input;
    std::string Kept;     // default options
    std::string Dropped;  // -b -p
  };
  const Case cases[] = {
      {"x := 'abc;\r\n  end.", "x := 'abc;\r\n  end.", "x := 'abc;\r\n  end."},
      {"x := 1; {abc\r\n  end.", "x := 1; {abc\r\n  end.", "x := 1; "},
      {"x := 1; (*abc\r\n  end.*", "x := 1; (*abc\r\n  end.*", "x := 1; "},
      {"(*)\r\nx", "(*)\r\nx", ""},
      {"(**)x", "(**)\r\nx", "\r\nx"},
      {"'", "'", "'"},
      {"(*", "(*", ""},
      {"{", "{", ""},
      {"(", " (", " ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Input));
    EXPECT_EQ(ExpectContentKept(c.Input, {}), c.Kept);
    EXPECT_EQ(ExpectContentKept(c.Input, DropComments()), c.Dropped);
  }
}

// Allocation failures at every allocation of runs that substitute a word,
// spell in mixed case and store long identifiers: each failure stops with a
// memory message and status 1, and what was written is the start of the full
// output. The sanitizer build checks that nothing leaks or crashes on the
// way out.
TEST(Faults, EveryAllocationFailureStopsCleanly) {
  zol::Options options = MixedCase();
  options.SubstituteFrom = "old";
  options.SubstituteToAsWritten = "NewName";
  const std::string input =
      "{" + std::string(70000, 'c') + "}\r\nprogram p; var " + std::string(400, 'L') +
      ", Old, x9: integer;\r\nbegin old := " + std::string(400, 'l') +
      " + newname end.\r\n";
  const std::string full = Formatted(input, options);
  uint64_t fail_at = 1;
  for (; fail_at < 100'000; ++fail_at) {
    std::string output;
    const zol::Outcome outcome =
        zol::FormatWithFailingAllocation(input, options, &output, fail_at);
    if (outcome.Status == 0) {
      EXPECT_EQ(output, full);
      break;
    }
    ASSERT_EQ(outcome.Status, 1) << "allocation " << fail_at;
    ASSERT_TRUE(outcome.Message == kOutOfMemory || outcome.Message == kNoBuffers)
        << "allocation " << fail_at << ": " << outcome.Message;
    ASSERT_EQ(full.compare(0, output.size(), output), 0) << "allocation " << fail_at;
  }
  EXPECT_LT(fail_at, 100'000u);
}

// --- Bad input and faults, through the binary ------------------------------

constexpr char kProgram[] = "program p;\r\nbegin\r\nwriteln('x')\r\nend.\r\n";
constexpr char kFormatted[] = "PROGRAM p;\r\nBEGIN\r\n  WRITELN ('x')\r\nEND.\r\n";

// A directory is an input that cannot be opened, like a missing file: in
// place nothing is renamed, and no output is created either way.
TEST(BadInput, DirectoryOrMissingFileAsInput) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.At("DIR.PAS").c_str(), 0755), 0);
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const Case cases[] = {
      {{"DIR"}, "zol:  cannot rename original file, DIR.PAS, to DIR.BAK.\r\n"},
      {{"DIR.PAS", "DIR"}, "zol:  cannot rename original file, DIR.PAS, to DIR.BAK.\r\n"},
      {{"-o", "DIR"}, "zol:  cannot open input file, DIR.PAS\r\n"},
      {{"DIR", "OUT"}, "zol:  cannot open input file, DIR.PAS\r\n"},
      {{"NOPE"}, "zol:  cannot rename original file, NOPE.PAS, to NOPE.BAK.\r\n"},
      {{"no/such/dir/X", "OUT"}, "zol:  cannot open input file, no/such/dir/X.PAS\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    ZolRun run;
    run.Args = c.Args;
    run.WorkDir = dir.Path();
    const ZolResult result = RunZol(run);
    EXPECT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Stdout, c.Message);
    struct stat st;
    EXPECT_EQ(::stat(dir.At("DIR.PAS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(dir.Files().empty()) << "a file was created";
  }
}

// Names with spaces are one argument each, completed and backed up like any
// other.
TEST(BadInput, FileNamesWithSpaces) {
  ScratchDir dir;
  dir.Write("my dir/my prog.PAS", kProgram);
  dir.Write("other one.pas", kProgram);
  ZolRun run;
  run.WorkDir = dir.Path();
  run.Args = {"my dir/my prog"};
  ZolResult result = RunZol(run);
  EXPECT_TRUE(result.Exited);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  run.Args = {"-m", "other one.pas", "the result"};
  result = RunZol(run);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  const std::map<std::string, std::string> want = {
      {"my dir/my prog.BAK", kProgram},
      {"my dir/my prog.PAS", kFormatted},
      {"other one.pas", kProgram},
      {"the result.PAS", "Program p;\r\nBegin\r\n  WriteLn ('x')\r\nEnd.\r\n"},
  };
  EXPECT_EQ(dir.Files(), want);
}

// 50 MB without a line end, formatted in place: the backup is the original
// byte for byte and the result keeps all of its content.
TEST(BadInput, FiftyMegabytesWithoutALineEnd) {
  ScratchDir dir;
  const std::string unit = "Alpha:=beta+12*(x-y)/z[i]^ 'lit' {c} (*d*) \xe4\t";
  const std::string input = Repeat(unit, 50'000'000 / unit.size() + 1);
  dir.Write("LONG.PAS", input);
  ZolRun run;
  run.WorkDir = dir.Path();
  run.Args = {"LONG"};
  const ZolResult result = RunZol(run);
  EXPECT_TRUE(result.Exited);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  const std::optional<std::string> backup = dir.Read("LONG.BAK");
  ASSERT_TRUE(backup.has_value());
  EXPECT_TRUE(*backup == input) << "the backup differs from the original";
  const std::optional<std::string> output = dir.Read("LONG.PAS");
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(Content(*output) == Content(input)) << "content lost";
}

// Writing to a closed standard output or to a pipe nobody reads is an error
// stop with the error's number, and the message that cannot be written
// either does not keep the run from ending.
TEST(Faults, ClosedStandardOutputAndBrokenPipe) {
  ScratchDir dir;
  // Large enough to fill the output buffer before the end of the input.
  dir.Write("IN.PAS", Repeat(kProgram, 20000));
  const std::string in = dir.At("IN.PAS");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-o", "IN"}, {"-i", "-o"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ZolEnding closed = WaitForZol(SpawnZol(args, dir.Path(), -1, in));
    EXPECT_FALSE(closed.TimedOut);
    EXPECT_TRUE(closed.Exited);
    EXPECT_EQ(closed.Status, EBADF);

    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    ::close(pipe_fds[0]);
    const ZolEnding broken = WaitForZol(SpawnZol(args, dir.Path(), pipe_fds[1], in));
    ::close(pipe_fds[1]);
    EXPECT_FALSE(broken.TimedOut);
    EXPECT_TRUE(broken.Exited) << "ended by signal " << broken.Signal;
    EXPECT_EQ(broken.Status, EPIPE);
  }
}

// With standard output closed, a named output file takes its descriptor;
// the files are closed before the message is written, so the message of a
// failing read (standard input is a directory here) cannot be written to
// standard output, goes to standard error instead, and never lands inside
// the output file. The status is the read's error, which the message names.
TEST(Faults, MessageNeverLandsInTheOutputWhenStandardOutputIsClosed) {
  ScratchDir dir;
  const ZolEnding ending =
      WaitForZol(SpawnZol({"-i", "OUT"}, dir.Path(), -1, dir.Path()));
  EXPECT_FALSE(ending.TimedOut);
  EXPECT_TRUE(ending.Exited);
  EXPECT_EQ(ending.Status, EISDIR);
  EXPECT_EQ(dir.Read("OUT.PAS"), "");
}

// A reader that goes away after the first block: the run stops with the
// broken pipe's error instead of hanging or being killed.
TEST(Faults, ReaderThatStopsReading) {
  ScratchDir dir;
  dir.Write("IN.PAS", Repeat(kProgram, 200000));
  int pipe_fds[2];
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  const pid_t pid = SpawnZol({"-o", "IN"}, dir.Path(), pipe_fds[1]);
  ::close(pipe_fds[1]);
  char block[4096];
  EXPECT_GT(::read(pipe_fds[0], block, sizeof block), 0);
  ::close(pipe_fds[0]);
  const ZolEnding ending = WaitForZol(pid);
  EXPECT_FALSE(ending.TimedOut);
  EXPECT_TRUE(ending.Exited) << "ended by signal " << ending.Signal;
  EXPECT_EQ(ending.Status, EPIPE);
}

off_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The size of the largest file other than the backup in `dir`.
off_t LargestFile(const ScratchDir& dir) {
  off_t largest = -1;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().extension() == ".BAK") continue;
    largest = std::max(largest, FileSize(entry.path().string()));
  }
  return largest;
}

// A run killed while it writes its result in place leaves the original
// byte for byte under the backup name and nothing under its own. The kill
// comes once the result (still under a name of its own) has its first
// megabyte; a run that ends before (a very fast machine) is tried again with
// twice the input.
TEST(Faults, KilledHalfwayThroughAnInPlaceFormat) {
  ScratchDir dir;
  std::string input =
      Repeat("procedure p; begin if a then x := 'y' else z end;\n", 1'300'000);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(null, 0);
  bool interrupted = false;
  for (int attempt = 0; attempt < 3 && !interrupted; ++attempt) {
    SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes");
    for (const auto& [name, bytes] : dir.Files()) ::unlink(dir.At(name).c_str());
    dir.Write("BIG.PAS", input);
    const pid_t pid = SpawnZol({"BIG"}, dir.Path(), null);
    while (FileSize(dir.At("BIG.BAK")) != static_cast<off_t>(input.size()) ||
           LargestFile(dir) < (1 << 20)) {
      if (::waitpid(pid, nullptr, WNOHANG) != 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    interrupted = ::kill(pid, SIGKILL) == 0;
    const ZolEnding ending = WaitForZol(pid);
    interrupted = interrupted && ending.Signal == SIGKILL;
    const std::optional<std::string> backup = dir.Read("BIG.BAK");
    ASSERT_TRUE(backup.has_value());
    EXPECT_TRUE(*backup == input) << "the backup differs from the original";
    if (interrupted) {
      EXPECT_FALSE(dir.Read("BIG.PAS").has_value());
    }
    input += input;
  }
  ::close(null);
  EXPECT_TRUE(interrupted) << "every run ended before it could be killed";
}

}  // namespace

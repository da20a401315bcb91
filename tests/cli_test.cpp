// End-to-end tests of the zol command: its help screen, its stops, the
// naming of its files, its blocks of input and output and its output
// streams, each checked byte for byte on the built binary.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "io/input_window.h"
#include "support/formatting.h"
#include "support/scratch_dir.h"
#include "support/zol_process.h"
#include "zol/zol.h"

namespace zol_test {
namespace {

using Files = std::map<std::string, std::string>;

// A source and what zol makes of it with default options.
constexpr char kSource[] = "begin\r\nend.\r\n";
constexpr char kResult[] = "BEGIN\r\nEND.\r\n";
constexpr char kOther[] = "program p;\r\n";
constexpr char kOtherResult[] = "PROGRAM p;\r\n";

constexpr char kSMessage[] =
    "zol:  Error.  The -s option has been used without enough parameters.\r\n";
constexpr char kCannotFinish[] =
    "zol:  Cannot finish outputting (out of disk space?)\r\n";

// Lines 3 to 19 of the help screen, each with the extra LF before it where
// there is one.
constexpr char kHelpTail[] =
    "\nZOL normalizes  the indentation  of (Turbo)  Pascal source  code, including\r\n"
    "nested  IF  THEN  ELSE  constructs,  and  normalizes the  capitalization of\r\n"
    "(Turbo) Pascal identifiers to either upper case or  mixed case,  defaulting\r\n"
    "to upper  case.  Each  non-(Turbo) Pascal identifier has its capitalization\r\n"
    "normalized  to  the way  it first  appears in  the input  stream.  ZOL  can\r\n"
    "do identifier substitutions by ignoring comments, sub-strings, and  literal\r\n"
    "strings. An input file, if specified, is renamed to *.BAK before execution.\r\n"
    "\r\n"
    "\nINVOCATION (items in brackets are optional):\r\n"
    "  zol [-bimop] [InputFile[.PAS]] [OutputFile[.PAS]] [-s Original Replacement]\r\n"
    "\nOPTIONS (flexible in case, grouping, and positioning on the command line):\r\n"
    " -b  Shut off the output of Bracket comments:  { ... }\r\n"
    " -p  Shut off the output of Parentheses comments:  (* ... *)\r\n"
    " -i  Use the standard Input  (STDIN)  stream for input  instead of InputFile\r\n"
    " -o  Use the standard Output (STDOUT) stream for output instead of OutputFile\r\n"
    " -m  Normalize all keywords to Mixed case rather than the default upper case\r\n"
    " -s  Substitute all occurrences of an Original identifier with a Replacement\r\n";

std::string Joined(const std::vector<std::string>& args) {
  std::string text = "zol";
  for (const std::string& arg : args) text += " [" + arg + "]";
  return text;
}

ZolResult Zol(const ScratchDir& dir, const std::vector<std::string>& args,
              const std::string& input = "") {
  ZolRun run;
  run.Args = args;
  run.Stdin = input;
  run.WorkDir = dir.Path();
  ZolResult result = RunZol(run);
  EXPECT_TRUE(result.Exited) << "killed by signal " << result.Signal;
  return result;
}

void Populate(const ScratchDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
}

// `size` bytes of lines of 13 digits, which zol writes out unchanged. The
// sizes used here cut the last line inside its digits, never between CR
// and LF.
std::string DigitLines(size_t size) {
  std::string text;
  while (text.size() < size) text += "1234567890123\r\n";
  text.resize(size);
  return text;
}

// A source with nesting, comments and strings, repeated to `copies`.
std::string LargeSource(int copies) {
  const std::string unit =
      "procedure p;\r\n"
      "{ a brace comment }\r\n"
      "var i: integer;\r\n"
      "begin\r\n"
      "for i := 1 to 10 do\r\n"
      "begin\r\n"
      "if i mod 2 = 0 then writeln('even ', i) else writeln('odd'); (* remark *)\r\n"
      "case i of 1: x := 0; 2: begin y := 1; z := 2 end; end;\r\n"
      "end\r\n"
      "end;\r\n";
  std::string text;
  for (int i = 0; i < copies; ++i) text += unit;
  return text;
}

// ---------------------------------------------------------------------------
// The help screen.

TEST(HelpScreen, NoArgumentShowsItWithoutReadingStandardInput) {
  ScratchDir dir;
  const ZolResult result = Zol(dir, {}, kSource);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.StdinUnread, kSource);
  EXPECT_TRUE(dir.Files().empty());

  // Lines 1 and 2 are free text: each one line, after one extra LF for line 1.
  const std::string& screen = result.Stdout;
  ASSERT_EQ(screen.substr(0, 1), "\n");
  const size_t end1 = screen.find("\r\n");
  ASSERT_NE(end1, std::string::npos);
  const size_t end2 = screen.find("\r\n", end1 + 2);
  ASSERT_NE(end2, std::string::npos);
  const std::string line1 = screen.substr(1, end1 - 1);
  const std::string line2 = screen.substr(end1 + 2, end2 - end1 - 2);
  EXPECT_EQ(line1.rfind("zol " ZOL_VERSION ", ", 0), 0u) << line1;
  EXPECT_FALSE(line2.empty());
  for (const std::string& line : {line1, line2}) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  EXPECT_EQ(screen.substr(end2 + 2), kHelpTail);

  // 19 lines in all, every one ended by CR LF, and 4 extra LFs.
  size_t crlf = 0, lf = 0;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != '\n') continue;
    ++lf;
    if (i > 0 && screen[i - 1] == '\r') ++crlf;
  }
  EXPECT_EQ(crlf, 19u);
  EXPECT_EQ(lf, 23u);
  EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n");
}

// Any argument at all skips the help screen.
TEST(HelpScreen, AnyArgumentSkipsIt) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{""}, {"-"}, {"-x"}, {"-help"}, {"-H"}}) {
    SCOPED_TRACE(Joined(args));
    ScratchDir dir;
    const ZolResult result = Zol(dir, args, kSource);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Stdout, kResult);
    EXPECT_EQ(result.StdinUnread, "");
  }
}

// ---------------------------------------------------------------------------
// The stops with their own message: status 1, nothing changed.

struct StopCase {
  const char* Label;
  Files Before;
  std::vector<std::string> Args;
  std::string Message;
};

TEST(Stops, EachWritesItsMessageAndChangesNothing) {
  const StopCase cases[] = {
      {"-s alone", {}, {"-s"}, kSMessage},
      {"-s with one word", {{"FOO.PAS", kSource}}, {"FOO", "-s", "X"}, kSMessage},
      {"-s with one word, before the name",
       {{"FOO.PAS", kSource}},
       {"-s", "FOO"},
       kSMessage},
      {"only the earlier backup present",
       {{"FOO.BAK", kOther}},
       {"FOO"},
       "zol:  cannot rename original file, FOO.PAS, to FOO.BAK.\r\n"},
      {"the backup as input",
       {{"FOO.BAK", kOther}},
       {"FOO.BAK"},
       "zol:  cannot rename original file, FOO.BAK, to FOO.BAK.\r\n"},
      {"the backup as input and output",
       {{"FOO.BAK", kOther}},
       {"FOO.BAK", "FOO.BAK"},
       "zol:  cannot rename original file, FOO.BAK, to FOO.BAK.\r\n"},
      {"missing input in a directory",
       {{"SUB/FOO.BAK", kOther}},
       {"SUB/FOO"},
       "zol:  cannot rename original file, SUB/FOO.PAS, to SUB/FOO.BAK.\r\n"},
      {"missing input to standard output",
       {},
       {"-o", "MISSING"},
       "zol:  cannot open input file, MISSING.PAS\r\n"},
      {"missing input to a named output",
       {{"OUT.PAS", kOther}},
       {"MISSING.TXT", "OUT"},
       "zol:  cannot open input file, MISSING.TXT\r\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Label);
    ScratchDir dir;
    Populate(dir, c.Before);
    const ZolResult result = Zol(dir, c.Args, kSource);
    EXPECT_EQ(result.Stdout, c.Message);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(dir.Files(), c.Before);
  }
}

// A file operation that fails without a check of its own: one line that
// names the operation and the file, the system's text of the error, and its
// number as status.
TEST(Stops, OutputThatCannotBeCreatedIsTheErrorStop) {
  const std::vector<std::string> lines[] = {{"-i", "NODIR/OUT"}, {"FOO", "NODIR/OUT"}};
  for (const std::vector<std::string>& args : lines) {
    SCOPED_TRACE(Joined(args));
    ScratchDir dir;
    dir.Write("FOO.PAS", kSource);
    const ZolResult result = Zol(dir, args, kSource);
    EXPECT_EQ(result.Status, ENOENT);
    EXPECT_EQ(result.Stdout, std::string("zol:  cannot create NODIR/OUT.PAS: ") +
                                 std::strerror(ENOENT) + " (error 2)\r\n");
    EXPECT_EQ(dir.Files(), (Files{{"FOO.PAS", kSource}}));
  }
}

// ---------------------------------------------------------------------------
// File naming: which files are read and written, and the backup.

struct NamingCase {
  const char* Label;
  Files Before;
  std::vector<std::string> Args;
  std::string Stdin;
  std::string Stdout;
  Files After;
};

TEST(Naming, EachCommandLineReadsAndWritesItsFiles) {
  const Files foo{{"FOO.PAS", kSource}};
  const Files in_place{{"FOO.PAS", kResult}, {"FOO.BAK", kSource}};
  const NamingCase cases[] = {
      {"one name", foo, {"FOO"}, "", "", in_place},
      {"one name with its extension", foo, {"FOO.PAS"}, "", "", in_place},
      {"the same name twice", foo, {"FOO", "FOO"}, "", "", in_place},
      {"two names completing alike", foo, {"FOO", "FOO.PAS"}, "", "", in_place},
      {"two spellings of one path", foo, {"./FOO.PAS", "FOO.PAS"}, "", "", in_place},
      {"two spellings of one path, reversed",
       foo,
       {"FOO.PAS", "./FOO"},
       "",
       "",
       in_place},
      {"an earlier backup replaced",
       {{"FOO.PAS", kSource}, {"FOO.BAK", "an earlier and longer backup"}},
       {"FOO"},
       "",
       "",
       in_place},
      {"another extension",
       {{"FOO.TXT", kSource}},
       {"FOO.TXT"},
       "",
       "",
       {{"FOO.TXT", kResult}, {"FOO.BAK", kSource}}},
      {"a lower-case name",
       {{"foo.PAS", kSource}},
       {"foo"},
       "",
       "",
       {{"foo.PAS", kResult}, {"foo.BAK", kSource}}},
      {"a name in a directory",
       {{"SUB/FOO.PAS", kSource}},
       {"SUB/FOO"},
       "",
       "",
       {{"SUB/FOO.PAS", kResult}, {"SUB/FOO.BAK", kSource}}},
      {"an empty input in place",
       {{"FOO.PAS", ""}},
       {"FOO"},
       "",
       "",
       {{"FOO.PAS", ""}, {"FOO.BAK", ""}}},
      {"an input of blanks in place",
       {{"FOO.PAS", " \t\r\n\r\n"}},
       {"FOO"},
       "",
       "",
       {{"FOO.PAS", ""}, {"FOO.BAK", " \t\r\n\r\n"}}},
      {"input and output",
       foo,
       {"FOO", "BAR"},
       "",
       "",
       {{"FOO.PAS", kSource}, {"BAR.PAS", kResult}}},
      {"an existing output emptied first",
       {{"FOO.PAS", kSource}, {"BAR.PAS", "a longer earlier output"}},
       {"FOO", "BAR"},
       "",
       "",
       {{"FOO.PAS", kSource}, {"BAR.PAS", kResult}}},
      {"a third name ignored",
       foo,
       {"FOO", "BAR", "BAZ"},
       "",
       "",
       {{"FOO.PAS", kSource}, {"BAR.PAS", kResult}}},
      {"-o with a name", foo, {"-o", "FOO"}, "", kResult, foo},
      {"-o after the names", foo, {"FOO", "BAR", "-O"}, "", kResult, foo},
      {"-i with a name", {}, {"-i", "FOO"}, kSource, "", {{"FOO.PAS", kResult}}},
      {"-i replacing a file without backup",
       {{"FOO.PAS", kOther}},
       {"-i", "FOO"},
       kSource,
       "",
       {{"FOO.PAS", kResult}}},
      {"-i -o ignoring both names",
       {{"FOO.PAS", kOther}, {"BAR.PAS", kOther}},
       {"-i", "-o", "FOO", "BAR"},
       kSource,
       kResult,
       {{"FOO.PAS", kOther}, {"BAR.PAS", kOther}}},
      {"no name", foo, {"-b"}, kSource, kResult, foo},
      {"a lone -", foo, {"-"}, kSource, kResult, foo},
      {"an empty argument", foo, {"", ""}, kSource, kResult, foo},
      {"-s words are not names",
       {{"FOO.PAS", "old;\r\n"}},
       {"-s", "Old", "Fresh", "FOO"},
       "",
       "",
       {{"FOO.PAS", "Fresh;\r\n"}, {"FOO.BAK", "old;\r\n"}}},
      {"-s words between the names",
       {{"FOO.PAS", "old;\r\n"}},
       {"FOO", "-s", "old", "fresh", "BAR"},
       "",
       "",
       {{"FOO.PAS", "old;\r\n"}, {"BAR.PAS", "fresh;\r\n"}}},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(std::string(c.Label) + ": " + Joined(c.Args));
    ScratchDir dir;
    Populate(dir, c.Before);
    const ZolResult result = Zol(dir, c.Args, c.Stdin);
    EXPECT_EQ(result.Stdout, c.Stdout);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(dir.Files(), c.After);
  }
}

// The options of a filter from standard input to standard output take
// their effect: the result is that of an in-memory run with the same
// settings, and differs from the default one.
TEST(Naming, OptionGroupsOfAFilter) {
  const std::string input = "{c}(*d*)begin\r\nx\r\nend.\r\n";
  zol::Options bim;
  bim.EmitBraceComments = false;
  bim.UpperCaseKeywords = false;
  zol::Options help;
  help.EmitParenComments = false;
  zol::Options substitute;
  substitute.SubstituteFrom = "-b";
  substitute.SubstituteToAsWritten = "X";
  struct Case {
    std::vector<std::string> Args;
    zol::Options Settings;
  };
  const Case cases[] = {
      {{"-BIM"}, bim},
      {{"-mb"}, bim},
      {{"-b", "-m"}, bim},
      {{"-help"}, help},
      {{"-s", "-b", "X"}, substitute},
      {{"-s", "x", "Fresh"},
       [] {
         zol::Options o;
         o.SubstituteFrom = "x";
         o.SubstituteToAsWritten = "Fresh";
         return o;
       }()},
  };
  const std::string plain = Formatted(input);
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.Args));
    ScratchDir dir;
    const ZolResult result = Zol(dir, c.Args, input);
    const std::string expected = Formatted(input, c.Settings);
    EXPECT_EQ(result.Stdout, expected);
    EXPECT_EQ(result.Status, 0);
    EXPECT_TRUE(dir.Files().empty());
    if (c.Args[0] != "-s" || c.Args[1] != "-b") {
      EXPECT_NE(expected, plain);
    }
  }
  // -s -b X sets no option: both comments stay.
  EXPECT_EQ(Formatted(input, substitute), plain);
}

// A large original is kept byte for byte under the backup name.
TEST(Naming, BackupHoldsTheOriginalByteForByte) {
  std::string original = LargeSource(400);
  for (int c = 0; c < 256; ++c) original += static_cast<char>(c);
  original += "\r\n";
  ScratchDir dir;
  dir.Write("FOO.PAS", original);
  const ZolResult result = Zol(dir, {"FOO"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  EXPECT_TRUE(dir.Read("FOO.BAK") == original);
  EXPECT_TRUE(dir.Read("FOO.PAS") == Formatted(original));
}

// The result takes the permission bits of its input, so that a private
// file formatted in place, or read into a new file, stays private.
TEST(Naming, ResultKeepsThePermissionsOfTheInput) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
    ScratchDir dir;
    dir.Write("FOO.PAS", kSource);
    ASSERT_EQ(::chmod(dir.At("FOO.PAS").c_str(), mode), 0);
    EXPECT_EQ(Zol(dir, {"FOO"}).Status, 0);
    EXPECT_EQ(Zol(dir, {"FOO.BAK", "NEW"}).Status, 0);
    for (const char* name : {"FOO.PAS", "NEW.PAS"}) {
      struct stat st;
      ASSERT_EQ(::stat(dir.At(name).c_str(), &st), 0) << name;
      // Never more than the input allows; the process's umask may take away.
      EXPECT_EQ(st.st_mode & 0777 & ~mode, 0u)
          << name << " from mode " << std::oct << mode;
      EXPECT_EQ(st.st_mode & 0700, mode & 0700) << name;
    }
  }
}

// Two names of one file count as equal names: the original is kept as the
// backup and the result goes under the output's name.
TEST(Naming, HardLinkAsOutputCountsAsTheSameFile) {
  ScratchDir dir;
  dir.Write("FOO.PAS", kSource);
  ASSERT_EQ(::link(dir.At("FOO.PAS").c_str(), dir.At("LINK.PAS").c_str()), 0);
  const ZolResult result = Zol(dir, {"FOO", "LINK"});
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(dir.Files(), (Files{{"FOO.BAK", kSource}, {"LINK.PAS", kResult}}));
}

TEST(Naming, SymbolicLinkAsOutputCountsAsTheSameFile) {
  ScratchDir dir;
  dir.Write("FOO.PAS", kSource);
  ASSERT_EQ(::symlink("FOO.PAS", dir.At("LINK.PAS").c_str()), 0);
  const ZolResult result = Zol(dir, {"FOO", "LINK"});
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(
      dir.Files(),
      (Files{{"FOO.BAK", kSource}, {"FOO.PAS", kResult}, {"LINK.PAS", "-> FOO.PAS"}}));
  EXPECT_EQ(dir.Read("LINK.PAS"), kResult);
}

// Whatever names the input under two spellings, it is read before anything
// can empty it.
TEST(Naming, InputReachedThroughASymbolicLinkIsNeverEmptied) {
  ScratchDir dir;
  dir.Write("FOO.PAS", kSource);
  ASSERT_EQ(::symlink("FOO.PAS", dir.At("LINK.PAS").c_str()), 0);
  const ZolResult result = Zol(dir, {"LINK", "FOO"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(dir.Read("LINK.BAK"), kSource);
  const Files files = dir.Files();
  int results = 0;
  for (const auto& [name, bytes] : files) results += bytes == kResult;
  EXPECT_EQ(results, 1) << "the result is written once";
}

// ---------------------------------------------------------------------------
// Block seams: the input is read and the output written in blocks of
// kBlockSize bytes, and nothing changes where one block meets the next.

struct SeamCase {
  const char* Label;
  std::string Input;
  std::string Output;
};

std::vector<SeamCase> SeamCases() {
  const size_t b = zol::kBlockSize;
  const std::string comment = "{" + std::string(b - 2, 'c') + "}";
  return {
      {"one full block", DigitLines(b), DigitLines(b)},
      {"a block and a byte", DigitLines(b + 1), DigitLines(b + 1)},
      {"a block and a byte, CR and LF in two blocks", "1" + DigitLines(b),
       "1" + DigitLines(b)},
      {"a word across the seam", std::string(b + 1, 'a'), std::string(b + 1, 'a')},
      {"a comment ending at the seam", comment + "x", comment + "\r\nx"},
      {"two full blocks", DigitLines(2 * b), DigitLines(2 * b)},
  };
}

TEST(BlockSeams, InPlaceAndThroughTheStandardStreams) {
  for (const SeamCase& c : SeamCases()) {
    SCOPED_TRACE(c.Label);
    ASSERT_EQ(Formatted(c.Input), c.Output);
    {
      ScratchDir dir;
      dir.Write("FOO.PAS", c.Input);
      const ZolResult result = Zol(dir, {"FOO"});
      EXPECT_EQ(result.Status, 0);
      EXPECT_EQ(result.Stdout, "");
      EXPECT_TRUE(dir.Read("FOO.PAS") == c.Output);
      EXPECT_TRUE(dir.Read("FOO.BAK") == c.Input);
    }
    {
      ScratchDir dir;
      const ZolResult result = Zol(dir, {"-i", "-o"}, c.Input);
      EXPECT_EQ(result.Status, 0);
      EXPECT_TRUE(result.Stdout == c.Output) << result.Stdout.size() << " bytes";
    }
  }
}

// ---------------------------------------------------------------------------
// A named output that cannot take every byte.

TEST(FullOutput, SymbolicLinkToAFullDevice) {
  struct stat st;
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::string> lines[] = {{"FOO", "FULL"}, {"-i", "FULL"}};
  for (const std::vector<std::string>& args : lines) {
    SCOPED_TRACE(Joined(args));
    ScratchDir dir;
    dir.Write("FOO.PAS", kSource);
    ASSERT_EQ(::symlink("/dev/full", dir.At("FULL.PAS").c_str()), 0);
    const ZolResult result = Zol(dir, args, kSource);
    EXPECT_EQ(result.Stdout, kCannotFinish);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(dir.Files(), (Files{{"FOO.PAS", kSource}, {"FULL.PAS", "-> /dev/full"}}));
  }
}

// Under a file-size limit the output keeps exactly the bytes up to the
// limit, whether the limit falls inside the final write, inside a full
// block, or right after one.
TEST(FullOutput, FileSizeLimitKeepsEveryAcceptedByte) {
  struct Case {
    uint64_t Limit;
    size_t Size;
  };
  const uint64_t b = zol::kBlockSize;
  const Case cases[] = {{1000, 5000}, {100000, 150000}, {b, b + 4470}, {b, b + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Limit) + " of " + std::to_string(c.Size));
    const std::string input = DigitLines(c.Size);
    ScratchDir dir;
    ZolRun run;
    run.Args = {"-i", "OUT"};
    run.Stdin = input;
    run.WorkDir = dir.Path();
    run.FileSizeLimit = c.Limit;
    const ZolResult result = RunZol(run);
    EXPECT_TRUE(result.Exited) << "killed by signal " << result.Signal;
    EXPECT_EQ(result.Stdout, kCannotFinish);
    EXPECT_EQ(result.Status, 1);
    EXPECT_TRUE(dir.Read("OUT.PAS") == input.substr(0, c.Limit));
  }
}

// In place, the incomplete result is removed and the original renamed back
// to its own name (the earlier backup is gone), so a rerun formats it.
TEST(FullOutput, FileSizeLimitInPlacePutsTheOriginalBack) {
  const std::string input = DigitLines(150000);
  ScratchDir dir;
  dir.Write("FOO.PAS", input);
  dir.Write("FOO.BAK", "an earlier backup");
  ZolRun run;
  run.Args = {"FOO"};
  run.WorkDir = dir.Path();
  run.FileSizeLimit = 100000;
  const ZolResult result = RunZol(run);
  EXPECT_EQ(result.Stdout, kCannotFinish);
  EXPECT_EQ(result.Status, 1);
  EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", input}}));
  const ZolResult rerun = Zol(dir, {"FOO"});
  EXPECT_EQ(rerun.Status, 0);
  EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", input}, {"FOO.BAK", input}}));
}

// An output that fits the limit exactly is complete.
TEST(FullOutput, OutputThatFitsTheLimitIsComplete) {
  const std::string input = DigitLines(zol::kBlockSize);
  ScratchDir dir;
  ZolRun run;
  run.Args = {"-i", "OUT"};
  run.Stdin = input;
  run.WorkDir = dir.Path();
  run.FileSizeLimit = zol::kBlockSize;
  const ZolResult result = RunZol(run);
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(result.Status, 0);
  EXPECT_TRUE(dir.Read("OUT.PAS") == input);
}

// ---------------------------------------------------------------------------
// Standard output through a pipe that is read slowly loses nothing.

TEST(StandardOutput, SlowReaderGetsEveryByte) {
  const std::string input = LargeSource(3200);
  const std::string expected = Formatted(input);
  ASSERT_GT(expected.size(), 4u * zol::kBlockSize);
  ScratchDir dir;
  dir.Write("BIG.PAS", input);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-o", "BIG"}, {"-i", "-o"}}) {
    SCOPED_TRACE(Joined(args));
    ZolRun run;
    run.Args = args;
    run.Stdin = args[0] == "-i" ? input : "";
    run.WorkDir = dir.Path();
    run.ReadSize = 4000;
    run.ReadPause = std::chrono::milliseconds(1);
    const ZolResult result = RunZol(run);
    EXPECT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Stdout.size(), expected.size());
    EXPECT_TRUE(result.Stdout == expected);
  }
  EXPECT_EQ(dir.Files(), (Files{{"BIG.PAS", input}}));
}

}  // namespace
}  // namespace zol_test

// End-to-end tests of the zolfmt command on trees of files: each mode with
// its output and exit status, the walk, the settings files, the reports of
// trouble, the threads, the line ends, and the equality with `zol -io`.
//
// What a file formats to is computed in this process with the same engine
// (zol::Format), so the tables hold whatever the engine's rules are.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/settings.h"
#include "support/formatting.h"
#include "support/line_end_oracle.h"
#include "support/scratch_dir.h"
#include "support/zol_process.h"
#include "support/zolfmt_process.h"
#include "zol/zol.h"

namespace zol_test {
namespace {

using Files = std::map<std::string, std::string>;

constexpr char kFirst[] = "program p;\r\nbegin\r\nx:=1;\r\nwriteln(x)\r\nend.\r\n";
constexpr char kSecond[] =
    "unit u;\r\ninterface\r\nprocedure q(a:integer);\r\nimplementation\r\n"
    "procedure q(a:integer);begin if a>0 then q(a-1) end;\r\nend.\r\n";
constexpr char kComments[] =
    "begin { brace } x:=cnt; (* paren *) cnt:=cnt+1;\r\nwriteln('cnt') end.\r\n";

zol::Options Defaults() {
  return zol::frontend::DefaultFormatOptions();
}

zol::Options MixedCase() {
  zol::Options options = Defaults();
  options.UpperCaseKeywords = false;
  return options;
}

ZolfmtResult Zolfmt(const ScratchDir& dir, std::vector<std::string> args,
                    std::string stdin_bytes = "") {
  return RunZolfmt({std::move(args), std::move(stdin_bytes), dir.Path(), ""});
}

ZolfmtResult ZolfmtIn(const std::string& folder, std::string stdin_bytes) {
  return RunZolfmt({{}, std::move(stdin_bytes), folder, ""});
}

// Runs a shell command in `dir`; its exit status.
int Shell(const ScratchDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.Path() + "' && " + command;
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ino_t Inode(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_ino;
}

TEST(ZolfmtStdin, NoPathOrDashFormatsStandardInput) {
  ScratchDir dir;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"-"}, {"--no-config"}}) {
    const ZolfmtResult result = Zolfmt(dir, args, kFirst);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Stdout, Formatted(kFirst, Defaults()));
    EXPECT_EQ(result.Stderr, "");
  }
  // Standard input with -l and -d goes by its assumed name.
  const ZolfmtResult listed = Zolfmt(dir, {"-l", "--assume-filename", "in.pas"}, kFirst);
  EXPECT_EQ(listed.Status, 1);
  EXPECT_EQ(listed.Stdout, "in.pas\n");
  const ZolfmtResult same = Zolfmt(dir, {"-l", "-"}, Formatted(kFirst, Defaults()));
  EXPECT_EQ(same.Status, 0);
  EXPECT_EQ(same.Stdout, "");
}

// With --dialect=tp --line-ends=crlf, zolfmt writes what zol -io writes,
// from standard input and from a named file, with every formatting option.
TEST(ZolfmtTurboPascal, TheSameBytesAsZolIo) {
  ScratchDir dir;
  std::ifstream sample_file(ZOL_SOURCE_DIR "/samples/hello.pas", std::ios::binary);
  const std::string sample{std::istreambuf_iterator<char>(sample_file),
                           std::istreambuf_iterator<char>()};
  ASSERT_FALSE(sample.empty());
  const std::vector<std::string> inputs = {sample,
                                           kFirst,
                                           kSecond,
                                           kComments,
                                           "begin\nx:=1;\ny:=2\nend.\n",
                                           "",
                                           "procedure   p ;begin;;end;"};
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"-m"}, {"-b"}, {"-p"}, {"-b", "-p", "-m"}, {"-s", "cnt", "Count"}};
  for (const std::string& input : inputs) {
    for (const std::vector<std::string>& options : option_sets) {
      std::vector<std::string> zol_args = {"-io"};
      zol_args.insert(zol_args.end(), options.begin(), options.end());
      ZolRun zol_run;
      zol_run.Args = zol_args;
      zol_run.Stdin = input;
      const ZolResult zol = RunZol(zol_run);
      ASSERT_TRUE(zol.Exited);
      ASSERT_EQ(zol.Status, 0);
      std::vector<std::string> args = {"--dialect=tp", "--line-ends=crlf"};
      args.insert(args.end(), options.begin(), options.end());
      ZolfmtResult zolfmt = Zolfmt(dir, args, input);
      EXPECT_EQ(zolfmt.Status, 0);
      EXPECT_EQ(zolfmt.Stdout, zol.Stdout) << input << " " << options.size();
      dir.Write("in.pas", input);
      args.push_back("in.pas");
      zolfmt = Zolfmt(dir, args);
      EXPECT_EQ(zolfmt.Stdout, zol.Stdout) << input << " " << options.size();
    }
  }
}

// The tree of the mode tests: a settings file in a parent folder, nested
// folders, a formatted file, files the walk skips, and links.
void MakeTree(const ScratchDir& dir) {
  dir.Write("proj/.zolfmt.toml", "mixed-case = true\n");
  dir.Write("proj/src/a.pas", kFirst);
  dir.Write("proj/src/b.pas", Formatted(kSecond, MixedCase()));
  dir.Write("proj/src/sub/c.PP", kSecond);
  dir.Write("proj/src/sub/notes.txt", kFirst);
  dir.Write("proj/src/.hidden/d.pas", kFirst);
  dir.Write("shared/e.pas", kComments);
  ASSERT_EQ(::symlink("../../shared/e.pas", dir.At("proj/src/link.pas").c_str()), 0);
  ASSERT_EQ(::symlink("../../shared", dir.At("proj/src/linkdir").c_str()), 0);
}

TEST(ZolfmtModes, DefaultPrintsEveryFileInWalkOrder) {
  ScratchDir dir;
  MakeTree(dir);
  const Files before = dir.Files();
  const ZolfmtResult result = Zolfmt(dir, {"proj/src"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(result.Stdout,
            Formatted(kFirst, MixedCase()) + Formatted(kSecond, MixedCase()) +
                Formatted(kComments, MixedCase()) + Formatted(kSecond, MixedCase()));
  EXPECT_EQ(dir.Files(), before);
}

TEST(ZolfmtModes, ListNamesTheFilesThatDiffer) {
  ScratchDir dir;
  MakeTree(dir);
  const Files before = dir.Files();
  ZolfmtResult result = Zolfmt(dir, {"-l", "proj/src"});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Stdout, "proj/src/a.pas\nproj/src/link.pas\nproj/src/sub/c.PP\n");
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(dir.Files(), before);
  // A formatted file named alone: nothing differs.
  result = Zolfmt(dir, {"--list", "proj/src/b.pas"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
}

// (Neither patch nor git apply rewrites a file through a symbolic link.)
TEST(ZolfmtModes, DiffIsTakenByPatchAndGitApply) {
  for (const char* apply : {"patch -s -p0 < out.diff", "git apply -p0 out.diff"}) {
    ScratchDir dir;
    MakeTree(dir);
    // ./ as a shell completes it: git apply takes no "." in a path.
    const ZolfmtResult result = Zolfmt(dir, {"-d", "proj/src/a.pas", "./proj/src/sub"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.Stdout.rfind("--- proj/src/a.pas\n+++ proj/src/a.pas\n@@ -1,5 ", 0),
              0u)
        << result.Stdout;
    dir.Write("out.diff", result.Stdout);
    ASSERT_EQ(Shell(dir, apply), 0) << apply;
    EXPECT_EQ(dir.Read("proj/src/a.pas"), Formatted(kFirst, MixedCase()));
    EXPECT_EQ(dir.Read("proj/src/sub/c.PP"), Formatted(kSecond, MixedCase()));
    EXPECT_EQ(Zolfmt(dir, {"-l", "proj/src/a.pas", "proj/src/sub"}).Status, 0) << apply;
  }
}

// Names with a line end, a tab, a backslash, a double quote or bytes above
// 127 come through -d into patch and git apply; in a message a line end
// is shown C-style, so the message stays one line.
TEST(ZolfmtModes, DiffOfAwkwardNamesIsTakenAndMessagesStayOneLine) {
  const std::vector<std::string> names = {"t/a\nb.pas", "t/tab\tx.pas", "t/c\\d.pas",
                                          "t/\"q\".pas", "t/caf\xc3\xa9.pas"};
  for (const char* apply : {"patch -s -p0 < out.diff", "git apply -p0 out.diff"}) {
    ScratchDir dir;
    for (const std::string& name : names) dir.Write(name, kFirst);
    const ZolfmtResult result = Zolfmt(dir, {"-d", "t"});
    EXPECT_EQ(result.Status, 1);
    dir.Write("out.diff", result.Stdout);
    ASSERT_EQ(Shell(dir, apply), 0) << apply << "\n" << result.Stdout;
    for (const std::string& name : names) {
      EXPECT_EQ(dir.Read(name), Formatted(kFirst, Defaults())) << apply << " " << name;
    }
  }
  ScratchDir dir;
  const ZolfmtResult missing = Zolfmt(dir, {"-l", "no\nsuch.pas", "no\nsuch/"});
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Stderr,
            "zolfmt: no\\nsuch.pas: No such file or directory\n"
            "zolfmt: no\\nsuch/: No such file or directory\n");
}

// A file reached twice (named twice, by another path, through a link in
// the tree) is listed, diffed and rewritten once, so that the diff applies
// and two rewrites do not find the file changed under them; printing keeps
// every name, as cat would. A hard link is a file of its own.
TEST(ZolfmtModes, AFileReachedTwiceIsDoneOnce) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  ASSERT_EQ(::symlink("a.pas", dir.At("t/s.pas").c_str()), 0);
  ASSERT_EQ(::link(dir.At("t/a.pas").c_str(), dir.At("t/h.pas").c_str()), 0);
  const std::vector<std::string> args = {"t/a.pas", "./t/a.pas", "t", "t/a.pas"};
  std::vector<std::string> listing = {"-l"};
  listing.insert(listing.end(), args.begin(), args.end());
  EXPECT_EQ(Zolfmt(dir, listing).Stdout, "t/a.pas\nt/h.pas\n");
  EXPECT_EQ(Zolfmt(dir, {"t/a.pas", "t/a.pas"}).Stdout,
            Formatted(kFirst, Defaults()) + Formatted(kFirst, Defaults()));
  std::vector<std::string> diff = {"-d"};
  diff.insert(diff.end(), args.begin(), args.end());
  dir.Write("out.diff", Zolfmt(dir, diff).Stdout);
  ASSERT_EQ(Shell(dir, "patch -s -p0 < out.diff"), 0);
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Defaults()));
  EXPECT_EQ(dir.Read("t/h.pas"), Formatted(kFirst, Defaults()));

  for (const char* jobs : {"1", "8"}) {
    dir.Write("t/a.pas", kFirst);
    dir.Write("t/h.pas", kFirst);
    std::vector<std::string> write = {"-w", "-j", jobs};
    write.insert(write.end(), args.begin(), args.end());
    const ZolfmtResult result = Zolfmt(dir, write);
    EXPECT_EQ(result.Status, 0) << jobs;
    EXPECT_EQ(result.Stderr, "") << jobs;
    EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Defaults())) << jobs;
    EXPECT_EQ(dir.Read("t/h.pas"), Formatted(kFirst, Defaults())) << jobs;
  }
}

TEST(ZolfmtModes, WriteRewritesOnlyWhatDiffersAndKeepsLinks) {
  ScratchDir dir;
  MakeTree(dir);
  ASSERT_EQ(::chmod(dir.At("proj/src/a.pas").c_str(), 0604), 0);
  const ino_t formatted_inode = Inode(dir.At("proj/src/b.pas"));
  const ZolfmtResult result = Zolfmt(dir, {"-w", "proj/src"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(result.Stderr, "");
  Files expected = {
      {"proj/.zolfmt.toml", "mixed-case = true\n"},
      {"proj/src/a.pas", Formatted(kFirst, MixedCase())},
      {"proj/src/b.pas", Formatted(kSecond, MixedCase())},
      {"proj/src/sub/c.PP", Formatted(kSecond, MixedCase())},
      {"proj/src/sub/notes.txt", kFirst},
      {"proj/src/.hidden/d.pas", kFirst},
      {"proj/src/link.pas", "-> ../../shared/e.pas"},
      {"proj/src/linkdir", "-> ../../shared"},
      {"shared/e.pas", Formatted(kComments, MixedCase())},
  };
  EXPECT_EQ(dir.Files(), expected);  // no backups, no scratch files left
  EXPECT_EQ(Inode(dir.At("proj/src/b.pas")), formatted_inode);
  struct stat status {};
  ASSERT_EQ(::stat(dir.At("proj/src/a.pas").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  // Written once, formatted for good.
  const ZolfmtResult again = Zolfmt(dir, {"-l", "-w", "proj"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Stdout, "");
}

TEST(ZolfmtModes, WriteWithListNamesWhatItRewrote) {
  ScratchDir dir;
  MakeTree(dir);
  const ZolfmtResult result = Zolfmt(dir, {"-w", "-l", "proj/src/sub", "proj/src/b.pas"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "proj/src/sub/c.PP\n");
  EXPECT_EQ(dir.Read("proj/src/sub/c.PP"), Formatted(kSecond, MixedCase()));
}

TEST(ZolfmtSettings, TheNearestFileAppliesAndTheCommandLineWins) {
  ScratchDir dir;
  dir.Write("p/.zolfmt.toml", "mixed-case = false\nsubstitute = [\"cnt\", \"Other\"]\n");
  dir.Write("p/q/.zolfmt.toml", "drop-brace-comments = true\n");
  dir.Write("p/a.pas", kComments);
  dir.Write("p/q/r/b.pas", kComments);
  zol::Options parent = Defaults();
  parent.SubstituteFrom = "cnt";
  parent.SubstituteToAsWritten = "Other";
  zol::Options nearer = Defaults();
  nearer.EmitBraceComments = false;
  EXPECT_EQ(Zolfmt(dir, {"p"}).Stdout,
            Formatted(kComments, parent) + Formatted(kComments, nearer));

  zol::Options wins = MixedCase();
  wins.SubstituteFrom = "cnt";
  wins.SubstituteToAsWritten = "Count";
  EXPECT_EQ(Zolfmt(dir, {"-m", "-s", "cnt", "Count", "p/a.pas"}).Stdout,
            Formatted(kComments, wins));
  EXPECT_EQ(Zolfmt(dir, {"--no-config", "p"}).Stdout,
            Formatted(kComments, Defaults()) + Formatted(kComments, Defaults()));
  // Standard input takes the settings of its assumed name's folder.
  EXPECT_EQ(Zolfmt(dir, {"--assume-filename", "p/q/x.pas"}, kComments).Stdout,
            Formatted(kComments, nearer));
  EXPECT_EQ(ZolfmtIn(dir.At("p/q/r"), kComments).Stdout, Formatted(kComments, nearer));
}

TEST(ZolfmtSettings, ABadFileIsReportedOnceAndTheOtherTreesGoOn) {
  ScratchDir dir;
  dir.Write("bad/.zolfmt.toml", "# settings\nmixed-case = 1\n");
  dir.Write("bad/a.pas", kFirst);
  dir.Write("bad/b.pas", kFirst);
  dir.Write("good/a.pas", kFirst);
  const ZolfmtResult result = Zolfmt(dir, {"-l", "bad", "good"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stdout, "good/a.pas\n");
  EXPECT_EQ(result.Stderr, "zolfmt: " + dir.At("bad/.zolfmt.toml") +
                               ":2: mixed-case must be true or false\n");
  dir.Write("bad/.zolfmt.toml", "tabs = 2\n");
  EXPECT_EQ(Zolfmt(dir, {"bad"}).Stderr,
            "zolfmt: " + dir.At("bad/.zolfmt.toml") + ":1: unknown key \"tabs\"\n");
  EXPECT_EQ(Zolfmt(dir, {"--no-config", "-l", "bad"}).Status, 1);
}

// Trouble with one file is reported by name; the others are still done, and
// status 2 wins over 1.
TEST(ZolfmtTrouble, EachFileReportedTheOthersDone) {
  ScratchDir dir;
  dir.Write("a.pas", kFirst);
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-l", "missing.pas", "a.pas"},
       2,
       "a.pas\n",
       "zolfmt: missing.pas: No such file or directory\n"},
      {{"a.pas", "gone/"},
       2,
       Formatted(kFirst, Defaults()),
       "zolfmt: gone/: No such file or directory\n"},
      {{"--frobnicate", "a.pas"}, 2, "", ""},
      {{"-j", "0", "a.pas"}, 2, "", ""},
      {{"-w", "-"}, 2, "", ""},
  };
  for (const auto& c : cases) {
    const ZolfmtResult result = Zolfmt(dir, c.args);
    EXPECT_EQ(result.Status, c.status) << c.args[0];
    EXPECT_EQ(result.Stdout, c.out) << c.args[0];
    if (!c.err.empty()) {
      EXPECT_EQ(result.Stderr, c.err);
    } else {
      EXPECT_EQ(result.Stderr.rfind("zolfmt: ", 0), 0u) << result.Stderr;
    }
  }
  EXPECT_EQ(dir.Read("a.pas"), kFirst);
}

// Output that cannot be written ends the run with status 2 and a message;
// with -w the files are still all written.
TEST(ZolfmtTrouble, StandardOutputThatCannotBeWritten) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  dir.Write("t/b.pas", kSecond);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"t"}, {"-l", "t"}, {"-d", "-j1", "t"}}) {
    ZolfmtRun run;
    run.Args = args;
    run.WorkDir = dir.Path();
    run.StdoutPath = "/dev/full";
    const ZolfmtResult result = RunZolfmt(run);
    EXPECT_EQ(result.Status, 2) << args[0];
    EXPECT_EQ(result.Stderr, "zolfmt: standard output: No space left on device\n");
  }
  EXPECT_EQ(dir.Read("t/a.pas"), kFirst);
  // With -w the names are lost, the files still written (as when the
  // reader of `zolfmt -w -l | head -1` goes away).
  ZolfmtRun run;
  run.Args = {"-w", "-l", "-j1", "t"};
  run.WorkDir = dir.Path();
  run.StdoutPath = "/dev/full";
  const ZolfmtResult written = RunZolfmt(run);
  EXPECT_EQ(written.Status, 2);
  EXPECT_EQ(written.Stderr, "zolfmt: standard output: No space left on device\n");
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Defaults()));
  EXPECT_EQ(dir.Read("t/b.pas"), Formatted(kSecond, Defaults()));
}

// A file that cannot be rewritten (here: past a file-size limit) is named,
// keeps its old bytes, leaves no new file behind, and the others are done.
TEST(ZolfmtTrouble, AFileThatCannotBeWritten) {
  ScratchDir dir;
  std::string big;
  while (big.size() < 64 * 1024) big += kSecond;
  dir.Write("t/a.pas", kFirst);
  dir.Write("t/big.pas", big);
  dir.Write("t/c.pas", kSecond);
  // bash's ulimit -f counts 1024-byte blocks.
  const std::string command = "ulimit -f 16 && '" + std::string(ZolfmtBinary()) +
                              "' -w t 2>err.txt; echo \\$? > status.txt";
  ASSERT_EQ(Shell(dir, "bash -c \"" + command + "\""), 0);
  EXPECT_EQ(dir.Read("status.txt"), "2\n");
  EXPECT_EQ(dir.Read("err.txt"),
            "zolfmt: t/big.pas: cannot write the new file: File too large\n");
  EXPECT_EQ(dir.Read("t/big.pas"), big);
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Defaults()));
  EXPECT_EQ(dir.Read("t/c.pas"), Formatted(kSecond, Defaults()));
  Files files = dir.Files();
  files.erase("err.txt");
  files.erase("status.txt");
  EXPECT_EQ(files.size(), 3u);
}

TEST(ZolfmtTrouble, AnUnreadableFile) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  dir.Write("t/closed.pas", kFirst);
  ASSERT_EQ(::chmod(dir.At("t/closed.pas").c_str(), 0), 0);
  if (::access(dir.At("t/closed.pas").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this user reads files without permission";
  }
  const ZolfmtResult result = Zolfmt(dir, {"-l", "t"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stdout, "t/a.pas\n");
  EXPECT_EQ(result.Stderr, "zolfmt: t/closed.pas: Permission denied\n");
}

// A file its user may not write is not replaced by -w (root, who writes any
// file, is tried as another user); the others are written, and -l still
// names it.
TEST(ZolfmtTrouble, AReadOnlyFileIsNotRewritten) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  dir.Write("t/ro.pas", kFirst);
  ASSERT_EQ(::chmod(dir.At("t/ro.pas").c_str(), 0444), 0);
  std::string as_user = "'" + std::string(ZolfmtBinary()) + "'";
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.At("t").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.At("t/a.pas").c_str(), 0666), 0);
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups " + as_user;
  }
  ASSERT_EQ(Shell(dir, as_user + " -w -l t > out.txt 2> err.txt; echo $? > status.txt"),
            0);
  EXPECT_EQ(dir.Read("status.txt"), "2\n");
  EXPECT_EQ(dir.Read("out.txt"), "t/a.pas\nt/ro.pas\n");
  EXPECT_EQ(dir.Read("err.txt"),
            "zolfmt: t/ro.pas: cannot rewrite it: Permission denied\n");
  EXPECT_EQ(dir.Read("t/ro.pas"), kFirst);
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Defaults()));
}

// Runs of -w at once on one file (an editor's save hook beside make format)
// each find the file changed under them by the other; what it then holds is
// their own result, so each ends well. Repeated, as the runs race.
TEST(ZolfmtTrouble, RunsAtOnceOnOneFileAllEndWell) {
  ScratchDir dir;
  std::string big;
  while (big.size() < (8 << 20)) big += kSecond;
  const std::string result = Formatted(big, Defaults());
  const std::string run = "'" + std::string(ZolfmtBinary()) + "' -w big.pas";
  for (int round = 0; round < 4; ++round) {
    dir.Write("big.pas", big);
    ASSERT_EQ(Shell(dir, "(" + run + " & " + run + " & " + run + " & wait) 2> err.txt"),
              0);
    EXPECT_EQ(dir.Read("err.txt"), "") << round;
    EXPECT_TRUE(dir.Read("big.pas") == result) << round;
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"big.pas", "err.txt"}));
  }
}

// A named pipe found in a folder is reported, never waited on; one named
// on the command line is read (as from process substitution), but never
// replaced by -w. A device named without -w is read like a file.
TEST(ZolfmtTrouble, NamedPipesAndDevices) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  ASSERT_EQ(::mkfifo(dir.At("t/pipe.pas").c_str(), 0644), 0);
  ZolfmtResult result = Zolfmt(dir, {"-l", "t"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stdout, "t/a.pas\n");
  EXPECT_EQ(result.Stderr, "zolfmt: t/pipe.pas: not a regular file\n");
  result = Zolfmt(dir, {"-w", "t/pipe.pas", "t/a.pas"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stderr, "zolfmt: t/pipe.pas: not a regular file\n");
  struct stat status {};
  ASSERT_EQ(::lstat(dir.At("t/pipe.pas").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Defaults()));
  const std::string command =
      "('" + std::string(ZolfmtBinary()) +
      "' -l t/pipe.pas > out.txt & printf 'begin end.' > t/pipe.pas; wait)";
  ASSERT_EQ(Shell(dir, command), 0);
  EXPECT_EQ(dir.Read("out.txt"), "t/pipe.pas\n");
  result = Zolfmt(dir, {"-l", "/dev/null"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stderr, "");
}

// Too little memory for a file's text (a sparse 1 GiB file under a 600 MB
// address space) fails that file alone, by name; too little for the threads
// asked for runs on those the system gives. Never a signal. Not for
// sanitizer builds, whose shadow memory needs far more address space.
TEST(ZolfmtTrouble, TooLittleMemoryForAFileOrForTheThreads) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  dir.Write("t/z.pas", kSecond);
  dir.Write("t/huge.pas", "");
  ASSERT_EQ(::truncate(dir.At("t/huge.pas").c_str(), off_t{1} << 30), 0);
  const std::string command =
      "ulimit -v 600000 && '" + std::string(ZolfmtBinary()) +
      "' -j 1000 -l t > out.txt 2> err.txt; echo \\$? > status.txt";
  ASSERT_EQ(Shell(dir, "bash -c \"" + command + "\""), 0);
  EXPECT_EQ(dir.Read("status.txt"), "2\n");
  EXPECT_EQ(dir.Read("out.txt"), "t/a.pas\nt/z.pas\n");
  EXPECT_EQ(dir.Read("err.txt"), "zolfmt: t/huge.pas: out of memory\n");
#endif
}

// The same bytes, in the same order, on any number of threads.
TEST(ZolfmtJobs, OutputInWalkOrderWhateverTheThreads) {
  ScratchDir dir;
  std::string expected_list;
  for (int i = 0; i < 60; ++i) {
    const std::string name =
        "t/f" + std::to_string(i % 7) + "/" + std::to_string(i) + ".pas";
    std::string text;
    for (int k = 0; k < (60 - i) * 20; ++k) text += (i % 3 == 0 ? kFirst : kSecond);
    dir.Write(name, i % 5 == 0 ? Formatted(text, Defaults()) : text);
  }
  const ZolfmtResult one = Zolfmt(dir, {"-j", "1", "t"});
  ASSERT_EQ(one.Status, 0);
  const ZolfmtResult listed_one = Zolfmt(dir, {"-l", "-j1", "t"});
  for (const char* jobs : {"2", "8", "64"}) {
    EXPECT_EQ(Zolfmt(dir, {"-j", jobs, "t"}).Stdout, one.Stdout) << jobs;
    EXPECT_EQ(Zolfmt(dir, {"--jobs", jobs, "-l", "t"}).Stdout, listed_one.Stdout) << jobs;
  }
  EXPECT_EQ(Zolfmt(dir, {"t"}).Stdout, one.Stdout);
}

// CR LF files keep CR LF; LF files come out in LF, as the CR LF result with
// every CR LF turned into LF. Skipped while the engine writes only CR LF.
TEST(ZolfmtLineEnds, EachFileKeepsItsOwn) {
  ScratchDir dir;
  const std::string lf = zol_test::CrLfPairsAsLf(kSecond);
  dir.Write("t/crlf.pas", kFirst);
  dir.Write("t/lf.pas", lf);
  zol::Options crlf = Defaults();
  crlf.LineEnds = zol::LineEndStyle::CrLf;
  const std::string lf_result =
      zol_test::CrLfPairsAsLf(Formatted(zol_test::LoneLfsAsCrLf(lf), crlf));
  EXPECT_EQ(lf_result.find('\r'), std::string::npos);
  EXPECT_EQ(Zolfmt(dir, {"t"}).Stdout, Formatted(kFirst, crlf) + lf_result);
  EXPECT_EQ(Zolfmt(dir, {"--line-ends=crlf", "t/lf.pas"}).Stdout, Formatted(lf, crlf));
  EXPECT_EQ(Zolfmt(dir, {"--line-ends=lf", "t/crlf.pas"}).Stdout,
            zol_test::CrLfPairsAsLf(Formatted(kFirst, crlf)));
  ASSERT_EQ(Zolfmt(dir, {"-w", "t"}).Status, 0);
  EXPECT_EQ(dir.Read("t/lf.pas"), lf_result);
  const ZolfmtResult again = Zolfmt(dir, {"-l", "t"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Stdout, "");
}

// Until the engine writes LF, an LF file still round-trips through -w: what
// was written is formatted the next time.
TEST(ZolfmtLineEnds, WrittenFilesAreFormattedTheNextTime) {
  ScratchDir dir;
  dir.Write("t/crlf.pas", kFirst);
  dir.Write("t/lf.pas", zol_test::CrLfPairsAsLf(kSecond));
  ASSERT_EQ(Zolfmt(dir, {"-w", "t"}).Status, 0);
  const Files written = dir.Files();
  const ZolfmtResult again = Zolfmt(dir, {"-w", "-l", "t"});
  EXPECT_EQ(again.Stdout, "") << "not stable";
  EXPECT_EQ(dir.Files(), written);
}

}  // namespace
}  // namespace zol_test

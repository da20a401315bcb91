// End-to-end tests of the zolfmt command on trees of files: each mode with
// its output and exit status, the walk, the settings files, the reports of
// trouble, the threads, the line ends, and the equality with `zol -io`.
//
// What a file formats to is computed in this process with the same engine
// (zol::Format), so the tables hold whatever the engine's rules are.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "support/slow_reader.h"
#include "support/user_attributes.h"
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

// The classic layout, which these tests name on every command line or in
// the settings files: the walk, the modes and the settings are the front
// end's, whatever the layout. The default layout is tested in ZolfmtStyle.
zol::Options Classic() {
  zol::Options options = zol::frontend::DefaultFormatOptions();
  options.Style = zol::LayoutStyle::Classic;
  return options;
}

zol::Options MixedCase() {
  zol::Options options = Classic();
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
       std::vector<std::vector<std::string>>{{"--style=classic"},
                                             {"--style=classic", "-"},
                                             {"--style=classic", "--no-config"}}) {
    const ZolfmtResult result = Zolfmt(dir, args, kFirst);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Stdout, Formatted(kFirst, Classic()));
    EXPECT_EQ(result.Stderr, "");
  }
  // Standard input with -l and -d goes by its assumed name.
  const ZolfmtResult listed =
      Zolfmt(dir, {"--style=classic", "-l", "--assume-filename", "in.pas"}, kFirst);
  EXPECT_EQ(listed.Status, 1);
  EXPECT_EQ(listed.Stdout, "in.pas\n");
  const ZolfmtResult same =
      Zolfmt(dir, {"--style=classic", "-l", "-"}, Formatted(kFirst, Classic()));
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
      std::vector<std::string> args = {"--style=classic", "--dialect=tp",
                                       "--line-ends=crlf"};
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
  dir.Write("proj/.zolfmt.toml", "style = \"classic\"\nmixed-case = true\n");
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
  const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "proj/src"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stderr, "");
  // The links in the tree are links, not files: skipped.
  EXPECT_EQ(result.Stdout, Formatted(kFirst, MixedCase()) +
                               Formatted(kSecond, MixedCase()) +
                               Formatted(kSecond, MixedCase()));
  EXPECT_EQ(dir.Files(), before);
}

TEST(ZolfmtModes, ListNamesTheFilesThatDiffer) {
  ScratchDir dir;
  MakeTree(dir);
  const Files before = dir.Files();
  ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-l", "proj/src"});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Stdout, "proj/src/a.pas\nproj/src/sub/c.PP\n");
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(dir.Files(), before);
  // A formatted file named alone: nothing differs.
  result = Zolfmt(dir, {"--style=classic", "--list", "proj/src/b.pas"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
}

// (Neither patch nor git apply rewrites a file through a symbolic link.)
TEST(ZolfmtModes, DiffIsTakenByPatchAndGitApply) {
  for (const char* apply : {"patch -s -p0 < out.diff", "git apply -p0 out.diff"}) {
    ScratchDir dir;
    MakeTree(dir);
    // ./ as a shell completes it: git apply takes no "." in a path.
    const ZolfmtResult result =
        Zolfmt(dir, {"--style=classic", "-d", "proj/src/a.pas", "./proj/src/sub"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.Stdout.rfind("--- proj/src/a.pas\n+++ proj/src/a.pas\n@@ -1,5 ", 0),
              0u)
        << result.Stdout;
    dir.Write("out.diff", result.Stdout);
    ASSERT_EQ(Shell(dir, apply), 0) << apply;
    EXPECT_EQ(dir.Read("proj/src/a.pas"), Formatted(kFirst, MixedCase()));
    EXPECT_EQ(dir.Read("proj/src/sub/c.PP"), Formatted(kSecond, MixedCase()));
    EXPECT_EQ(
        Zolfmt(dir, {"--style=classic", "-l", "proj/src/a.pas", "proj/src/sub"}).Status,
        0)
        << apply;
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
    const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-d", "t"});
    EXPECT_EQ(result.Status, 1);
    dir.Write("out.diff", result.Stdout);
    ASSERT_EQ(Shell(dir, apply), 0) << apply << "\n" << result.Stdout;
    for (const std::string& name : names) {
      EXPECT_EQ(dir.Read(name), Formatted(kFirst, Classic())) << apply << " " << name;
    }
  }
  ScratchDir dir;
  const ZolfmtResult missing =
      Zolfmt(dir, {"--style=classic", "-l", "no\nsuch.pas", "no\nsuch/"});
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Stderr,
            "zolfmt: no\\nsuch.pas: No such file or directory\n"
            "zolfmt: no\\nsuch/: No such file or directory\n");
}

// A file reached twice (named twice, by another path, through a named
// link) is listed, diffed and rewritten once, so that the diff applies
// and two rewrites do not find the file changed under them; printing keeps
// every name, as cat would. A hard link is a file of its own.
TEST(ZolfmtModes, AFileReachedTwiceIsDoneOnce) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  ASSERT_EQ(::symlink("a.pas", dir.At("t/s.pas").c_str()), 0);
  ASSERT_EQ(::link(dir.At("t/a.pas").c_str(), dir.At("t/h.pas").c_str()), 0);
  const std::vector<std::string> args = {"t/a.pas", "./t/a.pas", "t", "t/s.pas",
                                         "t/a.pas"};
  std::vector<std::string> listing = {"--style=classic", "-l"};
  listing.insert(listing.end(), args.begin(), args.end());
  EXPECT_EQ(Zolfmt(dir, listing).Stdout, "t/a.pas\nt/h.pas\n");
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "t/a.pas", "t/a.pas"}).Stdout,
            Formatted(kFirst, Classic()) + Formatted(kFirst, Classic()));
  std::vector<std::string> diff = {"--style=classic", "-d"};
  diff.insert(diff.end(), args.begin(), args.end());
  dir.Write("out.diff", Zolfmt(dir, diff).Stdout);
  ASSERT_EQ(Shell(dir, "patch -s -p0 < out.diff"), 0);
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Classic()));
  EXPECT_EQ(dir.Read("t/h.pas"), Formatted(kFirst, Classic()));

  for (const char* jobs : {"1", "8"}) {
    dir.Write("t/a.pas", kFirst);
    dir.Write("t/h.pas", kFirst);
    std::vector<std::string> write = {"--style=classic", "-w", "-j", jobs};
    write.insert(write.end(), args.begin(), args.end());
    const ZolfmtResult result = Zolfmt(dir, write);
    EXPECT_EQ(result.Status, 0) << jobs;
    EXPECT_EQ(result.Stderr, "") << jobs;
    EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Classic())) << jobs;
    EXPECT_EQ(dir.Read("t/h.pas"), Formatted(kFirst, Classic())) << jobs;
  }
}

TEST(ZolfmtModes, WriteRewritesOnlyWhatDiffersAndKeepsLinks) {
  ScratchDir dir;
  MakeTree(dir);
  ASSERT_EQ(::chmod(dir.At("proj/src/a.pas").c_str(), 0604), 0);
  const ino_t formatted_inode = Inode(dir.At("proj/src/b.pas"));
  const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-w", "proj/src"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(result.Stderr, "");
  Files expected = {
      {"proj/.zolfmt.toml", "style = \"classic\"\nmixed-case = true\n"},
      {"proj/src/a.pas", Formatted(kFirst, MixedCase())},
      {"proj/src/b.pas", Formatted(kSecond, MixedCase())},
      {"proj/src/sub/c.PP", Formatted(kSecond, MixedCase())},
      {"proj/src/sub/notes.txt", kFirst},
      {"proj/src/.hidden/d.pas", kFirst},
      {"proj/src/link.pas", "-> ../../shared/e.pas"},
      {"proj/src/linkdir", "-> ../../shared"},
      {"shared/e.pas", kComments},  // not through the link in the tree
  };
  EXPECT_EQ(dir.Files(), expected);  // no backups, no scratch files left
  EXPECT_EQ(Inode(dir.At("proj/src/b.pas")), formatted_inode);
  struct stat status {};
  ASSERT_EQ(::stat(dir.At("proj/src/a.pas").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  // Written once, formatted for good.
  const ZolfmtResult again = Zolfmt(dir, {"--style=classic", "-l", "-w", "proj"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Stdout, "");
}

// The new file takes the extended attributes of the one it replaces.
TEST(ZolfmtModes, WriteKeepsExtendedAttributes) {
  ScratchDir dir;
  dir.Write("a.pas", kFirst);
  const AttributeMap attributes = {{"user.origin", "https://example.org/a"},
                                   {"user.binary", std::string("\0\1\2", 3)}};
  if (!SetUserAttributes(dir.At("a.pas"), attributes)) {
    GTEST_SKIP() << "the scratch folder takes no user attributes";
  }
  const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-w", "a.pas"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(dir.Read("a.pas"), Formatted(kFirst, Classic()));
  EXPECT_EQ(UserAttributes(dir.At("a.pas")), attributes);
}

TEST(ZolfmtModes, WriteWithListNamesWhatItRewrote) {
  ScratchDir dir;
  MakeTree(dir);
  const ZolfmtResult result =
      Zolfmt(dir, {"--style=classic", "-w", "-l", "proj/src/sub", "proj/src/b.pas"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "proj/src/sub/c.PP\n");
  EXPECT_EQ(dir.Read("proj/src/sub/c.PP"), Formatted(kSecond, MixedCase()));
}

// A diff of a tree holding links to files and folders names none of them,
// so that patch and git apply, which rewrite nothing through a link, take
// all of it; the files the links lead to are left alone.
TEST(ZolfmtLinks, ADiffOfATreeWithLinksApplies) {
  for (const char* apply : {"patch -s -p0 < out.diff", "git apply -p0 out.diff"}) {
    ScratchDir dir;
    MakeTree(dir);
    const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-d", "proj/src"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.Stdout.find("link"), std::string::npos) << result.Stdout;
    dir.Write("out.diff", result.Stdout);
    ASSERT_EQ(Shell(dir, apply), 0) << apply << "\n" << result.Stdout;
    EXPECT_EQ(dir.Read("proj/src/a.pas"), Formatted(kFirst, MixedCase())) << apply;
    EXPECT_EQ(dir.Read("proj/src/sub/c.PP"), Formatted(kSecond, MixedCase())) << apply;
    EXPECT_EQ(dir.Read("shared/e.pas"), kComments) << apply;
    EXPECT_EQ(Zolfmt(dir, {"--style=classic", "-l", "proj/src"}).Status, 0) << apply;
  }
}

// A link planted in a tree, to a file or a folder outside it, never gets
// what it leads to rewritten by a walk.
TEST(ZolfmtLinks, AWalkRewritesNothingThroughALink) {
  ScratchDir dir;
  dir.Write("tree/own.pas", kFirst);
  dir.Write("outside.pas", kFirst);
  dir.Write("elsewhere/x.pas", kFirst);
  ASSERT_EQ(::symlink("../outside.pas", dir.At("tree/evil.pas").c_str()), 0);
  ASSERT_EQ(::symlink("../elsewhere", dir.At("tree/sub").c_str()), 0);
  const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-w", "-l", "tree"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Stdout, "tree/own.pas\n");
  EXPECT_EQ(result.Stderr, "");
  const Files expected = {
      {"tree/own.pas", Formatted(kFirst, Classic())},
      {"tree/evil.pas", "-> ../outside.pas"},
      {"tree/sub", "-> ../elsewhere"},
      {"outside.pas", kFirst},
      {"elsewhere/x.pas", kFirst},
  };
  EXPECT_EQ(dir.Files(), expected);
}

// A link named on the command line is followed, and -l and -d name the file
// -w rewrites: the link's target, relative to the current folder below it,
// absolute elsewhere. The target takes the settings of its own folders.
TEST(ZolfmtLinks, ANamedLinkIsFollowedAndNamedByItsTarget) {
  for (const char* apply : {"patch -s -p0 < out.diff", "git apply -p0 out.diff"}) {
    ScratchDir dir;
    MakeTree(dir);
    EXPECT_EQ(Zolfmt(dir, {"--style=classic", "-l", "proj/src/link.pas"}).Stdout,
              "shared/e.pas\n");
    EXPECT_EQ(Zolfmt(dir, {"--style=classic", "-l", "proj/src/linkdir"}).Stdout,
              "shared/e.pas\n");
    const ZolfmtResult result =
        Zolfmt(dir, {"--style=classic", "-d", "proj/src/link.pas"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Stdout.rfind("--- shared/e.pas\n+++ shared/e.pas\n", 0), 0u)
        << result.Stdout;
    dir.Write("out.diff", result.Stdout);
    ASSERT_EQ(Shell(dir, apply), 0) << apply << "\n" << result.Stdout;
    EXPECT_EQ(dir.Read("shared/e.pas"), Formatted(kComments, Classic())) << apply;
    EXPECT_EQ(dir.Files().at("proj/src/link.pas"), "-> ../../shared/e.pas");
  }
  ScratchDir dir;
  MakeTree(dir);
  const std::string real = std::filesystem::canonical(dir.At("shared/e.pas")).string();
  const ZolfmtResult outside = RunZolfmt(
      {{"--style=classic", "-l", "-w", "src/link.pas"}, "", dir.At("proj"), ""});
  EXPECT_EQ(outside.Status, 0);
  EXPECT_EQ(outside.Stdout, real + "\n");
  EXPECT_EQ(dir.Read("shared/e.pas"), Formatted(kComments, Classic()));
  EXPECT_EQ(dir.Files().at("proj/src/link.pas"), "-> ../../shared/e.pas");
}

TEST(ZolfmtSettings, TheNearestFileAppliesAndTheCommandLineWins) {
  ScratchDir dir;
  dir.Write(
      "p/.zolfmt.toml",
      "style = \"classic\"\nmixed-case = false\nsubstitute = [\"cnt\", \"Other\"]\n");
  dir.Write("p/q/.zolfmt.toml", "style = \"classic\"\ndrop-brace-comments = true\n");
  dir.Write("p/a.pas", kComments);
  dir.Write("p/q/r/b.pas", kComments);
  zol::Options parent = Classic();
  parent.SubstituteFrom = "cnt";
  parent.SubstituteToAsWritten = "Other";
  zol::Options nearer = Classic();
  nearer.EmitBraceComments = false;
  // The files choose the classic layout, so its options may be given.
  EXPECT_EQ(Zolfmt(dir, {"p"}).Stdout,
            Formatted(kComments, parent) + Formatted(kComments, nearer));

  zol::Options wins = MixedCase();
  wins.SubstituteFrom = "cnt";
  wins.SubstituteToAsWritten = "Count";
  EXPECT_EQ(Zolfmt(dir, {"-m", "-s", "cnt", "Count", "p/a.pas"}).Stdout,
            Formatted(kComments, wins));
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "--no-config", "p"}).Stdout,
            Formatted(kComments, Classic()) + Formatted(kComments, Classic()));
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
  const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-l", "bad", "good"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stdout, "good/a.pas\n");
  EXPECT_EQ(result.Stderr, "zolfmt: " + dir.At("bad/.zolfmt.toml") +
                               ":2: mixed-case must be true or false\n");
  dir.Write("bad/.zolfmt.toml", "tabs = 2\n");
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "bad"}).Stderr,
            "zolfmt: " + dir.At("bad/.zolfmt.toml") + ":1: unknown key \"tabs\"\n");
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "--no-config", "-l", "bad"}).Status, 1);
}

// A settings file that is no regular file, too large, or shaped to exhaust
// the parser's stack is an error naming it, found at once: nothing waits on
// a pipe, reads a device without end or overflows a 1 MiB stack.
TEST(ZolfmtSettings, HostileSettingsFilesAreRefused) {
  ScratchDir dir;
  std::string deep_key = "a";
  for (int i = 0; i < 30000; ++i) deep_key += ".a";
  std::string too_large = deep_key;
  while (too_large.size() < 500000) too_large += ".a";
  dir.Write("deep/.zolfmt.toml", deep_key + " = 1\n");
  dir.Write("large/.zolfmt.toml", too_large + " = 1\n");
  for (const char* folder : {"deep", "large", "fifo", "zero", "good"}) {
    dir.Write(std::string(folder) + "/a.pas", kFirst);
  }
  ASSERT_EQ(::mkfifo(dir.At("fifo/.zolfmt.toml").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.At("zero/.zolfmt.toml").c_str()), 0);
  // (timeout: a run that waits on the pipe fails the test.)
  ASSERT_EQ(
      Shell(dir,
            "ulimit -s 1024 && timeout 60 '" + std::string(ZolfmtBinary()) +
                "' --style=classic -l deep large fifo zero good > out.txt 2> err.txt"),
      2);
  EXPECT_EQ(dir.Read("out.txt"), "good/a.pas\n");
  EXPECT_EQ(dir.Read("err.txt"),
            "zolfmt: " + dir.At("deep/.zolfmt.toml") +
                ":1: a key of more than 64 dotted parts\n"
                "zolfmt: " +
                dir.At("large/.zolfmt.toml") + ": larger than 64 KiB\n" +
                "zolfmt: " + dir.At("fifo/.zolfmt.toml") + ": not a regular file\n" +
                "zolfmt: " + dir.At("zero/.zolfmt.toml") + ": not a regular file\n");
}

// Without a style anywhere zolfmt writes the Object Pascal layout; a
// settings file or the command line that names the classic layout gets what
// the classic engine writes, and the command line wins over the file.
TEST(ZolfmtStyle, TheObjectPascalLayoutIsTheDefault) {
  ScratchDir dir;
  zol::Options object_pascal = zol::frontend::DefaultFormatOptions();
  EXPECT_EQ(object_pascal.Style, zol::LayoutStyle::ObjectPascal);
  const ZolfmtResult plain = Zolfmt(dir, {"--no-config"}, "begin\nx:=1;\nend.\n");
  EXPECT_EQ(plain.Status, 0);
  EXPECT_EQ(plain.Stdout, "begin\n  x := 1;\nend.\n");

  dir.Write("op/a.pas", kFirst);
  dir.Write("classic/.zolfmt.toml", "style = \"classic\"\n");
  dir.Write("classic/a.pas", kFirst);
  ASSERT_NE(Formatted(kFirst, object_pascal), Formatted(kFirst, Classic()));
  EXPECT_EQ(Zolfmt(dir, {"op"}).Stdout, Formatted(kFirst, object_pascal));
  EXPECT_EQ(Zolfmt(dir, {"classic"}).Stdout, Formatted(kFirst, Classic()));
  EXPECT_EQ(Zolfmt(dir, {"--style=object-pascal", "classic"}).Stdout,
            Formatted(kFirst, object_pascal));
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "op"}).Stdout, Formatted(kFirst, Classic()));
}

// -m, -b, -p and -s are the classic layout's: given while a file named
// would be formatted with the Object Pascal layout, they are a usage error
// and nothing is formatted; with the classic layout chosen they work.
TEST(ZolfmtStyle, ClassicOptionsNeedTheClassicLayout) {
  ScratchDir dir;
  dir.Write("op/a.pas", kComments);
  dir.Write("classic/.zolfmt.toml", "style = \"classic\"\n");
  dir.Write("classic/a.pas", kComments);
  const Files before = dir.Files();
  const struct {
    std::vector<std::string> option;
    const char* named;
    void (*set)(zol::Options*);
  } cases[] = {
      {{"-m"},
       "-m (--mixed-case)",
       [](zol::Options* o) { o->UpperCaseKeywords = false; }},
      {{"--drop-brace-comments"},
       "-b (--drop-brace-comments)",
       [](zol::Options* o) { o->EmitBraceComments = false; }},
      {{"-p"},
       "-p (--drop-paren-comments)",
       [](zol::Options* o) { o->EmitParenComments = false; }},
      {{"-s", "cnt", "Count"},
       "-s (--substitute)",
       [](zol::Options* o) {
         o->SubstituteFrom = "cnt";
         o->SubstituteToAsWritten = "Count";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string refused = std::string("zolfmt: ") + c.named +
                                " is an option of the classic layout; add "
                                "--style=classic to use it\nTry 'zolfmt --help'.\n";
    for (const std::vector<std::string>& paths :
         std::vector<std::vector<std::string>>{{"op/a.pas"}, {"classic", "op"}, {"-"}}) {
      std::vector<std::string> args = {"-w"};
      if (paths[0] == "-") args = {"--no-config"};
      args.insert(args.end(), c.option.begin(), c.option.end());
      args.insert(args.end(), paths.begin(), paths.end());
      const ZolfmtResult result = Zolfmt(dir, args, kComments);
      EXPECT_EQ(result.Status, 2) << paths[0];
      EXPECT_EQ(result.Stdout, "") << paths[0];
      EXPECT_EQ(result.Stderr, refused) << paths[0];
      EXPECT_EQ(dir.Files(), before) << paths[0];
    }
    zol::Options options = Classic();
    c.set(&options);
    std::vector<std::string> args = {"--style=classic"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    args.push_back("op/a.pas");
    EXPECT_EQ(Zolfmt(dir, args).Stdout, Formatted(kComments, options));
    args.back() = "classic/a.pas";
    args.erase(args.begin());
    EXPECT_EQ(Zolfmt(dir, args).Stdout, Formatted(kComments, options));
  }
}

// The same rule the other way round: an Object Pascal option at a value
// other than its default, where a file would get the classic layout, is a
// usage error; in a settings file it is that file's error.
TEST(ZolfmtStyle, ObjectPascalOptionsNeedTheObjectPascalLayout) {
  ScratchDir dir;
  dir.Write("op/a.pas", kComments);
  dir.Write("classic/.zolfmt.toml", "style = \"classic\"\n");
  dir.Write("classic/a.pas", kComments);
  dir.Write("wide/.zolfmt.toml", "indent = 4\n");
  dir.Write("wide/a.pas", kComments);
  const Files before = dir.Files();
  const std::string usage =
      " is an option of the Object Pascal layout; add "
      "--style=object-pascal to use it\nTry 'zolfmt --help'.\n";
  const struct {
    std::vector<std::string> args;
    std::string stderr_text;
  } cases[] = {
      {{"--style=classic", "--indent=4", "op/a.pas"}, "zolfmt: --indent" + usage},
      {{"--keyword-case=upper", "classic"}, "zolfmt: --keyword-case" + usage},
      {{"--indent=3", "op", "classic"}, "zolfmt: --indent" + usage},
      {{"--style=classic", "wide"},
       "zolfmt: " + dir.At("wide/.zolfmt.toml") +
           ":1: indent is a setting of the Object Pascal layout; add style = "
           "\"object-pascal\" to use it\n"},
  };
  for (const auto& c : cases) {
    for (const char* mode : {"-w", "-l"}) {
      std::vector<std::string> args = {mode};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const ZolfmtResult result = Zolfmt(dir, args);
      EXPECT_EQ(result.Status, 2) << c.args[1];
      EXPECT_EQ(result.Stdout, "") << c.args[1];
      EXPECT_EQ(result.Stderr, c.stderr_text) << c.args[1];
      EXPECT_EQ(dir.Files(), before) << c.args[1];
    }
  }
  // At their defaults they are taken, and so are the dialect and line ends.
  const ZolfmtResult taken =
      Zolfmt(dir, {"--style=classic", "--indent=2", "--keyword-case=lower",
                   "--dialect=tp", "--line-ends=lf", "op/a.pas"});
  EXPECT_EQ(taken.Status, 0) << taken.Stderr;
  zol::Options options = Classic();
  options.Dialect = zol::PascalDialect::TurboPascal;
  options.LineEnds = zol::LineEndStyle::Lf;
  EXPECT_EQ(taken.Stdout, Formatted(kComments, options));
}

// A walk formats a .inc file only when a Pascal file of the run includes it,
// as the compiler finds it from the including file's folder; an installer
// script or any other .inc is left alone. Named, a .inc is always taken.
TEST(ZolfmtWalk, AnIncFileIsFormattedOnlyWhenIncluded) {
  const std::string code = "begin\nx:=1\nend;\n";
  const struct {
    const char* Name;
    std::string Text;
    bool Included;
  } files[] = {
      {"proj/main.pas",
       "program p;\n{$I+}{$i-}{$IFDEF io}{$ENDIF}\n// {$I commented.inc}\n"
       "{$i DEFS}\n{$INCLUDE 'sub dir/more.inc'}\n(*$I ..\\shared\\common.inc*)\n" +
           code,
       true},
      {"proj/defs.inc", "{$I chain}\n" + code, true},
      {"proj/chain.inc", code, true},
      {"proj/sub dir/more.inc", code, true},
      {"shared/common.inc", code, true},
      {"proj/io.inc", code, false},
      {"proj/commented.inc", code, false},
      {"proj/setup.inc",
       "#ifndef SETUP\n#define SETUP\n#include \".\\String.Utils.inc\"\n#endif\n", false},
      {"proj/String.Utils.inc", "#define  Name   \"x\"\n", false},
  };
  ScratchDir dir;
  for (const auto& f : files) {
    dir.Write(f.Name, f.Text);
    ASSERT_NE(Formatted(f.Text, zol::frontend::DefaultFormatOptions()), f.Text) << f.Name;
  }
  std::string listed;
  for (const char* name : {"proj/chain.inc", "proj/defs.inc", "proj/main.pas",
                           "proj/sub dir/more.inc", "shared/common.inc"}) {
    listed += "./" + std::string(name) + "\n";
  }
  const ZolfmtResult list = Zolfmt(dir, {"-l", "."});
  EXPECT_EQ(list.Status, 1);
  EXPECT_EQ(list.Stderr, "");
  EXPECT_EQ(list.Stdout, listed);

  const ZolfmtResult write = Zolfmt(dir, {"-w", "proj", "shared"});
  EXPECT_EQ(write.Status, 0) << write.Stderr;
  for (const auto& f : files) {
    EXPECT_EQ(
        dir.Read(f.Name),
        f.Included ? Formatted(f.Text, zol::frontend::DefaultFormatOptions()) : f.Text)
        << f.Name;
  }
  // Named, a .inc file is formatted whatever includes it; a walk of its
  // folder alone finds nothing that includes it.
  EXPECT_EQ(Zolfmt(dir, {"-l", "proj/setup.inc", "proj/io.inc"}).Stdout,
            "proj/setup.inc\nproj/io.inc\n");
  EXPECT_EQ(Zolfmt(dir, {"-l", "proj/sub dir"}).Stdout, "");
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
      {{"--style=classic", "-l", "missing.pas", "a.pas"},
       2,
       "a.pas\n",
       "zolfmt: missing.pas: No such file or directory\n"},
      {{"--style=classic", "a.pas", "gone/"},
       2,
       Formatted(kFirst, Classic()),
       "zolfmt: gone/: No such file or directory\n"},
      {{"--style=classic", "--frobnicate", "a.pas"}, 2, "", ""},
      {{"--style=classic", "-j", "0", "a.pas"}, 2, "", ""},
      {{"--style=classic", "-w", "-"}, 2, "", ""},
  };
  for (const auto& c : cases) {
    const ZolfmtResult result = Zolfmt(dir, c.args);
    EXPECT_EQ(result.Status, c.status) << c.args[1];
    EXPECT_EQ(result.Stdout, c.out) << c.args[1];
    if (!c.err.empty()) {
      EXPECT_EQ(result.Stderr, c.err);
    } else {
      EXPECT_EQ(result.Stderr.rfind("zolfmt: ", 0), 0u) << result.Stderr;
    }
  }
  EXPECT_EQ(dir.Read("a.pas"), kFirst);
}

// A UTF-16 or UTF-32 file, or one holding a NUL byte, is not Pascal text: it
// is named, left as it is, and the run ends with status 2, in every mode.
TEST(ZolfmtTrouble, FilesThatAreNotPascalTextAreNamedAndKept) {
  using namespace std::string_literals;
  const std::string u16le = "\xFF\xFE"s + "b\0e\0g\0i\0n\0 \0e\0n\0d\0.\0\r\0\n\0"s;
  const std::string u16be = "\xFE\xFF"s + "\0b\0e\0g\0i\0n\0 \0e\0n\0d\0."s;
  const std::string u32le = "\xFF\xFE\0\0"s + "b\0\0\0e\0\0\0"s;
  const std::string nul = "begin x:=1;\0 end.\n"s;
  const std::string failed =
      "zolfmt: t/a16.pas: not Pascal text: UTF-16 LE\n"
      "zolfmt: t/b16.pas: not Pascal text: UTF-16 BE\n"
      "zolfmt: t/c32.inc: not Pascal text: UTF-32 LE\n"
      "zolfmt: t/d.pas: not Pascal text: a NUL byte at offset 11\n";
  const struct {
    const char* Mode;
    std::string Stdout;
  } cases[] = {
      {"-w", ""},
      {"-l", "t/e.pas\n"},
      {"-d", "+++ t/e.pas"},  // a diff of it alone
      {"--no-config", Formatted(kFirst, Classic())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    ScratchDir dir;
    dir.Write("t/a16.pas", u16le);
    dir.Write("t/b16.pas", u16be);
    dir.Write("t/c32.inc", u32le);
    dir.Write("t/d.pas", nul);
    dir.Write("t/e.pas", kFirst);
    // Each named, so that the walk's choice of .inc files plays no part.
    const ZolfmtResult result =
        Zolfmt(dir, {"--style=classic", c.Mode, "t/a16.pas", "t/b16.pas", "t/c32.inc",
                     "t/d.pas", "t/e.pas"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Stderr, failed);
    if (std::string(c.Mode) == "-d") {
      EXPECT_NE(result.Stdout.find(c.Stdout), std::string::npos) << result.Stdout;
      EXPECT_EQ(result.Stdout.find("a16"), std::string::npos) << result.Stdout;
    } else {
      EXPECT_EQ(result.Stdout, c.Stdout);
    }
    EXPECT_EQ(dir.Read("t/a16.pas"), u16le);
    EXPECT_EQ(dir.Read("t/b16.pas"), u16be);
    EXPECT_EQ(dir.Read("t/c32.inc"), u32le);
    EXPECT_EQ(dir.Read("t/d.pas"), nul);
    EXPECT_EQ(dir.Read("t/e.pas"),
              std::string(c.Mode) == "-w" ? Formatted(kFirst, Classic()) : kFirst);
  }
  // Standard input, in the default layout.
  ScratchDir dir;
  const ZolfmtResult piped = Zolfmt(dir, {"--no-config"}, u16le);
  EXPECT_EQ(piped.Status, 2);
  EXPECT_EQ(piped.Stdout, "");
  EXPECT_EQ(piped.Stderr, "zolfmt: -: not Pascal text: UTF-16 LE\n");
}

// Output that cannot be written ends the run with status 2 and a message;
// with -w the files are still all written.
TEST(ZolfmtTrouble, StandardOutputThatCannotBeWritten) {
  ScratchDir dir;
  dir.Write("t/a.pas", kFirst);
  dir.Write("t/b.pas", kSecond);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--style=classic", "t"},
                                             {"--style=classic", "-l", "t"},
                                             {"--style=classic", "-d", "-j1", "t"}}) {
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
  run.Args = {"--style=classic", "-w", "-l", "-j1", "t"};
  run.WorkDir = dir.Path();
  run.StdoutPath = "/dev/full";
  const ZolfmtResult written = RunZolfmt(run);
  EXPECT_EQ(written.Status, 2);
  EXPECT_EQ(written.Stderr, "zolfmt: standard output: No space left on device\n");
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Classic()));
  EXPECT_EQ(dir.Read("t/b.pas"), Formatted(kSecond, Classic()));
}

// A standard output that another program sharing the pipe made
// non-blocking, read slowly: every byte arrives, for a named file as for
// standard input.
TEST(ZolfmtTrouble, ANonBlockingStandardOutputIsWaitedFor) {
  ScratchDir dir;
  std::string big;
  while (big.size() < 600'000) big += kSecond;
  dir.Write("big.pas", big);
  const std::string expected = Formatted(big, Classic());
  for (const char* path : {"big.pas", "-"}) {
    SCOPED_TRACE(path);
    const SlowReadResult result = RunReadSlowly({ZolfmtBinary(), "--style=classic", path},
                                                path[0] == '-' ? big : "", dir.Path());
    EXPECT_EQ(result.Status, 0);
    EXPECT_TRUE(result.Stdout == expected)
        << result.Stdout.size() << " of " << expected.size() << " bytes";
  }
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
                              "' --style=classic -w t 2>err.txt; echo \\$? > status.txt";
  ASSERT_EQ(Shell(dir, "bash -c \"" + command + "\""), 0);
  EXPECT_EQ(dir.Read("status.txt"), "2\n");
  EXPECT_EQ(dir.Read("err.txt"),
            "zolfmt: t/big.pas: cannot write the new file: File too large\n");
  EXPECT_EQ(dir.Read("t/big.pas"), big);
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Classic()));
  EXPECT_EQ(dir.Read("t/c.pas"), Formatted(kSecond, Classic()));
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
  const ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-l", "t"});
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
  ASSERT_EQ(
      Shell(dir,
            as_user +
                " --style=classic -w -l t > out.txt 2> err.txt; echo $? > status.txt"),
      0);
  EXPECT_EQ(dir.Read("status.txt"), "2\n");
  EXPECT_EQ(dir.Read("out.txt"), "t/a.pas\nt/ro.pas\n");
  EXPECT_EQ(dir.Read("err.txt"),
            "zolfmt: t/ro.pas: cannot rewrite it: Permission denied\n");
  EXPECT_EQ(dir.Read("t/ro.pas"), kFirst);
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Classic()));
}

// Runs of -w at once on one file (an editor's save hook beside make format)
// each find the file changed under them by the other; what it then holds is
// their own result, so each ends well. Repeated, as the runs race.
TEST(ZolfmtTrouble, RunsAtOnceOnOneFileAllEndWell) {
  ScratchDir dir;
  std::string big;
  while (big.size() < (8 << 20)) big += kSecond;
  const std::string result = Formatted(big, Classic());
  const std::string run =
      "'" + std::string(ZolfmtBinary()) + "' --style=classic -w big.pas";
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
  ZolfmtResult result = Zolfmt(dir, {"--style=classic", "-l", "t"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stdout, "t/a.pas\n");
  EXPECT_EQ(result.Stderr, "zolfmt: t/pipe.pas: not a regular file\n");
  result = Zolfmt(dir, {"--style=classic", "-w", "t/pipe.pas", "t/a.pas"});
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Stderr, "zolfmt: t/pipe.pas: not a regular file\n");
  struct stat status {};
  ASSERT_EQ(::lstat(dir.At("t/pipe.pas").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(dir.Read("t/a.pas"), Formatted(kFirst, Classic()));
  const std::string command = "('" + std::string(ZolfmtBinary()) +
                              "' --style=classic -l t/pipe.pas > out.txt & printf 'begin "
                              "end.' > t/pipe.pas; wait)";
  ASSERT_EQ(Shell(dir, command), 0);
  EXPECT_EQ(dir.Read("out.txt"), "t/pipe.pas\n");
  result = Zolfmt(dir, {"--style=classic", "-l", "/dev/null"});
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
      "' --style=classic -j 1000 -l t > out.txt 2> err.txt; echo \\$? > status.txt";
  ASSERT_EQ(Shell(dir, "bash -c \"" + command + "\""), 0);
  EXPECT_EQ(dir.Read("status.txt"), "2\n");
  EXPECT_EQ(dir.Read("out.txt"), "t/a.pas\nt/z.pas\n");
  EXPECT_EQ(dir.Read("err.txt"), "zolfmt: t/huge.pas: out of memory\n");
#endif
}

// The same bytes, in the same order, on any number of threads.
// Ended by SIGINT, SIGTERM or SIGHUP the moment -w has begun its first new
// file, zolfmt removes the new files it holds and ends by that signal: each
// file holds its old bytes or its whole result, and nothing else is left.
TEST(ZolfmtSignals, AnEndedWriteLeavesNoNewFile) {
  std::string big;
  while (big.size() < 20'000'000) big += kSecond;
  const std::string result = Formatted(big, Classic());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    ScratchDir dir;
    for (const char* name : {"t/a.pas", "t/b.pas", "t/c.pas"}) dir.Write(name, big);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.At("t").c_str(), IN_CREATE), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int reset : {SIGINT, SIGTERM, SIGHUP}) ::signal(reset, SIG_DFL);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null < 0 || ::dup2(null, 1) < 0 || ::chdir(dir.Path().c_str()) != 0) _exit(126);
      ::execl(ZolfmtBinary(), ZolfmtBinary(), "--style=classic", "-w", "-j3", "t",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    bool begun = false;
    alignas(struct inotify_event) char events[4096];
    while (!begun) {
      struct pollfd ready = {watch, POLLIN, 0};
      if (::poll(&ready, 1, 60'000) <= 0) break;
      const ssize_t got = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
        if (event->len > 0 && std::strstr(event->name, ".zol-") != nullptr) begun = true;
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      }
    }
    ::kill(pid, signal);
    ::close(watch);
    EXPECT_TRUE(begun) << "no new file was begun";
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    const Files files = dir.Files();
    EXPECT_EQ(files.size(), 3u);
    for (const auto& [name, bytes] : files) {
      EXPECT_EQ(name.find(".zol-"), std::string::npos) << name << " was left";
      EXPECT_TRUE(bytes == big || bytes == result) << name << " holds neither";
    }
  }
}

TEST(ZolfmtJobs, OutputInWalkOrderWhateverTheThreads) {
  ScratchDir dir;
  std::string expected_list;
  for (int i = 0; i < 60; ++i) {
    const std::string name =
        "t/f" + std::to_string(i % 7) + "/" + std::to_string(i) + ".pas";
    std::string text;
    for (int k = 0; k < (60 - i) * 20; ++k) text += (i % 3 == 0 ? kFirst : kSecond);
    dir.Write(name, i % 5 == 0 ? Formatted(text, Classic()) : text);
  }
  const ZolfmtResult one = Zolfmt(dir, {"--style=classic", "-j", "1", "t"});
  ASSERT_EQ(one.Status, 0);
  const ZolfmtResult listed_one = Zolfmt(dir, {"--style=classic", "-l", "-j1", "t"});
  for (const char* jobs : {"2", "8", "64"}) {
    EXPECT_EQ(Zolfmt(dir, {"--style=classic", "-j", jobs, "t"}).Stdout, one.Stdout)
        << jobs;
    EXPECT_EQ(Zolfmt(dir, {"--style=classic", "--jobs", jobs, "-l", "t"}).Stdout,
              listed_one.Stdout)
        << jobs;
  }
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "t"}).Stdout, one.Stdout);
}

// CR LF files keep CR LF; LF files come out in LF, as the CR LF result with
// every CR LF turned into LF. Skipped while the engine writes only CR LF.
TEST(ZolfmtLineEnds, EachFileKeepsItsOwn) {
  ScratchDir dir;
  const std::string lf = zol_test::CrLfPairsAsLf(kSecond);
  dir.Write("t/crlf.pas", kFirst);
  dir.Write("t/lf.pas", lf);
  zol::Options crlf = Classic();
  crlf.LineEnds = zol::LineEndStyle::CrLf;
  const std::string lf_result =
      zol_test::CrLfPairsAsLf(Formatted(zol_test::LoneLfsAsCrLf(lf), crlf));
  EXPECT_EQ(lf_result.find('\r'), std::string::npos);
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "t"}).Stdout,
            Formatted(kFirst, crlf) + lf_result);
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "--line-ends=crlf", "t/lf.pas"}).Stdout,
            Formatted(lf, crlf));
  EXPECT_EQ(Zolfmt(dir, {"--style=classic", "--line-ends=lf", "t/crlf.pas"}).Stdout,
            zol_test::CrLfPairsAsLf(Formatted(kFirst, crlf)));
  ASSERT_EQ(Zolfmt(dir, {"--style=classic", "-w", "t"}).Status, 0);
  EXPECT_EQ(dir.Read("t/lf.pas"), lf_result);
  const ZolfmtResult again = Zolfmt(dir, {"--style=classic", "-l", "t"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Stdout, "");
}

// Until the engine writes LF, an LF file still round-trips through -w: what
// was written is formatted the next time.
TEST(ZolfmtLineEnds, WrittenFilesAreFormattedTheNextTime) {
  ScratchDir dir;
  dir.Write("t/crlf.pas", kFirst);
  dir.Write("t/lf.pas", zol_test::CrLfPairsAsLf(kSecond));
  ASSERT_EQ(Zolfmt(dir, {"--style=classic", "-w", "t"}).Status, 0);
  const Files written = dir.Files();
  const ZolfmtResult again = Zolfmt(dir, {"--style=classic", "-w", "-l", "t"});
  EXPECT_EQ(again.Stdout, "") << "not stable";
  EXPECT_EQ(dir.Files(), written);
}

}  // namespace
}  // namespace zol_test

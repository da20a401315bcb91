/*
 * Builds small trees in a scratch folder, walks them and compares the names that come out, order
 * included. Walked flattens the items to strings, with an error shown in brackets after its path,
 * so one list checks names, order and failures together. What the strings leave out, such as the
 * Regular flag, is checked on the items themselves. One test changes the current folder of the
 * whole process and has to put it back before it ends.
 */
#include "frontend/file_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_dir.h"

namespace zol::frontend {
namespace {

// `base` is cut off by its length alone, so it must be a prefix of the paths that come back. An
// empty `base` leaves them whole, as needed where the names are relative.
std::vector<std::string> Walked(const std::string& path, const std::string& base) {
  std::vector<WalkItem> items;
  WalkPath(path, &items);
  std::vector<std::string> shown;
  for (const WalkItem& item : items) {
    std::string name = item.Path.substr(base.size());
    shown.push_back(item.Error.empty() ? name : name + " (" + item.Error + ")");
  }
  return shown;
}

TEST(IsPascalSourceName, TheFiveExtensionsInAnyCase) {
  for (const char* name : {"a.pas", "B.PAS", "c.Pp", "d.inc", "e.LPR", "f.dpr", ".pas"}) {
    EXPECT_TRUE(IsPascalSourceName(name)) << name;
  }
  // "pas" is shorter than ".pas" and fails on length; "a.pas~" and "a.pas.bak" hold the extension,
  // but not at their end.
  for (const char* name : {"a.pa", "pas", "a.pas~", "a.pas.bak", "a.p", "Makefile"}) {
    EXPECT_FALSE(IsPascalSourceName(name)) << name;
  }
}

TEST(WalkPath, SortedRecursiveSkippingDotFoldersAndOtherNames) {
  zol_test::ScratchDir root;
  // The names are picked for byte order: "." comes before "B", and "B" before "a", so .hidden.pas
  // and B.dpr lead the list. The folders c and sub take their places among the files by the same
  // order.
  for (const char* name :
       {"t/b.pas", "t/a.PP", "t/sub/z.inc", "t/sub/a.lpr", "t/B.dpr", "t/readme.txt",
        "t/.git/x.pas", "t/.hidden.pas", "t/c/d/e.pas"}) {
    root.Write(name, "x");
  }
  EXPECT_EQ(Walked(root.At("t"), root.Path()),
            (std::vector<std::string>{"/t/.hidden.pas", "/t/B.dpr", "/t/a.PP", "/t/b.pas",
                                      "/t/c/d/e.pas", "/t/sub/a.lpr", "/t/sub/z.inc"}));
  // A trailing slash is not doubled.
  EXPECT_EQ(Walked(root.At("t/sub/"), root.Path()),
            (std::vector<std::string>{"/t/sub/a.lpr", "/t/sub/z.inc"}));
}

// Inside a walk a link is a link: skipped silently, whatever it leads to.
TEST(WalkPath, LinksInATreeAreSkipped) {
  zol_test::ScratchDir root;
  root.Write("real/in.pas", "x");
  root.Write("t/own.pas", "x");
  ASSERT_EQ(::mkfifo(root.At("t/pipe.pas").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(root.At("real").c_str(), root.At("t/linked").c_str()), 0);
  ASSERT_EQ(::symlink(root.At("real").c_str(), root.At("t/folder.pas").c_str()), 0);
  ASSERT_EQ(::symlink(root.At("real/in.pas").c_str(), root.At("t/file.pas").c_str()), 0);
  ASSERT_EQ(::symlink("../real/in.pas", root.At("t/relative.pas").c_str()), 0);
  // The target does not exist, yet this gives no error item: lstat succeeds on the link itself,
  // which is then skipped.
  ASSERT_EQ(::symlink(root.At("nowhere").c_str(), root.At("t/gone.pas").c_str()), 0);
  // A named pipe with a Pascal name is taken; its reader refuses it.
  EXPECT_EQ(Walked(root.At("t"), root.Path()),
            (std::vector<std::string>{"/t/own.pas", "/t/pipe.pas"}));
  // Walked drops the Regular flag, so the items are fetched again to tell the file from the pipe.
  std::vector<WalkItem> items;
  WalkPath(root.At("t"), &items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].Regular);
  EXPECT_FALSE(items[1].Regular);
}

// A named path is followed, and named by what it leads to: relative to the
// current folder below it, absolute elsewhere. A path without a link on
// its way keeps the name it was given.
TEST(WalkPath, ANamedLinkIsFollowedAndNamedByItsTarget) {
  zol_test::ScratchDir root;
  root.Write("tree/real/in.pas", "x");
  root.Write("outside.pas", "x");
  ASSERT_EQ(::symlink("real", root.At("tree/linked").c_str()), 0);
  ASSERT_EQ(::symlink("real/in.pas", root.At("tree/file.pas").c_str()), 0);
  ASSERT_EQ(::symlink("../outside.pas", root.At("tree/out.pas").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", root.At("tree/gone.pas").c_str()), 0);
  // An absolute result comes from realpath, so the expected name needs the real path of the
  // scratch folder, which may itself be reached through a link.
  const std::string real_root = std::filesystem::canonical(root.Path()).string();
  const std::string before = std::filesystem::current_path().string();
  // The current folder belongs to the process, not to this test. The loop below uses EXPECT, which
  // goes on after a mismatch, so the line that restores the folder is still reached.
  std::filesystem::current_path(root.At("tree"));
  const struct {
    const char* given;
    std::vector<std::string> names;
  } cases[] = {
      {"file.pas", {"real/in.pas"}},
      {"linked", {"real/in.pas"}},
      {"linked/", {"real/in.pas"}},
      {"./linked/in.pas", {"real/in.pas"}},
      {"out.pas", {real_root + "/outside.pas"}},
      {"../tree/file.pas", {"real/in.pas"}},
      {"gone.pas", {"gone.pas (No such file or directory)"}},
      {"./real/", {"./real/in.pas"}},
      {"real/../real/in.pas", {"real/../real/in.pas"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walked(c.given, ""), c.names) << c.given;
  }
  std::filesystem::current_path(before);
}

TEST(WalkPath, NamedFilesWhateverTheirNameAndMissingPaths) {
  zol_test::ScratchDir root;
  root.Write("notes.txt", "x");
  root.Write(".dot/x.pas", "x");
  EXPECT_EQ(Walked(root.At("notes.txt"), root.Path()),
            (std::vector<std::string>{"/notes.txt"}));
  // The dot rule applies to names found during a walk; a dot folder that is itself the given path
  // is walked like another.
  EXPECT_EQ(Walked(root.At(".dot"), root.Path()),
            (std::vector<std::string>{"/.dot/x.pas"}));
  EXPECT_EQ(Walked(root.At("missing"), root.Path()),
            (std::vector<std::string>{"/missing (No such file or directory)"}));
}

TEST(WalkPath, AnUnreadableFolderIsAnError) {
  zol_test::ScratchDir root;
  root.Write("t/closed/x.pas", "x");
  root.Write("t/open.pas", "x");
  ASSERT_EQ(::chmod(root.At("t/closed").c_str(), 0), 0);
  // A privileged user can read the folder even with mode 0, and then there is no error to see. The
  // mode is put back before the skip too, so that the folder can be entered again for removal.
  if (::access(root.At("t/closed").c_str(), R_OK) == 0) {
    ::chmod(root.At("t/closed").c_str(), 0755);
    GTEST_SKIP() << "this user reads folders without permission";
  }
  // The failed folder keeps its sorted place, and the file after it is still found.
  EXPECT_EQ(Walked(root.At("t"), root.Path()),
            (std::vector<std::string>{"/t/closed (Permission denied)", "/t/open.pas"}));
  ::chmod(root.At("t/closed").c_str(), 0755);
}

}  // namespace
}  // namespace zol::frontend

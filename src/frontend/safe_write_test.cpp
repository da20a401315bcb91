#include "frontend/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>

#include "support/scratch_dir.h"

namespace zol {
namespace {

using zol_test::ScratchDir;

// Writes the file `name` in `dir` with `bytes` and gives it `mode`.
void WriteWithMode(const ScratchDir& dir, const std::string& name,
                   const std::string& bytes, mode_t mode) {
  dir.Write(name, bytes);
  EXPECT_EQ(::chmod(dir.At(name).c_str(), mode), 0);
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the process's umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(SafeWrite, ReplacesTheFileKeepingItsModeWhateverTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    Umask umask(mask);
    ScratchDir folder;
    WriteWithMode(folder, "FOO.PAS", "old", 0664);
    EXPECT_EQ(WriteFileSafely(folder.At("FOO.PAS"), "new text").Error, 0);
    EXPECT_EQ(folder.Read("FOO.PAS"), "new text");
    EXPECT_EQ(ModeOf(folder.At("FOO.PAS")), 0664u) << "umask " << std::oct << mask;
    EXPECT_EQ(folder.Names(), std::set<std::string>{"FOO.PAS"});
  }
}

TEST(SafeWrite, NewFileIsCreatedAsAnyNewFile) {
  Umask umask(027);
  ScratchDir folder;
  EXPECT_EQ(WriteFileSafely(folder.At("NEW.PAS"), "text").Error, 0);
  EXPECT_EQ(folder.Read("NEW.PAS"), "text");
  EXPECT_EQ(ModeOf(folder.At("NEW.PAS")), 0640u);
}

// A symbolic link stays a link, and the file it leads to (in another
// folder) is rewritten with its own mode.
TEST(SafeWrite, SymbolicLinkStaysALinkAndItsFileIsRewritten) {
  ScratchDir folder;
  ASSERT_EQ(::mkdir(folder.At("real").c_str(), 0755), 0);
  WriteWithMode(folder, "real/FOO.PAS", "old", 0640);
  ASSERT_EQ(::symlink("real/FOO.PAS", folder.At("LINK.PAS").c_str()), 0);
  EXPECT_EQ(WriteFileSafely(folder.At("LINK.PAS"), "new").Error, 0);
  struct stat link;
  ASSERT_EQ(::lstat(folder.At("LINK.PAS").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(folder.Read("real/FOO.PAS"), "new");
  EXPECT_EQ(ModeOf(folder.At("real/FOO.PAS")), 0640u);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"LINK.PAS", "real"}));
}

TEST(SafeWrite, OwnerAndGroupAreKeptWhenPermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  ScratchDir folder;
  WriteWithMode(folder, "FOO.PAS", "old", 0660);
  ASSERT_EQ(::chown(folder.At("FOO.PAS").c_str(), 4321, 4322), 0);
  EXPECT_EQ(WriteFileSafely(folder.At("FOO.PAS"), "new").Error, 0);
  struct stat st;
  ASSERT_EQ(::stat(folder.At("FOO.PAS").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// Until the commit the target is untouched and the new file lies beside
// it; abandoning removes it. A symbolic link planted at the target is
// replaced by the commit, never followed.
TEST(SafeWrite, PendingFileIsCommittedOverALinkOrAbandoned) {
  ScratchDir folder;
  WriteWithMode(folder, "VICTIM", "secret", 0600);
  ASSERT_EQ(::symlink("VICTIM", folder.At("FOO.PAS").c_str()), 0);
  struct stat like {};
  like.st_mode = S_IFREG | 0644;
  like.st_uid = ::geteuid();
  like.st_gid = ::getegid();
  PendingFile file;
  ASSERT_EQ(BeginSafeWrite(folder.At("FOO.PAS"), &like, file), 0);
  EXPECT_EQ(folder.Names().size(), 3u);
  EXPECT_EQ(file.Temporary.rfind(folder.At("FOO.PAS.zol-"), 0), 0u) << file.Temporary;
  ASSERT_EQ(::write(file.Fd, "result", 6), 6);
  EXPECT_EQ(folder.Read("VICTIM"), "secret");
  ASSERT_EQ(CommitSafeWrite(file), 0);
  EXPECT_EQ(folder.Read("FOO.PAS"), "result");
  EXPECT_EQ(ModeOf(folder.At("FOO.PAS")), 0644u);
  EXPECT_EQ(folder.Read("VICTIM"), "secret");
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"FOO.PAS", "VICTIM"}));

  PendingFile dropped;
  ASSERT_EQ(BeginSafeWrite(folder.At("FOO.PAS"), nullptr, dropped), 0);
  ASSERT_EQ(::write(dropped.Fd, "half", 4), 4);
  AbandonSafeWrite(dropped);
  AbandonSafeWrite(dropped);
  EXPECT_EQ(dropped.Fd, -1);
  EXPECT_EQ(folder.Read("FOO.PAS"), "result");
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"FOO.PAS", "VICTIM"}));
}

// Each failing step reports its error and leaves no new file behind.
TEST(SafeWrite, FailuresLeaveNothingBehind) {
  ScratchDir folder;
  const SafeWriteError missing = WriteFileSafely(folder.At("no/such/FOO.PAS"), "x");
  EXPECT_EQ(missing.Error, ENOENT);
  EXPECT_EQ(missing.Step, SafeWriteStep::Create);

  ASSERT_EQ(::mkdir(folder.At("DIR.PAS").c_str(), 0755), 0);
  WriteWithMode(folder, "DIR.PAS/inside", "", 0644);
  const SafeWriteError over_folder = WriteFileSafely(folder.At("DIR.PAS"), "x");
  EXPECT_NE(over_folder.Error, 0);
  EXPECT_EQ(over_folder.Step, SafeWriteStep::Write);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"DIR.PAS"});

  ASSERT_EQ(::symlink("nowhere", folder.At("DANGLING").c_str()), 0);
  const SafeWriteError dangling = WriteFileSafely(folder.At("DANGLING"), "x");
  EXPECT_EQ(dangling.Error, ENOENT);
  EXPECT_EQ(dangling.Step, SafeWriteStep::Create);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"DANGLING", "DIR.PAS"}));
}

// With the status of the file as it was read, a file that was removed,
// replaced by another (an editor's save by rename), written in place or
// given other permissions since is left as it now is, with no new file
// beside it; the file as it was read, and a link to it, are rewritten.
TEST(SafeWrite, FileChangedSinceItWasReadIsLeftAlone) {
  struct Case {
    const char* what;
    void (*change)(const ScratchDir&);
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"removed", [](const ScratchDir& f) { ::unlink(f.At("FOO.PAS").c_str()); }, {}},
      {"replaced",
       [](const ScratchDir& f) {
         f.Write("NEW", "saved");
         ::rename(f.At("NEW").c_str(), f.At("FOO.PAS").c_str());
       },
       {"FOO.PAS"}},
      {"appended",
       [](const ScratchDir& f) { f.Write("FOO.PAS", "old and more"); },
       {"FOO.PAS"}},
      {"made read-only",
       [](const ScratchDir& f) { ::chmod(f.At("FOO.PAS").c_str(), 0444); },
       {"FOO.PAS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    WriteWithMode(folder, "FOO.PAS", "old", 0640);
    struct stat read_as;
    ASSERT_EQ(::stat(folder.At("FOO.PAS").c_str(), &read_as), 0);
    const std::optional<std::string> before = [&] {
      c.change(folder);
      return folder.Read("FOO.PAS");
    }();
    const SafeWriteError error = WriteFileSafely(folder.At("FOO.PAS"), "new", &read_as);
    EXPECT_EQ(error.Error, ESTALE);
    EXPECT_EQ(error.Step, SafeWriteStep::Changed);
    EXPECT_EQ(folder.Read("FOO.PAS"), before);
    EXPECT_EQ(folder.Names(), c.names);
  }
  ScratchDir folder;
  WriteWithMode(folder, "FOO.PAS", "old", 0640);
  ASSERT_EQ(::symlink("FOO.PAS", folder.At("LINK.PAS").c_str()), 0);
  struct stat read_as;
  ASSERT_EQ(::stat(folder.At("LINK.PAS").c_str(), &read_as), 0);
  EXPECT_EQ(WriteFileSafely(folder.At("LINK.PAS"), "new", &read_as).Error, 0);
  EXPECT_EQ(folder.Read("FOO.PAS"), "new");
  ASSERT_EQ(::stat(folder.At("FOO.PAS").c_str(), &read_as), 0);
  EXPECT_EQ(WriteFileSafely(folder.At("FOO.PAS"), "newer", &read_as).Error, 0);
  EXPECT_EQ(folder.Read("FOO.PAS"), "newer");
  EXPECT_EQ(ModeOf(folder.At("FOO.PAS")), 0640u);
}

}  // namespace
}  // namespace zol

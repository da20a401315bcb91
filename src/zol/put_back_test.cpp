#include "zol/put_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/scratch_dir.h"

namespace zol {
namespace {

using Files = std::map<std::string, std::string>;
using zol_test::ScratchDir;

// The original X.PAS, held open, and what became of the names X.PAS and
// X.BAK before the put-back: each case ends with the original's bytes under
// X.PAS, and every other file where it was.
TEST(PutOriginalBack, TheOriginalComesBackAndNoOtherFileMoves) {
  struct Case {
    const char* Name;
    std::function<void(const ScratchDir&)> Arrange;
    Files After;
    bool SameFile;  // X.PAS is the held file itself, not a copy
  };
  auto backed_up = [](const ScratchDir& dir) {
    ASSERT_EQ(::rename(dir.At("X.PAS").c_str(), dir.At("X.BAK").c_str()), 0);
  };
  auto taken_over = [&](const ScratchDir& dir) {
    // Another run erased the backup and renamed its own input there.
    backed_up(dir);
    ASSERT_EQ(::unlink(dir.At("X.BAK").c_str()), 0);
    dir.Write("X.BAK", "theirs");
  };
  const Case cases[] = {
      {"not backed up yet",
       [](const ScratchDir&) {},
       {{"X.PAS", "mine"}, {"X.BAK", "older"}},
       true},
      {"under the backup name", backed_up, {{"X.PAS", "mine"}}, true},
      {"the backup name holds another run's input",
       taken_over,
       {{"X.PAS", "mine"}, {"X.BAK", "theirs"}},
       false},
      {"the backup name is gone",
       [&](const ScratchDir& dir) {
         backed_up(dir);
         ASSERT_EQ(::unlink(dir.At("X.BAK").c_str()), 0);
       },
       {{"X.PAS", "mine"}},
       false},
      {"the private name is taken",
       [&](const ScratchDir& dir) {
         backed_up(dir);
         dir.Write("X.PAS.zol-AAAAAA", "someone's");
       },
       {{"X.PAS", "mine"}, {"X.PAS.zol-AAAAAA", "someone's"}},
       true},
      {"the private name is taken and the backup is another's",
       [&](const ScratchDir& dir) {
         taken_over(dir);
         dir.Write("X.PAS.zol-AAAAAA", "someone's");
       },
       {{"X.PAS", "mine"}, {"X.BAK", "theirs"}, {"X.PAS.zol-AAAAAA", "someone's"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScratchDir dir;
    dir.Write("X.BAK", "older");
    dir.Write("X.PAS", "mine");
    ASSERT_EQ(::chmod(dir.At("X.PAS").c_str(), 0640), 0);
    const int held = ::open(dir.At("X.PAS").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct stat before;
    ASSERT_EQ(::fstat(held, &before), 0);
    c.Arrange(dir);
    const std::string original = dir.At("X.PAS"), backup = dir.At("X.BAK");
    std::string spare = dir.At("X.PAS.zol-AAAAAA");
    PutBackPlan plan{held, original.c_str(), backup.c_str(), spare.data()};
    EXPECT_EQ(PutOriginalBack(plan), 0);
    ::close(held);
    EXPECT_EQ(dir.Files(), c.After);
    struct stat after;
    ASSERT_EQ(::stat(original.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.SameFile);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
  }
}

// With nothing held there is nothing to put back, and no name is touched.
TEST(PutOriginalBack, WithoutTheHeldFileNothingMoves) {
  ScratchDir dir;
  dir.Write("X.BAK", "theirs");
  const std::string original = dir.At("X.PAS"), backup = dir.At("X.BAK");
  std::string spare = dir.At("X.PAS.zol-AAAAAA");
  PutBackPlan plan{-1, original.c_str(), backup.c_str(), spare.data()};
  EXPECT_EQ(PutOriginalBack(plan), EBADF);
  EXPECT_EQ(dir.Files(), (Files{{"X.BAK", "theirs"}}));
}

}  // namespace
}  // namespace zol

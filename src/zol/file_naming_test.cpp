/*
 * Exercises name completion, the backup decision, the in-place steps and the opening of files, the
 * latter three mainly on real files in scratch folders. The in-place tests keep the order of a
 * run: MakeBackup rewrites the names and fills an InPlace, OpenFiles takes both, then
 * CommitInPlace or UndoInPlace settles the result. Stops arrive as Stop exceptions and are
 * compared by status and message, while a map of the folder's files shows what a step changed on
 * disk. Tests whose backup succeeds close LockFd themselves once they are done with the lock.
 */
#include "zol/file_naming.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "base/stop.h"
#include "support/scratch_dir.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::ScratchDir;

// The stop of MakeBackup on `names`; the run's lock is let go afterwards.
Stop BackupStop(FileNames& names) {
  InPlace in_place;
  try {
    MakeBackup(names, in_place);
  } catch (const Stop& stop) {
    return stop;
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has to
  // be returned to the caller.
  ADD_FAILURE() << "no stop";
  return {};
}

// Reads from the descriptor's current offset to the end and leaves it open for the caller to
// close. A read error ends the loop just as the end of the file does, so it shows up as missing
// bytes in the caller's comparison.
std::string ReadFd(int fd) {
  std::string bytes;
  char block[4096];
  ssize_t got;
  while ((got = ::read(fd, block, sizeof block)) > 0) bytes.append(block, got);
  return bytes;
}

TEST(SplitPath, CutsTheDirectoryAndTheExtension) {
  struct Case {
    const char* Name;
    const char* Directory;
    const char* BaseName;
  };
  // The base name keeps its dot, which lets completion tell "FOO." (left alone) from "FOO" (gets
  // PAS). A dot in the directory must not cut: "C:\MY.DIR\FOO" keeps "FOO" whole. In
  // "a.b/c:d\e.f.g" the backslash is the last separator, so the directory is "a.b/c:d\" and the
  // rest, "e.f.g", is cut to "e.".
  const Case cases[] = {
      {"", "", ""},
      {"FOO", "", "FOO"},
      {"FOO.PAS", "", "FOO."},
      {"FOO.", "", "FOO."},
      {"FOO.BAR.BAZ", "", "FOO."},
      {".hidden", "", "."},
      {"C:\\DIR\\FOO.TXT", "C:\\DIR\\", "FOO."},
      {"C:\\MY.DIR\\FOO", "C:\\MY.DIR\\", "FOO"},
      {"A:FOO", "A:", "FOO"},
      {"D:/X/FOO", "D:/X/", "FOO"},
      {"C:\\DIR\\", "C:\\DIR\\", ""},
      {"a.b/c:d\\e.f.g", "a.b/c:d\\", "e."},
      {"a\\b/c", "a\\b/", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const SplitName split = SplitPath(c.Name);
    EXPECT_EQ(split.Directory, c.Directory);
    EXPECT_EQ(split.BaseName, c.BaseName);
  }
}

// The same completion holds for an output name, which gets no backup name.
TEST(CompleteFileNames, WorkedExamples) {
  struct Case {
    const char* Given;
    const char* Completed;
    const char* Backup;
  };
  // A name counts as having an extension once its base name holds a dot, so "FOO." stays as it is,
  // and the backup replaces everything after the first dot: "FOO.BAR.BAZ" gives "FOO.BAK". An
  // empty base name gets no PAS, yet still yields a backup name, "BAK" after the directory.
  // "FOO.BAK" comes out as its own backup name, a case MakeBackup has to refuse.
  const Case cases[] = {
      {"FOO", "FOO.PAS", "FOO.BAK"},
      {"foo", "foo.PAS", "foo.BAK"},
      {"FOO.PAS", "FOO.PAS", "FOO.BAK"},
      {"FOO.", "FOO.", "FOO.BAK"},
      {"FOO.BAR.BAZ", "FOO.BAR.BAZ", "FOO.BAK"},
      {"C:\\DIR\\FOO.TXT", "C:\\DIR\\FOO.TXT", "C:\\DIR\\FOO.BAK"},
      {"C:\\MY.DIR\\FOO", "C:\\MY.DIR\\FOO.PAS", "C:\\MY.DIR\\FOO.BAK"},
      {"..\\SRC\\FOO", "..\\SRC\\FOO.PAS", "..\\SRC\\FOO.BAK"},
      {"A:FOO", "A:FOO.PAS", "A:FOO.BAK"},
      {"D:/X/FOO", "D:/X/FOO.PAS", "D:/X/FOO.BAK"},
      {"C:\\DIR\\", "C:\\DIR\\", "C:\\DIR\\BAK"},
      {"FOO.BAK", "FOO.BAK", "FOO.BAK"},
      {"../src/Foo", "../src/Foo.PAS", "../src/Foo.BAK"},
      {"", "", "BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Given);
    FileNames as_input{c.Given, "", ""};
    CompleteFileNames(as_input);
    EXPECT_EQ(as_input.InputName, c.Completed);
    EXPECT_EQ(as_input.BackupName, c.Backup);
    EXPECT_EQ(as_input.OutputName, "");

    // The backup name is not checked here: it is derived from the input name, which is empty in
    // this half.
    FileNames as_output{"", c.Given, ""};
    CompleteFileNames(as_output);
    EXPECT_EQ(as_output.OutputName, c.Completed);
    EXPECT_EQ(as_output.InputName, "");
  }
  // Each name is completed on its own: "FOO" gains PAS, "bar." already has its dot, and the backup
  // follows the input rather than the output.
  FileNames both{"FOO", "bar.", ""};
  CompleteFileNames(both);
  EXPECT_EQ(both.InputName, "FOO.PAS");
  EXPECT_EQ(both.OutputName, "bar.");
  EXPECT_EQ(both.BackupName, "FOO.BAK");
}

TEST(BackupDue, NamedInputWithEqualNamesOrNoOutput) {
  // UseStdout decides between the two rows with an input and no output: without it the run is in
  // place, with it the result leaves through standard output and the input needs no backup. The
  // last row differs only in letter case and counts as two names.
  struct Case {
    const char* Input;
    const char* Output;
    bool UseStdout;
    bool Due;
  };
  // No file of these names exists, so only the strings count.
  const Case cases[] = {
      {"", "", false, false},
      {"", "BAR.PAS", false, false},
      {"FOO.PAS", "", false, true},
      {"FOO.PAS", "", true, false},
      {"FOO.PAS", "FOO.PAS", false, true},
      {"FOO.PAS", "BAR.PAS", false, false},
      {"FOO.PAS", "foo.PAS", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Input) + " " + c.Output);
    Options options;
    options.UseStdout = c.UseStdout;
    EXPECT_EQ(BackupDue(FileNames{c.Input, c.Output, ""}, options), c.Due);
  }
}

TEST(BackupDue, TwoNamesOfOneExistingFileCountAsEqual) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "begin end.");
  // Holds the same bytes as FOO.PAS, so a comparison by content instead of by file identity would
  // fail the check on it below.
  dir.Write("OTHER.PAS", "begin end.");
  ASSERT_EQ(::link(dir.At("FOO.PAS").c_str(), dir.At("HARD.PAS").c_str()), 0);
  ASSERT_EQ(::symlink("FOO.PAS", dir.At("SOFT.PAS").c_str()), 0);
  // The folder has to exist, or the path "sub/../FOO.PAS" would not resolve to the file.
  ASSERT_EQ(::mkdir(dir.At("sub").c_str(), 0777), 0);
  const Options options;
  const std::string foo = dir.At("FOO.PAS");
  EXPECT_TRUE(BackupDue({foo, dir.At("HARD.PAS"), ""}, options));
  EXPECT_TRUE(BackupDue({foo, dir.At("SOFT.PAS"), ""}, options));
  EXPECT_TRUE(BackupDue({dir.At("SOFT.PAS"), foo, ""}, options));
  EXPECT_TRUE(BackupDue({foo, dir.At("./FOO.PAS"), ""}, options));
  EXPECT_TRUE(BackupDue({foo, dir.At("sub/../FOO.PAS"), ""}, options));
  EXPECT_FALSE(BackupDue({foo, dir.At("OTHER.PAS"), ""}, options));
  // A name without a file cannot share an identity with the input, so only the strings are left to
  // compare, and they differ.
  EXPECT_FALSE(BackupDue({foo, dir.At("MISSING.PAS"), ""}, options));
}

TEST(MakeBackup, RenamesTheInputAndSwapsTheNames) {
  ScratchDir dir;
  // The explicit length keeps the zero byte from ending the string early. It covers the 16
  // characters written out plus the literal's own terminating NUL, 17 in all. Line ends, a NUL and
  // a byte above 127 would expose any handling of the file as text.
  const std::string original("begin\r\n\0\xff end.\r\n", 17);
  dir.Write("FOO.PAS", original);
  FileNames names{dir.At("FOO.PAS"), "", dir.At("FOO.BAK")};
  InPlace in_place;
  MakeBackup(names, in_place);
  EXPECT_EQ(names.InputName, dir.At("FOO.BAK"));
  EXPECT_EQ(names.OutputName, dir.At("FOO.PAS"));
  // Nothing stands under FOO.PAS at this point; the name stays free until a result is committed or
  // the backup is undone.
  EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{{"FOO.BAK", original}}));
  EXPECT_TRUE(in_place.BackedUp);
  ::close(in_place.LockFd);
}

TEST(MakeBackup, ReplacesAnEarlierBackup) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "new");
  // Longer than the new source, so that bytes left over from the old backup would show in the
  // comparison.
  dir.Write("FOO.BAK", "an earlier, longer backup");
  // Asks for the in-place run by giving the same name twice, where the test before leaves the
  // output name empty; both must end with the same swapped names.
  FileNames names{dir.At("FOO.PAS"), dir.At("FOO.PAS"), dir.At("FOO.BAK")};
  InPlace in_place;
  MakeBackup(names, in_place);
  EXPECT_EQ(names.InputName, dir.At("FOO.BAK"));
  EXPECT_EQ(names.OutputName, dir.At("FOO.PAS"));
  EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{{"FOO.BAK", "new"}}));
  ::close(in_place.LockFd);
}

TEST(MakeBackup, ImpossibleBackupStopsAndChangesNothing) {
  struct Case {
    const char* Label;
    const char* Input;
    const char* Backup;
  };
  // The first row proves that the input is checked before the earlier backup is erased; in the
  // other order FOO.BAK would be lost with nothing to replace it. In the remaining rows BackupName
  // leads back to the input itself, so there is no separate backup that could be erased.
  const Case cases[] = {
      {"input missing, earlier backup present", "FOO.PAS", "FOO.BAK"},
      {"backup name is the input", "FOO.BAK", "FOO.BAK"},
      {"backup name is a hard link of the input", "LINKED.PAS", "LINKED.BAK"},
      {"backup name is a symbolic link to the input", "POINTED.PAS", "POINTED.BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // A fresh folder for each row, so that the snapshot taken below reflects this row's attempt
    // alone.
    ScratchDir dir;
    dir.Write("FOO.BAK", "backup");
    dir.Write("LINKED.PAS", "linked");
    ASSERT_EQ(::link(dir.At("LINKED.PAS").c_str(), dir.At("LINKED.BAK").c_str()), 0);
    dir.Write("POINTED.PAS", "pointed");
    ASSERT_EQ(::symlink("POINTED.PAS", dir.At("POINTED.BAK").c_str()), 0);
    const auto before = dir.Files();
    FileNames names{dir.At(c.Input), "", dir.At(c.Backup)};
    const Stop stop = BackupStop(names);
    EXPECT_EQ(stop.Status, 1);
    EXPECT_EQ(stop.Message, "zol:  cannot rename original file, " + dir.At(c.Input) +
                                ", to " + dir.At(c.Backup) + ".");
    EXPECT_EQ(dir.Files(), before);
  }
}

// An earlier backup that cannot be replaced is a failed file operation:
// the stop carries the system's error number and leaves the input alone.
TEST(MakeBackup, BackupThatCannotBeReplacedIsTheErrorStop) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "source");
  // A folder with a file in it takes the backup's name, which makes the erase fail whatever the
  // permissions are.
  ASSERT_EQ(::mkdir(dir.At("FOO.BAK").c_str(), 0777), 0);
  dir.Write("FOO.BAK/inside", "x");
  FileNames names{dir.At("FOO.PAS"), "", dir.At("FOO.BAK")};
  const Stop stop = BackupStop(names);
  // The exact error number is left open; it only has to differ from 0, the normal end, and from 1,
  // the status of the program's own refusals. The expected message is then built from that number,
  // so text and status must agree.
  EXPECT_NE(stop.Status, 0);
  EXPECT_NE(stop.Status, 1);
  EXPECT_EQ(stop.Message, "zol:  cannot erase " + dir.At("FOO.BAK") + ": " +
                              std::strerror(stop.Status) + " (error " +
                              std::to_string(stop.Status) + ")");
  EXPECT_EQ(dir.Read("FOO.PAS"), "source");
  EXPECT_EQ(dir.Read("FOO.BAK/inside"), "x");
}

// A second name of the input given as the output: the result goes under the
// output's name, renamed over it once complete, so the backup it is read
// from keeps the original.
TEST(MakeBackup, HardLinkAsOutputIsReplacedWithoutTouchingTheBackup) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "source");
  ASSERT_EQ(::link(dir.At("FOO.PAS").c_str(), dir.At("LINK.PAS").c_str()), 0);
  FileNames names{dir.At("FOO.PAS"), dir.At("LINK.PAS"), dir.At("FOO.BAK")};
  ASSERT_TRUE(BackupDue(names, {}));
  InPlace in_place;
  MakeBackup(names, in_place);
  EXPECT_EQ(names.InputName, dir.At("FOO.BAK"));
  // The output keeps its own name instead of receiving the input's.
  EXPECT_EQ(names.OutputName, dir.At("LINK.PAS"));
  const OpenedFiles files = OpenFiles(names, &in_place);
  EXPECT_EQ(ReadFd(files.InputFd), "source");
  ::close(files.InputFd);
  EXPECT_EQ(::write(files.OutputFd, "result", 6), 6);
  // FOO.BAK and LINK.PAS are still two names of one file here. Writing through LINK.PAS would
  // change the backup as well, so the six bytes just written must sit in a separate file until the
  // commit.
  EXPECT_EQ(dir.Read("LINK.PAS"), "source");
  EXPECT_EQ(CommitInPlace(in_place), 0);
  ::close(in_place.LockFd);
  // FOO.PAS is gone for good: its name moved to the backup, and the result took the name LINK.PAS.
  EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{{"FOO.BAK", "source"},
                                                             {"LINK.PAS", "result"}}));
}

// A stop after the backup: the result is removed and the original stands
// under its own name again, with the earlier backup gone.
TEST(MakeBackup, UndoPutsTheOriginalBack) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "source");
  dir.Write("FOO.BAK", "earlier");
  FileNames names{dir.At("FOO.PAS"), "", dir.At("FOO.BAK")};
  InPlace in_place;
  MakeBackup(names, in_place);
  const OpenedFiles files = OpenFiles(names, &in_place);
  ::close(files.InputFd);
  EXPECT_EQ(::write(files.OutputFd, "half", 4), 4);
  EXPECT_EQ(dir.Files().size(), 2u) << "the backup and the new file";
  UndoInPlace(in_place);
  // The second call must find nothing left to do: the result is already removed and the original
  // already has its name back.
  UndoInPlace(in_place);
  ::close(in_place.LockFd);
  EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{{"FOO.PAS", "source"}}));
}

// While one run holds the original, a second one stops without touching
// anything, and a lock on a file that has since been renamed away is not
// taken for the lock of the name.
TEST(MakeBackup, SecondRunOnALockedFileStops) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "source");
  dir.Write("FOO.BAK", "earlier");
  FileNames first{dir.At("FOO.PAS"), "", dir.At("FOO.BAK")};
  InPlace holder;
  MakeBackup(first, holder);
  // Puts the locked file back under its first name. The lock belongs to the open file and not to a
  // name, so it follows the rename; without this step the second run would find no input and stop
  // with a different message.
  ASSERT_EQ(::rename(dir.At("FOO.BAK").c_str(), dir.At("FOO.PAS").c_str()), 0);
  FileNames second{dir.At("FOO.PAS"), "", dir.At("FOO.BAK")};
  const Stop stop = BackupStop(second);
  EXPECT_EQ(stop.Status, 1);
  EXPECT_EQ(stop.Message,
            "zol:  " + dir.At("FOO.PAS") + " is being formatted by another run of zol.");
  // The earlier backup is missing because the first run replaced it, not through anything the
  // second run did.
  EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{{"FOO.PAS", "source"}}));

  // Another file under the name: the lock of the first is not its lock.
  ASSERT_EQ(::unlink(dir.At("FOO.PAS").c_str()), 0);
  // The holder's open descriptor keeps the unlinked file alive, so this one is a different file
  // with an inode of its own.
  dir.Write("FOO.PAS", "replaced");
  FileNames third{dir.At("FOO.PAS"), "", dir.At("FOO.BAK")};
  InPlace in_place;
  MakeBackup(third, in_place);
  EXPECT_EQ(dir.Read("FOO.BAK"), "replaced");
  ::close(in_place.LockFd);
  ::close(holder.LockFd);
}

TEST(RefuseStandardInputAsOutput, OutputThatStandardInputReadsStops) {
  ScratchDir dir;
  dir.Write("IN.PAS", "source");
  ASSERT_EQ(::symlink("IN.PAS", dir.At("LINK.PAS").c_str()), 0);
  // Descriptor 0 belongs to the whole process, so it is kept here and put back at the end for the
  // tests that follow.
  const int saved = ::dup(0);
  const int in = ::open(dir.At("IN.PAS").c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  ASSERT_EQ(::dup2(in, 0), 0);
  Options stdin_input;
  stdin_input.UseStdin = true;
  // The symbolic link shows that the target is compared, not the spelling of the name.
  for (const char* name : {"IN.PAS", "LINK.PAS"}) {
    try {
      RefuseStandardInputAsOutput({"", dir.At(name), ""}, stdin_input);
      ADD_FAILURE() << "no stop for " << name;
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Status, 1);
      EXPECT_EQ(stop.Message,
                "zol:  cannot write " + dir.At(name) + ": standard input reads from it.");
    }
  }
  // Neither call may stop: the first names a file that does not exist, the second has no -i, so
  // what descriptor 0 reads is of no concern.
  RefuseStandardInputAsOutput({"", dir.At("OTHER.PAS"), ""}, stdin_input);
  RefuseStandardInputAsOutput({dir.At("IN.PAS"), dir.At("IN.PAS"), ""}, Options{});
  ::dup2(saved, 0);
  ::close(saved);
  ::close(in);
  EXPECT_EQ(dir.Read("IN.PAS"), "source");
}

TEST(OpenFiles, OpensTheInputAndCreatesOrEmptiesTheOutput) {
  ScratchDir dir;
  dir.Write("IN.PAS", "input bytes");
  dir.Write("OUT.PAS", "old output");
  const OpenedFiles files = OpenFiles({dir.At("IN.PAS"), dir.At("OUT.PAS"), ""}, nullptr);
  EXPECT_TRUE(files.CloseInput);
  EXPECT_EQ(ReadFd(files.InputFd), "input bytes");
  // Without an InPlace the output is emptied on opening, before the first write.
  EXPECT_EQ(dir.Read("OUT.PAS"), "");
  EXPECT_EQ(::write(files.OutputFd, "new", 3), 3);
  ::close(files.InputFd);
  ::close(files.OutputFd);
  EXPECT_EQ(dir.Read("OUT.PAS"), "new");

  const OpenedFiles created = OpenFiles({"", dir.At("NEW.PAS"), ""}, nullptr);
  EXPECT_EQ(created.InputFd, 0);
  EXPECT_FALSE(created.CloseInput);
  ::close(created.OutputFd);
  EXPECT_EQ(dir.Files().count("NEW.PAS"), 1u);
}

TEST(OpenFiles, EmptyNamesAreTheStandardStreams) {
  // "BAK" is what completion leaves as the backup name when no input is named; it must have no
  // effect here.
  const OpenedFiles files = OpenFiles({"", "", "BAK"}, nullptr);
  EXPECT_EQ(files.InputFd, 0);
  EXPECT_EQ(files.OutputFd, 1);
  EXPECT_FALSE(files.CloseInput);
}

TEST(OpenFiles, MissingInputStopsWithItsMessage) {
  ScratchDir dir;
  try {
    OpenFiles({dir.At("MISSING.PAS"), dir.At("OUT.PAS"), ""}, nullptr);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Status, 1);
    EXPECT_EQ(stop.Message, "zol:  cannot open input file, " + dir.At("MISSING.PAS"));
  }
  // The output name was valid, so the empty folder proves that the input is opened before the
  // output is created.
  EXPECT_TRUE(dir.Files().empty());
}

TEST(OpenFiles, OutputThatCannotBeCreatedIsTheErrorStop) {
  ScratchDir dir;
  try {
    // The missing parent folder makes the creation fail with ENOENT, which is number 2, as the
    // message spells out.
    OpenFiles({"", dir.At("NODIR/OUT.PAS"), ""}, nullptr);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Status, ENOENT);
    EXPECT_EQ(stop.Message, "zol:  cannot create " + dir.At("NODIR/OUT.PAS") + ": " +
                                std::strerror(ENOENT) + " (error 2)");
  }
}

}  // namespace
}  // namespace zol

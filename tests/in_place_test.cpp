// Formatting in place never loses the original: runs killed or stopped at
// chosen output bytes, concurrent runs, a link planted at the output name,
// permissions and owners, standard input as the output, and the limits of
// memory and of the output streams, each followed by the check that the
// original (or a complete result) is there and a rerun is safe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/input_window.h"
#include "support/formatting.h"
#include "support/scratch_dir.h"
#include "support/user_attributes.h"
#include "support/zol_process.h"
#include "zol/zol.h"

namespace zol_test {
namespace {

using Files = std::map<std::string, std::string>;

constexpr char kCannotFinish[] =
    "zol:  Cannot finish outputting (out of disk space?)\r\n";
constexpr char kCannotRename[] =
    "zol:  cannot rename original file, FOO.PAS, to FOO.BAK.\r\n";
constexpr char kBusy[] = "zol:  FOO.PAS is being formatted by another run of zol.\r\n";

ZolChild InPlaceRun(const ScratchDir& dir) {
  ZolChild child;
  child.Args = {"FOO"};
  child.WorkDir = dir.Path();
  return child;
}

// A source of about `size` bytes whose formatted text formats to itself,
// so that a run on an earlier run's result gives the same result.
std::string Source(size_t size) {
  const std::string unit =
      "procedure p;\r\n{ a brace comment }\r\nvar i: integer;\r\nbegin\r\n"
      "for i := 1 to 10 do\r\nbegin\r\nif i mod 2 = 0 then writeln('even ', i) "
      "else writeln('odd'); (* remark *)\r\nend\r\nend;\r\n";
  std::string text;
  while (text.size() < size) text += unit;
  return text;
}

// The files a killed run leaves besides the backup: its unfinished result,
// under the output name with ".zol-" and a suffix.
std::vector<std::string> Unfinished(const Files& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    if (name.rfind("FOO.PAS.zol-", 0) == 0) names.push_back(name);
  }
  return names;
}

// ---------------------------------------------------------------------------
// Killed and stopped runs.

// A run killed at any output byte, in the first block, at a block's seam or
// near the end, leaves the original under the backup name and nothing under
// its own; the rerun changes nothing; the original is recovered by renaming
// the backup back, and then formats completely.
TEST(InPlace, KilledAtAnyOutputByteLeavesTheOriginalAsTheBackup) {
  const std::string input = Source(3 * zol::kBlockSize);
  const std::string result = Formatted(input);
  const uint64_t b = zol::kBlockSize;
  ASSERT_GT(result.size(), 3 * b);
  for (const uint64_t at :
       {uint64_t{1}, uint64_t{4096}, b, b + 1, 2 * b + 1, uint64_t{result.size() - 1}}) {
    SCOPED_TRACE("killed at output byte " + std::to_string(at));
    ScratchDir dir;
    dir.Write("FOO.PAS", input);
    dir.Write("FOO.BAK", "an earlier backup");
    ZolChild killed = InPlaceRun(dir);
    killed.Binary = ZOL_WITH_TEST_HOOKS;
    killed.KillAtOutputByte = at;
    const ZolResult ended = RunZolChild(killed);
    EXPECT_EQ(ended.Signal, SIGKILL);
    Files files = dir.Files();
    EXPECT_TRUE(files["FOO.BAK"] == input) << "the original is not the backup";
    EXPECT_EQ(files.count("FOO.PAS"), 0u);
    const std::vector<std::string> unfinished = Unfinished(files);
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(files[unfinished[0]].size(), at);
    EXPECT_TRUE(result.compare(0, at, files[unfinished[0]]) == 0);

    const ZolResult rerun = RunZolChild(InPlaceRun(dir));
    EXPECT_EQ(rerun.Status, 1);
    EXPECT_EQ(rerun.Stdout, kCannotRename);
    EXPECT_TRUE(dir.Files() == files) << "the rerun changed a file";

    ASSERT_EQ(::rename(dir.At("FOO.BAK").c_str(), dir.At("FOO.PAS").c_str()), 0);
    ASSERT_EQ(::unlink(dir.At(unfinished[0]).c_str()), 0);
    EXPECT_EQ(RunZolChild(InPlaceRun(dir)).Status, 0);
    EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", result}, {"FOO.BAK", input}}));
  }
}

// A run that stops with its own message (here a file-size limit, as on a
// full disk) at a chosen output byte removes its unfinished result and
// renames the backup back: the original stands under its own name, and the
// rerun formats it.
TEST(InPlace, StoppedAtAnyOutputBytePutsTheOriginalBack) {
  const std::string input = Source(2 * zol::kBlockSize);
  const std::string result = Formatted(input);
  const rlim_t b = zol::kBlockSize;
  for (const rlim_t limit : {rlim_t{1}, b, b + 1, b + 150'000}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    ScratchDir dir;
    dir.Write("FOO.PAS", input);
    dir.Write("FOO.BAK", "an earlier backup");
    ZolChild limited = InPlaceRun(dir);
    limited.FileSize = limit;
    const ZolResult ended = RunZolChild(limited);
    EXPECT_TRUE(ended.Exited) << "signal " << ended.Signal;
    EXPECT_EQ(ended.Status, 1);
    EXPECT_EQ(ended.Stdout, kCannotFinish);
    EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", input}}));
    EXPECT_EQ(RunZolChild(InPlaceRun(dir)).Status, 0);
    EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", result}, {"FOO.BAK", input}}));
  }
}

// ---------------------------------------------------------------------------
// One run per file.

TEST(InPlace, FileLockedByAnotherRunIsLeftAlone) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "begin end.");
  dir.Write("FOO.BAK", "earlier");
  const int held = ::open(dir.At("FOO.PAS").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const ZolResult ended = RunZolChild(InPlaceRun(dir));
  ::close(held);
  EXPECT_EQ(ended.Status, 1);
  EXPECT_EQ(ended.Stdout, kBusy);
  EXPECT_EQ(dir.Files(), (Files{{"FOO.PAS", "begin end."}, {"FOO.BAK", "earlier"}}));
}

// Three runs at once on one large file, many times over: every run either
// formats it, finds it locked, or finds it renamed away; a complete result
// or the original is always there and no unfinished file is left.
TEST(InPlace, ConcurrentRunsNeverLoseTheFile) {
  const std::string input = Source(3'000'000);
  const std::string result = Formatted(input);
  ASSERT_EQ(Formatted(result), result) << "the source must format to itself";
  constexpr int kRounds = 12;
  constexpr int kRuns = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDir dir;
    dir.Write("FOO.PAS", input);
    struct Started {
      pid_t Pid;
      int Out[2], Err[2];
    } runs[kRuns];
    for (Started& run : runs) run.Pid = StartZolChild(InPlaceRun(dir), run.Out, run.Err);
    int formatted = 0;
    for (Started& run : runs) {
      ASSERT_GT(run.Pid, 0);
      const ZolResult ended = FinishZolChild(run.Pid, run.Out[0], run.Err[0]);
      ASSERT_TRUE(ended.Exited) << "signal " << ended.Signal;
      if (ended.Status == 0) {
        EXPECT_EQ(ended.Stdout, "");
        ++formatted;
      } else {
        EXPECT_EQ(ended.Status, 1);
        EXPECT_TRUE(ended.Stdout == kBusy || ended.Stdout == kCannotRename)
            << ended.Stdout;
      }
    }
    const Files files = dir.Files();
    EXPECT_GE(formatted, 1);
    ASSERT_EQ(files.count("FOO.PAS"), 1u);
    EXPECT_TRUE(files.at("FOO.PAS") == result) << "FOO.PAS is not the result";
    ASSERT_EQ(files.count("FOO.BAK"), 1u);
    EXPECT_TRUE(files.at("FOO.BAK") == input || files.at("FOO.BAK") == result);
    EXPECT_EQ(files.size(), 2u);
  }
}

// ---------------------------------------------------------------------------
// Runs whose inputs share a backup name, and signals.

// A named pipe at which a run of the tests' binary pauses (ZolChild's
// PauseAfterBackup and PauseAfterCreate). It lies in a folder of its own,
// apart from the files the test compares.
class PausePoint {
 public:
  PausePoint(const ScratchDir& dir, const std::string& name) : path_(dir.At(name)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << std::strerror(errno);
  }
  ~PausePoint() { Release(); }
  const std::string& Path() const { return path_; }

  // Waits until the run opens the pipe, that is until it waits there; false
  // when it does not within a minute.
  bool Reached() {
    for (int tries = 0; tries < 60'000; ++tries) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ >= 0) return true;
      if (errno != ENXIO) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The run reads the end of the pipe and goes on.
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Run A (`zol x.pas`) pauses right after its backup step; run B (`zol
// x.inc`, the same backup name x.BAK) erases that backup, renames its own
// input there and ends, formatting or stopping; then A formats, stops, or
// is ended by a signal. Whatever the order, each file holds its own
// original or its own result, and a run that ends with 0 left its result.
TEST(SharedBackup, EachFileKeepsItsOwnOriginalOrResult) {
  const std::string pas = Source(200'000);
  const std::string inc = "begin if a then b:=c else d end.";
  const std::string pas_result = Formatted(pas), inc_result = Formatted(inc);
  // A stop through a file-size limit that the result passes and a copy of
  // the original does not, so that a run may still copy its original back.
  ASSERT_GT(pas_result.size(), pas.size());
  ASSERT_GT(inc_result.size(), inc.size());
  enum class End { Formats, Stops, Signal };
  const End ends[] = {End::Formats, End::Stops, End::Signal};
  const char* const kNames[] = {"formats", "stops", "ends by SIGTERM"};
  for (const End a_end : ends) {
    for (const bool b_formats : {true, false}) {
      SCOPED_TRACE(std::string("A ") + kNames[static_cast<int>(a_end)] + ", B " +
                   (b_formats ? "formats" : "stops"));
      ScratchDir dir, pipes;
      dir.Write("x.pas", pas);
      dir.Write("x.inc", inc);
      dir.Write("x.BAK", "an earlier backup");
      PausePoint pause(pipes, "after-backup");
      ZolChild a;
      a.Binary = ZOL_WITH_TEST_HOOKS;
      a.Args = {"x.pas"};
      a.WorkDir = dir.Path();
      a.PauseAfterBackup = pause.Path();
      if (a_end == End::Stops) a.FileSize = pas.size();
      int out[2], err[2];
      const pid_t pid = StartZolChild(a, out, err);
      ASSERT_GT(pid, 0);
      const bool paused = pause.Reached();
      EXPECT_TRUE(paused) << "run A never reached its pause";
      ZolChild b;
      b.Args = {"x.inc"};
      b.WorkDir = dir.Path();
      if (!b_formats) b.FileSize = inc.size();
      const ZolResult b_ended = RunZolChild(b);
      EXPECT_EQ(b_ended.Status, b_formats ? 0 : 1) << b_ended.Stdout;
      if (a_end == End::Signal) ::kill(pid, SIGTERM);
      pause.Release();
      const ZolResult a_ended = FinishZolChild(pid, out[0], err[0]);
      switch (a_end) {
        case End::Formats:
          EXPECT_EQ(a_ended.Status, 0) << a_ended.Stdout;
          break;
        case End::Stops:
          EXPECT_EQ(a_ended.Status, 1);
          EXPECT_EQ(a_ended.Stdout, kCannotFinish);
          break;
        case End::Signal:
          EXPECT_EQ(a_ended.Signal, SIGTERM);
          break;
      }
      Files expected = {{"x.pas", a_end == End::Formats ? pas_result : pas},
                        {"x.inc", b_formats ? inc_result : inc}};
      if (b_formats) expected["x.BAK"] = inc;
      const Files files = dir.Files();
      EXPECT_TRUE(files == expected) << "files: " << files.size();
      for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(expected.count(name) && expected[name] == bytes) << name;
      }
    }
  }
}

// An in-place run ended by SIGINT, SIGTERM or SIGHUP, after its backup step
// or with its new file begun, removes the new file, puts the original back
// and ends by that signal.
TEST(Signals, AnEndedRunPutsTheOriginalBack) {
  const std::string input = Source(100'000);
  for (const bool created : {false, true}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(created ? "new file begun" : "backed up") + ", " +
                   ::strsignal(signal));
      ScratchDir dir, pipes;
      dir.Write("FOO.PAS", input);
      dir.Write("FOO.BAK", "an earlier backup");
      PausePoint pause(pipes, "pause");
      ZolChild child = InPlaceRun(dir);
      child.Binary = ZOL_WITH_TEST_HOOKS;
      (created ? child.PauseAfterCreate : child.PauseAfterBackup) = pause.Path();
      int out[2], err[2];
      const pid_t pid = StartZolChild(child, out, err);
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(pause.Reached());
      const Files paused = dir.Files();
      EXPECT_EQ(paused.count("FOO.PAS"), 0u) << "the run did not back up";
      EXPECT_EQ(Unfinished(paused).size(), created ? 1u : 0u);
      ::kill(pid, signal);
      const ZolResult ended = FinishZolChild(pid, out[0], err[0]);
      EXPECT_EQ(ended.Signal, signal);
      EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", input}})) << dir.Files().size();
    }
  }
}

// ---------------------------------------------------------------------------
// A symbolic link planted at the output name.

// A watcher plants a link to a private file at FOO.PAS the moment the run
// renames FOO.PAS away. The result replaces the link; the file it leads to
// is never written.
TEST(InPlace, LinkPlantedAtTheOutputNameIsReplacedNotFollowed) {
  const std::string input = Source(2'000'000);
  const std::string result = Formatted(input);
  constexpr int kRounds = 5;
  int planted = 0;
  for (int round = 0; round < kRounds; ++round) {
    ScratchDir dir;
    dir.Write("VICTIM", "secret");
    ASSERT_EQ(::chmod(dir.At("VICTIM").c_str(), 0600), 0);
    dir.Write("FOO.PAS", input);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_MOVED_FROM), 0);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
      alignas(struct inotify_event) char events[4096];
      while (!done) {
        struct pollfd ready = {watch, POLLIN, 0};
        if (::poll(&ready, 1, 10) <= 0) continue;
        const ssize_t got = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
          if (event->len > 0 && std::strcmp(event->name, "FOO.PAS") == 0 &&
              ::symlink("VICTIM", dir.At("FOO.PAS").c_str()) == 0) {
            ++planted;
          }
          at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
      }
    });
    const ZolResult ended = RunZolChild(InPlaceRun(dir));
    done = true;
    watcher.join();
    ::close(watch);
    EXPECT_EQ(ended.Status, 0) << ended.Stdout;
    EXPECT_TRUE(dir.Files() ==
                (Files{{"FOO.PAS", result}, {"FOO.BAK", input}, {"VICTIM", "secret"}}));
  }
  EXPECT_GT(planted, 0) << "the watcher never planted its link in time";
}

// ---------------------------------------------------------------------------
// Permissions, owner and group.

TEST(InPlace, ResultKeepsModeWhateverTheUmask) {
  for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
    for (const mode_t mode : {mode_t{0664}, mode_t{0640}, mode_t{0600}, mode_t{0755}}) {
      SCOPED_TRACE(testing::Message()
                   << std::oct << "umask " << umask << ", mode " << mode);
      ScratchDir dir;
      dir.Write("FOO.PAS", "begin end.");
      ASSERT_EQ(::chmod(dir.At("FOO.PAS").c_str(), mode), 0);
      ZolChild child = InPlaceRun(dir);
      child.Umask = umask;
      EXPECT_EQ(RunZolChild(child).Status, 0);
      struct stat st;
      ASSERT_EQ(::stat(dir.At("FOO.PAS").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
    }
  }
}

TEST(InPlace, ResultKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  ScratchDir dir;
  dir.Write("FOO.PAS", "begin end.");
  ASSERT_EQ(::chown(dir.At("FOO.PAS").c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(dir.At("FOO.PAS").c_str(), 0664), 0);
  EXPECT_EQ(RunZolChild(InPlaceRun(dir)).Status, 0);
  struct stat st;
  ASSERT_EQ(::stat(dir.At("FOO.PAS").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(dir.Read("FOO.PAS"), "BEGIN\r\nEND.");
}

// The result takes the original's extended attributes; the backup is the
// original itself and keeps them too.
TEST(InPlace, ResultKeepsExtendedAttributes) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "begin end.");
  const AttributeMap attributes = {{"user.origin", "https://example.org/foo"},
                                   {"user.empty", ""}};
  if (!SetUserAttributes(dir.At("FOO.PAS"), attributes)) {
    GTEST_SKIP() << "the scratch folder takes no user attributes";
  }
  const ZolResult ended = RunZolChild(InPlaceRun(dir));
  EXPECT_EQ(ended.Status, 0);
  EXPECT_EQ(ended.Stderr, "");
  EXPECT_EQ(dir.Read("FOO.PAS"), "BEGIN\r\nEND.");
  EXPECT_EQ(UserAttributes(dir.At("FOO.PAS")), attributes);
  EXPECT_EQ(UserAttributes(dir.At("FOO.BAK")), attributes);
}

// ---------------------------------------------------------------------------
// Standard input as the output, messages and the standard streams.

TEST(Streams, OutputThatStandardInputReadsIsRefused) {
  ScratchDir dir;
  dir.Write("FOO.PAS", "begin end.");
  ASSERT_EQ(::symlink("FOO.PAS", dir.At("LINK.PAS").c_str()), 0);
  ASSERT_EQ(::link(dir.At("FOO.PAS").c_str(), dir.At("HARD.PAS").c_str()), 0);
  for (const char* name : {"FOO", "LINK", "HARD.PAS"}) {
    SCOPED_TRACE(name);
    ZolChild child;
    child.Args = {"-i", name};
    child.WorkDir = dir.Path();
    child.StdinPath = dir.At("FOO.PAS");
    const ZolResult ended = RunZolChild(child);
    EXPECT_EQ(ended.Status, 1);
    const std::string shown =
        std::string(name) == "HARD.PAS" ? name : std::string(name) + ".PAS";
    EXPECT_EQ(ended.Stdout,
              "zol:  cannot write " + shown + ": standard input reads from it.\r\n");
    EXPECT_EQ(dir.Files(), (Files{{"FOO.PAS", "begin end."},
                                  {"HARD.PAS", "begin end."},
                                  {"LINK.PAS", "-> FOO.PAS"}}));
  }
}

// Control characters in a name are shown C-style, so the message stays one
// line; a backslash is doubled only then.
TEST(Streams, NamesInMessagesStayOnOneLine) {
  ScratchDir dir;
  struct Case {
    std::string Name;
    std::string Shown;
  };
  const Case cases[] = {
      {"a\nb", "a\\nb"},
      {"tab\there\x1b", "tab\\there\\x1b"},
      {"back\\slash\r", "back\\\\slash\\r"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) {
    ZolChild child;
    child.Args = {"-o", c.Name + ".PAS"};
    child.WorkDir = dir.Path();
    const ZolResult ended = RunZolChild(child);
    EXPECT_EQ(ended.Status, 1);
    EXPECT_EQ(ended.Stdout, "zol:  cannot open input file, " + c.Shown + ".PAS\r\n");
  }
}

// A message that standard output cannot take goes to standard error, and
// the status stays the number of the error the message names.
TEST(Streams, MessageThatStandardOutputCannotTakeGoesToStandardError) {
  struct stat st;
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  dir.Write("BIG.PAS", Source(300'000));
  ZolChild child;
  child.Args = {"-i", "-o"};
  child.StdinPath = dir.At("BIG.PAS");
  child.StdoutPath = "/dev/full";
  const ZolResult ended = RunZolChild(child);
  EXPECT_EQ(ended.Status, ENOSPC);
  EXPECT_EQ(ended.Stderr, std::string("zol:  cannot write standard output: ") +
                              std::strerror(ENOSPC) + " (error 28)\r\n");
}

// A non-blocking standard input or output is waited for: a pipe that is
// fed, or read, slowly gives every byte.
TEST(Streams, NonBlockingStandardStreamsAreWaitedFor) {
  const std::string input = Source(400'000);
  const std::string result = Formatted(input);
  // A run that ends early must fail the test, not kill it through the
  // feeder's write to a pipe nobody reads.
  ::signal(SIGPIPE, SIG_IGN);
  for (const bool output_side : {true, false}) {
    SCOPED_TRACE(output_side ? "standard output" : "standard input");
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    int* nonblocking = output_side ? &out[1] : &in[0];
    ASSERT_EQ(::fcntl(*nonblocking, F_SETFL, ::fcntl(*nonblocking, F_GETFL) | O_NONBLOCK),
              0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::execl(ZolBinary(), ZolBinary(), "-i", "-o", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(in[0]);
    ::close(out[1]);
    std::thread feeder([&] {
      for (size_t at = 0; at < input.size();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(output_side ? 0 : 5));
        const size_t size = std::min<size_t>(50'000, input.size() - at);
        const ssize_t n = ::write(in[1], input.data() + at, size);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      ::close(in[1]);
    });
    std::string got;
    char block[4096];
    for (;;) {
      if (output_side) std::this_thread::sleep_for(std::chrono::microseconds(200));
      const ssize_t n = ::read(out[0], block, sizeof block);
      if (n <= 0) break;
      got.append(block, static_cast<size_t>(n));
    }
    ::close(out[0]);
    feeder.join();
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(got == result) << got.size() << " of " << result.size() << " bytes";
  }
}

// ---------------------------------------------------------------------------
// Memory.

// Under every address-space limit from the least at which the program
// starts to the least at which it formats a file with many identifiers, an
// in-place run either formats it or stops with a memory message and status
// 1, the original back under its own name; never a signal. Limits below
// that make the loader refuse the program (status 127). Not for sanitizer
// builds, whose shadow memory needs far more address space.
TEST(Memory, AddressSpaceSweepNeverEndsInASignal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit tried";
#else
  std::string input;
  for (int i = 0; i < 20'000; ++i) input += "Ident" + std::to_string(i) + " := x;\r\n";
  const std::string result = Formatted(input);
  ScratchDir dir;
  auto attempt = [&](rlim_t limit) {
    dir.Write("FOO.PAS", input);
    ::unlink(dir.At("FOO.BAK").c_str());
    ZolChild child = InPlaceRun(dir);
    child.AddressSpace = limit;
    return RunZolChild(child);
  };
  // The least limit that formats the file, and the least at which the
  // program is started at all (below it the kernel cannot even map it), to
  // 16 KB; between them every 16 KB.
  constexpr rlim_t kStep = 16 << 10;
  auto least = [&](rlim_t low, rlim_t high, auto good) {
    while (high - low > kStep) {
      const rlim_t mid = low + (high - low) / 2;
      (good(attempt(mid)) ? high : low) = mid;
    }
    return high;
  };
  const rlim_t formats =
      least(1 << 20, rlim_t{1} << 32, [](const ZolResult& e) { return e.Status == 0; });
  const rlim_t starts =
      least(kStep, formats, [](const ZolResult& e) { return e.Exited; });
  int stops = 0, started = 0;
  for (rlim_t limit = starts; limit <= formats + kStep; limit += kStep) {
    SCOPED_TRACE("limit " + std::to_string(limit >> 10) + " KB");
    const ZolResult ended = attempt(limit);
    ASSERT_TRUE(ended.Exited) << "ended by signal " << ended.Signal << ", "
                              << ended.Stderr;
    if (ended.Status == 127) {
      EXPECT_EQ(ended.Stdout, "");
      continue;
    }
    ++started;
    if (ended.Status == 0) {
      EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", result}, {"FOO.BAK", input}}));
      continue;
    }
    ++stops;
    EXPECT_EQ(ended.Status, 1);
    EXPECT_TRUE(
        ended.Stdout == "zol:  out of memory\r\n" ||
        ended.Stdout ==
            "zol: There is not enough free conventional memory for zol to run.\r\n")
        << ended.Stdout;
    EXPECT_TRUE(dir.Files() == (Files{{"FOO.PAS", input}})) << "the original moved";
  }
  EXPECT_GT(stops, 0);
  EXPECT_GT(started, stops);
#endif
}

}  // namespace
}  // namespace zol_test

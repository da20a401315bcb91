#include "zolfmt/file_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "frontend/settings.h"
#include "support/pipe_wait_breaker.h"
#include "support/scratch_dir.h"

namespace zol::zolfmt {
namespace {

constexpr char kUnformatted[] = "program p;begin writeln('x') end.\n";

// The jobs format with the classic layout, whose output of kUnformatted is
// settled; what a job does with the text is the same for either layout.
Options Classic() {
  Options options = frontend::DefaultFormatOptions();
  options.Style = LayoutStyle::Classic;
  return options;
}

std::string FormattedText() {
  std::string output;
  EXPECT_EQ(Format(kUnformatted, Classic(), &output).Status, 0);
  return output;
}

FileJob JobFor(const std::string& name, bool found) {
  FileJob job;
  job.Name = name;
  job.ShownName = "shown.pas";
  job.Found = found;
  job.Regular = true;
  job.Format = Classic();
  return job;
}

bool IsFifo(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Stands in for another program that writes `bytes` into the named pipe at
// `path` once a reader has it open, until `done`; it never blocks, so a
// reader that does not wait lets it end.
void FeedPipeOnceRead(const std::string& path, const std::string& bytes,
                      const std::atomic<bool>* done) {
  while (!done->load()) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      (void)!::write(fd, bytes.data(), bytes.size());
      ::close(fd);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A name the walk saw as a regular file that holds a named pipe, or (for a
// file found in a folder) a symbolic link, when it is opened is named and
// left alone, in every mode: nothing waits on the pipe or follows the link.
TEST(RunFileJob, ANameThatChangedItsKindIsLeftAlone) {
  zol_test::ScratchDir root;
  root.Write("target.pas", kUnformatted);
  ASSERT_EQ(::mkfifo(root.At("pipe.pas").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("target.pas", root.At("link.pas").c_str()), 0);
  const struct {
    const char* name;
    bool found;
  } cases[] = {{"pipe.pas", false}, {"pipe.pas", true}, {"link.pas", true}};
  for (const auto& c : cases) {
    for (const Mode mode : {Mode{}, Mode{.List = true}, Mode{.Write = true}}) {
      zol_test::PipeWaitBreaker breaker(root.At("pipe.pas"));
      const FileReport report = RunFileJob(JobFor(root.At(c.name), c.found), mode);
      EXPECT_FALSE(breaker.Stop()) << c.name << " waited on the pipe";
      EXPECT_EQ(report.Status, FileStatus::Trouble) << c.name << " " << mode.Write;
      EXPECT_EQ(report.Stderr, "zolfmt: shown.pas: not a regular file\n") << c.name;
    }
  }
  EXPECT_EQ(root.Read("target.pas"), kUnformatted);
  // Named as a pipe, a pipe is read as cat would.
  std::atomic<bool> done = false;
  std::thread feeder(FeedPipeOnceRead, root.At("pipe.pas"), kUnformatted, &done);
  FileJob piped = JobFor(root.At("pipe.pas"), false);
  piped.Regular = false;
  const FileReport report = RunFileJob(piped, Mode{});
  done = true;
  feeder.join();
  EXPECT_EQ(report.Status, FileStatus::Same);
  EXPECT_EQ(report.Stdout, FormattedText());
}

// The file is swapped for a named pipe between its read and its rewrite.
// The look for another run's identical result opens the name without
// waiting and finds no regular file: the pipe is left alone and named.
TEST(RunFileJob, AFileSwappedForAPipeBeforeItsRewriteIsLeftAlone) {
  zol_test::ScratchDir root;
  root.Write("a.pas", kUnformatted);
  FileJob job = JobFor(root.At("a.pas"), false);
  job.AfterRead = [](const FileJob& read) {
    ASSERT_EQ(::unlink(read.Name.c_str()), 0);
    ASSERT_EQ(::mkfifo(read.Name.c_str(), 0600), 0);
  };
  zol_test::PipeWaitBreaker breaker(root.At("a.pas"));
  const FileReport report = RunFileJob(job, Mode{.Write = true});
  EXPECT_FALSE(breaker.Stop()) << "the run waited on the pipe";
  EXPECT_EQ(report.Status, FileStatus::Trouble);
  EXPECT_EQ(
      report.Stderr,
      "zolfmt: shown.pas: changed or removed while it was formatted; not written\n");
  EXPECT_TRUE(IsFifo(root.At("a.pas")));
  EXPECT_EQ(root.Names(), (std::set<std::string>{"a.pas"}));  // no new file left
}

}  // namespace
}  // namespace zol::zolfmt

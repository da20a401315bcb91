#include "zolfmt/zolfmt.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <thread>

#include "base/stop.h"
#include "base/write_all.h"
#include "frontend/file_walk.h"
#include "frontend/settings.h"
#include "zolfmt/command_line.h"
#include "zolfmt/file_job.h"
#include "zolfmt/included_files.h"
#include "zolfmt/ordered_jobs.h"

namespace zol::zolfmt {

namespace {

// The settings of each folder, looked up once per folder and read once per
// settings file. A bad settings file is reported with the first file it
// applies to; the other files under it fail without a message of their own.
class SettingsLookup {
 public:
  explicit SettingsLookup(const Command& command) : command_(command) {}

  // The usage error found while settling: an option of one layout on the
  // command line met a file that the other layout formats. Empty when none.
  const std::string& UsageError() const { return usage_error_; }

  void Settle(const std::string& folder, FileJob* job) {
    job->Format = frontend::DefaultFormatOptions();
    const frontend::SettingsFile* file = nullptr;
    bool first = false;
    if (!command_.NoConfig) {
      const std::string found = frontend::FindSettingsFile(folder, &folders_);
      if (!found.empty()) {
        auto [entry, added] = files_.try_emplace(found);
        if (added) entry->second = frontend::ReadSettingsFile(found);
        file = &entry->second;
        first = added;
        if (!file->Error.empty()) return Fail(first ? file->Error : "", job);
        frontend::ApplySettings(file->Settings, &job->Format);
      }
    }
    frontend::ApplySettings(command_.Overrides, &job->Format);
    // Settings of the layout the file is not formatted with: the command
    // line's are a usage error of the whole run, a settings file's are named
    // once for the file.
    if (usage_error_.empty())
      usage_error_ = OtherLayoutOptionError(command_.Overrides, job->Format);
    if (!usage_error_.empty()) return;
    if (file == nullptr) return;
    if (const std::string error = frontend::OtherLayoutSettingError(*file, job->Format);
        !error.empty()) {
      Fail(first ? error : "", job);
    }
  }

 private:
  static void Fail(const std::string& error, FileJob* job) {
    job->Failed = true;
    job->Error = error;
  }

  const Command& command_;
  std::string usage_error_;
  std::map<std::string, std::string> folders_;  // absolute folder: its settings file
  std::map<std::string, frontend::SettingsFile> files_;
};

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// The jobs of the run, or none and the usage error the settings reveal.
std::vector<FileJob> PlanJobs(const Command& command, std::string* usage_error) {
  SettingsLookup settings(command);
  std::vector<FileJob> jobs;
  for (const std::string& path : command.Paths) {
    if (path == "-") {
      FileJob job;
      job.Name = "-";
      job.ShownName = command.AssumeFileName.empty() ? "-" : command.AssumeFileName;
      settings.Settle(FolderOf(command.AssumeFileName), &job);
      jobs.push_back(std::move(job));
      continue;
    }
    std::vector<frontend::WalkItem> items;
    frontend::WalkPath(path, &items);
    for (frontend::WalkItem& item : items) {
      FileJob job;
      job.Name = item.Path;
      job.ShownName = item.Path;
      job.Found = item.InFolder;
      job.Regular = item.Regular;
      job.Device = item.Device;
      job.Inode = item.Inode;
      if (!item.Error.empty()) {
        job.Failed = true;
        job.Error = ShownName(item.Path) + ": " + item.Error;
      } else {
        settings.Settle(FolderOf(item.Path), &job);
      }
      jobs.push_back(std::move(job));
    }
  }
  *usage_error = settings.UsageError();
  if (!usage_error->empty()) jobs.clear();
  return jobs;
}

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                   &std::free);
  return real != nullptr ? std::string(real.get()) : path;
}

// Drops every job after the first that reaches the same file by another
// path (named twice, through a symbolic link, or both named and found in a
// folder): two rewrites of one file would find it changed under them, and a
// diff shown twice does not apply. Hard links, other names of one file, are
// all kept: each name is a file of its own to the user, and a rewrite
// replaces only its name.
std::vector<FileJob> WithoutRepeats(std::vector<FileJob> jobs) {
  struct Met {
    std::string Name;
    std::string Real;  // its real path, found once a second name meets its file
  };
  std::map<std::pair<dev_t, ino_t>, std::vector<Met>> seen;  // by device and inode
  std::vector<FileJob> kept;
  kept.reserve(jobs.size());
  for (FileJob& job : jobs) {
    if (!job.Failed && job.Name != "-" && job.Inode != 0) {
      std::vector<Met>& met = seen[{job.Device, job.Inode}];
      const std::string real = met.empty() ? "" : RealPath(job.Name);
      bool repeat = false;
      for (Met& earlier : met) {
        if (earlier.Real.empty()) earlier.Real = RealPath(earlier.Name);
        repeat = repeat || earlier.Real == real;
      }
      if (repeat) continue;
      met.push_back({job.Name, real});
    }
    kept.push_back(std::move(job));
  }
  return kept;
}

}  // namespace

int RunZolfmt(const std::vector<std::string>& args) {
  const ParsedCommand parsed = ParseCommandLine(args);
  if (parsed.Done) {
    WriteAll(1, parsed.Stdout);
    WriteAll(2, parsed.Stderr);
    return parsed.Status;
  }
  const Command& command = parsed.Run;
  const Mode mode{command.Write, command.List, command.Diff};
  std::string usage_error;
  std::vector<FileJob> jobs = PlanJobs(command, &usage_error);
  if (!usage_error.empty()) {
    WriteAll(2, UsageErrorText(usage_error));
    return kTroubleStatus;
  }
  unsigned threads = command.Jobs;
  if (threads == 0) threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  DropUnincludedIncFiles(&jobs, threads);
  // Printing a file twice is asked for, as cat would; rewriting, listing or
  // diffing it twice is not.
  if (mode.Write || mode.List || mode.Diff) jobs = WithoutRepeats(std::move(jobs));

  int status = 0;
  bool output_lost = false;
  RunInOrder(
      jobs.size(), threads, [&](size_t i) { return RunFileJob(jobs[i], mode); },
      [&](size_t, FileReport& report) {
        if (report.Status == FileStatus::Trouble) status = kTroubleStatus;
        if (report.Status == FileStatus::Differs && !mode.Write &&
            (mode.List || mode.Diff) && status == 0) {
          status = 1;
        }
        const int error = output_lost ? 0 : WriteAll(1, report.Stdout);
        if (error != 0) {
          const std::string line =
              std::string("zolfmt: standard output: ") + std::strerror(error) + "\n";
          WriteAll(2, line);
          status = kTroubleStatus;
          // With -w the files are the work and the names only news of it:
          // the rewriting goes on without them.
          if (!mode.Write) return false;
          output_lost = true;
        }
        WriteAll(2, report.Stderr);
        return true;
      });
  return status;
}

}  // namespace zol::zolfmt

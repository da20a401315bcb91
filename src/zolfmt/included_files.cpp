/*
 * Narrows a run's job list to the `.inc` files that something includes. Both sides of the match
 * become the same kind of text key: PathKey for files the walk found, IncludeKeys for names
 * written in a source. The found files are mapped by key, the other files are read in parallel,
 * and include chains are then followed on the calling thread before the list is rebuilt.
 */
#include "zolfmt/included_files.h"

#include <unistd.h>

#include <filesystem>
#include <new>
#include <unordered_map>

#include "base/ascii.h"
#include "frontend/file_walk.h"
#include "frontend/include_names.h"
#include "frontend/open_regular.h"
#include "frontend/read_all.h"
#include "zolfmt/ordered_jobs.h"

namespace zol::zolfmt {

namespace {

namespace fs = std::filesystem;

// The names the file of `job` includes; none when it cannot be read (its
// own job reports that).
std::vector<std::string> IncludesOf(const FileJob& job) {
  std::vector<std::string> names;
  // A path named by the user may be a symbolic link; one found in a folder is opened without
  // following links.
  const OpenedFile file = OpenRegularFile(job.Name, /*follow_links=*/!job.Found);
  if (file.Error != 0 || file.NotRegular) return names;
  std::string text;
  try {
    const ReadResult read =
        ReadAll(file.Fd, kNoReadLimit, static_cast<size_t>(file.Status.st_size), &text);
    if (read.Error == 0) frontend::AppendIncludeNames(text, &names);
  } catch (const std::bad_alloc&) {
    // Running out of memory counts as having no includes; caught here, it still lets the
    // descriptor be closed.
    names.clear();
  }
  ::close(file.Fd);
  return names;
}

// A failed job does not count, so it stays in the list with its error.
bool IsFoundIncFile(const FileJob& job) {
  return job.Found && !job.Failed && frontend::IsIncludeFileName(job.Name);
}

}  // namespace

std::string PathKey(const std::string& path) {
  return UpperCased(fs::path(path).lexically_normal().generic_string());
}

std::vector<std::string> IncludeKeys(const std::string& including,
                                     const std::string& name) {
  std::string written = name;
  for (char& c : written) {
    if (c == '\\') c = '/';
  }
  const fs::path resolved = fs::path(written).is_absolute()
                                ? fs::path(written)
                                : fs::path(including).parent_path() / fs::path(written);
  std::vector<std::string> keys = {PathKey(resolved.string())};
  // The suffix is added even after another extension: `String.Utils` also gives
  // `STRING.UTILS.INC`.
  if (!frontend::IsIncludeFileName(written)) keys.push_back(keys[0] + ".INC");
  return keys;
}

void DropUnincludedIncFiles(std::vector<FileJob>* jobs, unsigned threads) {
  // One key can hold several jobs, such as `a.inc` and `A.INC` in one folder.
  std::unordered_map<std::string, std::vector<size_t>> found;  // key: its jobs
  for (size_t i = 0; i < jobs->size(); ++i) {
    if (IsFoundIncFile((*jobs)[i])) found[PathKey((*jobs)[i].Name)].push_back(i);
  }
  if (found.empty()) return;

  std::vector<size_t> scan;  // the jobs whose includes count, found first
  for (size_t i = 0; i < jobs->size(); ++i) {
    const FileJob& job = (*jobs)[i];
    if (!job.Failed && job.Name != "-" && job.Regular && !IsFoundIncFile(job))
      scan.push_back(i);
  }
  std::vector<std::vector<std::string>> names(scan.size());
  // Each call writes only its own element of the presized `names`, so no lock is needed.
  RunInOrder(
      scan.size(), threads,
      [&](size_t k) {
        names[k] = IncludesOf((*jobs)[scan[k]]);
        return FileReport{};
      },
      [](size_t, FileReport&) { return true; });

  // Each file included is scanned in turn, once, for the files it includes.
  std::vector<bool> included(jobs->size(), false);
  for (size_t k = 0; k < scan.size(); ++k) {
    std::vector<std::string> pending = std::move(names[k]);
    const std::string& including = (*jobs)[scan[k]].Name;
    std::vector<std::pair<std::string, std::string>> work;  // including, name
    for (std::string& name : pending) work.emplace_back(including, std::move(name));
    while (!work.empty()) {
      const auto [from, name] = std::move(work.back());
      work.pop_back();
      for (const std::string& key : IncludeKeys(from, name)) {
        const auto hit = found.find(key);
        if (hit == found.end()) continue;
        for (const size_t i : hit->second) {
          if (included[i]) continue;
          // Marked before it is read, so two files that include each other end the loop.
          included[i] = true;
          // Inner names resolve against this file's folder: `b.inc` inside `sub/a.inc` becomes
          // `SUB/B.INC`.
          for (std::string& inner : IncludesOf((*jobs)[i]))
            work.emplace_back((*jobs)[i].Name, std::move(inner));
        }
      }
    }
  }

  std::vector<FileJob> kept;
  kept.reserve(jobs->size());
  for (size_t i = 0; i < jobs->size(); ++i) {
    if (included[i] || !IsFoundIncFile((*jobs)[i])) kept.push_back(std::move((*jobs)[i]));
  }
  *jobs = std::move(kept);
}

}  // namespace zol::zolfmt

/*
 * Turns a path into a flat list of items. A path that names a folder is walked recursively and
 * gives the files with a Pascal suffix; any other path is taken whatever its name. A failure to
 * open or examine something becomes an item holding the system's message, so the rest of the walk
 * goes on.
 */
#include "frontend/file_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zol::frontend {

namespace {

namespace fs = std::filesystem;

// Only the name is folded, and only A to Z, so the suffix must come in lower case: "UNIT.PAS"
// matches ".pas".
bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void WalkFolder(const std::string& folder, std::vector<WalkItem>* items) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    items->push_back({folder, error.message()});
    return;
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : entries) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting by byte value keeps the list stable, with
  // "B.pas" before "a.pas".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = Joined(folder, name);
    struct stat own;
    // lstat does not follow links, so a link to a folder is never descended into and a cycle of
    // links cannot recurse endlessly.
    if (::lstat(path.c_str(), &own) != 0) {
      items->push_back({path, std::strerror(errno)});
      continue;
    }
    if (S_ISDIR(own.st_mode)) {
      // Only folders are skipped for a leading dot; a file such as ".x.pas" is still listed.
      if (name[0] != '.') WalkFolder(path, items);
      continue;
    }
    if (!IsPascalSourceName(name)) continue;
    // A link is taken when it leads to a file (or nowhere, which the reader
    // reports), never when it leads to a folder.
    struct stat target = own;
    // The zeroed status of a dangling link is no folder, so the link passes the next test and is
    // listed with device and inode 0.
    if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0) target = {};
    if (S_ISDIR(target.st_mode)) continue;
    items->push_back({path, "", true, target.st_dev, target.st_ino});
  }
}

}  // namespace

bool IsPascalSourceName(std::string_view name) {
  for (std::string_view suffix : {".pas", ".pp", ".inc", ".lpr", ".dpr"}) {
    if (EndsWithNoCase(name, suffix)) return true;
  }
  return false;
}

void WalkPath(const std::string& path, std::vector<WalkItem>* items) {
  struct stat status;
  // Unlike the walk, stat follows links here, so a link to a folder is walked when named directly.
  if (::stat(path.c_str(), &status) != 0) {
    items->push_back({path, std::strerror(errno)});
    return;
  }
  if (S_ISDIR(status.st_mode)) {
    WalkFolder(path, items);
  } else {
    items->push_back({path, "", false, status.st_dev, status.st_ino});
  }
}

}  // namespace zol::frontend

/*
 * Turns one given path into walk items. Followed settles the name to report, stat tells a file
 * from a folder, and a folder goes to WalkFolder, which calls itself for the subfolders it enters
 * and judges entries by lstat. A failure becomes an item with an error text, placed where the path
 * would have stood, and the walk goes on with what is left. The output vector is only appended to,
 * so several calls can share one.
 */
#include "frontend/file_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace zol::frontend {

namespace {

namespace fs = std::filesystem;

// `suffix` must be in lower case, since only `name` is folded. The folding covers A to Z alone, so
// it does not depend on the locale.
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
  // A directory iterator promises no order, so the names are gathered and sorted before one is
  // used.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : entries) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = Joined(folder, name);
    struct stat own;
    // lstat sees the link itself, so a link back to a parent folder cannot send the recursion
    // round in a circle.
    if (::lstat(path.c_str(), &own) != 0) {
      items->push_back({path, std::strerror(errno)});
      continue;
    }
    if (S_ISDIR(own.st_mode)) {
      // The dot rule holds back folders only: a file such as .hidden.pas is still taken.
      if (name[0] != '.') WalkFolder(path, items);
      continue;
    }
    if (S_ISLNK(own.st_mode) || !IsPascalSourceName(name)) continue;
    items->push_back({path, "", true, S_ISREG(own.st_mode) != 0, own.st_dev, own.st_ino});
  }
}

// The path itself when no link lies on its way (or it leads nowhere, which
// the caller reports), else the real path of what it leads to.
std::string Followed(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                   &std::free);
  if (real == nullptr) return path;
  std::error_code error;
  fs::path plain = fs::absolute(path, error).lexically_normal();
  if (error) return path;
  // realpath gives no trailing slash, so `linked/` must lose its own before the two are compared.
  // The root has no relative part and keeps its slash.
  if (!plain.has_filename() && plain.has_relative_path()) plain = plain.parent_path();
  const std::string followed = real.get();
  if (plain.string() == followed) return path;
  const std::string here = fs::current_path(error).string();
  if (error) return followed;
  if (followed == here) return ".";
  // The added slash keeps /a/treetop from counting as below /a/tree.
  const std::string below = here == "/" ? here : here + "/";
  if (followed.compare(0, below.size(), below) == 0) return followed.substr(below.size());
  return followed;
}

}  // namespace

bool IsPascalSourceName(std::string_view name) {
  for (std::string_view suffix : {".pas", ".pp", ".inc", ".lpr", ".dpr"}) {
    if (EndsWithNoCase(name, suffix)) return true;
  }
  return false;
}

bool IsIncludeFileName(std::string_view name) {
  return EndsWithNoCase(name, ".inc");
}

void WalkPath(const std::string& given, std::vector<WalkItem>* items) {
  const std::string path = Followed(given);
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    items->push_back({path, std::strerror(errno)});
    return;
  }
  if (S_ISDIR(status.st_mode)) {
    WalkFolder(path, items);
  } else {
    items->push_back(
        {path, "", false, S_ISREG(status.st_mode) != 0, status.st_dev, status.st_ino});
  }
}

}  // namespace zol::frontend

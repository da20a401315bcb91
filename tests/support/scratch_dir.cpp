/*
 * Gives a test a private directory and two views of it: Files walks the whole tree with its
 * contents, Names lists one level. The methods work from path_, which the constructor sets and
 * whose tree the destructor removes.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zol_test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "zol-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so `pattern` holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  const fs::path file = At(name);
  fs::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) ADD_FAILURE() << "cannot write " << file;
}

std::optional<std::string> ScratchDir::Read(const std::string& name) const {
  std::ifstream stream(At(name), std::ios::binary);
  if (!stream) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(stream),
                     std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> ScratchDir::Files() const {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    const std::string name = entry.path().lexically_relative(path_).string();
    // Links are tested first because is_regular_file follows them: a link to a file would be
    // listed with its target's bytes. The walk does not enter linked directories.
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = Read(name).value_or("(unreadable)");
    }
  }
  return files;
}

std::set<std::string> ScratchDir::Names() const {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace zol_test

// ScratchDir: a fresh directory for one test, under the system's temporary
// directory, removed with everything in it when it goes out of scope.
//
// Names given to it are relative to the directory and may hold '/'. A
// directory that cannot be made, or a file that cannot be written, is
// reported as a test failure.
#ifndef ZOL_TESTS_SUPPORT_SCRATCH_DIR_H_
#define ZOL_TESTS_SUPPORT_SCRATCH_DIR_H_

#include <map>
#include <optional>
#include <set>
#include <string>

namespace zol_test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string At(const std::string& name) const { return path_ + "/" + name; }

  // Creates the file `name` (and its missing parent directories) with `bytes`.
  void Write(const std::string& name, const std::string& bytes) const;
  // The bytes of the file `name`; nothing when it cannot be read.
  std::optional<std::string> Read(const std::string& name) const;
  // Every file below the directory by its relative name: the bytes of a
  // regular file, "-> target" for a symbolic link. Directories themselves
  // are not listed.
  std::map<std::string, std::string> Files() const;
  // The names of the entries directly in the directory, directories and
  // symbolic links included.
  std::set<std::string> Names() const;

 private:
  std::string path_;
};

}  // namespace zol_test

#endif  // ZOL_TESTS_SUPPORT_SCRATCH_DIR_H_

/*
 * Runs zolfmt with files instead of pipes on its standard streams, so no thread is needed to feed
 * or drain them. The files it collects from live in a fresh scratch directory, are read back after
 * waitpid, and go with that directory at the end.
 */
#include "support/zolfmt_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zol_test {

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

const char* ZolfmtBinary() {
  return ZOLFMT_BINARY;
}

ZolfmtResult RunZolfmt(const ZolfmtRun& run) {
  ZolfmtResult result;
  std::string work = (fs::temp_directory_path() / "zolfmt-run-XXXXXX").string();
  if (::mkdtemp(work.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return result;
  }
  const std::string in = work + "/stdin", out = work + "/stdout", err = work + "/stderr";
  // The temporary stream closes at the end of this statement, so the input is complete before the
  // child opens it.
  std::ofstream(in, std::ios::binary) << run.Stdin;

  std::vector<std::string> words{ZolfmtBinary()};
  words.insert(words.end(), run.Args.begin(), run.Args.end());
  std::vector<char*> argv;
  // Pointers into `words`, taken once it has stopped growing.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  const std::string& stdout_path = run.StdoutPath.empty() ? out : run.StdoutPath;
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
  // The actions run in the order added, so the opens come before the change of directory and a
  // relative StdoutPath counts from the caller's.
  if (!run.WorkDir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, run.WorkDir.c_str());
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so the message is made from `error`, not from
  // errno.
  if (error != 0) {
    ADD_FAILURE() << "starting " << ZolfmtBinary() << ": " << std::strerror(error);
  } else {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    if (run.StdoutPath.empty()) result.Stdout = Slurp(out);
    result.Stderr = Slurp(err);
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return result;
}

}  // namespace zol_test

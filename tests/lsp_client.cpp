/*
 * Runs child programs for tests through one fork-and-exec helper, with their standard streams on
 * pipes or files. A server session keeps both pipe ends and a frame decoder between calls: bytes
 * read from the server go into the decoder, and messages are taken out of it one at a time.
 * Finishing a session closes the server's input first, drains its output, then reaps the process.
 * A one-shot run collects its output in a temporary file and polls for the exit until a deadline.
 */
#include "lsp_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

namespace zol_test {

namespace {

// A fresh file name under the temporary folder, its file created empty.
std::string TemporaryFile(const char* stem) {
  // mkstemp overwrites the six X characters in place, so the string it was given becomes the name
  // of the created file.
  std::string pattern =
      (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd >= 0) ::close(fd);
  return pattern;
}

// An exit with status 3 gives 3; death by SIGKILL gives -1, which no normal exit can give.
int StatusOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// Starts `argv` with the given descriptors as its standard streams; only
// async-signal-safe calls between fork and exec.
pid_t Start(const std::vector<std::string>& argv, int in, int out, int err,
            const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The caller's environment with `env` over it, made before the fork.
  std::vector<std::string> assignments;
  for (const auto& [name, value] : env) assignments.push_back(name + "=" + value);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    // The "=" is part of the comparison, so an override of HOME drops "HOME=/root" but keeps
    // "HOMEPAGE=x".
    for (const auto& [name, value] : env)
      replaced = replaced || text.substr(0, name.size() + 1) == name + "=";
    if (!replaced) assignments.emplace_back(text);
  }
  // Pointers are taken only once the list is complete, since a growing vector moves its strings.
  std::vector<char*> envp;
  for (std::string& assignment : assignments) envp.push_back(assignment.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The copies made by dup2 do not inherit close-on-exec, so streams 0 to 2 survive the exec while
  // the close-on-exec originals go away.
  if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
  ::execvpe(args[0], args.data(), envp.data());
  ::_exit(127);
}

}  // namespace

LspServer::LspServer(const std::string& path) : log_path_(TemporaryFile("zol-lsp-log")) {
  int to_server[2], from_server[2];
  if (::pipe2(to_server, O_CLOEXEC) != 0 || ::pipe2(from_server, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  const int log = ::open(log_path_.c_str(), O_WRONLY | O_CLOEXEC);
  // The parent must close its copy of the output pipe's write end after the start, or reading
  // would never see the end of the server's output.
  pid_ = Start({path}, to_server[0], from_server[1], log, {});
  ::close(log);
  ::close(to_server[0]);
  ::close(from_server[1]);
  input_ = to_server[1];
  output_ = from_server[0];
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
}

LspServer::~LspServer() {
  // Finish sets the pid to -1 after reaping, so a finished server is not signalled or waited for
  // again.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) ::close(input_);
  if (output_ >= 0) ::close(output_);
  std::filesystem::remove(log_path_);
}

void LspServer::Write(const std::string& bytes) {
  // A broken pipe is reported as a failed write, not by a signal.
  ::signal(SIGPIPE, SIG_IGN);
  // A pipe may take only part of a large message, so writing resumes after the bytes already
  // accepted.
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t put = ::write(input_, bytes.data() + at, bytes.size() - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ADD_FAILURE() << "writing to the server: " << std::strerror(errno);
      return;
    }
    at += static_cast<size_t>(put);
  }
}

std::optional<std::string> LspServer::Receive(std::chrono::seconds timeout) {
  std::string body, error;
  char block[65536];
  while (true) {
    // The decoder is asked before polling because one read can bring several messages; the later
    // ones would otherwise wait for output that may never come.
    const zol::lsp::FrameStatus status = decoder_.Next(&body, &error);
    if (status == zol::lsp::FrameStatus::Message) return body;
    if (status == zol::lsp::FrameStatus::BadHeader) {
      ADD_FAILURE() << "the server wrote what is not protocol: " << error;
      return std::nullopt;
    }
    pollfd ready{output_, POLLIN, 0};
    // The timeout restarts with each wait, so it limits silence, not the time a whole message
    // takes.
    const int polled = ::poll(&ready, 1, static_cast<int>(timeout.count() * 1000));
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      ADD_FAILURE() << "the server said nothing for " << timeout.count() << " s";
      return std::nullopt;
    }
    const ssize_t got = ::read(output_, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    decoder_.Feed(std::string_view(block, static_cast<size_t>(got)));
  }
}

int LspServer::Finish(std::vector<std::string>* rest) {
  ::close(input_);
  // Keeps the destructor from closing the same descriptor number twice.
  input_ = -1;
  while (const std::optional<std::string> body = Receive()) {
    if (rest == nullptr)
      ADD_FAILURE() << "a message after the end of the session: " << *body;
    if (rest != nullptr) rest->push_back(*body);
  }
  EXPECT_EQ(decoder_.Pending(), 0u) << "the output ends inside a message";
  int wait_status = 0;
  ::waitpid(pid_, &wait_status, 0);
  pid_ = -1;
  return StatusOf(wait_status);
}

std::string LspServer::Log() const {
  std::ifstream stream(log_path_, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

int RunProgram(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env,
               std::chrono::seconds timeout, std::string* output) {
  const std::string output_path = TemporaryFile("zol-lsp-run");
  const int out = ::open(output_path.c_str(), O_WRONLY | O_CLOEXEC);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Both outputs share one open file and its offset, so neither overwrites the other, and a file
  // cannot fill up and block the program as an unread pipe would.
  const pid_t pid = Start(argv, in, out, out, env);
  ::close(in);
  ::close(out);
  int wait_status = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool killed = false;
  // With WNOHANG, zero means the program is still running.
  while (::waitpid(pid, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream stream(output_path, std::ios::binary);
  output->assign(std::istreambuf_iterator<char>(stream),
                 std::istreambuf_iterator<char>());
  std::filesystem::remove(output_path);
  if (killed) *output += "\n(killed after " + std::to_string(timeout.count()) + " s)";
  return killed ? -1 : StatusOf(wait_status);
}

}  // namespace zol_test

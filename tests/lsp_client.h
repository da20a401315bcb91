// Driving programs from the end-to-end tests of zol-lsp: the server itself
// over its pipes, and an editor that starts it.
//
// Contract: LspServer starts the program at `path` with no arguments; its
// standard input and output are pipes held by the test, its standard error
// goes to a file that Log() reads. Send frames a message body and writes it
// (Write writes bytes as they are); Receive waits for the next message the
// server writes and returns its body, or nothing when the output ends, is
// not protocol, or stays silent for the timeout (each a test failure but
// the first). Finish closes the server's input, reads whatever it still
// writes (into `*rest`; without it, any message is a test failure), and
// waits for it: its exit status, or -1 when it was killed by a signal. The destructor
// kills a server that is still running.
//
// RunProgram runs a program to its end with standard input from /dev/null
// and both outputs into `*output`, in `env` added to the caller's
// environment; it kills the program after `timeout` and returns its exit
// status (-1 for a signal or a timeout).
#ifndef ZOL_TESTS_LSP_CLIENT_H_
#define ZOL_TESTS_LSP_CLIENT_H_

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zol-lsp/framing.h"

namespace zol_test {

class LspServer {
 public:
  explicit LspServer(const std::string& path);
  ~LspServer();
  LspServer(const LspServer&) = delete;
  LspServer& operator=(const LspServer&) = delete;

  void Send(const std::string& body) { Write(zol::lsp::Frame(body)); }
  void Write(const std::string& bytes);
  std::optional<std::string> Receive(
      std::chrono::seconds timeout = std::chrono::seconds(30));
  int Finish(std::vector<std::string>* rest = nullptr);
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;   // the server's standard input
  int output_ = -1;  // the server's standard output
  std::string log_path_;
  zol::lsp::FrameDecoder decoder_;
};

int RunProgram(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env,
               std::chrono::seconds timeout, std::string* output);

}  // namespace zol_test

#endif  // ZOL_TESTS_LSP_CLIENT_H_

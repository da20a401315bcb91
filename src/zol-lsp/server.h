// The language server's protocol logic: one message in, the messages to send
// back out, with the session's state in between (initialisation, the open
// documents, the client's settings, shutdown).
//
// Calling rules: hand Handle each message body as the framing delivered it;
// write what it returns, in order, each framed. Nothing of Handle writes to
// the standard streams: what is worth a log line goes to the log given at
// construction. Once Exited() is true the session is over and ExitStatus()
// is the process's status: 0 when shutdown came before exit, 1 otherwise.
// Any bytes are accepted; every fault of a request comes back as its error
// response, and a notification's fault is logged. Hand Preview each message
// as soon as it has come, before the messages ahead of it are handled: a
// $/cancelRequest for a request still waiting makes Handle answer that
// request RequestCancelled without running it.
#ifndef ZOL_LSP_SERVER_H_
#define ZOL_LSP_SERVER_H_

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "frontend/settings.h"
#include "zol-lsp/document_store.h"
#include "zol-lsp/line_ends.h"
#include "zol-lsp/positions.h"
#include "zol-lsp/range_edits.h"

namespace zol::lsp {

// JSON-RPC's and the protocol's error codes.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestCancelled = -32800,
  kRequestFailed = -32803,
};

class Server {
 public:
  // `format` runs the engine: zol::Format, or a stand-in for tests.
  explicit Server(std::ostream& log, FormatFunction format = zol::Format)
      : log_(log), format_(format) {}

  void Preview(std::string_view body);
  std::vector<std::string> Handle(std::string_view body);

  bool Exited() const { return exited_; }
  int ExitStatus() const { return state_ == State::ShutDown ? 0 : 1; }
  // The end of the input without an exit notification ends the session as
  // an exit would.
  void EndOfInput() { exited_ = true; }

  PositionEncoding Encoding() const { return encoding_; }
  const DocumentStore& Documents() const { return documents_; }

 private:
  enum class State { Uninitialized, Running, ShutDown };
  using json = nlohmann::json;

  // A request's result or error, as one response body.
  struct Reply {
    json Result;
    int Code = 0;  // 0: Result is the result
    std::string Message;
  };

  Reply Request(const std::string& method, const json& params);
  Reply Initialize(const json& params);
  void Notify(const std::string& method, const json& params);
  Reply Formatting(const json& params, bool range);
  Reply SettleRange(const std::string& text, const Options& options, LineSpan lines,
                    std::string* formatted);

  std::ostream& log_;
  FormatFunction format_;
  State state_ = State::Uninitialized;
  bool exited_ = false;
  PositionEncoding encoding_ = PositionEncoding::Utf16;
  DocumentStore documents_;
  // The client's layers over the settings files: initializationOptions, then
  // the latest "zol" section of workspace/didChangeConfiguration.
  frontend::FormatSettings initial_settings_;
  frontend::FormatSettings configured_settings_;
  std::string initial_error_;  // the first error of each layer, or empty
  std::string configured_error_;
  // The ids (as JSON text) of requests cancelled before their turn came.
  std::unordered_set<std::string> cancelled_;
};

}  // namespace zol::lsp

#endif  // ZOL_LSP_SERVER_H_

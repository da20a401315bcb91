#include "zol-lsp/serve.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "base/retry_interrupted.h"
#include "base/write_all.h"
#include "zol-lsp/framing.h"
#include "zol-lsp/server.h"

namespace zol::lsp {

namespace {

// Has more input come, so that a read would not wait?
bool InputWaiting(int input) {
  pollfd watched{input, POLLIN, 0};
  return RetryInterrupted([&] { return poll(&watched, 1, 0); }) > 0;
}

// How many messages are read ahead of the one being handled, at most: enough
// to see a cancellation behind a request, not so many that a client sending
// without pause is never answered.
constexpr size_t kReadAhead = 256;

}  // namespace

// Messages are handled one at a time, in order. Before each, what has come
// in the meantime is read and shown to the server (Preview), so that a
// request cancelled while it waited is answered without being run.
int Serve(int input, int output, std::ostream& log) {
  Server server(log);
  FrameDecoder decoder;
  std::string chunk(1 << 16, '\0');
  std::string body;
  std::string error;
  std::deque<std::string> queue;
  bool ended = false;
  while (!server.Exited()) {
    while (!ended && queue.size() < kReadAhead &&
           (queue.empty() || InputWaiting(input))) {
      const ssize_t got =
          RetryInterrupted([&] { return read(input, chunk.data(), chunk.size()); });
      if (got < 0)
        log << "zol-lsp: cannot read the input: " << std::strerror(errno) << '\n';
      if (got <= 0) {
        ended = true;
        break;
      }
      decoder.Feed(std::string_view(chunk.data(), static_cast<size_t>(got)));
      for (FrameStatus status;
           (status = decoder.Next(&body, &error)) != FrameStatus::NeedMore;) {
        if (status == FrameStatus::BadHeader) {
          log << "zol-lsp: " << error << '\n';
          continue;
        }
        server.Preview(body);
        queue.push_back(std::move(body));
      }
    }
    if (queue.empty()) {
      if (decoder.Pending() > 0) log << "zol-lsp: the input ended inside a message\n";
      server.EndOfInput();
      break;
    }
    const std::string next = std::move(queue.front());
    queue.pop_front();
    for (const std::string& reply : server.Handle(next)) {
      const int written = WriteAll(output, Frame(reply));
      if (written == 0) continue;
      log << "zol-lsp: cannot write the output: " << std::strerror(written) << '\n';
      return 1;
    }
  }
  return server.ExitStatus();
}

}  // namespace zol::lsp

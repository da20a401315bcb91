#include "zol-lsp/serve.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/retry_interrupted.h"
#include "base/write_all.h"
#include "zol-lsp/framing.h"
#include "zol-lsp/server.h"

namespace zol::lsp {

int Serve(int input, int output, std::ostream& log) {
  Server server(log);
  FrameDecoder decoder;
  std::string chunk(1 << 16, '\0');
  std::string body;
  std::string error;
  while (!server.Exited()) {
    const ssize_t got =
        RetryInterrupted([&] { return read(input, chunk.data(), chunk.size()); });
    if (got < 0)
      log << "zol-lsp: cannot read the input: " << std::strerror(errno) << '\n';
    if (got <= 0) {
      if (decoder.Pending() > 0) log << "zol-lsp: the input ended inside a message\n";
      server.EndOfInput();
      break;
    }
    decoder.Feed(std::string_view(chunk.data(), static_cast<size_t>(got)));
    for (FrameStatus status; !server.Exited() && (status = decoder.Next(&body, &error)) !=
                                                     FrameStatus::NeedMore;) {
      if (status == FrameStatus::BadHeader) {
        log << "zol-lsp: " << error << '\n';
        continue;
      }
      for (const std::string& reply : server.Handle(body)) {
        const int written = WriteAll(output, Frame(reply));
        if (written == 0) continue;
        log << "zol-lsp: cannot write the output: " << std::strerror(written) << '\n';
        return 1;
      }
    }
  }
  return server.ExitStatus();
}

}  // namespace zol::lsp
